// Storage that a check keeps from one result page to the next, and the
// conversion of a page while it arrives. Allocated afresh for every segment,
// the buffers of a page of a megabyte cost more than its transfer: the
// allocator hands the memory back and the kernel zeroes it again each time.
#pragma once

#include <curl/curl.h>

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "check/page_retrieval.h"

namespace quenvar {

// What the requests of one run share: the cookies the service set and, for
// the browser profile, its open connection. Used from one thread at a time
// in a run, and locked all the same, as libcurl asks.
class HttpSharing {
public:
    HttpSharing();
    ~HttpSharing();
    HttpSharing(const HttpSharing&) = delete;
    HttpSharing& operator=(const HttpSharing&) = delete;
    CURLSH* share() const { return share_; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* sharing);
    static void unlock(CURL*, curl_lock_data data, void* sharing);
    // A lock for each kind of data: libcurl may take one while it holds another.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
    CURLSH* share_;
};

// The sharing of requests made outside any run; libcurl's global set-up
// comes with it.
HttpSharing& process_sharing();

struct PageStorage {
    std::string body;  // the response body as it arrives
    std::string text;  // the page as the check counts in it

    // Takes back a page's text for the next page, once it has been counted.
    void reuse(SearchPage&& page) {
        if (!page.text.empty()) text = std::move(page.text).take();
    }
};

// Told about a response body while it arrives. Called inside libcurl's
// callbacks: it must not throw.
class BodyWatcher {
public:
    virtual void response_started() noexcept = 0;
    virtual void body_grew(std::string_view body) noexcept = 0;

protected:
    ~BodyWatcher() = default;
};

// http_request that receives the body into `body`, whose capacity is kept,
// and tells `watcher` about it: `body` comes back in the response's body,
// emptied when no body came.
HttpResponse http_request(const Text& url, const HttpOptions& options, std::string body,
                          BodyWatcher* watcher = nullptr);

// A body converted to GB18030 with every "<em>" and "</em>" taken out, built
// in `text` a stretch at a time while the body arrives, so that the work
// overlaps the transfer and reads bytes that are still in the caches.
class PageConversion final : public BodyWatcher {
public:
    explicit PageConversion(std::string& text) : text_(text) {}

    void response_started() noexcept override;
    void body_grew(std::string_view body) noexcept override;
    // The text of the whole body, moved out of `text`; nullopt when the body
    // is not UTF-8. A zero byte in the body ends the text, as it ends any
    // Text; no tag holds one, so cutting there after the tags are gone gives
    // the same text.
    std::optional<Text> finish(std::string_view body);

private:
    enum class State { converting, not_utf8, gave_up, deferred };
    // Converts as far as the bytes so far decide; all of them when `whole`.
    void advance(std::string_view body, bool whole);
    bool take_tag(std::string_view body, bool whole);

    std::string& text_;
    State state_ = State::converting;
    size_t read_ = 0;
    size_t written_ = 0;
};

// The text of a whole body as PageConversion::finish gives it, built in
// storage.text.
std::optional<Text> page_text(std::string_view body, PageStorage& storage);

// fetch_search_result with the run's storage; the page's text is built in
// storage.text, which the caller takes back with storage.reuse().
SearchPage fetch_search_result(const Text& url, const HttpOptions& options, PageStorage& storage);

}  // namespace quenvar
