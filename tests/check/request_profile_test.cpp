// The two ways of asking the search service: the classic request, byte for
// byte as always, and a current browser's, over TLS on one connection.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "check/check_run.h"
#include "tests/support/chinese_text.h"
#include "tests/support/http_test_server.h"
#include "tests/support/recording_listener.h"
#include "tests/support/result_pages.h"

namespace quenvar {
namespace {

using testing::HttpTestReply;
using testing::HttpTestRequest;
using testing::HttpTestServer;

// Compresses the data into gzip in a single deflate call. windowBits 15+16 asks zlib for a gzip
// header and trailer instead of its own. The buffer is deflateBound plus 32 spare bytes, so that
// Z_FINISH can end in one pass, and it is then cut down to total_out.
std::string gzipped(std::string_view data) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Three segments of twelve characters; the second one's page holds it eight times.
struct ProfileRun : ::testing::Test {
    // The fixture's article is 36 characters, which run splits into three segments by setting the
    // segment length to 12.
    ProfileRun() { inputs.article_text = Text(testing::chinese(0, 36)); }

    // Points the check at the given server with the given profile and CA file. inputs and listener
    // are fixture members, so they are shared by every call made in one test.
    CheckSummary run(const HttpTestServer& server, RequestProfile profile, std::string ca_file) {
        inputs.settings[Setting::segment_length] = Text("12");
        CheckOptions options;
        options.search_host = server.host();
        options.http.profile = profile;
        options.http.ca_file = std::move(ca_file);
        return run_check(inputs, listener, options);
    }

    testing::MemoryInputs inputs;
    testing::RecordingListener listener;
};

// The query arrives as UTF-8. The page echoes it eight times only when it is the second segment
// (characters 12 to 23), and zero times otherwise. The reply is gzip-compressed and marked
// Content-Encoding: gzip, so a copied outcome for that segment alone shows the body was
// decompressed.
HttpTestServer::Handler compressed_pages() {
    return [](const HttpTestRequest& request) -> HttpTestReply {
        const std::string segment = request.query_value("wd");  // UTF-8
        const int times = segment == txt_to_utf8(Text(testing::chinese(12, 12))) ? 8 : 0;
        return testing::http11_response(200, gzipped(testing::page_with(segment, times)),
                                        "Content-Encoding: gzip\r\n");
    };
}

TEST_F(ProfileRun, TheBrowserProfileAsksAsACurrentBrowserOnOneConnection) {
    HttpTestServer server(compressed_pages());
    const CheckSummary summary = run(server, RequestProfile::browser, HttpTestServer::ca_file());

    ASSERT_EQ(summary.results.size(), 3u);
    const SegmentOutcome outcomes[] = {SegmentOutcome::original, SegmentOutcome::copied,
                                       SegmentOutcome::original};
    const std::vector<HttpTestRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const SegmentResult& result = summary.results[i];
        EXPECT_EQ(result.outcome, outcomes[i]) << i;  // the gzip answers were read
        const HttpTestRequest& request = requests[i];
        // Cuts the query out of the reported link after "/s?wd=", where 6 is that marker's length.
        // The two checks below then show that the link the user sees is the same request the
        // server received, over https.
        const std::string target =
            "/s?wd=" +
            std::string(result.link.view().substr(result.link.view().find("/s?wd=") + 6));
        EXPECT_EQ(result.link.view(), "https://" + server.host() + target);
        EXPECT_EQ(request.target, target);
        EXPECT_TRUE(target.ends_with("&ie=utf-8&rn=20")) << target;
        EXPECT_EQ(request.query_value("wd"), txt_to_utf8(Text(testing::chinese(12 * int(i), 12))));
        EXPECT_TRUE(request.tls);
        // Every request carries the first request's connection id, so the browser profile keeps
        // one connection open for all three searches.
        EXPECT_EQ(request.connection, requests[0].connection);  // one connection kept
        EXPECT_NE(request.version, "HTTP/1.0");
        EXPECT_TRUE(request.header("User-Agent").starts_with("Mozilla/5.0 (Windows NT 10.0"));
        EXPECT_TRUE(request.header("Accept").starts_with("text/html,"));
        EXPECT_EQ(request.header("Accept-Language"), "zh-CN,zh;q=0.9");
        EXPECT_EQ(request.header("Referer"), "https://" + server.host() + "/");
        EXPECT_NE(request.header("Accept-Encoding").find("gzip"), std::string::npos);
    }
}

// The test's certificate is trusted only through the file named.
TEST_F(ProfileRun, TheBrowserProfileTrustsOnlyWhatItIsTold) {
    HttpTestServer server(compressed_pages());
    // With no CA file named, the test server's certificate is not accepted, and all three segments
    // end as failed.
    const CheckSummary summary = run(server, RequestProfile::browser, "");
    ASSERT_EQ(summary.results.size(), 3u);
    for (const SegmentResult& result : summary.results)
        EXPECT_EQ(result.outcome, SegmentOutcome::failed);
}

TEST_F(ProfileRun, TheClassicRequestIsByteForByteAsAlways) {
    HttpTestServer server([](const HttpTestRequest&) -> HttpTestReply {
        return testing::http_response(200, testing::page_with("x", 0));
    });
    const CheckSummary summary = run(server, RequestProfile::classic, HttpTestServer::ca_file());
    const std::vector<HttpTestRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(summary.results[i].link,
                  build_search_url(Text(testing::chinese(12 * int(i), 12)), server.host()));
        EXPECT_EQ(requests[i].raw, "GET " + requests[i].target +
                                       " HTTP/1.0\r\nHost: " + server.host() +
                                       "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; "
                                       "Windows NT 5.0)\r\nAccept: */*\r\n\r\n");
        EXPECT_FALSE(requests[i].tls);
        if (i > 0) {
            EXPECT_NE(requests[i].connection, requests[i - 1].connection);
        }
    }
}

