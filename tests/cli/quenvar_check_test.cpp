// quenvar-check run as a child process against a search service on 127.0.0.1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "check/check_run.h"
#include "tests/cli/quenvar_check_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/chinese_text.h"
#include "tests/support/http_test_server.h"
#include "tests/support/result_pages.h"
#include "tests/support/tsv_fields.h"

namespace quenvar {
namespace {

using testing::http_response;
using testing::HttpTestReply;
using testing::HttpTestRequest;
using testing::HttpTestServer;
using testing::run_child;

// Two segments of 36 characters; the second is found eight times on the web.
const std::string first_segment =
    "原创内容是网站长期发展的基础搜索引擎更愿意收录有独立观点的文章写作时先动";
// Together with first_segment this has 36 characters. Only its opening, 列出提纲, makes the service
// below return the eight-copy page.
const std::string second_segment =
    "列出提纲再用自己的语言组织材料可以明显提高文章的原创度很多编辑会把一段话";
// A line break and 35 characters: 72 bytes once the break is "\r\n" as in the window.
const std::string second_piece = "\n" + second_segment.substr(0, 105);
// This gives 36 + 1 + 35 = 72 characters, since UTF-8 stores each of these characters in three
// bytes and 105 bytes are 35 characters.
const std::string article = first_segment + second_piece;

// Pages with each segment's twelve opening characters: eight times for the
// second segment; a verification redirect for any segment with `blocked` in it.
HttpTestServer::Handler search_service(const std::string& blocked = "\x01") {
    // The default `blocked` of "\x01" occurs in no query, so nothing is blocked unless a caller
    // names a piece of text. A 302 to the captcha page is how this service asks for verification.
    return [blocked](const HttpTestRequest& request) -> HttpTestReply {
        const std::string segment = txt_to_utf8(Text(request.query_value("wd")));
        if (segment.find(blocked) != std::string::npos) {
            return http_response(302, "", "Location: /static/captcha/tuxing.html\r\n");
        }
        // The page is built from the probe the program itself would derive from the segment, with
        // 12 and 36 as given here, so what the program searches for is what the page contains.
        const std::string probe = txt_to_utf8(segment_probe(utf8_to_txt(segment), 12, 36));
        const int times = segment.find("列出提纲") != std::string::npos ? 8 : 1;
        return http_response(200, testing::page_with(probe, times));
    };
}

TEST_F(QuenvarCheck, ReportsEveryFormatWithTheWindowsResults) {
    HttpTestServer server(search_service());
    const std::string path = write_file("article.txt", article);

    const testing::ChildResult json = run(server, {"--format", "json", path});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json result = nlohmann::json::parse(json.out);
    ASSERT_EQ(result["files"].size(), 1u);
    const nlohmann::json& file = result["files"][0];
    EXPECT_EQ(file["file"], path);
    EXPECT_EQ(file["characters"], "72");  // "\\r\\n" counts one
    // One of the two segments is copied, so 1 / 2 are original, which gives 50%.
    EXPECT_EQ(file["percentage"], "50%");
    EXPECT_EQ(file["verdict"], "别灰心额，还需努力");
    ASSERT_EQ(file["segments"].size(), 2u);
    EXPECT_EQ(file["segments"][0]["text"], first_segment);
    EXPECT_EQ(file["segments"][0]["highlights"], 0);
    EXPECT_EQ(file["segments"][1]["highlights"], 2);
    EXPECT_EQ(file["segments"][1]["status"], "checked");
    EXPECT_EQ(file["segments"][1]["row"], 2);
    EXPECT_EQ(file["checked"], 2);
    EXPECT_EQ(file["blank"], 0);
    // rfind with position 0 can only match at the start, so this checks that the link begins with
    // the service's search address.
    EXPECT_EQ(file["segments"][1]["link"].get<std::string>().rfind(
                  "http://" + server.host() + "/s?wd=", 0),
              0u);

    const testing::ChildResult tsv = run(server, {"--format", "tsv", path});
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    std::istringstream lines(tsv.out);
    std::vector<std::vector<std::string>> rows;
    // Three rows are expected, one per segment plus a total row, each with six tab-separated
    // fields.
    for (std::string line; std::getline(lines, line);) rows.push_back(testing::tsv_fields(line));
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) EXPECT_EQ(row.size(), 6u);
    EXPECT_EQ(rows[0][2], first_segment);
    EXPECT_EQ(rows[1][3], "2");
    rows[2].pop_back();  // the number of source pages
    EXPECT_EQ(rows[2],
              (std::vector<std::string>{path, "total", "72", "50%", "别灰心额，还需努力"}));

