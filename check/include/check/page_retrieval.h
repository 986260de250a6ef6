// Fetching a segment's result page: its search link, the HTTP request, and
// telling a result page from every other answer of the search service.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "text/text.h"

namespace quenvar {

inline constexpr std::string_view default_search_host = "www.baidu.com";

// How the searches are asked for.
enum class RequestProfile {
    // 经典: as the program always asked: HTTP/1.0 on a fresh connection, an
    // old browser's name, the query in the text's own bytes.
    classic,
    // 浏览器: as a current desktop browser asks: https, HTTP/1.1 or 2, its
    // headers, compressed answers, the query in UTF-8, one connection kept.
    browser,
};

// The search link as the grid shows it and as it is opened. Classic:
// "http://" host "/s?wd=" the half-width segment "&rn=20&lm=0", nothing
// escaped. Browser: "https://" host "/s?wd=" the half-width segment in UTF-8,
// percent-encoded, "&ie=utf-8&rn=20".
Text build_search_url(const Text& segment, std::string_view host = default_search_host,
                      RequestProfile profile = RequestProfile::classic);

// The URL that is requested, and opened in the browser, for a search link: the
// query value between "/s?wd=" and the final "&rn=20&lm=0" percent-encoded byte
// for byte, so that "#", "&", "+", "%", "=" and every other byte of the segment
// reach the service as its text. Any other link is escaped as
// escape_request_target does.
std::string encode_search_link(const Text& link);

// Where the browser profile keeps the service's cookies between runs:
// $XDG_DATA_HOME/quenvarseo/cookies.txt (~/.local/share without it), its
// folder made; "" when there is no such folder to be had.
std::string default_cookie_file();

class HttpSharing;
// A fresh sharing for one run's requests.
std::shared_ptr<HttpSharing> make_http_sharing();

struct HttpOptions {
    // The whole request, redirects included, ends within this time of its start.
    std::chrono::milliseconds total_timeout{60'000};
    std::chrono::milliseconds connect_timeout{60'000};
    // Give up when no byte has arrived for this long.
    std::chrono::milliseconds stall_timeout{60'000};
    size_t max_body_bytes = 32u << 20;
    // Asked before each redirect is followed; a redirect it declines ends the
    // request with that redirect response.
    std::function<bool(std::string_view url)> follow_redirect;
    // A stop asked for here ends the request at once, whatever it is waiting for.
    std::stop_token stop;
    RequestProfile profile = RequestProfile::classic;
    // What the requests share (cookies, the browser profile's connection);
    // a check makes one for its run. Without one, requests share the process's.
    std::shared_ptr<HttpSharing> sharing;
    // Where the browser profile keeps the service's cookies between runs; "" for nowhere.
    std::string cookie_file;
    // A certificate authority trusted besides the system's (a company's TLS
    // proxy, a test's own); "" for none.
    std::string ca_file;
};

enum class HttpOutcome {
    complete,   // the whole body arrived (whatever the status)
    cut_short,  // the connection failed part-way; the body is what arrived
    timed_out,
    too_large,  // the body passed HttpOptions::max_body_bytes
    failed,     // no response: bad URL, no connection, too many redirects
    stopped,    // HttpOptions::stop ended it
};

struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::failed;
    long status = 0;                // of the last response
    std::string declined_redirect;  // the redirect that follow_redirect declined
    Bytes body;
};

// One GET of `url` as the options' profile asks, following redirects.
HttpResponse http_request(const Text& url, const HttpOptions& options = {});
// The response body whatever its status; empty when no whole or partial body came.
Bytes http_get(const Text& url);

// The request target as it goes on the wire: cut at the first "#", and every
// blank, control byte and byte of 0x80 and above written as %XX.
std::string escape_request_target(std::string_view url);

// How much one read takes, from the response's Content-Length header.
int32_t read_chunk_size(std::string_view content_length);

// Converts between two iconv character sets; empty on any failure.
Bytes transcode_bytes(const Bytes& data, const Text& from, const Text& to);

// A response body as the check counts in it: converted from UTF-8 to GB18030,
// every "<em>" and "</em>" removed; "" when the body is not UTF-8.
Text result_page_text(const Bytes& body);

// The page behind `url` as result_page_text gives it; "" on any failure.
Text fetch_search_page(const Text& url);

enum class PageStatus {
    ok,
    connection_failed,  // no connection, or it broke before the page was whole
    timed_out,
    too_large,
    http_error,       // status 400 or above
    not_utf8,         // the body is not UTF-8 text
    not_result_page,  // an answer without the results: a bounce, an empty shell
    verification,     // the search service asks for a human check instead of answering
    stopped,          // the check was stopped while the page was on its way
};

struct SearchPage {
    PageStatus status = PageStatus::connection_failed;
    long http_status = 0;   // of the last response; 0 when none came
    Text text;              // as fetch_search_page gives it; "" unless status is ok
    size_t results_at = 0;  // where results_element_at finds the results in `text`
};

// fetch_search_page that tells a result page from every other answer. A
// redirect to the verification or login service is declined, never followed.
SearchPage fetch_search_result(const Text& url, const HttpOptions& options = {});

// Why a page could not be counted, in the user's words: 连接失败, 超时,
// 页面过大, "HTTP 403", 编码错误, 不是结果页 or 需要验证; "" for a page that came.
Text failure_reason(const SearchPage& page);

// Every result page of the search service holds its results' element,
// id="content_left"; bounce pages, verification pages and empty shells do not.
bool is_result_page(const Text& page);
// Where that element's id stands in the page; npos when it has none.
size_t results_element_at(const Text& page);
// Where the search service sends a client it wants to verify or to log in:
// wappass.baidu.com, passport.baidu.com, verify.baidu.com, or a path holding
// "captcha".
bool is_verification_url(std::string_view url);
// A page that is no result page and asks for a human check: its title holds
// "安全验证", or it names wappass.baidu.com, "mkdjump" or a captcha path.
// Result pages never count, whatever their snippets hold.
bool is_verification_page(const Text& page);

}  // namespace quenvar
