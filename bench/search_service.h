// What the whole-check benchmarks share: an article of Chinese prose and a
// loopback search service that answers every query with the same page.
#pragma once

#include <memory>
#include <string>

#include "bench/result_page.h"
#include "tests/support/http_test_server.h"

namespace quenvar::bench {

// The prose that articles are made of, repeated.
inline const std::string paragraph =
    "原创内容是网站长期发展的基础，搜索引擎更愿意收录有独立观点的文章。"
    "写作时先列出提纲，再用自己的语言组织材料，可以明显提高文章的原创度。"
    "很多编辑会把一段话拆成短句，并补充案例和数据，让读者读得更明白。";

// `characters` characters of Chinese prose, three bytes each in UTF-8.
inline std::string article_utf8(size_t characters) {
    std::string out;
    while (out.size() < characters * 3) out += paragraph;
    out.resize(characters * 3);
    return out;
}

enum class PageLayout {
    // Results of 700 bytes, a page full: the article's prose stands in half
    // of them, some 900 on a page of 600 KB.
    every_result,
    // Today's: scripts and styles, then 20 results, six of them holding the
    // article's prose (so every segment's opening words) in title or snippet.
    today,
};

// A fresh server for each benchmark run: it keeps a thread for every
// connection until it goes, and a run makes thousands.
inline std::unique_ptr<testing::HttpTestServer> search_service(
    size_t page_bytes, PageLayout layout = PageLayout::every_result) {
    auto reply = std::make_shared<const std::string>(testing::http_response(
        200, layout == PageLayout::today
                 ? make_2026_result_page(page_bytes, paragraph + paragraph)
                 : make_result_page(page_bytes, "写作时先列出提纲，再用自", 40)));
    return std::make_unique<testing::HttpTestServer>(
        [reply](const testing::HttpTestRequest&) { return testing::HttpTestReply(*reply); });
}

}  // namespace quenvar::bench