    const testing::ChildResult table = run(server, {path});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("== " + path), std::string::npos);
    // The table shows the line break as a literal "\r\n", with the row number, highlights and link
    // around the text.
    EXPECT_NE(table.out.find("2  \\r\\n" + second_segment.substr(0, 105) + "  2  http://"),
              std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find("字数 72  原创度 50%  别灰心额，还需努力"), std::string::npos);
}

TEST_F(QuenvarCheck, TheJudgeAskedForStandsInTheJsonWithEachSegmentsSources) {
    HttpTestServer server(search_service());
    const std::string path = write_file("judged.txt", article);
    const std::vector<std::pair<std::vector<std::string>, std::string>> judges = {
        {{}, "count"},
        {{"--judge", "count"}, "count"},
        {{"--judge", "sources"}, "sources"},
        {{"--judge", "sources", "--judge", "count"}, "count"},  // the last one counts
        // The browser profile judges by the results unless told otherwise.
        {{"--profile", "browser", "--ca-file", HttpTestServer::ca_file(), "--pause", "0"},
         "sources"},
        {{"--profile", "browser", "--ca-file", HttpTestServer::ca_file(), "--pause", "0", "--judge",
          "count"},
         "count"},
    };
    // The structured binding copies each `args`, so the insert below does not change the table.
    // Only the browser cases start with "--profile", so args[0] tells them apart.
    for (auto [args, judge] : judges) {
        args.insert(args.end(), {"--format", "json", path});
        const testing::ChildResult result = run(server, args);
        ASSERT_EQ(result.status, 0) << result.err;
        const nlohmann::json file = nlohmann::json::parse(result.out)["files"][0];
        EXPECT_EQ(file["judge"], judge);
        // Asked over TLS by the browser profile, with the query in UTF-8.
        const bool browser = args[0] == "--profile";
        EXPECT_EQ(server.requests().back().tls, browser);
        EXPECT_EQ(server.requests().back().target.ends_with("&ie=utf-8&rn=20"), browser);
        // Whatever the judge, every searchable segment of this article is expected to be checked,
        // and the source fields are expected to be present.
        EXPECT_EQ(file["checked"], file["searchable"]);
        EXPECT_TRUE(file["source_pages"].is_number()) << file;
        EXPECT_TRUE(file["top_sources"].is_array()) << file;
        for (const nlohmann::json& segment : file["segments"]) {
            EXPECT_TRUE(segment["source_count"].is_number()) << segment;
            EXPECT_TRUE(segment["sources"].is_array()) << segment;
        }
    }
}

TEST_F(QuenvarCheck, ReadsUtf8AndGb18030FilesAndStandardInput) {
    HttpTestServer server(search_service());
    // The UTF-8 copy starts with a byte order mark, and the GB18030 copy is converted from the
    // same article.
    const std::string utf8_file = write_file("utf8.txt", "\xEF\xBB\xBF" + article);
    const std::string gbk_file = write_file("gbk.txt", utf8_to_txt(article).str());
    // The "-" argument reads the same article from standard input.
    const testing::ChildResult json =
        run(server, {"--format", "json", utf8_file, gbk_file, "-"}, article);
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json files = nlohmann::json::parse(json.out)["files"];
    ASSERT_EQ(files.size(), 3u);
    for (const nlohmann::json& file : files) {
        EXPECT_EQ(file["segments"], files[0]["segments"]) << file["file"];
        EXPECT_EQ(file["percentage"], "50%") << file["file"];
    }
    EXPECT_EQ(files[2]["file"], "-");
    // Three files of two segments each give six requests, with no request repeated.
    EXPECT_EQ(server.request_count(), 6u);  // one request at a time, two per file
}

