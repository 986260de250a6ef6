// Telling a result page from the other answers of the search service.
#include <algorithm>
#include <cstring>

#include "check/page_retrieval.h"
#include "markup_scan.h"

namespace quenvar {

namespace {

// Only the bytes 'A' to 'Z' change; every other byte, 0x80 and above included, is kept.
char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower_ascii(c);
    return out;
}

// An empty needle is found in any text, even an empty one.
bool contains(std::string_view text, std::string_view needle) {
    if (needle.empty()) return true;
    if (needle.size() > text.size()) return false;  // an empty view may have no data at all
    return memmem(text.data(), text.size(), needle.data(), needle.size()) != nullptr;
}

// Where `tag` (lower-case, with its "<") starts in `text` at or after `from`,
// in any case.
size_t find_tag(std::string_view text, std::string_view tag, size_t from) {
    // Each "<" is tried in turn, with the bytes after it compared lower-cased, so "<TITLE" matches
    // "<title". A "<" too near the end ends the search, because no later "<" can fit the tag
    // either.
    for (size_t at = text.find('<', from); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        if (text.size() - at < tag.size()) break;
        size_t k = 1;
        while (k < tag.size() && lower_ascii(text[at + k]) == tag[k]) ++k;
        if (k == tag.size()) return at;
    }
    return std::string_view::npos;
}

// The text of the page's first <title> element; "" when it has none.
std::string_view title_of(std::string_view page) {
    const size_t open = find_tag(page, "<title", 0);
    if (open == std::string_view::npos) return {};
    // The title's text starts after the ">" that closes the start tag. A missing "</title" runs it
    // to the page's end.
    const size_t start = page.find('>', open);
    if (start == std::string_view::npos) return {};
    const size_t end = std::min(find_tag(page, "</title", start), page.size());
    return page.substr(start + 1, end - start - 1);
}

struct UrlParts {
    std::string_view host, path;
};

UrlParts split_url(std::string_view url) {
    const size_t scheme_end = url.find("://");
    const size_t host_start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
    const size_t host_end = std::min(url.find_first_of("/?#", host_start), url.size());
    std::string_view host = url.substr(host_start, host_end - host_start);
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    const size_t path_end = std::min(url.find_first_of("?#", host_end), url.size());
    return {host.substr(0, host.find(':')), url.substr(host_end, path_end - host_end)};
}

}  // namespace

size_t results_element_at(const Text& page) {
    return find_id(page.view(), "content_left");
}

bool is_result_page(const Text& page) {
    return results_element_at(page) != std::string_view::npos;
}

bool is_verification_url(std::string_view url) {
    // The URL is lower-cased first, so the host and path tests ignore case.
    const std::string u = lowered(url);
    const UrlParts parts = split_url(u);
    return parts.host == "wappass.baidu.com" || parts.host == "passport.baidu.com" ||
           parts.host == "verify.baidu.com" || contains(parts.path, "captcha");
}

bool is_verification_page(const Text& page) {
    if (is_result_page(page)) return false;
    // The words are converted once into the page's encoding, so they can be compared with the
    // title's bytes.
    static const Text verification = utf8_to_txt("安全验证");
    if (contains(title_of(page.view()), verification.view())) return true;
    // The remaining tests run on a lower-cased copy, so "MKDJUMP" and "/CAPTCHA" count too.
    const std::string p = lowered(page.view());
    return contains(p, "wappass.baidu.com") || contains(p, "mkdjump") || contains(p, "/captcha");
}

Text failure_reason(const SearchPage& page) {
    switch (page.status) {
        case PageStatus::ok:
            return Text();
        case PageStatus::connection_failed:
            return utf8_to_txt("连接失败");
        case PageStatus::timed_out:
            return utf8_to_txt("超时");
        case PageStatus::too_large:
            return utf8_to_txt("页面过大");
        case PageStatus::http_error:
            return Text("HTTP " + std::to_string(page.http_status));
        case PageStatus::not_utf8:
            return utf8_to_txt("编码错误");
        case PageStatus::not_result_page:
            return utf8_to_txt("不是结果页");
        case PageStatus::verification:
            return utf8_to_txt("需要验证");
        case PageStatus::stopped:
            return utf8_to_txt("已停止");
    }
    // Reached only for a status value outside the listed cases.
    return Text();
}

}  // namespace quenvar
