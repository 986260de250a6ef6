// The real answers of the search service, where the machine has them: every
// result page counts, every verification page stops the check, and the
// bounce page is no result page. Skipped where the pages are absent.
#include <gtest/gtest.h>

#include <filesystem>

#include "check/check_run.h"
#include "check/result_entries.h"
#include "tests/support/child_process.h"
#include "tests/support/chinese_text.h"
#include "tests/support/http_test_server.h"
#include "tests/support/recording_listener.h"

namespace quenvar {
namespace {

namespace fs = std::filesystem;
using testing::http_response;
using testing::HttpTestReply;
using testing::HttpTestRequest;
using testing::HttpTestServer;

// The folder is found from QUENVAR_SOURCE_DIR, which the build supplies, and every test skips when
// it is absent before any file in it is read.
const fs::path pages = fs::path(QUENVAR_SOURCE_DIR) / ".." / "shared" / "data" / "result-pages";

// Lists only the .html files directly inside one subfolder, in whatever order the directory
// iterator gives, so a caller taking .at(0) gets the first file yielded, and .at throws when the
// folder holds none.
std::vector<fs::path> html_files(const char* folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(pages / folder))
        if (entry.path().extension() == ".html") files.push_back(entry.path());
    return files;
}

// Serves the body with the given HTTP status from a local server that lives only for this one
// fetch, and returns just the status the fetch gives the page.
PageStatus status_of(int http_status, const std::string& body) {
    HttpTestServer server(
        [&](const HttpTestRequest&) { return HttpTestReply(http_response(http_status, body)); });
    return fetch_search_result(Text(server.url("/s?wd=x"))).status;
}

TEST(RealPages, EachKindOfAnswerIsToldApart) {
    if (!fs::is_directory(pages)) GTEST_SKIP() << "no real result pages at " << pages;
    // Counts the files read in all three folders, so an emptied or misnamed folder cannot pass
    // silently; the test asks for at least seven in all.
    size_t seen = 0;
    for (const fs::path& file : html_files("results")) {
        EXPECT_EQ(status_of(200, testing::read_whole_file(file)), PageStatus::ok) << file;
        ++seen;
    }
    for (const fs::path& file : html_files("verification")) {
        // A verification page must be recognised from its body alone, whether it comes with 200 or
        // with 403.
        for (const int status : {200, 403})
            EXPECT_EQ(status_of(status, testing::read_whole_file(file)), PageStatus::verification)
                << file << " with " << status;
        ++seen;
    }
    for (const fs::path& file : html_files("not-results")) {
        EXPECT_EQ(status_of(200, testing::read_whole_file(file)), PageStatus::not_result_page)
            << file;
        ++seen;
    }
    EXPECT_GE(seen, 7u);
}

TEST(RealPages, WhatTheUserSeesOfThem) {
    if (!fs::is_directory(pages)) GTEST_SKIP() << "no real result pages at " << pages;
    // The answers go out in this order: a page that is no result page, then a result page, then a
    // verification page with status 403.
    const std::string answers[] = {
        http_response(200, testing::read_whole_file(html_files("not-results").at(0))),
        http_response(200, testing::read_whole_file(html_files("results").at(0))),
        http_response(403, testing::read_whole_file(html_files("verification").at(0))),
    };
    // searches++ inside std::min gives answers 0, 1, 2 and then keeps giving the verification page
    // for any later request.
    int searches = 0;  // one search at a time
    HttpTestServer server(
        [&](const HttpTestRequest&) { return HttpTestReply(answers[std::min(searches++, 2)]); });
    testing::MemoryInputs inputs;
    testing::RecordingListener listener;
    inputs.article_text = Text(testing::chinese(0, 36 * 4));
    CheckOptions options;
    options.search_host = server.host();
    const CheckSummary summary = run_check(inputs, listener, options);
    // The expected first-column text for each of the four rows: the first page fails, the result
    // page shows 0, the verification page fails, and the fourth segment is never checked.
    const char* column2[] = {"失败", "0", "失败", "未检测"};
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(txt_to_utf8(outcome_text(summary.results[row - 1])), column2[row - 1]) << row;
    // The percentage comes from the single segment that was checked, so it is 100% although three
    // of the four rows have no count.
    EXPECT_EQ(txt_to_utf8(score_captions(summary).percentage), "100%");
    EXPECT_EQ(txt_to_utf8(score_captions(summary).verdict), "未检测完：已检测 1 / 4 段");
    // Three requests, not four: the verification answer stops the run before the fourth segment is
    // searched.
    EXPECT_EQ(server.request_count(), 3u);
}

// Every result block of each page is read, with its title and address; the
// ordinary results of 2022 give their real addresses from "mu".
TEST(RealPages, EveryResultBlockIsRead) {
    if (!fs::is_directory(pages)) GTEST_SKIP() << "no real result pages at " << pages;
    // blocks counts every entry read, organic counts the entries flagged organic, and
    // real_addresses counts the organic ones whose url is not the redirect link.
    struct Expected {
        const char* file;
        size_t blocks, organic, real_addresses;
    };
    for (const Expected& e :
         {Expected{"aql2018_lianyungang.html", 10, 10, 0}, Expected{"bs2020_python.html", 10, 8, 0},
          Expected{"yak2022_helan.html", 13, 9, 8}}) {
        const Text page =
            result_page_text(Bytes(testing::read_whole_file(pages / "results" / e.file)));
        const std::vector<ResultEntry> entries = result_entries(page);
        EXPECT_EQ(entries.size(), e.blocks) << e.file;
        size_t organic = 0, real = 0;
        for (const ResultEntry& entry : entries) {
            EXPECT_FALSE(entry.url.empty()) << e.file;
            if (!entry.organic) continue;
            ++organic;
            EXPECT_FALSE(entry.title.empty()) << e.file;
            EXPECT_FALSE(entry.site.empty()) << e.file << " " << txt_to_utf8(entry.title);
            // An organic entry counts as having its real address whenever its url does not start
            // with the service's redirect link; the third page expects 8 of its 9 organic entries
            // to be counted.
            if (!entry.url.view().starts_with("http://www.baidu.com/link?url=")) ++real;
        }
        EXPECT_EQ(organic, e.organic) << e.file;
        EXPECT_EQ(real, e.real_addresses) << e.file;
    }
}

// The query of the 2022 page checked as an article: the page echoes it more
// than six times, and its ordinary results that hold it are its sources.
TEST(RealPages, TheSourcesOfACopiedSegment) {
    if (!fs::is_directory(pages)) GTEST_SKIP() << "no real result pages at " << pages;
    const std::string page = testing::read_whole_file(pages / "results" / "yak2022_helan.html");
    HttpTestServer server(
        [&](const HttpTestRequest&) { return HttpTestReply(http_response(200, page)); });
    testing::MemoryInputs inputs;
    inputs.article_text = utf8_to_txt("荷兰阿根廷场上爆发冲突");
    CheckOptions options;
    options.search_host = server.host();
    // Every search gets the same page, and both judges must call the segment copied and give the
    // same three organic sources.
    for (const Judge judge : {Judge::page_count, Judge::sources}) {
        options.judge = judge;
        testing::RecordingListener listener;
        const CheckSummary summary = run_check(inputs, listener, options);
        ASSERT_EQ(summary.results.size(), 1u);
        const SegmentResult& result = summary.results[0];
        EXPECT_EQ(result.outcome, SegmentOutcome::copied);
        EXPECT_EQ(summary.judge, judge);
        std::vector<std::string> organic;
        for (const ResultSource& source : result.sources)
            if (source.organic) organic.push_back(txt_to_utf8(source.url));
        // source_count must equal the number of organic sources, so any card among the sources is
        // listed but not counted.
        EXPECT_EQ(result.source_count, static_cast<int32_t>(organic.size()));
        EXPECT_EQ(organic, (std::vector<std::string>{
                               "https://news.china.com/socialgd/10000169/20221210/44066666_2.html",
                               "https://www.qxbk.com/life/81160.html",
                               "https://m.qtx.com/others/167960.html"}));
        EXPECT_GT(result.matches, 6);
    }
}

}  // namespace
}  // namespace quenvar