TEST_F(QuenvarCheck, NamesTheFilesItCannotReadAndChecksTheOthers) {
    HttpTestServer server(search_service());
    const std::string good = write_file("good.txt", article);
    const std::string binary = write_file("binary.txt", "\x80\x80\xFF\xFE\x81");
    const std::string missing = std::string(::testing::TempDir()) + "no-such-file.txt";
    // The missing and binary files come first, so the good file must still be checked after two
    // failures.
    const testing::ChildResult result = run(server, {"--format", "json", missing, binary, good});
    // Exit status 2 marks files that could not be read, even though the good file's result is
    // written.
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(missing), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(binary + " is neither UTF-8 nor GB18030 text"), std::string::npos)
        << result.err;
    const nlohmann::json files = nlohmann::json::parse(result.out)["files"];
    ASSERT_EQ(files.size(), 3u);
    EXPECT_TRUE(files[0].contains("error"));
    EXPECT_TRUE(files[1].contains("error"));
    EXPECT_EQ(files[2]["percentage"], "50%");
}

TEST_F(QuenvarCheck, StopsSearchingWhenTheServiceAsksForVerification) {
    HttpTestServer server(search_service("列出提纲"));
    // This file has 2 + 1 + 1 = 4 segments, and it is passed twice.
    const std::string path = write_file("long.txt", article + first_segment + first_segment);
    const testing::ChildResult result = run(server, {"--format", "json", path, path});
    // Only the second segment's query is blocked. Status 3 signals the stop, and nothing after it
    // is searched, including the second copy of the file.
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("verification"), std::string::npos);
    const nlohmann::json files = nlohmann::json::parse(result.out)["files"];
    ASSERT_EQ(files.size(), 2u);
    const nlohmann::json& first = files[0]["segments"];
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0]["status"], "checked");
    EXPECT_EQ(first[1]["status"], "failed");
    EXPECT_EQ(first[2]["status"], "not_checked");
    EXPECT_EQ(first[3]["status"], "not_checked");
    EXPECT_EQ(first[1]["reason"], "需要验证");
    EXPECT_EQ(files[0]["percentage"], "100%");  // of the one segment checked
    EXPECT_EQ(files[0]["verdict"], nullptr);
    EXPECT_EQ(files[0]["label"], "未检测完：已检测 1 / 4 段");
    EXPECT_EQ(files[0]["not_checked"], 2);
    // The second file was never searched, so it has no percentage at all.
    EXPECT_EQ(files[1]["percentage"], nullptr);
    for (const nlohmann::json& segment : files[1]["segments"])
        EXPECT_EQ(segment["status"], "not_checked");
    // Only two requests reach the service: the checked segment and the one that was refused.
    EXPECT_EQ(server.request_count(), 2u);
}

TEST_F(QuenvarCheck, UsageErrorsNameWhatIsWrong) {
    const std::string path = write_file("usage.txt", article);
    // Each pair is arguments and a piece of text the error must contain. 2147483648 is one past
    // the largest 32-bit int, so it must be reported as out of range rather than wrap. The last
    // case leaves --probe-length without a value.
    const std::vector<std::pair<std::vector<std::string>, std::string>> wrong = {
        {{}, "no file to check"},
        {{"--format", "xml", path}, "xml"},
        {{"--judge", "both", path}, "--judge"},
        {{"--profile", "chrome", path}, "--profile"},
        {{"--pause", "-1", path}, "--pause"},
        {{"--pause", "x", path}, "--pause"},
        {{"--resume-file", "/no/such/report.json", path}, "--resume-file"},
        {{"--ca-file", "/no/such/file.pem", path}, "--ca-file"},
        {{"--judge", "", path}, "--judge"},
        {{"--segment-length", "abc", path}, "not 'abc'"},
        {{"--segment-length", "-5", path},
         "--segment-length: takes a whole number from 1 to 38, not '-5'"},
        {{"--segment-length", "0", path}, "from 1 to 38, not '0'"},
        {{"--segment-length", "50", path}, "from 1 to 38, not '50'"},
        {{"--segment-length", "2147483648", path}, "from 1 to 38, not '2147483648'"},
        {{"--probe-length", "-5", path},
         "--probe-length: takes a whole number of at least 12, not '-5'"},
        {{"--probe-length", "99999999999", path}, "not '99999999999'"},
        {{"--timeout", "-1", path}, "not '-1'"},
        {{"--timeout", "nan", path}, "not 'nan'"},
        {{"--colour", path}, "--colour"},
        {{path, "--probe-length"}, "--probe-length"},
    };
    for (const auto& [args, message] : wrong) {
        // run_child is called directly here, without the fixture's host and timeout, because these
        // runs must fail before any search.
        const testing::ChildResult result = run_child(QUENVAR_CHECK, args);
        EXPECT_EQ(result.status, 2) << message;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("usage: quenvar-check"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
    // Help wins wherever it stands, even beside a wrong option.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {path, "--segment-length", "99", "-h"}}) {
        const testing::ChildResult help = run_child(QUENVAR_CHECK, args);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("usage: quenvar-check", 0), 0u);
    }
    const testing::ChildResult version = run_child(QUENVAR_CHECK, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("quenvar-check ", 0), 0u) << version.out;
}

