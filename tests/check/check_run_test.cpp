/*
 * Drives run_check end to end against a local HTTP test server whose handler builds each result
 * page from the query it receives. The article and settings sit in MemoryInputs, and a
 * RecordingListener catches every event. The CheckRun fixture points CheckOptions at the server
 * and shortens the stall timeout. Tests then compare the returned CheckSummary with the listener's
 * record, the score captions and the server's request count. Free tests pin down the
 * percentage-to-verdict mapping and how segment_probe picks a segment's opening characters; probes
 * here are GB18030 bytes, two per Chinese character, so twelve characters are 24 bytes.
 */
#include <gtest/gtest.h>

#include <map>

#include "check/check_run.h"
#include "tests/support/chinese_text.h"
#include "tests/support/hex.h"
#include "tests/support/http_test_server.h"
#include "tests/support/recording_listener.h"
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
using testing::MemoryInputs;
using testing::RecordingListener;

// Lets expectations be written as UTF-8 literals and compared with the Text the check produces.
Text zh(std::string_view utf8) {
    return utf8_to_txt(utf8);
}

// A result page holding `probe` (GB18030) `times` times.
std::string page_with(const std::string& probe, int times) {
    // The probe is turned into UTF-8 before it goes into the page, since a body that is not UTF-8
    // fails as 编码错误 instead of being counted.
    return testing::page_with(txt_to_utf8(Text(probe)), times);
}

// The probe of a Chinese-only segment with the default settings: its first
// twelve characters.
std::string probe_of(const std::string& segment) {
    // Two GB18030 bytes per character: a 36-character segment of 72 bytes gives a 24-byte,
    // twelve-character probe. This holds only for segments with no blanks, line breaks or
    // full-width symbols, which segment_probe drops or converts.
    return segment.substr(0, 24);
}

class CheckRun : public ::testing::Test {
protected:
    // Runs on the fixture's shared inputs and listener, so a test sets the article and any
    // listener hooks before calling it; the 300 ms stall timeout keeps a silent server from
    // holding a test up.
    CheckSummary run(const HttpTestServer& server) {
        CheckOptions options;
        options.search_host = server.host();
        options.http.stall_timeout = 300ms;
        return run_check(inputs, listener, options);
    }
    MemoryInputs inputs;
    RecordingListener listener;
};

// The column each result shows, in run order, so a whole run can be compared in one assertion.
std::vector<Text> outcome_texts(const CheckSummary& summary) {
    std::vector<Text> texts;
    for (const SegmentResult& result : summary.results) texts.push_back(outcome_text(result));
    return texts;
}

TEST_F(CheckRun, ReportsEverySegmentAndScoresTheArticle) {
    // Matches per segment: six do not count, the seventh does.
    const std::vector<int> matches = {0, 6, 7, 10, 3};
    // Five 36-character segments of distinct text, so each segment's probe keys its own count in
    // the map.
    std::string article;
    std::map<std::string, int> times;
    for (int i = 0; i < 5; ++i) {
        const std::string segment = chinese(i * 36, 36);
        article += segment;
        times[probe_of(segment)] = matches[i];
    }
    // The query is the whole segment and its probe picks the planned count; a probe not in the map
    // would read as zero and be added by operator[].
    HttpTestServer server([&](const HttpTestRequest& request) -> HttpTestReply {
        const std::string segment = request.query_value("wd");
        return http_response(200, page_with(probe_of(segment), times[probe_of(segment)]));
    });
    inputs.article_text = Text(article);

    const CheckSummary summary = run(server);

    // Five segments of 36 characters make 180, reported the same to the listener and in the
    // summary.
    EXPECT_EQ(listener.character_count, Text("180"));
    EXPECT_EQ(summary.character_count, Text("180"));
    // One segment/result pair per segment, between a single started and a single finished.
    EXPECT_EQ(listener.order, (std::vector<std::string>{
                                  "started", "segment", "result", "segment", "result", "segment",
                                  "result", "segment", "result", "segment", "result", "finished"}));
    ASSERT_EQ(summary.results.size(), 5u);
    // Highlights are the matches beyond six: 7 gives 1 and 10 gives 4, while 0, 6 and 3 give 0.
    // Any highlight makes the segment copied.
    const int32_t highlights[] = {0, 0, 1, 4, 0};
    for (int i = 0; i < 5; ++i) {
        const SegmentResult& result = summary.results[i];
        const std::string segment = chinese(i * 36, 36);
        EXPECT_EQ(result.number, i + 1);
        EXPECT_EQ(result.text, Text(segment));
        EXPECT_EQ(result.probe, Text(probe_of(segment)));
        EXPECT_EQ(result.matches, matches[i]);
        EXPECT_EQ(result.highlights, highlights[i]) << "segment " << i;
        EXPECT_EQ(result.outcome,
                  highlights[i] > 0 ? SegmentOutcome::copied : SegmentOutcome::original);
        // The link is the URL build_search_url makes for the segment on the test host.
        EXPECT_EQ(result.link, build_search_url(Text(segment), server.host()));
    }
    EXPECT_EQ(listener.results.size(), 5u);
    EXPECT_EQ(listener.summary->results.size(), 5u);
    // Segments 1, 2 and 5 stay original: 3 of 5 is 60%, which falls in the 已经合格 band.
    const ScoreCaptions captions = score_captions(summary);
    EXPECT_EQ(captions.percentage, Text("60%"));
    EXPECT_EQ(captions.verdict, zh("已经合格，有待提升"));
    EXPECT_EQ(server.request_count(), 5u);
    EXPECT_EQ(summary.checked, 5);
    EXPECT_EQ(summary.original, 3);
    // The run reads the article text three times in all; any change in how often it asks shows
    // here.
    EXPECT_EQ(inputs.article_reads, 3);
}

