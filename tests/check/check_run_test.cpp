#include <gtest/gtest.h>

#include <map>

#include "check/check.h"
#include "tests/support/chinese_text.h"
#include "tests/support/hex.h"
#include "tests/support/http_test_server.h"
#include "tests/support/memory_window.h"
#include "tests/support/result_pages.h"

namespace quenvar {
namespace {

using namespace std::chrono_literals;
using testing::chinese;
using testing::hex;
using testing::http_response;
using testing::HttpTestReply;
using testing::HttpTestRequest;
using testing::HttpTestServer;
using testing::MemoryWindow;

Text zh(std::string_view utf8) {
    return utf8_to_txt(utf8);
}

// A result page holding `probe` (GB18030) `times` times.
std::string page_with(const std::string& probe, int times) {
    return testing::page_with(txt_to_utf8(Text(probe)), times);
}

// The probe of a Chinese-only segment with the default settings: its first
// twelve characters.
std::string probe_of(const std::string& segment) {
    return segment.substr(0, 24);
}

class CheckRun : public ::testing::Test {
protected:
    CheckSummary run(MemoryWindow& window, const HttpTestServer& server) {
        CheckOptions options;
        options.search_host = server.host();
        options.http.stall_timeout = 300ms;
        return run_check(window, options);
    }
};

TEST_F(CheckRun, FillsTheGridAndScoresTheArticle) {
    // Matches per segment: six do not count, the seventh does.
    const std::vector<int> matches = {0, 6, 7, 10, 3};
    std::string article;
    std::map<std::string, int> times;
    for (int i = 0; i < 5; ++i) {
        const std::string segment = chinese(i * 36, 36);
        article += segment;
        times[probe_of(segment)] = matches[i];
    }
    HttpTestServer server([&](const HttpTestRequest& request) -> HttpTestReply {
        const std::string segment = request.query_value("wd");
        return http_response(200, page_with(probe_of(segment), times[probe_of(segment)]));
    });
    MemoryWindow window;
    window.boxes[Box::article] = Text(article);
    window.labels[Label::originality_value] = Text("old");
    window.rows.push_back({{Text("9")}, {Text("an earlier run")}, {}, {}});

    const CheckSummary summary = run(window, server);

    EXPECT_EQ(window.boxes[Box::character_count], Text("180"));
    ASSERT_EQ(window.rows.size(), 6u);
    EXPECT_EQ(window.rows[0][0].text, Text("header 0"));
    const char* highlights[] = {"0", "0", "1", "4", "0"};
    for (int i = 0; i < 5; ++i) {
        const auto& row = window.rows[i + 1];
        const std::string segment = chinese(i * 36, 36);
        EXPECT_EQ(row[0].text, num_to_txt(i + 1));
        EXPECT_EQ(row[1].text, Text(segment));
        EXPECT_EQ(row[2].text, Text(highlights[i])) << "segment " << i;
        EXPECT_EQ(row[3].text, build_search_url(Text(segment), server.host()));
        EXPECT_EQ(row[3].colour, link_colour);
    }
    EXPECT_EQ(window.labels[Label::originality_value], Text("60%"));
    EXPECT_EQ(window.labels[Label::originality_verdict], zh("已经合格，有待提升"));
    EXPECT_EQ(window.start_enabled_history, (std::vector<bool>{false, true}));
    EXPECT_EQ(server.request_count(), 5u);
    // Highlighted counts stand out.
    EXPECT_EQ(window.rows[3][2].colour, (Rgb{255, 0, 0}));
    EXPECT_TRUE(window.rows[3][2].bold);
    EXPECT_FALSE(window.rows[2][2].bold);
    using Stage = CheckProgress::Stage;
    ASSERT_EQ(window.reports.size(), 6u);
    EXPECT_EQ(window.reports[0], (CheckProgress{Stage::checking, 1, 5, 0, 0, 0}));
    EXPECT_EQ(window.reports[4], (CheckProgress{Stage::checking, 5, 5, 2, 0, 0}));
    EXPECT_EQ(window.reports[5], (CheckProgress{Stage::finished, 5, 5, 3, 0, 0}));
    EXPECT_EQ(summary.checked, 5);
    EXPECT_EQ(summary.original, 3);
}

TEST(Verdict, PercentageAndPhrase) {
    struct Case {
        int32_t original, checked;
        const char* percentage;
        const char* phrase;
    };
    const Case cases[] = {
        {5, 5, "100%", "你乃神人，此文原创"},
        {0, 5, "0%", "别灰心额，还需努力"},
        {3, 5, "60%", "已经合格，有待提升"},
        {4, 5, "80%", "百尺竿头，更进一步"},
        {9, 10, "90%", "非常不错，挑战满分"},
        {99, 100, "99%", "你乃神人，此文原创"},
        {98, 100, "98%", "非常不错，挑战满分"},
        {2, 3, "66.67%", "已经合格，有待提升"},
        {1, 3, "33.33%", "别灰心额，还需努力"},
        {1, 7, "14.29%", "别灰心额，还需努力"},
        {119, 200, "59.5%", "别灰心额，还需努力"},
        {29, 100, "29%", "别灰心额，还需努力"},  // 28.999999999999996 truncates to 28
    };
    for (const Case& c : cases) {
        const double percentage = originality_percentage(c.original, c.checked);
        EXPECT_EQ(txt_join(num_to_txt(percentage), "%"), Text(c.percentage))
            << c.original << "/" << c.checked;
        EXPECT_EQ(verdict_phrase(num_to_int(percentage)), zh(c.phrase))
            << c.original << "/" << c.checked;
    }
}

TEST(SegmentProbe, TheOpeningCharactersInHalfWidth) {
    struct Case {
        const char* name;
        std::string segment;
        int32_t probe_length, segment_length;
        std::string probe;
    };
    const std::string c = chinese(0, 40);
    const Case cases[] = {
        {"Chinese", c.substr(0, 72), 12, 36, c.substr(0, 24)},
        {"a leading line break takes one character", "\r\n" + c.substr(0, 70), 12, 36,
         c.substr(0, 22)},
        {"ASCII counts like Chinese", "ab cd" + c.substr(0, 20), 12, 36, "abcd" + c.substr(0, 14)},
        {"the whole segment when the probe is as long",
         c.substr(0, 4) + " \r\n" + hex("A3 C1") + c.substr(4, 4), 20, 20,
         c.substr(0, 4) + "A" + c.substr(4, 4)},
        {"full-width punctuation becomes syntax", c.substr(0, 4) + hex("A3 A8") + c.substr(4, 20),
         12, 36, c.substr(0, 4) + "(" + c.substr(4, 18)},
        {"blanks and line breaks only", "  \r\n" + hex("A1 A1"), 12, 36, ""},
        {"a lone line feed and a tab stay", c.substr(0, 2) + "\n\t" + c.substr(2, 20), 12, 36,
         c.substr(0, 2) + "\n\t" + c.substr(2, 20)},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(testing::to_hex(
                      segment_probe(Text(k.segment), k.probe_length, k.segment_length).view()),
                  testing::to_hex(k.probe))
            << k.name;
    }
}

TEST_F(CheckRun, BoundsTheSettingsAndCutsWithThem) {
    HttpTestServer server(
        [](const HttpTestRequest&) { return HttpTestReply(http_response(200, "<html></html>")); });
    struct Case {
        const char* segment_length;
        const char* probe_length;
        const char* shown_segment_length;
        const char* shown_probe_length;
        std::vector<size_t> piece_bytes;
    };
    const Case cases[] = {
        {"50", "5", "38", "12", {76, 76, 48}},  {"38", "12", "38", "12", {76, 76, 48}},
        {"0", "12", "36", "12", {72, 72, 56}},  {"", "", "36", "12", {72, 72, 56}},
        {"-5", "13", "36", "13", {72, 72, 56}}, {"20", "30", "20", "30", {40, 40, 40, 40, 40}},
    };
    for (const Case& c : cases) {
        MemoryWindow window;
        window.boxes[Box::article] = Text(chinese(0, 100));
        window.boxes[Box::segment_length] = Text(c.segment_length);
        window.boxes[Box::probe_length] = Text(c.probe_length);
        run(window, server);
        EXPECT_EQ(window.boxes[Box::segment_length], Text(c.shown_segment_length))
            << c.segment_length;
        EXPECT_EQ(window.boxes[Box::probe_length], Text(c.shown_probe_length)) << c.probe_length;
        std::vector<size_t> bytes;
        for (size_t r = 1; r < window.rows.size(); ++r)
            bytes.push_back(window.rows[r][1].text.view().size());
        EXPECT_EQ(bytes, c.piece_bytes) << c.segment_length;
    }
}

TEST_F(CheckRun, ProbesAreReadAfreshAndNeverBorrowedFromAnotherSegment) {
    const std::string first = chinese(0, 36);
    // The second segment's probe holds a full-width parenthesis: "(" opens a
    // group that never closes, so that probe is counted as plain text.
    const std::string second = chinese(36, 4) + hex("A3 A8") + chinese(40, 31);
    const std::string second_probe = chinese(36, 4) + "(" + chinese(40, 7);
    // The third's full-width full stop becomes "." and matches any byte.
    const std::string third = chinese(80, 4) + hex("A3 AE") + chinese(84, 31);
    const std::string third_page_probe = chinese(80, 4) + "x" + chinese(84, 7);
    const std::string fourth = chinese(120, 36);
    HttpTestServer server([&](const HttpTestRequest& request) -> HttpTestReply {
        const std::string segment = request.query_value("wd");
        if (segment == first) return http_response(200, page_with(probe_of(first), 0));
        if (segment == txt_halfwidth(Text(second)).str()) {
            // Ten of the first probe, eight of its own.
            return http_response(200, page_with(probe_of(first), 10) + page_with(second_probe, 8));
        }
        if (segment == txt_halfwidth(Text(third)).str())
            return http_response(200, page_with(third_page_probe, 9));
        // The fourth's page: eight of its 12-character probe, but its 20-character
        // probe only once.
        return http_response(
            200, page_with(fourth.substr(0, 24), 7) + page_with(fourth.substr(0, 40), 1));
    });
    MemoryWindow window;
    window.boxes[Box::article] = Text(first + second + third + fourth);
    window.on_add_row = [&](int32_t row) {
        if (row == 4) window.boxes[Box::probe_length] = Text("20");
    };
    run(window, server);
    ASSERT_EQ(window.rows.size(), 5u);
    EXPECT_EQ(window.rows[2][2].text, Text("2"));  // eight literal matches
    EXPECT_EQ(window.rows[3][2].text, Text("3"));
    EXPECT_EQ(window.rows[4][2].text, Text("0"));  // one match of the longer probe
}

TEST_F(CheckRun, AnEmptyArticleOnlyAsksForOne) {
    HttpTestServer server(
        [](const HttpTestRequest&) { return HttpTestReply(http_response(200, "")); });
    MemoryWindow window;
    window.labels[Label::originality_value] = Text("50%");
    window.labels[Label::originality_verdict] = Text("old");
    window.boxes[Box::character_count] = Text("12");
    window.rows.push_back({{Text("1")}, {Text("kept")}, {}, {}});
    const CheckSummary summary = run(window, server);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, zh("请拷贝待检测文章"));
    EXPECT_EQ(window.messages[0].title, zh("提示"));
    EXPECT_TRUE(window.message_while_disabled);
    EXPECT_EQ(window.labels[Label::originality_value], Text());
    EXPECT_EQ(window.labels[Label::originality_verdict], Text());
    EXPECT_EQ(window.boxes[Box::character_count], Text("12"));
    EXPECT_EQ(window.rows.size(), 2u);
    EXPECT_TRUE(window.start_enabled);
    EXPECT_FALSE(summary.ran);
}

TEST_F(CheckRun, AnArticleOfBlanksHasNothingToSearchAndNoScore) {
    HttpTestServer server(
        [](const HttpTestRequest&) { return HttpTestReply(http_response(200, "<html></html>")); });
    MemoryWindow window;
    window.boxes[Box::article] = Text(std::string(100, ' '));
    const CheckSummary summary = run(window, server);
    EXPECT_EQ(window.boxes[Box::character_count], Text("0"));
    ASSERT_EQ(window.rows.size(), 3u);  // 71 + 29 blanks
    for (int row = 1; row <= 2; ++row) {
        EXPECT_EQ(window.rows[row][2].text, zh("空白"));
        EXPECT_EQ(window.rows[row][2].colour, (Rgb{128, 128, 128}));
        EXPECT_EQ(window.rows[row][3].text,
                  build_search_url(window.rows[row][1].text, server.host()));
    }
    EXPECT_EQ(window.labels[Label::originality_value], zh("—"));
    EXPECT_EQ(window.labels[Label::originality_verdict], zh("没有可检测的文字"));
    EXPECT_EQ(server.request_count(), 0u);
    EXPECT_EQ(summary.blank, 2);
    EXPECT_EQ(summary.searchable, 0);
}

TEST_F(CheckRun, AfterVerificationALaterCheckOfTheBatchSearchesNothing) {
    HttpTestServer server(
        [](const HttpTestRequest&) { return HttpTestReply(http_response(200, "")); });
    MemoryWindow next;
    next.boxes[Box::article] = Text(chinese(0, 80));
    CheckOptions options;
    options.search_host = server.host();
    options.verification_asked = true;
    const CheckSummary later = run_check(next, options);
    EXPECT_EQ(server.request_count(), 0u);
    EXPECT_EQ(later.not_checked, 3);
    EXPECT_EQ(next.rows[1][2].text, zh("未检测"));
    EXPECT_EQ(next.labels[Label::originality_value], zh("—"));
    EXPECT_EQ(next.labels[Label::originality_verdict], zh("未检测完：已检测 0 / 3 段"));
}

TEST_F(CheckRun, ARunThatBreaksOffGivesNoScore) {
    HttpTestServer server([](const HttpTestRequest& request) {
        return HttpTestReply(http_response(200, page_with(request.query_value("wd"), 0)));
    });
    MemoryWindow window;
    window.boxes[Box::article] = Text(chinese(0, 80));
    window.on_add_row = [](int32_t row) {
        if (row == 2) throw std::bad_alloc();
    };
    const CheckSummary summary = run(window, server);
    EXPECT_FALSE(summary.error.empty());
    EXPECT_EQ(window.rows[1][2].text, Text("0"));
    EXPECT_EQ(window.labels[Label::originality_value], zh("—"));
    EXPECT_EQ(window.labels[Label::originality_verdict], zh("检测出错，已停止"));
    EXPECT_TRUE(window.start_enabled);
}

}  // namespace
}  // namespace quenvar