TEST_F(QuenvarCheck, ASignalStopsTheSearchUnderWayAndWritesWhatWasChecked) {
    for (const int signal : {SIGINT, SIGTERM}) {
        // The second segment's search is never answered.
        HttpTestServer server([](const HttpTestRequest& request) -> HttpTestReply {
            if (txt_to_utf8(Text(request.query_value("wd"))).find("列出提纲") == std::string::npos)
                return search_service()(request);
            HttpTestReply silence;
            silence.hang = true;
            return silence;
        });
        const std::string path = write_file("stopped.txt", article);
        // The child is started without --timeout, so only the signal can end the hung request.
        testing::RunningChild child(
            QUENVAR_CHECK, {"--search-host", server.host(), "--format", "json", path, path});
        // Waits for the stalled request to arrive (a condition, polled).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Arrival at the server is asynchronous, so the test polls. The 30-second deadline keeps a
        // child that never calls from hanging the test.
        while (server.request_count() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(server.request_count(), 2u);
        const auto stopped_at = std::chrono::steady_clock::now();
        child.signal(signal);
        const testing::ChildResult result = child.wait();
        // Generous: the request would otherwise wait the full minute.
        EXPECT_LT(std::chrono::steady_clock::now() - stopped_at, std::chrono::seconds(10));

        // Exit status 130 is expected for both SIGINT and SIGTERM. The JSON for what was done must
        // still reach standard output.
        EXPECT_EQ(result.status, 130) << result.err;
        const nlohmann::json files = nlohmann::json::parse(result.out)["files"];
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0]["stopped"], true);
        EXPECT_EQ(files[0]["segments"][0]["status"], "checked");
        EXPECT_EQ(files[0]["segments"][1]["status"], "not_checked");
        EXPECT_EQ(files[0]["label"], "未检测完：已检测 1 / 2 段");
        EXPECT_EQ(files[0]["verdict"], nullptr);
        // The file after the stop is read but not searched.
        EXPECT_EQ(files[1]["segments"][0]["status"], "not_checked");
        // No request is sent after the signal, since the count stays at the two seen before it.
        EXPECT_EQ(server.request_count(), 2u);
    }
}

TEST_F(QuenvarCheck, SegmentLengthsWithinTheRangeCut) {
    HttpTestServer server(search_service());
    const std::string path = write_file("lengths.txt", article);
    // Lengths are compared in GB18030 bytes after utf8_to_txt: 38 characters give 76 bytes and 1
    // character gives 2, so both ends of the 1 to 38 range cut as asked.
    for (const auto& [length, bytes] : {std::pair{"38", 76u}, {"1", 2u}}) {
        const testing::ChildResult result =
            run(server, {"--format", "json", "--segment-length", length, path});
        ASSERT_EQ(result.status, 0) << result.err;
        const nlohmann::json segments = nlohmann::json::parse(result.out)["files"][0]["segments"];
        EXPECT_EQ(utf8_to_txt(segments[0]["text"].get<std::string>()).view().size(), bytes);
    }
}