// 页面计数 counts the probe anywhere in the page, echoes of the query
// included; 来源条目 asks for an ordinary result that holds it.
TEST_F(CheckRun, TheJudgeDecidesWhatCopiedMeans) {
    // The three segment texts differ, so each request's probe tells which one is being searched.
    const std::string in_one_result = chinese(0, 36), only_echoed = chinese(36, 36),
                      in_seven_results = chinese(72, 36);
    // Builds a page where the probe stands once in the title and seven times in hidden inputs,
    // while the only ordinary result holds unrelated text: 8 matches on the page, 0 sources.
    auto echoes_only = [](const std::string& probe) {
        const std::string p = txt_to_utf8(Text(probe));
        std::string page = "<html><head><title>" + p + "</title></head><body>";
        for (int i = 0; i < 7; ++i) page += "<input type=\"hidden\" value=\"" + p + "\">";
        return page +
               "<div id=\"content_left\"><div class=\"result c-container\"><h3><a "
               "href=\"/link?url=1\">无关</a></h3></div></div></body></html>";
    };
    HttpTestServer server([&](const HttpTestRequest& request) -> HttpTestReply {
        const std::string probe = probe_of(request.query_value("wd"));
        if (probe == probe_of(in_one_result)) return http_response(200, page_with(probe, 1));
        if (probe == probe_of(only_echoed)) return http_response(200, echoes_only(probe));
        return http_response(200, page_with(probe, 7));
    });
    inputs.article_text = Text(in_one_result + only_echoed + in_seven_results);
    struct Expected {
        Judge judge;
        std::vector<SegmentOutcome> outcomes;
        const char* percentage;
    };
    using enum SegmentOutcome;
    // Both judges share the same article, server, inputs and listener. page_count calls the echoed
    // segment copied (8 matches) and the single-result one original (1 match); sources calls a
    // segment copied when a result holds the probe. Either way one of three is original, 33.33%.
    for (const Expected& e : {Expected{Judge::page_count, {original, copied, copied}, "33.33%"},
                              Expected{Judge::sources, {copied, original, copied}, "33.33%"}}) {
        CheckOptions options;
        options.search_host = server.host();
        options.judge = e.judge;
        const CheckSummary summary = run_check(inputs, listener, options);
        ASSERT_EQ(summary.results.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(summary.results[i].outcome, e.outcomes[i]) << judge_name(e.judge).str() << i;
        EXPECT_EQ(txt_to_utf8(score_captions(summary).percentage), e.percentage);
        // The figures beside the outcome are the same whatever the judge.
        EXPECT_EQ(summary.results[0].source_count, 1);
        EXPECT_EQ(summary.results[1].source_count, 0);
        // The title plus seven hidden inputs.
        EXPECT_EQ(summary.results[1].matches, 8);
        EXPECT_EQ(summary.results[2].source_count, 7);
        // Each source carries the site of the result that holds the probe, as the test pages give
        // it.
        EXPECT_EQ(txt_to_utf8(summary.results[2].sources[0].site), "www.example.com");
    }
}

// The percentage text shows at most two decimals (2/3 as 66.67, 1/7 as 14.29). The phrase takes
// num_to_int of the raw value, so 119/200 = 59.5 becomes 59 and misses the 60 band. By the table,
// 99 and 100 get the top phrase, 90 and 98 the next, 80 the next, 60 and 66 the next, and 59 and
// below the last.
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

// c holds forty characters, so c.substr(0, 2n) is n characters. Blanks, CR LF pairs and full-width
// blanks count toward the probe length but are dropped from it: a leading line break plus 35
// characters gives eleven, and ab cd plus seven gives abcd and seven. Full-width letters and
// punctuation come out half width.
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
        // Compared as hex so a mismatch shows the GB18030 bytes.
        EXPECT_EQ(testing::to_hex(
                      segment_probe(Text(k.segment), k.probe_length, k.segment_length).view()),
                  testing::to_hex(k.probe))
            << k.name;
    }
}

