// A segment's search link: as the grid shows it, and as it is requested.
#include "check/page_retrieval.h"

namespace quenvar {

namespace {

constexpr std::string_view query_key = "/s?wd=";
constexpr std::string_view further_keys = "&rn=20&lm=0";

// Every byte outside this set, including each byte of a multi-byte character, is escaped.
bool is_unreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

void append_percent_encoded(std::string& out, std::string_view value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_unreserved(byte)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // High nibble, then low: byte 0xE4 becomes "%E4".
            out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 15]);
        }
    }
}

}  // namespace

Text build_search_url(const Text& segment, std::string_view host, RequestProfile profile) {
    // The classic link keeps the segment's bytes unescaped and ends in further_keys, the shape
    // encode_search_link looks for when the link is requested.
    if (profile == RequestProfile::classic)
        return txt_join(Text("http://"), Text(host), query_key, txt_halfwidth(segment),
                        further_keys);
    std::string url = "https://" + std::string(host) + std::string(query_key);
    // The halfwidth segment is encoded as UTF-8 here, which ie=utf-8 declares to the service.
    append_percent_encoded(url, txt_to_utf8(txt_halfwidth(segment)));
    return Text(url + "&ie=utf-8&rn=20");
}

std::string encode_search_link(const Text& link) {
    const std::string_view l = link.view();
    // The query starts at the path: the host holds no "/".
    const size_t scheme_end = l.find("://");
    const size_t path =
        scheme_end == std::string_view::npos ? std::string_view::npos : l.find('/', scheme_end + 3);
    // Any other link (no path, another path, another ending) is only escaped as a whole. The size
    // check rejects a link where query_key and further_keys would overlap, so the value's length
    // below cannot underflow.
    if (path == std::string_view::npos || l.compare(path, query_key.size(), query_key) != 0 ||
        !l.ends_with(further_keys) || l.size() < path + query_key.size() + further_keys.size()) {
        return escape_request_target(l);
    }
    const size_t value_start = path + query_key.size();
    std::string out(l.substr(0, value_start));
    // Only the value between "/s?wd=" and the fixed keys is percent-encoded, byte by byte.
    append_percent_encoded(out,
                           l.substr(value_start, l.size() - further_keys.size() - value_start));
    out += further_keys;
    return escape_request_target(out);  // for a host that holds what a request line cannot
}

}  // namespace quenvar
