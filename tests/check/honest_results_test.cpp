// What the user sees when a search does not go as planned: no failure, block
// or blank segment may ever pass for an original one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "check/check_run.h"
#include "tests/support/chinese_text.h"
#include "tests/support/http_test_server.h"
#include "tests/support/recording_listener.h"
#include "tests/support/result_pages.h"

namespace quenvar {
namespace {

using namespace std::chrono_literals;
using testing::chinese;
using testing::http_response;
using testing::HttpTestReply;
using testing::HttpTestRequest;
using testing::HttpTestServer;
using testing::MemoryInputs;
using testing::RecordingListener;

// Turns check output into UTF-8 for comparison with the cases' UTF-8 literals.
std::string utf8(const Text& text) {
    return txt_to_utf8(text);
}

// How the service answers one search: `wd` is the query as the service got it
// (GB18030), `number` counts the searches from 1.
using Answer = std::function<HttpTestReply(const std::string& wd, int number)>;

// A page where the query's opening twelve characters, after any blank lines,
// stand nine times.
HttpTestReply copied(const std::string& wd, int = 0) {
    // Leading CR and LF bytes are skipped first. find_first_not_of gives npos for an
    // all-line-break query, and std::min turns that into the end, giving empty text instead of an
    // out-of-range substr.
    const Text text(wd.substr(std::min(wd.find_first_not_of("\r\n"), wd.size())));
    // The opening twelve characters with the default lengths, nine times: 9 − 6 = 3 highlights,
    // the 3 in the rows.
    return http_response(200, testing::page_with(utf8(segment_probe(text, 12, 36)), 9));
}
HttpTestReply original(const std::string&, int = 0) {
    // One unrelated result: no match, shown as 0.
    return http_response(200, testing::result_page({"nothing alike"}));
}
HttpTestReply redirect_to(const std::string& location) {
    return http_response(302, "", "Location: " + location + "\r\n");
}
// Headers with no length, then one byte every 100 ms for a minute, far past the 1 s total timeout
// the test sets.
HttpTestReply trickle() {
    HttpTestReply slow("HTTP/1.0 200 OK\r\n\r\n");
    for (int i = 0; i < 600; ++i) slow.pieces.push_back({100ms, "x"});  // a minute of bytes
    return slow;
}

// The GB18030 bytes of a mark string, put into an article to show it is searched like any other
// text.
const std::string separator = utf8_to_txt("●◆●●◆●●●").str();

struct Case {
    const char* name;
    std::string article;  // GB18030
    Answer answer;        // none: nothing listens, every connection is refused
    // Column 2 of every row as the user sees it, a failure with its reason.
    std::vector<std::string> rows;
    std::string value, verdict;  // the two labels
    // How many requests the server should receive.
    size_t requests;
};

// Every search gets the same reply.
Answer always(const HttpTestReply& reply) {
    // The reply is captured by value, so each search gets its own copy.
    return [reply](const std::string&, int) { return reply; };
}
Answer always(int status, const std::string& body) {
    return always(HttpTestReply(http_response(status, body)));
}

const std::string no_value = "—";
const std::string copied_verdict = "别灰心额，还需努力";

// Two segments, the first answered with `reply`: the service asked for
// verification, and nothing more is searched.
Case blocked(const char* name, const Answer& answer) {
    // Two 36-character segments: the first search meets the block and fails with 需要验证, and the
    // second is left not checked. That makes one request and no score.
    return {name,     chinese(0, 72),
            answer,   {"失败 需要验证", "未检测"},
            no_value, "未检测完：已检测 0 / 2 段",
            1};
}

// Each of the article's segments is found copied.
Case found(const char* name, const std::string& article, std::vector<std::string> rows) {
    // Rows marked 空白 are never searched, so the expected request count is the other rows. Every
    // searched row is copied, giving 0% and the lowest phrase.
    const size_t searches = static_cast<size_t>(
        std::count_if(rows.begin(), rows.end(), [](auto& r) { return r != "空白"; }));
    return {name, article, copied, std::move(rows), "0%", copied_verdict, searches};
}

std::vector<Case> cases() {
    // 70 KB of comment puts the verification title past the first 64 KB of the page.
    const std::string padding(70 * 1024, 'p');
    std::string twelve_line_breaks;
    for (int i = 0; i < 12; ++i) twelve_line_breaks += "\r\n";
    // n counts searches from 1: the first gets an original page and every later one the
    // verification page, after which the rest go unchecked.
    const Answer verification_second = [](const std::string& wd, int n) {
        return n == 1 ? original(wd)
                      : HttpTestReply(http_response(200, testing::verification_page()));
    };
    // A 403 without the verification page fails only its own segment; the second segment is still
    // searched and found copied, 0 of 1 original.
    const Answer forbidden_first = [](const std::string& wd, int n) {
        return n == 1 ? HttpTestReply(http_response(403, "forbidden")) : copied(wd);
    };
    const std::string not_a_page = "失败 不是结果页";
    // A trailing line break becomes a blank segment of its own, shown as 空白. It is not searched
    // and not counted among the segments to check, so one failed segment gives 0 / 1.
    return {
        {"a trailing line break against a refusing server",
         chinese(0, 36) + "\r\n",
         nullptr,
         {"失败 连接失败", "空白"},
         no_value,
         "未检测完：已检测 0 / 1 段",
         0},
        found("a trailing line break against a copy", chinese(0, 36) + "\r\n", {"3", "空白"}),
        found("copied text and blank lines", chinese(0, 72) + "\r\n\r\n\r\n", {"3", "3", "空白"}),
        found("blank lines before the text give no empty probe",
              twelve_line_breaks + chinese(0, 20), {"3"}),
        {"verification at segment 2 of 4",
         chinese(0, 144),
         verification_second,
         {"0", "失败 需要验证", "未检测", "未检测"},
         "100%",
         "未检测完：已检测 1 / 4 段",
         2},
        blocked("a short page sending on to the captcha",
                always(200, testing::captcha_bounce_page())),
        blocked("the verification page with status 403", always(403, testing::verification_page())),
        blocked("a redirect to the login page",
                always(redirect_to("https://passport.baidu.com/v2/?login&u=x"))),
        blocked("a redirect to verify.baidu.com",
                always(redirect_to("http://verify.baidu.com/check?x=1"))),
        blocked("a verification title after the first 64 KB",
                always(200, "<html><head><!--" + padding +
                                "--><title>百度安全验证</title></head></html>")),
        {"a result page naming captcha and the login page is no block",
         chinese(0, 36),
         always(200, testing::result_page({"captcha 验证码 /captcha/ 教程",
                                           "<a href=\"https://passport.baidu.com/\">登录</a>"})),
         {"0"},
         "100%",
         "你乃神人，此文原创",
         1},
        {"the not-https bounce is no result page",
         chinese(0, 72),
         always(200, testing::not_https_bounce_page()),
         {not_a_page, not_a_page},
         no_value,
         "未检测完：已检测 0 / 2 段",
         2},
        {"an empty answer is no result page",
         chinese(0, 36),
         always(200, ""),
         {not_a_page},
         no_value,
         "未检测完：已检测 0 / 1 段",
         1},
        {"a plain 403",
         chinese(0, 72),
         forbidden_first,
         {"失败 HTTP 403", "3"},
         "0%",
         "未检测完：已检测 1 / 2 段",
         2},
        found("a query holding # & + % = is searched whole",
              chinese(0, 4) + "#1&a" + chinese(4, 8) + "+b%c=d e" + chinese(12, 16), {"3"}),
        found("a full-width hash is searched whole", chinese(0, 4) + "\xA3\xA3" + chinese(4, 20),
              {"3"}),
        {"a trickle ends at the time limit",
         chinese(0, 36),
         always(trickle()),
         {"失败 超时"},
         no_value,
         "未检测完：已检测 0 / 1 段",
         1},
        found("the cut's own separator in the article is searched like any text",
              chinese(0, 4) + separator + separator + chinese(4, 12), {"3"}),
    };
}

// Each case gets a fresh server that records every wd in arrival order; c.answer receives the
// query and its 1-based number.
TEST(HonestResults, WhatTheUserSees) {
    for (const Case& c : cases()) {
        std::vector<std::string> queries;
        const std::string article = c.article;
        HttpTestServer server([&](const HttpTestRequest& request) -> HttpTestReply {
            queries.push_back(request.query_value("wd"));
            // A request missing rn=20 or lm=0 is answered original, so a copied row can only come
            // from a correctly built query.
            if (request.query_value("rn") != "20" || request.query_value("lm") != "0")
                return original(queries.back());
            return c.answer(queries.back(), static_cast<int>(queries.size()));
        });
        MemoryInputs inputs;
        inputs.article_text = Text(article);
        RecordingListener listener;
        CheckOptions options;
        // With no answer the host is a port nothing listens on, so every connection is refused.
        options.search_host =
            c.answer ? server.host() : "127.0.0.1:" + std::to_string(testing::unused_port());
        // One second ends the trickle case as 超时 and keeps the refused case short.
        options.http.total_timeout = 1s;
        const CheckSummary summary = run_check(inputs, listener, options);

        ASSERT_EQ(summary.results.size(), c.rows.size()) << c.name;
        std::string whole;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const SegmentResult& result = summary.results[i];
            std::string seen = utf8(outcome_text(result));
            // Failed rows carry their reason after the outcome, as the user sees them.
            if (result.outcome == SegmentOutcome::failed) seen += " " + utf8(result.reason);
            EXPECT_EQ(seen, c.rows[i]) << c.name << ", row " << i + 1;
            // Each row's link is built from its own text and the host in use, searched or not.
            EXPECT_EQ(result.link, build_search_url(result.text, options.search_host)) << c.name;
            whole += result.text.str();
        }
        EXPECT_EQ(whole, article) << c.name;  // no text lost by the cut
        // Every query arrived whole: each searched segment, in half width.
        std::vector<std::string> searched;
        // Failed segments count as searched because their request went out; blank and not checked
        // ones do not, and with no server nothing arrives.
        for (const SegmentResult& result : summary.results) {
            if (result.outcome != SegmentOutcome::blank &&
                result.outcome != SegmentOutcome::not_checked && c.answer)
                searched.push_back(txt_halfwidth(result.text).str());
        }
        EXPECT_EQ(server.requests().size(), searched.size()) << c.name;
        // Bounded by both sizes, so a count mismatch, already reported above, cannot index past
        // either vector.
        for (size_t i = 0; i < std::min(searched.size(), server.requests().size()); ++i)
            EXPECT_EQ(server.requests()[i].query_value("wd"), searched[i]) << c.name;
        const ScoreCaptions captions = score_captions(summary);
        EXPECT_EQ(utf8(captions.percentage), c.value) << c.name;
        EXPECT_EQ(utf8(captions.verdict), c.verdict) << c.name;
        EXPECT_EQ(server.request_count(), c.requests) << c.name;
    }
}

}  // namespace
}  // namespace quenvar