// The pause between searches, seen in when the requests arrive. Each pause
// is at least half the mean; the margin covers the clock's granularity.
TEST_F(ProfileRun, SearchesArePaced) {
    HttpTestServer server([](const HttpTestRequest&) -> HttpTestReply {
        return testing::http_response(200, testing::page_with("x", 0));
    });
    CheckOptions options;
    options.search_host = server.host();
    // A mean pause of 300 ms with spread 0.5 gives the 150 ms floor the comment above speaks of;
    // the assertion asks for 140 ms, leaving 10 ms of margin.
    options.pause = std::chrono::milliseconds(300);
    options.pause_spread = 0.5;
    inputs.settings[Setting::segment_length] = Text("12");
    run_check(inputs, listener, options);
    const std::vector<HttpTestRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 1; i < 3; ++i)
        EXPECT_GE(requests[i].received - requests[i - 1].received, std::chrono::milliseconds(140));
}

// A stop ends a pause at once: a minute's pause, stopped once the run has
// begun it, leaves the run long before the minute is over.
TEST_F(ProfileRun, AStopEndsAPause) {
    // The override of pausing sets an atomic flag, which the stopper thread waits on, so the stop
    // is requested only after the run has entered its first pause.
    struct PauseWatcher : testing::RecordingListener {
        std::atomic<bool> paused{false};
        void pausing(int32_t, std::chrono::milliseconds) override { paused = true; }
    } watcher;
    HttpTestServer server([](const HttpTestRequest&) -> HttpTestReply {
        return testing::http_response(200, testing::page_with("x", 0));
    });
    CheckOptions options;
    options.search_host = server.host();
    options.pause = std::chrono::minutes(1);
    inputs.settings[Setting::segment_length] = Text("12");
    std::stop_source stop;
    // The stopper yields until the first pause begins, then requests a stop through the source
    // whose token is passed to run_check; std::jthread joins it when the test ends.
    std::jthread stopper([&] {
        while (!watcher.paused) std::this_thread::yield();
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const CheckSummary summary = run_check(inputs, watcher, options, stop.get_token());
    // Thirty seconds is half the paused minute, so passing shows that the pause was cut short
    // rather than waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    // Only the first search is made: the stop arrives in the pause that follows it, which leaves
    // the later segments not checked and the summary marked stopped.
    EXPECT_EQ(server.request_count(), 1u);
    ASSERT_EQ(summary.results.size(), 3u);
    EXPECT_EQ(summary.results[0].outcome, SegmentOutcome::original);
    EXPECT_EQ(summary.results[1].outcome, SegmentOutcome::not_checked);
    EXPECT_TRUE(summary.stopped);
}

// The service's cookies go back to it for the rest of the run; the browser
// profile also keeps them in its cookie file for the next run.
TEST_F(ProfileRun, CookiesAreKeptForTheRunAndInTheCookieFile) {
    // The server sets its cookie only on a request that carries none, so the Cookie header of
    // later requests shows whether the client kept it.
    HttpTestServer server([](const HttpTestRequest& request) -> HttpTestReply {
        const std::string set =
            request.header("Cookie").empty() ? "Set-Cookie: BAIDUID=ABC123; Path=/\r\n" : "";
        return testing::http11_response(200, testing::page_with("x", 0), set);
    });
    // The process id in the name keeps test processes that run at the same time from sharing one
    // file; it is removed before the first run and at the end.
    const std::string cookie_file =
        (std::filesystem::temp_directory_path() /
         ("quenvar-test-cookies-" + std::to_string(::getpid()) + ".txt"))
            .string();
    std::filesystem::remove(cookie_file);
    inputs.settings[Setting::segment_length] = Text("12");
    // Runs one check, then slices the recorded requests from the count taken before it, giving the
    // Cookie header of each request made in this run only.
    auto cookies_sent = [&](RequestProfile profile, const std::string& file) {
        const size_t before = server.request_count();
        CheckOptions options;
        options.search_host = server.host();
        options.http.profile = profile;
        options.http.ca_file = HttpTestServer::ca_file();
        options.http.cookie_file = file;
        run_check(inputs, listener, options);
        std::vector<std::string> sent;
        const std::vector<HttpTestRequest> requests = server.requests();
        for (size_t i = before; i < requests.size(); ++i)
            sent.push_back(requests[i].header("Cookie"));
        return sent;
    };
    // Inside a run, the first search goes without a cookie and the next two send back the one it
    // received.
    const std::vector<std::string> kept = {"", "BAIDUID=ABC123", "BAIDUID=ABC123"};
    EXPECT_EQ(cookies_sent(RequestProfile::classic, ""), kept);
    EXPECT_EQ(cookies_sent(RequestProfile::classic, ""), kept);  // a new run starts without
    // The first browser run starts with no file and so matches the classic runs. The second reads
    // the file the first wrote and sends the cookie from its first search on.
    EXPECT_EQ(cookies_sent(RequestProfile::browser, cookie_file), kept);
    EXPECT_EQ(cookies_sent(RequestProfile::browser, cookie_file),
              std::vector<std::string>(3, "BAIDUID=ABC123"));
    std::filesystem::remove(cookie_file);
}

}  // namespace
}  // namespace quenvar
