// Reading the results of a result page: every field, each layout the service
// has used, broken markup, and which results hold a segment's probe.
#include <gtest/gtest.h>

#include <string>

#include "check/page_retrieval.h"
#include "check/result_entries.h"

namespace quenvar {
namespace {

// The page as the check holds it: GB18030, without the highlight tags.
Text page_text(const std::string& utf8) {
    return result_page_text(Bytes(utf8));
}

std::string utf8(const Text& text) {
    return txt_to_utf8(text);
}

std::string page(const std::string& head, const std::string& results) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + head +
           "_百度搜索</title><style>#content_left .c-container{width:560px}</style></head><body>"
           "<input type=\"hidden\" name=\"wd\" value=\"" +
           head + "\"><div id=\"content_left\">" + results + "</div></body></html>";
}

// The layout of 2018 to 2022: a heading link to the service's redirect, a
// c-abstract snippet, the site in c-showurl; "mu" on some blocks.
std::string classic_block(int n, const std::string& title, const std::string& snippet,
                          const std::string& mu = "") {
    const std::string id = std::to_string(n);
    return "<div class=\"result c-container \" id=\"" + id + "\" srcid=\"1599\"" +
           (mu.empty() ? "" : " mu=\"" + mu + "\"") +
           " data-click=\"{'rsv_bdr':'0'}\"><h3 class=\"t\"><a\n href = \"http://www.baidu.com/"
           "link?url=r" +
           id + "\" target=\"_blank\">" + title +
           "</a></h3><div class=\"c-abstract\"><span class=\" newTimeFactor_before_abs m\">"
           "2020年1月1日&nbsp;-&nbsp;</span>" +
           snippet + "</div><div class=\"f13\"><a class=\"c-showurl\" href=\"#\">www.<b>site" + id +
           "</b>.com/a/b...&nbsp;</a></div></div>";
}

TEST(ResultEntries, EveryFieldOfTheClassicLayout) {
    std::string html = page(
        "原创", classic_block(1, "<em>原创</em>文章 &amp; 写作", "写<em>原创</em>文章的方法") +
                    classic_block(2, "第二条", "别的内容", "https://example.org/a?b=1&amp;c=2"));
    // The right column after the results holds no results of its own.
    html.insert(html.find("</body>"),
                "<div id=\"content_right\"><div class=\"result-op c-container\"><h3>右侧</h3>"
                "</div></div>");
    const Text text = page_text(html);
    const std::vector<ResultEntry> entries = result_entries(text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(utf8(entries[0].title), "原创文章 & 写作");
    EXPECT_EQ(utf8(entries[0].url), "http://www.baidu.com/link?url=r1");  // no mu: the link
    EXPECT_EQ(utf8(entries[0].site), "www.site1.com");
    EXPECT_EQ(utf8(entries[0].snippet), "2020年1月1日 - 写原创文章的方法");
    EXPECT_TRUE(entries[0].organic);
    EXPECT_EQ(utf8(entries[1].url), "https://example.org/a?b=1&c=2");  // mu, unescaped
}

// The layout of 2026: the right column first, a titled link between text
// comments, a summary-text_ snippet, each block's data again in a comment,
// and an AI card that repeats the results.
TEST(ResultEntries, TheLayoutOf2026) {
    const std::string results =
        "<div class=\"result-op c-container new-pmd\" tpl=\"ai_agg\" mu=\"http://nourl.ubs.baidu."
        "com/1\"><h3 class=\"cosc-title\"><a href=\"/link?url=ai\">AI 回答</a></h3>"
        "<span class=\"summary-text_ab12\">模型上下文协议是一种开放协议</span></div>"
        "<div class=\"result c-container xpath-log new-pmd\" srcid=\"1599\" id=\"1\" "
        "tpl=\"www_index\" mu=\"https://modelcontextprotocol.io/intro?x=1&amp;y=2\">"
        "<div class=\"c-container\"><!--s-data:{\"title\":\"模型上下文协议是一种开放协议\"}-->"
        "<h3 class=\"cosc-title cosc-title-slot t _sc-title\"><a class=\"cosc-title-a x\" "
        "href=\"http://www.baidu.com/link?url=abc\"><!--s-text--><em>模型上下文协议</em>简介"
        "<!--/s-text--></a></h3><span class=\"prefix-time_x9\">2026年8月1日</span>"
        "<span class=\"summary-text_Zx81 y\">模型上下文<em>协议</em>是一种开放协议</span>"
        "</div></div>";
    const std::string html =
        "<html><body><div id=\"content_right\"><div class=\"result-op c-container\" "
        "tpl=\"right_card\"><h3>右侧</h3></div></div>" +
        page("模型上下文协议", results).substr(std::string("<!DOCTYPE html>").size());
    const std::vector<ResultEntry> entries = result_entries(page_text(html));
    ASSERT_EQ(entries.size(), 2u);  // not the right column's card, not the nested container
    EXPECT_FALSE(entries[0].organic);
    EXPECT_EQ(utf8(entries[0].url), "http://www.baidu.com/link?url=ai");  // mu is a placeholder
    const ResultEntry& result = entries[1];
    EXPECT_TRUE(result.organic);
    EXPECT_EQ(utf8(result.title), "模型上下文协议简介");
    EXPECT_EQ(utf8(result.url), "https://modelcontextprotocol.io/intro?x=1&y=2");
    EXPECT_EQ(utf8(result.site), "modelcontextprotocol.io");  // no site shown: the host
    EXPECT_EQ(utf8(result.snippet), "模型上下文协议是一种开放协议");
}

TEST(ResultEntries, BrokenMarkupSpoilsOnlyItsOwnBlock) {
    const std::string broken =
        "<div class=\"result c-container\" id=\"2\"><h3 class=\"t\"><a href=\"/link?url=r2\">"
        "坏的<b>标题</h3><div class=\"c-abstract\">没有结束的 <a href=\"x>片段 <span><div>";
    const std::vector<ResultEntry> entries = result_entries(
        page_text(page("x", classic_block(1, "一", "甲") + broken + classic_block(3, "三", "丙"))));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(utf8(entries[0].title), "一");
    EXPECT_EQ(utf8(entries[1].title), "坏的标题");
    EXPECT_EQ(utf8(entries[1].url), "http://www.baidu.com/link?url=r2");  // made absolute
    EXPECT_EQ(utf8(entries[2].title), "三");
    EXPECT_EQ(utf8(entries[2].snippet), "2020年1月1日 - 丙");
}

TEST(ResultEntries, PagesWithoutResults) {
    for (const std::string& html :
         {page("x", "<p>没有找到相关结果</p>"),
          std::string("<html><body>c-container</body></html>"),
          page("x", "<div class=\"c-container\">没有 result 类</div>"), std::string()}) {
        EXPECT_TRUE(result_entries(page_text(html)).empty()) << html;
    }
}

// The sources of a probe: its matches across the highlight tags, the
// ordinary results counted, the cards listed after them, the echoes of the
// query outside the results never.
TEST(PageSources, TheResultsThatHoldTheProbe) {
    const std::string results =
        "<div class=\"result-op c-container\" tpl=\"bk\"><h3><a href=\"https://baike.baidu.com/"
        "x\">写作<em>方法</em></a></h3><div class=\"c-abstract\">写作方法大全</div></div>" +
        classic_block(1, "无关", "写作<em>方</em>法与写作方法") + classic_block(2, "无关", "无关") +
        classic_block(3, "写作方法", "无关") + "<!-- 写作方法 --><div title=\"写作方法\"></div>";
    const std::string html = page("写作方法", results);
    const Text text = page_text(html);
    SearchPattern pattern;
    ASSERT_TRUE(pattern.compile(utf8_to_txt("写作方法")));
    const std::vector<MatchSpan> matches = pattern.match_spans(text.view());
    auto at = [](const char* before) {
        return static_cast<int32_t>(utf8_to_txt(before).view().size());
    };
    const PageSources found = page_sources(text, results_element_at(text), pattern, matches);
    EXPECT_EQ(found.source_count, 2);
    ASSERT_EQ(found.sources.size(), 3u);
    EXPECT_EQ(utf8(found.sources[0].url), "http://www.baidu.com/link?url=r1");
    EXPECT_EQ(
        found.sources[0].snippet_matches,
        (std::vector<TextRange>{{at("2020年1月1日 - "), 8}, {at("2020年1月1日 - 写作方法与"), 8}}));
    EXPECT_TRUE(found.sources[0].title_matches.empty());
    EXPECT_EQ(utf8(found.sources[1].title), "写作方法");
    EXPECT_EQ(found.sources[1].title_matches, (std::vector<TextRange>{{0, 8}}));
    EXPECT_FALSE(found.sources[2].organic);  // the card, last
    EXPECT_EQ(utf8(found.sources[2].site), "baike.baidu.com");
    // Without matches in the page nothing is read.
    EXPECT_TRUE(page_sources(text, results_element_at(text), pattern, {}).sources.empty());
}

}  // namespace
}  // namespace quenvar