// Settings out of range are clamped and written back to the inputs before the article is cut.
// Segment length is capped at 38, and 0, empty or negative fall back to 36; a probe length of 5 or
// empty becomes 12, while 13 and 30 stay. With 100 characters, 38 gives pieces of 38, 38 and 24
// characters (76, 76 and 48 bytes), 36 gives 36, 36 and 28, and 20 gives five of 20 even with a
// longer probe.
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
        MemoryInputs settings;
        // A fresh MemoryInputs per case, so one case's written-back settings do not carry into the
        // next.
        settings.article_text = Text(chinese(0, 100));
        settings.settings[Setting::segment_length] = Text(c.segment_length);
        settings.settings[Setting::probe_length] = Text(c.probe_length);
        CheckOptions options;
        options.search_host = server.host();
        const CheckSummary summary = run_check(settings, listener, options);
        EXPECT_EQ(settings.settings[Setting::segment_length], Text(c.shown_segment_length))
            << c.segment_length;
        EXPECT_EQ(settings.settings[Setting::probe_length], Text(c.shown_probe_length))
            << c.probe_length;
        std::vector<size_t> bytes;
        for (const SegmentResult& result : summary.results)
            bytes.push_back(result.text.view().size());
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
    // Differs from the third's half-width probe only in the byte where the full stop's dot stands,
    // so these nine count only through the wildcard.
    const std::string third_page_probe = chinese(80, 4) + "x" + chinese(84, 7);
    const std::string fourth = chinese(120, 36);
    // Requests arrive half width, so the handler compares them with txt_halfwidth of each segment;
    // anything else is taken as the fourth.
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
    inputs.article_text = Text(first + second + third + fourth);
    // Fires as each segment starts. Raising the probe length to 20 before segment 4 shows the
    // setting is read again for every segment, not once per run.
    listener.on_segment_started = [&](int32_t number) {
        if (number == 4) inputs.settings[Setting::probe_length] = Text("20");
    };
    const CheckSummary summary = run(server);
    // The first has 0 matches. The second's ten copies of the first probe are not borrowed,
    // leaving 8 − 6 = 2. The third has nine wildcard matches, 3. The fourth's 20-character probe
    // stands once, 0.
    EXPECT_EQ(outcome_texts(summary), (std::vector<Text>{Text("0"), Text("2"), Text("3"),
                                                         Text("0")}));  // 2: eight literal matches
    EXPECT_EQ(summary.results[3].probe, Text(fourth.substr(0, 40)));    // the longer probe
}

