// What requests share: libcurl's share of cookies and connections, one for
// each run, and the process's own for requests outside any run.
#include <curl/curl.h>

#include <memory>

#include "page_storage.h"

namespace quenvar {

namespace {

// libcurl's global set-up, made on first use and torn down at exit, when every
// check has ended, with the sharing of requests made outside any run.
class HttpSession {
public:
    static HttpSession& get() {
        static HttpSession session;
        return session;
    }
    HttpSharing& sharing() { return *sharing_; }

    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

private:
    HttpSession() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        sharing_ = std::make_unique<HttpSharing>();
    }
    ~HttpSession() {
        sharing_.reset();
        curl_global_cleanup();
    }
    std::unique_ptr<HttpSharing> sharing_;
};

}  // namespace

HttpSharing& process_sharing() {
    return HttpSession::get().sharing();
}

std::shared_ptr<HttpSharing> make_http_sharing() {
    HttpSession::get();  // libcurl's global set-up comes first
    return std::make_shared<HttpSharing>();
}

HttpSharing::HttpSharing() : share_(curl_share_init()) {
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    // The browser profile's connection stays open from one search to the next.
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &HttpSharing::lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &HttpSharing::unlock);
}

HttpSharing::~HttpSharing() {
    curl_share_cleanup(share_);
}

void HttpSharing::lock(CURL*, curl_lock_data data, curl_lock_access, void* sharing) {
    static_cast<HttpSharing*>(sharing)->mutexes_[data].lock();
}

void HttpSharing::unlock(CURL*, curl_lock_data data, void* sharing) {
    static_cast<HttpSharing*>(sharing)->mutexes_[data].unlock();
}

}  // namespace quenvar
