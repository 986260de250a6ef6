// quenvar-check's three formats for results built by hand: sources, 来源数,
// 判定依据 and the top sites.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/report.h"
#include "tests/support/result_sources.h"
#include "tests/support/tsv_fields.h"

namespace quenvar {
namespace {

using testing::a_source;
using testing::tsv_fields;

// Builds a result by hand. The link is the search URL with the raw text appended, not
// percent-encoded, as the table test expects. Only a failed outcome gets a reason.
SegmentResult segment(const char* text, SegmentOutcome outcome, int32_t highlights,
                      std::vector<ResultSource> sources = {}) {
    SegmentResult result;
    result.text = utf8_to_txt(text);
    result.link = Text("http://www.baidu.com/s?wd=" + result.text.str());
    result.outcome = outcome;
    result.highlights = highlights;
    result.reason = utf8_to_txt(outcome == SegmentOutcome::failed ? "连接失败" : "");
    // Only organic sources add to source_count. The first segment below has three sources but a
    // count of 2, because its special card does not count.
    for (const ResultSource& source : sources) result.source_count += source.organic ? 1 : 0;
    result.sources = std::move(sources);
    return result;
}

// Two copied segments found on 知乎 (the same page) and one also on 百度百科
// and in a special card; an original one with a source of its own; a failed
// one and a blank one.
cli::FileReport sourced_report(Judge judge) {
    cli::FileReport report;
    report.name = "a.txt";
    CheckSummary& summary = report.summary;
    summary.ran = true;
    summary.character_count = Text("60");
    summary.judge = judge;
    // The same source is shared by two copied segments, so the distinct-page total sees one URL
    // for both.
    const ResultSource zhihu = a_source("写作\x1b[31m提纲", "https://www.zhihu.com/question/1",
                                        "知乎", "先列出提纲，再组织材料");
    const std::vector<SegmentResult> results = {
        segment(
            "先列出提纲", SegmentOutcome::copied, 2,
            {zhihu,
             a_source("提纲 - 百度百科", "https://baike.baidu.com/item/1", "百度百科", "提纲是"),
             a_source("AI 回答", "http://www.baidu.com/link?url=ai", "", "摘要", false)}),
        segment("原创内容", SegmentOutcome::original, 0,
                {a_source("原创", "https://www.zhihu.com/question/2", "知乎", "原创内容")}),
        segment("组织材料", SegmentOutcome::copied, 1, {zhihu}),
        segment("很多编辑", SegmentOutcome::failed, 0),
        segment("  ", SegmentOutcome::blank, 0),
    };
    // add_result appends to summary.results. Each result is then numbered by its 1-based position,
    // so the table's first column runs 1 to 5.
    for (const SegmentResult& result : results) {
        add_result(summary, result);
        summary.results.back().number = static_cast<int32_t>(summary.results.size());
    }
    // The blank segment is counted here too: five segments in all.
    summary.segments = static_cast<int32_t>(summary.results.size());
    return report;
}

// Both judges must give the same sources and sites. Only the judge's name in the output differs.
TEST(QuenvarCheckReport, JsonHoldsEverySourceTheJudgeAndTheTopSites) {
    for (const auto& [judge, name] :
         {std::pair{Judge::page_count, "count"}, {Judge::sources, "sources"}}) {
        // Dumping and parsing again compares the serialized text, not just the in-memory object.
        const nlohmann::json file =
            nlohmann::json::parse(cli::to_json(sourced_report(judge)).dump());
        EXPECT_EQ(file["judge"], name);
        EXPECT_EQ(file["source_pages"], 2);  // the 知乎 page once, and 百度百科's
        // Only copied segments count here. 知乎 has 2 segments, not 3, although the original segment
        // also has a 知乎 source. The original's page also stays out of source_pages.
        EXPECT_EQ(file["top_sources"], nlohmann::json::parse(R"([{"site": "知乎", "segments": 2},
                                                                 {"site": "百度百科", "segments": 1}])"));
        const nlohmann::json& segments = file["segments"];
        ASSERT_EQ(segments.size(), 5u);
        // Failed and blank segments have a null count but still carry an empty sources array.
        const nlohmann::json counts[] = {2, 1, 1, nullptr, nullptr};
        const size_t sources[] = {3, 1, 1, 0, 0};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(segments[i]["source_count"], counts[i]) << i;
            ASSERT_TRUE(segments[i]["sources"].is_array()) << i;
            EXPECT_EQ(segments[i]["sources"].size(), sources[i]) << i;
        }
        // JSON keeps the title's escape byte as it is, while the table prints it escaped.
        EXPECT_EQ(segments[0]["sources"][0],
                  nlohmann::json({{"title", "写作\x1b[31m提纲"},
                                  {"url", "https://www.zhihu.com/question/1"},
                                  {"site", "知乎"},
                                  {"snippet", "先列出提纲，再组织材料"},
                                  {"organic", true}}));
        EXPECT_EQ(segments[0]["sources"][2]["organic"], false);
        EXPECT_EQ(segments[0]["sources"][2]["site"], "");
        EXPECT_EQ(segments[1]["sources"][0]["url"], "https://www.zhihu.com/question/2");
    }
}

// The report gives seven lines: five segments, the total line, and the unreadable file's single
// line. Every line has six fields.
TEST(QuenvarCheckReport, TsvLinesHaveSixFieldsTheSixthTheFirstSource) {
    std::ostringstream tsv;
    cli::print_tsv(tsv, sourced_report(Judge::sources));
    cli::FileReport unreadable;
    unreadable.name = "b.txt";
    unreadable.error = "is empty";
    cli::print_tsv(tsv, unreadable);
    std::istringstream lines(tsv.str());
    // The original segment still shows its own first source here, unlike in the table.
    const std::vector<std::string> sixth = {"https://www.zhihu.com/question/1",
                                            "https://www.zhihu.com/question/2",
                                            "https://www.zhihu.com/question/1",
                                            "",
                                            "",
                                            "2",  // the total: distinct source pages
                                            ""};
    size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        const std::vector<std::string> fields = tsv_fields(line);
        // The error line is padded to six fields as well.
        ASSERT_EQ(fields.size(), 6u) << line;
        ASSERT_LT(count, sixth.size());
        EXPECT_EQ(fields[5], sixth[count]) << line;
    }
    EXPECT_EQ(count, sixth.size());
}