TEST_F(CheckRun, AnEmptyArticleOnlyAsksForOne) {
    // Any search would reach this server, so a request count of zero shows the run stopped at the
    // empty article.
    HttpTestServer server(
        [](const HttpTestRequest&) { return HttpTestReply(http_response(200, "")); });
    const CheckSummary summary = run(server);
    EXPECT_EQ(listener.order, std::vector<std::string>{"empty"});
    EXPECT_FALSE(summary.ran);
    EXPECT_EQ(inputs.article_reads, 1);
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(CheckRun, AnArticleOfBlanksHasNothingToSearchAndNoScore) {
    HttpTestServer server(
        [](const HttpTestRequest&) { return HttpTestReply(http_response(200, "<html></html>")); });
    // 100 blanks count as no characters, and each piece is blank, so nothing is searched and no
    // score exists.
    inputs.article_text = Text(std::string(100, ' '));
    const CheckSummary summary = run(server);
    EXPECT_EQ(summary.character_count, Text("0"));
    ASSERT_EQ(summary.results.size(), 2u);  // 71 + 29 blanks
    for (const SegmentResult& result : summary.results) {
        EXPECT_EQ(result.outcome, SegmentOutcome::blank);
        EXPECT_EQ(outcome_text(result), zh("空白"));
        // Blank pieces still get a link built from their own text.
        EXPECT_EQ(result.link, build_search_url(result.text, server.host()));
    }
    EXPECT_EQ(score_captions(summary).percentage, zh("—"));
    EXPECT_EQ(score_captions(summary).verdict, zh("没有可检测的文字"));
    EXPECT_EQ(server.request_count(), 0u);
    EXPECT_EQ(summary.blank, 2);
    EXPECT_EQ(summary.searchable, 0);
}

TEST_F(CheckRun, AfterVerificationALaterCheckOfTheBatchSearchesNothing) {
    HttpTestServer server(
        [](const HttpTestRequest&) { return HttpTestReply(http_response(200, "")); });
    inputs.article_text = Text(chinese(0, 80));
    CheckOptions options;
    options.search_host = server.host();
    // Set as if the service had already asked for verification. Each of the three segments (80
    // characters cut 36 + 36 + 8) is left not checked with that reason, and no request goes out.
    options.verification_asked = true;
    const CheckSummary later = run_check(inputs, listener, options);
    EXPECT_EQ(server.request_count(), 0u);
    EXPECT_EQ(later.not_checked, 3);
    EXPECT_EQ(outcome_text(later.results[0]), zh("未检测"));
    EXPECT_EQ(later.results[0].reason, zh("搜索服务要求验证"));
    EXPECT_EQ(score_captions(later).percentage, zh("—"));
    // Not checked segments count in the total but not as checked: 0 of 3.
    EXPECT_EQ(score_captions(later).verdict, zh("未检测完：已检测 0 / 3 段"));
}

TEST_F(CheckRun, ARunThatBreaksOffGivesNoScore) {
    HttpTestServer server([](const HttpTestRequest& request) {
        return HttpTestReply(http_response(200, page_with(request.query_value("wd"), 0)));
    });
    inputs.article_text = Text(chinese(0, 80));
    // Throwing as segment 2 starts breaks the run; run_check still returns a summary holding the
    // error and hands the same summary to the listener.
    listener.on_segment_started = [](int32_t number) {
        if (number == 2) throw std::bad_alloc();
    };
    const CheckSummary summary = run(server);
    EXPECT_FALSE(summary.error.empty());
    ASSERT_TRUE(listener.summary);
    EXPECT_EQ(listener.summary->error, summary.error);
    ASSERT_EQ(summary.results.size(), 1u);
    // The first segment's result stands, but an error withholds the score.
    EXPECT_EQ(outcome_text(summary.results[0]), Text("0"));
    EXPECT_EQ(score_captions(summary).percentage, zh("—"));
    EXPECT_EQ(score_captions(summary).verdict, zh("检测出错，已停止"));
}

TEST_F(CheckRun, AStopEndsTheRequestUnderWayAndLeavesTheRestNotChecked) {
    // The second search is never answered: only the stop can end it.
    std::stop_source stop;
    HttpTestServer server([&](const HttpTestRequest& request) -> HttpTestReply {
        if (request.query_value("wd") == chinese(0, 36))
            return http_response(200, page_with(probe_of(chinese(0, 36)), 0));
        stop.request_stop();  // from the server's thread, while the request waits
        HttpTestReply silence;
        // hang keeps the connection open with no reply.
        silence.hang = true;
        return silence;
    });
    inputs.article_text = Text(chinese(0, 36 * 4));
    CheckOptions options;
    options.search_host = server.host();
    options.http.total_timeout = 120s;  // the stop, not a time limit, must end it
    const auto started = std::chrono::steady_clock::now();
    // Passing the token lets a stop end the request under way; the time check after it shows the
    // run did not wait out the timeout.
    const CheckSummary summary = run_check(inputs, listener, options, stop.get_token());
    // Generous: the request would otherwise wait two minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);

    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(outcome_texts(summary),
              (std::vector<Text>{Text("0"), zh("未检测"), zh("未检测"), zh("未检测")}));
    EXPECT_EQ(summary.results[1].reason, zh("检测已停止"));
    // The second request was sent and then cut off; segments 3 and 4 were never asked.
    EXPECT_EQ(server.request_count(), 2u);
    // Only segment 1 was checked and it is original, so the percentage is 100% while the verdict
    // reports the run incomplete, 1 of 4.
    EXPECT_EQ(score_captions(summary).percentage, Text("100%"));
    EXPECT_EQ(score_captions(summary).verdict, zh("未检测完：已检测 1 / 4 段"));
    EXPECT_EQ(listener.order.back(), "finished");
}

}  // namespace
}  // namespace quenvar
