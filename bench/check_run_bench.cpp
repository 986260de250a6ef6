// A whole check of an article against a loopback search service answering every
// query with the same result page, beside its floor: a plain libcurl loop that
// makes the same requests into one reused buffer and does nothing else.
// Compare the two at the same arguments: the check's time over the floor's.
// The floor also runs reading up to 256 KiB at a time, as the check reads, to
// show how much of the difference the reads make.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/resource.h>

#include <memory>

#include "bench/search_service.h"
#include "check/check_run.h"

namespace {

using quenvar::Text;
using quenvar::bench::article_utf8;
using quenvar::bench::search_service;

class ArticleInputs : public quenvar::CheckInputs {
public:
    explicit ArticleInputs(Text article) : article_(std::move(article)) {}
    Text article() override { return article_; }
    Text setting(quenvar::Setting setting) override {
        return setting == quenvar::Setting::segment_length ? Text("36") : Text("12");
    }
    void replace_setting(quenvar::Setting, const Text&) override {}

private:
    Text article_;
};

class QuietListener : public quenvar::CheckListener {
public:
    void run_started(const Text&, const std::vector<Text>&) override {}
    void segment_started(int32_t, const Text&) override {}
    void segment_finished(const quenvar::SegmentResult&) override {}
    void run_finished(const quenvar::CheckSummary&) override {}
};

// Minor page faults of the calling thread alone, so the server's do not count.
long thread_page_faults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

void report(benchmark::State& state, double segments, long faults, double failures) {
    state.counters["segments"] = segments;
    state.counters["failures"] = failures;
    state.counters["faults/segment"] =
        static_cast<double>(faults) / (segments * static_cast<double>(state.iterations()));
}

quenvar::bench::PageLayout layout_of(const benchmark::State& state) {
    return state.range(2) == 1 ? quenvar::bench::PageLayout::today
                               : quenvar::bench::PageLayout::every_result;
}

// Arguments: the page's size in bytes, the article's length in characters,
// the page's layout (0: a page full of results, 1: today's).
void BM_WholeCheck(benchmark::State& state) {
    const auto server = search_service(static_cast<size_t>(state.range(0)), layout_of(state));
    ArticleInputs inputs(quenvar::utf8_to_txt(article_utf8(static_cast<size_t>(state.range(1)))));
    QuietListener listener;
    quenvar::CheckOptions options;
    options.search_host = server->host();
    quenvar::CheckSummary summary;
    // The conversion table is built once a process, not once a run.
    quenvar::result_page_text(quenvar::Bytes(std::string_view("\xE4\xB8\xAD")));
    const long faults_before = thread_page_faults();
    for (auto _ : state) summary = quenvar::run_check(inputs, listener, options);
    report(state, summary.segments, thread_page_faults() - faults_before,
           summary.searchable - summary.checked);
}

// The targets the check requests, on the wire, one per searchable segment of
// 36 characters.
std::vector<std::string> request_targets(const Text& article, const std::string& host) {
    std::vector<std::string> targets;
    for (const Text& segment : quenvar::cut_into_pieces(article, 72)) {
        if (quenvar::is_blank_segment(segment)) continue;
        const Text link = quenvar::build_search_url(segment, host);
        targets.push_back(quenvar::escape_request_target(quenvar::encode_search_link(link)));
    }
    return targets;
}

size_t keep(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// One request as the check makes it: HTTP/1.0 on a new connection. A
// `read_size` of 0 leaves libcurl's own.
bool plain_request(const std::string& target, std::string& body, curl_slist* headers,
                   long read_size) {
    body.clear();  // keeps its capacity
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (read_size > 0) curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, read_size);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    benchmark::DoNotOptimize(body.data());
    return code == CURLE_OK;
}

void plain_requests(benchmark::State& state, long read_size) {
    const auto server = search_service(static_cast<size_t>(state.range(0)), layout_of(state));
    const Text article = quenvar::utf8_to_txt(article_utf8(static_cast<size_t>(state.range(1))));
    const std::vector<std::string> targets = request_targets(article, server->host());
    curl_slist* headers = curl_slist_append(nullptr, "Accept: */*");
    std::string body;
    int failures = 0;
    const long faults_before = thread_page_faults();
    for (auto _ : state) {
        failures = 0;
        for (const std::string& target : targets) {
            failures += !plain_request(target, body, headers, read_size);
        }
    }
    report(state, static_cast<double>(targets.size()), thread_page_faults() - faults_before,
           failures);
    curl_slist_free_all(headers);
}

void BM_PlainRequests(benchmark::State& state) {
    plain_requests(state, 0);
}

void BM_PlainRequestsLargeReads(benchmark::State& state) {
    plain_requests(state, 256 << 10);
}

constexpr int64_t kb600 = 600 << 10;
constexpr int64_t mb1 = 1 << 20;

// Both page sizes for one article length, in milliseconds of wall time (the
// server works beside the check).
void runs_of(benchmark::internal::Benchmark* b, int64_t characters, int64_t iterations) {
    b->Args({kb600, characters, 0})->Args({mb1, characters, 0})->Iterations(iterations);
    if (characters <= 10'000) b->Args({kb600, characters, 1})->Args({mb1, characters, 1});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

// A long article makes ten times the requests: one pass of it is enough.
BENCHMARK(BM_WholeCheck)->Apply([](auto* b) { runs_of(b, 10'000, 3); });
BENCHMARK(BM_WholeCheck)->Apply([](auto* b) { runs_of(b, 100'000, 1); });
BENCHMARK(BM_PlainRequests)->Apply([](auto* b) { runs_of(b, 10'000, 3); });
BENCHMARK(BM_PlainRequests)->Apply([](auto* b) { runs_of(b, 100'000, 1); });
BENCHMARK(BM_PlainRequestsLargeReads)->Apply([](auto* b) { runs_of(b, 10'000, 3); });
BENCHMARK(BM_PlainRequestsLargeReads)->Apply([](auto* b) { runs_of(b, 100'000, 1); });

}  // namespace
