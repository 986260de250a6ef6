// A response body as the check counts in it: converted from UTF-8 to GB18030
// and without the search service's highlight tags.
#include <algorithm>
#include <cstring>

#include "page_storage.h"

namespace quenvar {

namespace {

// The search service marks the query's words in its results with these tags.
Text without_highlight_tags(Text page) {
    return txt_replace(txt_replace(std::move(page), Text("<em>"), Text()), Text("</em>"), Text());
}

bool ends_a_prefix_of_closing_tag(char c) {
    return c == '<' || c == '/' || c == 'e' || c == 'm';
}
bool starts_a_suffix_of_closing_tag(char c) {
    return c == '/' || c == 'e' || c == 'm' || c == '>';
}

// The body is converted a stretch at a time, so that the text it goes into
// grows in step and only a little of it is ever zeroed ahead of the writing.
constexpr size_t stretch = 64 << 10;

// Where a stretch from `from` ends, at `limit` at the most: never inside a
// character or a tag. A tag holds no '<' but its first byte, so none crosses
// an end placed on a '<'. `from` itself when nothing can be taken yet.
size_t stretch_end(std::string_view body, size_t from, size_t limit) {
    size_t end = std::min(from + stretch, limit);
    if (end == body.size()) return end;
    for (int k = 0; k < 3 && end > from && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80;
         ++k) {
        --end;
    }
    for (size_t at = end - std::min<size_t>(end - from, 4); at < end; ++at) {
        if (body[at] == '<') return at;
    }
    return end;
}

}  // namespace

void PageConversion::response_started() noexcept {
    state_ = State::converting;
    read_ = written_ = 0;
}

void PageConversion::body_grew(std::string_view body) noexcept {
    if (state_ != State::converting) return;
    try {
        advance(body, false);
    } catch (...) {
        state_ = State::deferred;  // finish starts over, where a failure can be told
    }
}

// The body converted to GB18030 with every "<em>" and "</em>" taken out, in
// one pass: a tag is taken out of the UTF-8 body as it is reached. Neither
// UTF-8 nor GB18030 has '<' inside a multi-byte character, so the tags are the
// same bytes at the same places on both sides.
void PageConversion::advance(std::string_view body, bool whole) {
    static constexpr std::string_view tags[] = {"<em>", "</em>"};
    // Near the end of what has come, a character or a tag may be cut off.
    const size_t limit = whole ? body.size() : body.size() - std::min<size_t>(body.size(), 8);
    while (state_ == State::converting && read_ < limit) {
        const size_t end = stretch_end(body, read_, limit);
        if (end == read_) return;
        // The output is never longer than twice the input.
        if (text_.size() < written_ + 2 * (end - read_)) text_.resize(written_ + 2 * (end - read_));
        size_t took = 0, gave = 0;
        if (!utf8_to_gb18030_until(body.substr(read_, end - read_), tags, text_.data() + written_,
                                   took, gave)) {
            state_ = State::not_utf8;
            return;
        }
        read_ += took;
        written_ += gave;
        if (read_ < end && !take_tag(body, whole)) return;
    }
}

// Takes out the tag at read_. One pass equals two unless taking out an "<em>"
// joins its neighbours into a new "</em>" (as in "</<em>em>"), which the
// second pass would then remove: there it gives up. False when it gave up or
// must wait to see what follows a run of "<em>".
bool PageConversion::take_tag(std::string_view body, bool whole) {
    const size_t n = body.size();
    const char* s = body.data();
    if (std::memcmp(s + read_, "<em>", 4) != 0) {
        read_ += 5;  // "</em>"
        return true;
    }
    size_t next = read_ + 4;
    while (n - next >= 4 && std::memcmp(s + next, "<em>", 4) == 0) next += 4;
    if (!whole && n - next < 4) return false;
    if (written_ > 0 && ends_a_prefix_of_closing_tag(text_[written_ - 1]) && next < n &&
        starts_a_suffix_of_closing_tag(s[next])) {
        state_ = State::gave_up;
        return false;
    }
    read_ += 4;
    return true;
}

std::optional<Text> PageConversion::finish(std::string_view body) {
    if (state_ == State::deferred) response_started();
    advance(body, true);
    switch (state_) {
        case State::converting:
        case State::deferred:
            text_.resize(written_);
            break;
        case State::not_utf8:
            return std::nullopt;
        case State::gave_up: {
            Bytes converted;
            if (!utf8_to_gb18030(body, converted)) return std::nullopt;
            text_ = without_highlight_tags(bin_to_txt(std::move(converted))).take();
        }
    }
    return Text(std::move(text_));
}

std::optional<Text> page_text(std::string_view body, PageStorage& storage) {
    PageConversion conversion(storage.text);
    return conversion.finish(body);
}

}  // namespace quenvar