TEST_F(QuenvarCheck, NeverLosesOutputOrLiesInItsExitStatus) {
    HttpTestServer server(search_service());
    const std::string good = write_file("good.txt", article);
    const std::string huge = write_file("huge.txt", "");
    // (50u << 20) + 1 = 52,428,801 bytes, one byte over the 50 MB limit named in the message.
    std::filesystem::resize_file(huge, (50u << 20) + 1);
    const std::string locked = write_file("locked.txt", article);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    std::vector<std::pair<std::string, std::string>> unreadable = {
        {std::string(::testing::TempDir()), "is a directory"},
        {"/dev/zero", "is not a regular file"},
        {huge, "is larger than 50 MB"},
    };
    // The permission-less file is only tried when not running as root, since root can open it
    // anyway.
    if (geteuid() != 0) unreadable.push_back({locked, "cannot be opened: Permission denied"});
    for (const auto& [path, message] : unreadable) {
        for (const char* format : {"json", "table"}) {
            // Good files stand on both sides of the bad one, so a failure must neither end the run
            // nor drop later output.
            const testing::ChildResult result = run(server, {"--format", format, good, path, good});
            EXPECT_EQ(result.status, 2) << path;
            EXPECT_NE(result.err.find(path + " " + message), std::string::npos) << result.err;
            if (std::string(format) == "table") {
                EXPECT_EQ(result.out.find("== " + good), 0u) << result.out;
                // Differing first and last positions mean "原创度 50%" appears at least twice, once
                // for each good file.
                EXPECT_NE(result.out.rfind("原创度 50%"), result.out.find("原创度 50%"));
                continue;
            }
            const nlohmann::json files = nlohmann::json::parse(result.out)["files"];
            ASSERT_EQ(files.size(), 3u);
            EXPECT_EQ(files[0]["percentage"], "50%");
            EXPECT_EQ(files[1]["error"], message);
            EXPECT_EQ(files[2]["percentage"], "50%");
        }
    }
    // Output that cannot be written is a failure, never a success.
    const testing::ChildResult full =
        run_child("/bin/sh", {"-c", std::string(QUENVAR_CHECK) + " --search-host " + server.host() +
                                        " " + good + " > /dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("could not be written"), std::string::npos) << full.err;
}

#if !defined(__SANITIZE_ADDRESS__)
// Built only without AddressSanitizer. The child gets a last run_child argument of 100u << 20 =
// 104,857,600, alongside a 40 MiB file.
TEST_F(QuenvarCheck, RunningOutOfMemoryIsAFailureAndTheOtherFilesStand) {
    HttpTestServer server(search_service());
    const std::string good = write_file("fits.txt", article);
    const std::string large = write_file("large.txt", std::string(40u << 20, 'a'));
    const testing::ChildResult result =
        run_child(QUENVAR_CHECK, {"--search-host", server.host(), "--format", "json", good, large},
                  "", 100u << 20);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(large + " the check broke off"), std::string::npos) << result.err;
    const nlohmann::json files = nlohmann::json::parse(result.out)["files"];
    ASSERT_EQ(files.size(), 2u);
    // The file before the failure keeps its full result, and the large one gets an error entry
    // instead of ending the JSON.
    EXPECT_EQ(files[0]["percentage"], "50%");
    EXPECT_TRUE(files[1].contains("error"));
}
#endif

TEST_F(QuenvarCheck, ControlCharactersNeverReachTheTerminalRaw) {
    HttpTestServer server(search_service());
    // Control bytes sit both in the file name and in the text: ESC and BEL in the name, and ESC,
    // DEL and the two-byte UTF-8 form of U+009B in the text.
    const std::string path =
        write_file("\x1b]0;title\x07.txt", "\x1b[31m" + first_segment + "\x7f\xc2\x9b");
    for (const char* format : {"table", "tsv"}) {
        const testing::ChildResult result = run(server, {"--format", format, path});
        ASSERT_EQ(result.status, 0) << result.out;
        EXPECT_EQ(result.out.find_first_of("\x1b\x07\x7f"), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("\xc2\x9b"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("\\x1b[31m"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("\\x1b]0;title\\x07.txt"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("\\x7f\\u009b"), std::string::npos) << result.out;
    }
}

}  // namespace
}  // namespace quenvar
