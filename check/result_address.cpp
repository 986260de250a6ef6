/*
 * Derives a search result's absolute address and the site name to show for it, from strings taken
 * out of its result block. Small helpers split a URL after its "://" into host and path at the
 * first "/", "?" or "#", check for an http or https address with a host, and trim spaces.
 * entry_address prefers the block's mu value, then its link made absolute. entry_site prefers the
 * shown name, then the host of that address.
 */
#include "result_address.h"

namespace quenvar {

namespace {

std::string_view host_of(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    url.remove_prefix(scheme + 3);
    return url.substr(0, url.find_first_of("/?#"));
}

// The path may be a bare query or fragment; empty when nothing follows the host.
std::string_view path_of(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    const size_t path = url.find_first_of("/?#", scheme + 3);
    return path == std::string_view::npos ? std::string_view{} : url.substr(path);
}

bool is_web_address(std::string_view url) {
    return (url.starts_with("http://") || url.starts_with("https://")) && !host_of(url).empty();
}

// Only spaces are trimmed; an all-space string gives empty.
std::string_view trimmed(std::string_view s) {
    const size_t begin = s.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

}  // namespace

Text entry_address(const std::string& mu, const std::string& link, std::string_view search_host) {
    // Special cards carry placeholders such as http://nourl.ubs.baidu.com/50955.
    if (is_web_address(mu) && !host_of(mu).starts_with("nourl.")) return Text(mu);
    const std::string_view l = trimmed(link);
    if (is_web_address(l)) return Text(l);
    // A protocol-relative link is given the http scheme.
    if (l.starts_with("//")) return Text("http:" + std::string(l));
    if (l.starts_with("/")) return Text("http://" + std::string(search_host) + std::string(l));
    return {};
}

Text entry_site(const Text& shown, const Text& url, std::string_view search_host) {
    // "/" and " " are never part of a GB18030 character, so cutting there is safe.
    const std::string_view name = trimmed(shown.view().substr(0, shown.view().find('/')));
    if (!name.empty()) return Text(name);
    const std::string_view host = host_of(url.view());
    // A redirect through the search host, or any "/link?" path, names no site, so the entry gets
    // none.
    if (host == search_host || path_of(url.view()).starts_with("/link?")) return {};
    return Text(host);
}

}  // namespace quenvar