// The table lists sources only under copied segments; the original one gets no source line. A
// source without a site is shown as a special card. Failed segments show their reason, and blank
// ones leave the count column empty. Originality is 1 original out of 3 checked segments, 33.33%.
// The failed segment is unchecked, and the blank one is left out of the 4.
TEST(QuenvarCheckReport, TableListsTheCopiedSegmentsSourcesAndTheTopSites) {
    std::ostringstream table;
    cli::print_table(table, sourced_report(Judge::sources));
    const std::string link = "http://www.baidu.com/s?wd=";
    EXPECT_EQ(table.str(),
              "== a.txt\n"
              "1  先列出提纲  2  " +
                  link +
                  "先列出提纲\n"
                  "    来源：写作\\x1b[31m提纲 — 知乎 https://www.zhihu.com/question/1\n"
                  "    来源：提纲 - 百度百科 — 百度百科 https://baike.baidu.com/item/1\n"
                  "    来源（特殊卡片）：AI 回答 http://www.baidu.com/link?url=ai\n"
                  "2  原创内容  0  " +
                  link +
                  "原创内容\n"
                  "3  组织材料  1  " +
                  link +
                  "组织材料\n"
                  "    来源：写作\\x1b[31m提纲 — 知乎 https://www.zhihu.com/question/1\n"
                  "4  很多编辑  失败（连接失败）  " +
                  link +
                  "很多编辑\n"
                  "5      空白  " +
                  link +
                  "  \n"
                  "字数 60  原创度 33.33%  未检测完：已检测 3 / 4 段\n"
                  "来源网页 2 个；主要来源：知乎（2 段）、百度百科（1 段）\n\n");

    // Without sources there is no line for them.
    cli::FileReport plain = sourced_report(Judge::page_count);
    // With every source cleared, the summary's 来源网页 line must go too, so no "来源" may appear
    // anywhere.
    for (SegmentResult& result : plain.summary.results) result.sources.clear();
    std::ostringstream without;
    cli::print_table(without, plain);
    EXPECT_EQ(without.str().find("来源"), std::string::npos) << without.str();
}

}  // namespace
}  // namespace quenvar
