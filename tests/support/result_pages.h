// Small answers of the search service's shapes, in UTF-8, for the tests that
// always run: a result page, the verification page and the bounce pages.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace quenvar::testing {

// A result page: the results' element id="content_left" holding one
// c-container block per snippet. Snippets go in as they are, <em> tags and all.
inline std::string result_page(const std::vector<std::string>& snippets) {
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>百度搜索</title></head>"
        "<body><div id=\"wrapper\"><div id=\"content_left\">";
    int id = 0;
    for (const std::string& snippet : snippets) {
        const std::string n = std::to_string(++id);
        page += "<div class=\"result c-container\" id=\"" + n +
                "\"><h3 class=\"t\"><a href=\"http://www.baidu.com/link?url=r" + n + "\">result " +
                n + "</a></h3><div class=\"c-abstract\">" + snippet +
                "</div><a class=\"c-showurl\">www.example.com</a></div>";
    }
    return page + "</div></div></body></html>";
}

// A result page that holds `text` (UTF-8) `times` times, the first two
// characters of every other one highlighted, as the service marks its results.
inline std::string page_with(std::string_view text, int times) {
    const std::string t(text);
    size_t cut = std::min<size_t>(6, t.size());  // two characters, or where one ends
    while (cut < t.size() && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) ++cut;
    std::vector<std::string> snippets;
    for (int i = 0; i < times; ++i)
        snippets.push_back(i % 2 == 0 ? "<em>" + t.substr(0, cut) + "</em>" + t.substr(cut) : t);
    return result_page(snippets);
}

// The service's verification page, as it answers with status 200 or 403.
inline std::string verification_page() {
    return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<title>百度安全验证</title><link rel=\"stylesheet\" "
           "href=\"https://wappass.bdimg.com/static/touch/css/api/mkdjump_8befa48.css\" />"
           "</head><body><div class=\"timeout-title\">网络不给力，请稍后重试</div>"
           "<script src=\"https://wappass.baidu.com/static/machine/js/api/mkd.js\"></script>"
           "</body></html>";
}

// A short page that only sends the browser on to the captcha.
inline std::string captcha_bounce_page() {
    return "<html><body><a href=\"https://wappass.baidu.com/static/captcha/tuxing.html?"
           "ak=1&backurl=x\">Found</a></body></html>";
}

// The answer to a client the service wants back on plain http: a script, no results.
inline std::string not_https_bounce_page() {
    return "<html>\n<head>\n\t<script>\n\t\tlocation.replace(location.href.replace(\"https://\","
           "\"http://\"));\n\t</script>\n</head>\n<body>\n\t<noscript><meta http-equiv=\"refresh\" "
           "content=\"0;url=http://www.baidu.com/\"></noscript>\n</body>\n</html>";
}

}  // namespace quenvar::testing
