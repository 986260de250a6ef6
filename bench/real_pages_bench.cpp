// The real result pages, where the machine has them: reading a page's sources
// for its own query against converting the page, which every check does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "check/page_retrieval.h"
#include "check/result_entries.h"

namespace {

namespace fs = std::filesystem;

// A saved page, named by its file in the folder below.
struct RealPage {
    const char* file;
    const char* query;  // the page's own query, which its results show
};
constexpr RealPage real_pages[] = {
    {"aql2018_lianyungang.html", "连云港骐扬月子会所中心"},
    {"bs2020_python.html", "Python"},
    {"yak2022_helan.html", "荷兰阿根廷场上爆发冲突"},
};

std::string read_file(const fs::path& path) {
    // Opened in binary mode so that the page's bytes reach the conversion unchanged.
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// Times only the conversion of the raw body.
void page_text(benchmark::State& state, const std::string& body) {
    const quenvar::Bytes bytes(body);
    for (auto _ : state) benchmark::DoNotOptimize(quenvar::result_page_text(bytes));
}

void page_sources(benchmark::State& state, const std::string& body, const char* query) {
    // Conversion, compiling, matching and locating the results element all happen once, outside
    // the loop, so only page_sources is timed.
    const quenvar::Text text = quenvar::result_page_text(quenvar::Bytes(body));
    quenvar::SearchPattern pattern;
    pattern.compile(quenvar::utf8_to_txt(query));
    const std::vector<quenvar::MatchSpan> matches = pattern.match_spans(text.view());
    const size_t results_at = quenvar::results_element_at(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(quenvar::page_sources(text, results_at, pattern, matches));
    // The match count is shown beside the time, so pages with more matches can be told apart.
    state.counters["matches"] = static_cast<double>(matches.size());
}

// Registration runs during static initialisation, before main calls RunSpecifiedBenchmarks.
const bool registered = [] {
    // QUENVAR_SOURCE_DIR comes from the build.
    const fs::path folder =
        fs::path(QUENVAR_SOURCE_DIR) / ".." / "shared" / "data" / "result-pages" / "results";
    for (const RealPage& page : real_pages) {
        // A page that is absent on this machine is skipped, so the binary still runs without these
        // pages.
        if (!fs::exists(folder / page.file)) continue;
        const std::string body = read_file(folder / page.file);
        // RegisterBenchmark keeps its own copies of the extra arguments, so body can leave scope
        // at the end of each pass.
        benchmark::RegisterBenchmark((std::string("BM_RealPageText/") + page.file).c_str(),
                                     page_text, body)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_RealPageSources/") + page.file).c_str(),
                                     page_sources, body, page.query)
            ->Unit(benchmark::kMillisecond);
    }
    // The value itself is never read; it exists only so that the lambda runs.
    return true;
}();

}  // namespace
