// quenvar-check's browser profile and its taking up of a check, against a
// search service on 127.0.0.1.
#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/cli/quenvar_check_fixture.h"
#include "tests/support/chinese_text.h"
#include "tests/support/result_pages.h"
#include "text/text.h"

namespace quenvar {
namespace {

using testing::HttpTestReply;
using testing::HttpTestRequest;
using testing::HttpTestServer;

const std::string article = testing::chinese(0, 72);

// The browser profile's cookies outlive the program in its cookie file, and
// --no-cookie-file keeps them for the run only.
TEST_F(QuenvarCheck, TheBrowserProfileKeepsTheServicesCookiesInItsFile) {
    HttpTestServer server([](const HttpTestRequest& request) -> HttpTestReply {
        const std::string set =
            request.header("Cookie").empty() ? "Set-Cookie: BAIDUID=ABC123; Path=/\r\n" : "";
        return testing::http11_response(200, testing::page_with("x", 0), set);
    });
    const std::string path = write_file("cookies-article.txt", article);
    const std::string cookie_file = std::string(::testing::TempDir()) + "quenvar-cookies.txt";
    std::filesystem::remove(cookie_file);
    auto first_cookie = [&](std::vector<std::string> args) {
        const size_t before = server.request_count();
        args.insert(args.end(), {"--profile", "browser", "--ca-file", HttpTestServer::ca_file(),
                                 "--pause", "0", "--format", "json", path});
        const testing::ChildResult result = run(server, args);
        EXPECT_EQ(result.status, 0) << result.err;
        return server.requests().at(before).header("Cookie");
    };
    EXPECT_EQ(first_cookie({"--cookie-file", cookie_file}), "");
    EXPECT_EQ(first_cookie({"--cookie-file", cookie_file}), "BAIDUID=ABC123");  // a new process
    EXPECT_EQ(first_cookie({"--cookie-file", cookie_file, "--no-cookie-file"}), "");
    std::filesystem::remove(cookie_file);
}

// After the service asked for verification, --resume-file takes the check up
// from its own JSON: only the segments left over are searched, and the end is
// that of a check that nothing stopped. An edited article is not taken up.
TEST_F(QuenvarCheck, TakesUpACheckFromItsJson) {
    std::atomic<bool> blocking{true};
    HttpTestServer server([&](const HttpTestRequest& request) -> HttpTestReply {
        const std::string segment = request.query_value("wd");
        const int number = static_cast<int>(segment[1] - '\xA1') / 12;
        if (blocking && number >= 2)
            return testing::http_response(200, testing::verification_page());
        return testing::http_response(
            200, testing::page_with(txt_to_utf8(Text(segment)), number % 2 == 1 ? 9 : 0));
    });
    const std::string path = write_file("resumed.txt", testing::chinese(0, 60));
    auto check = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--segment-length", "12", "--format", "json", path});
        return run(server, args);
    };
    const testing::ChildResult blocked = check({});
    EXPECT_EQ(blocked.status, 3) << blocked.err;
    // It says when to try again, and how.
    EXPECT_NE(blocked.err.find("try again after "), std::string::npos) << blocked.err;
    EXPECT_NE(blocked.err.find("--resume-file"), std::string::npos) << blocked.err;
    EXPECT_NE(blocked.err.find("--profile browser"), std::string::npos) << blocked.err;
    const std::string saved = write_file("resumed.json", blocked.out);
    blocking = false;
    const size_t before = server.request_count();
    const testing::ChildResult resumed = check({"--resume-file", saved});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(server.request_count() - before, 3u);
    const testing::ChildResult whole = check({});
    const nlohmann::json a = nlohmann::json::parse(resumed.out)["files"][0];
    const nlohmann::json b = nlohmann::json::parse(whole.out)["files"][0];
    for (const char* key : {"percentage", "verdict", "label", "checked", "original"})
        EXPECT_EQ(a[key], b[key]) << key;

    write_file("resumed.txt", testing::chinese(1, 60));
    const testing::ChildResult edited = check({"--resume-file", saved});
    EXPECT_EQ(edited.status, 2);
    EXPECT_NE(edited.out.find("has changed since the check in the resume file"), std::string::npos)
        << edited.out;
}

}  // namespace
}  // namespace quenvar
