// A segment's search link, and its result page as the check counts in it.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "check/page_retrieval.h"
#include "page_storage.h"

namespace quenvar {

// An empty input gives an empty result without any call to iconv. Otherwise the output buffer
// starts at the input's size, and the result is kept only when iconv consumes the whole input. The
// descriptor is closed on every path after it opens.
Bytes transcode_bytes(const Bytes& data, const Text& from, const Text& to) {
    const iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return {};
    const size_t n = data.view().size();
    Bytes result;
    if (n > 0) {
        std::string out(n, '\0');
        // iconv takes a char**, but it only reads the input bytes and advances the pointer.
        char* in = const_cast<char*>(data.view().data());
        size_t in_left = n;
        size_t used = 0;
        // One pass over the whole input; a full output buffer grows by half the
        // input plus 128 bytes, at most eleven times.
        for (int call = 1; call <= 12; ++call) {
            char* dst = out.data() + used;
            size_t dst_left = out.size() - used;
            const size_t converted = iconv(converter, &in, &in_left, &dst, &dst_left);
            // used counts the output written across all calls, since dst_left is measured against
            // the current buffer size.
            used = out.size() - dst_left;
            if (converted != static_cast<size_t>(-1)) {
                out.resize(used);
                result = Bytes(std::move(out));
                break;
            }
            if (errno != E2BIG) break;  // invalid or cut-off input: nothing stands
            // For 1000 input bytes the buffer starts at 1000 and grows to 1628, then 2256, and so
            // on.
            out.resize(out.size() + n / 2 + 128);
        }
    }
    iconv_close(converter);
    return result;
}

namespace {

// A whole answer of the search service as the check sees it. Whatever text
// is not handed out goes back to the storage.
SearchPage read_answer(const HttpResponse& response, PageStorage& storage,
                       PageConversion& conversion) {
    SearchPage page;
    page.http_status = response.status;
    // A declined redirect to a verification service decides the answer before the transfer
    // outcome. Any outcome other than complete then maps straight to its status without reading
    // the body.
    if (!response.declined_redirect.empty() && is_verification_url(response.declined_redirect)) {
        page.status = PageStatus::verification;
        return page;
    }
    switch (response.outcome) {
        case HttpOutcome::complete:
            break;
        case HttpOutcome::stopped:
            page.status = PageStatus::stopped;
            return page;
        case HttpOutcome::timed_out:
            page.status = PageStatus::timed_out;
            return page;
        case HttpOutcome::too_large:
            page.status = PageStatus::too_large;
            return page;
        case HttpOutcome::cut_short:
        case HttpOutcome::failed:
            page.status = PageStatus::connection_failed;
            return page;
    }
    // The checks below run in order, so a verification page wins over an HTTP error. A 404 whose
    // body is not UTF-8 becomes http_error, not not_utf8.
    std::optional<Text> text = conversion.finish(response.body.view());
    const size_t results_at = text ? results_element_at(*text) : std::string_view::npos;
    const bool results = results_at != std::string_view::npos;
    // The verification page comes with any status, 200 and 403 among them.
    if (text && !results && is_verification_page(*text)) {
        page.status = PageStatus::verification;
    } else if (response.status >= 400) {
        page.status = PageStatus::http_error;
    } else if (!text) {
        page.status = PageStatus::not_utf8;
    } else if (!results) {
        page.status = PageStatus::not_result_page;
    } else {
        page.status = PageStatus::ok;
        page.text = std::move(*text);
        page.results_at = results_at;
    }
    if (page.status != PageStatus::ok && text) storage.text = std::move(*text).take();
    return page;
}

}  // namespace

// A fresh PageStorage lives only for this call; a body that is not UTF-8 gives "".
Text result_page_text(const Bytes& body) {
    PageStorage storage;
    return page_text(body.view(), storage).value_or(Text());
}

Text fetch_search_page(const Text& url) {
    return result_page_text(http_get(url));
}

SearchPage fetch_search_result(const Text& url, const HttpOptions& options) {
    PageStorage storage;
    return fetch_search_result(url, options, storage);
}

SearchPage fetch_search_result(const Text& url, const HttpOptions& options, PageStorage& storage) {
    HttpOptions guarded = options;
    // The guard declines a verification or login URL before the caller's follow_redirect is asked,
    // and follows every other redirect when the caller gave none. It captures `options` by
    // reference, and `options` outlives the request below.
    guarded.follow_redirect = [&options](std::string_view target) {
        if (is_verification_url(target)) return false;
        return !options.follow_redirect || options.follow_redirect(target);
    };
    // The text is built in storage.text while the body arrives in storage.body. That body is moved
    // into the request and taken back afterwards, so both buffers keep their capacity for the next
    // page.
    PageConversion conversion(storage.text);
    HttpResponse response = http_request(url, guarded, std::move(storage.body), &conversion);
    SearchPage page = read_answer(response, storage, conversion);
    // The body is taken back only after read_answer, which reads the page through it.
    storage.body = std::move(response.body).take();
    return page;
}

}  // namespace quenvar
