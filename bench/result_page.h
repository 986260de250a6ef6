// A search result page for benchmarks: HTML markup, inline script and style,
// and Chinese result snippets, in UTF-8 as the search service sends it.
#pragma once

#include <string>
#include <string_view>

namespace quenvar::bench {

// About `size` bytes, with `needle` (UTF-8) standing in `occurrences` of the
// result snippets, some of them inside <em> highlight tags.
inline std::string make_result_page(size_t size, std::string_view needle, int occurrences) {
    static constexpr std::string_view snippets[] = {
        "原创内容是网站长期发展的基础，搜索引擎更愿意收录有独立观点的文章。",
        "写作时先列出提纲，再用自己的语言组织材料，可以明显提高文章的原创度。",
        "很多编辑会把一段话拆成短句，并补充案例和数据，让读者读得更明白。",
        "关键词要自然地出现在标题和正文中，堆砌反而会影响阅读体验。",
    };
    static constexpr std::string_view head =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>百度搜索</title>"
        "<style>.c-container{margin:0 0 14px;width:560px}.t{font-size:medium}</style>"
        "<script>var bds={se:{},su:{urdata:[],urSendClick:function(){}},util:{}};</script>"
        "</head><body><div id=\"wrapper\"><div id=\"content_left\">\n";
    std::string page(head);
    page.reserve(size + 4096);
    const size_t per_result = 700;
    const size_t results = size / per_result + 1;
    const size_t every =
        occurrences > 0 ? results / static_cast<size_t>(occurrences) + 1 : results + 1;
    int placed = 0;
    for (size_t i = 0; page.size() < size; ++i) {
        page += "<div class=\"result c-container\" id=\"" + std::to_string(i + 1) +
                "\" srcid=\"1599\"><h3 class=\"t\"><a data-click=\"{'F':'778317EA','T':"
                "'1583490547'}\" href=\"http://www.baidu.com/link?url=Xk3Fq9cQ" +
                std::to_string(i * 7919) + "\" target=\"_blank\">";
        page += snippets[i % 4].substr(0, 30);
        page +=
            "</a></h3><div class=\"c-abstract\"><span class=\" newTimeFactor_before_abs m\">"
            "2026年3月14日&nbsp;-&nbsp;</span>";
        if (placed < occurrences && i % every == 0) {
            page +=
                (placed % 2 == 0) ? "<em>" + std::string(needle) + "</em>" : std::string(needle);
            ++placed;
        }
        page += snippets[(i + 1) % 4];
        page += snippets[(i + 2) % 4];
        page +=
            "</div><div class=\"f13\"><a target=\"_blank\" class=\"c-showurl\">www.example.com/"
            "article/" +
            std::to_string(i) + ".html</a></div></div>\n";
    }
    page += "</div></div></body></html>\n";
    return page;
}

}  // namespace quenvar::bench

namespace quenvar::bench {

// A page of today's layout, about `size` bytes: scripts and styles first, the
// right column, then 20 results that each repeat their data in a comment and
// carry an inline style, an AI card that repeats titles, and the query echoed
// in scripts after them. `needle` stands in the titles or snippets of six
// results and in the card.
inline std::string make_2026_result_page(size_t size, std::string_view needle) {
    const std::string n(needle);
    // Prose of other pages, unlike the articles the benchmarks check.
    const std::string filler =
        "秋天的山里早晚温差很大，出门前最好带一件外套，路上的落叶也比平时更滑。"
        "做红烧肉时先把肉焯水，再用小火慢慢收汁，颜色和味道都会更好。";
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + n +
                       "_百度搜索</title><script>var bds={comm:{query:\"" + n +
                       "\"}};</script><style>";
    while (page.size() < size / 2) page += ".c-container .t{font-size:18px;line-height:22px}";
    page +=
        "</style></head><body><div id=\"content_right\"><div class=\"result-op c-container\" "
        "tpl=\"right_card\"><h3>" +
        n + "</h3></div></div><div id=\"content_left\">";
    page +=
        "<div class=\"result-op c-container new-pmd\" tpl=\"ai_agg\" "
        "mu=\"http://nourl.ubs.baidu.com/1\"><!--s-data:{\"abstract\":\"" +
        n +
        "\"}-->"
        "<h3 class=\"cosc-title\"><a href=\"/link?url=ai\">AI 回答</a></h3>"
        "<span class=\"summary-text_ab12\">" +
        n + filler + "</span></div>";
    const size_t per_result = size / 3 / 20;
    for (int i = 0; i < 20; ++i) {
        const std::string id = std::to_string(i + 1);
        const bool holds = i % 3 == 0 && i < 18;
        std::string data = "<!--s-data:{\"title\":\"" + (holds ? n : filler.substr(0, 30)) +
                           "\",\"contentText\":\"";
        while (data.size() < per_result / 2) data += filler;
        data += "\"}-->";
        page += "<div class=\"result c-container xpath-log new-pmd\" srcid=\"1599\" id=\"" + id +
                "\" tpl=\"www_index\" mu=\"https://example.com/" + id +
                "?a=1&amp;b=2\">"
                "<div class=\"c-container\">" +
                data + "<style>";
        while (page.size() % per_result > per_result / 4) page += ".x{margin:0}";
        page +=
            "</style><h3 class=\"cosc-title t\"><a class=\"cosc-title-a\" "
            "href=\"http://www.baidu.com/link?url=X" +
            id + "\"><!--s-text-->" +
            (holds && i % 2 == 0 ? "<em>" + n + "</em>" : filler.substr(0, 30)) +
            "<!--/s-text--></a></h3><span class=\"summary-text_Zx81\">" +
            (holds && i % 2 == 1 ? n : std::string()) + filler + "</span></div></div>";
    }
    page += "</div><script>var query_data={\"query\":\"" + n + "\",\"tabs\":[\"" + n + "\"]};";
    while (page.size() < size) page += "function f(a){return a&&a.length>0?a[0]:null}";
    return page + "</script></body></html>";
}

}  // namespace quenvar::bench
