// Counting a probe in a result page with Boost.Regex over bytes.
#include <boost/regex.hpp>

#include <chrono>
#include <cstring>
#include <locale>
#include <span>

#include "check/page_matching.h"

namespace quenvar {

namespace {

// Pages are searched through an iterator type of our own rather than
// `const char*`, whose matcher comes precompiled in the Boost library: only
// this type's matcher can take the bound on work below.
using PageIterator = std::span<const char>::iterator;
using PageMatch = boost::match_results<PageIterator>;

// Boost gives up on a search after a number of steps that grows with the
// square of the pattern's size times the text's length: for a 76-byte probe
// built of nested quantifiers over a 1.5 MB page that is minutes. No probe
// that is worth counting needs more than this many steps in one search.
constexpr std::ptrdiff_t max_steps_per_search = 30'000'000;
// And the matches of one page are never worth more than this much time.
constexpr std::chrono::seconds max_time_per_page{2};

// Bytes that have a meaning in Perl syntax; a probe without any of them is a
// plain literal.
constexpr std::string_view syntax_bytes = "\\^$.|?*+()[]{}";

// Finds a literal in a page, left to right. A probe of Chinese text has
// bytes of 0x80 and above, which markup has not: memchr finds the places
// where one of them stands much faster than any search for the whole. Where
// that byte turns out common, glibc's memmem (several times faster than
// string_view::find) takes over.
class LiteralSearch {
public:
    LiteralSearch(std::string_view page, std::string_view literal)
        : page_(page), literal_(literal) {
        for (anchor_ = 0; anchor_ < literal.size(); ++anchor_) {
            if (static_cast<unsigned char>(literal[anchor_]) >= 0x80) break;
        }
    }

    // The first occurrence at or after `from`; npos when there is none.
    size_t find(size_t from) {
        const size_t n = page_.size(), m = literal_.size();
        if (from > n || n - from < m) return std::string_view::npos;
        while (anchor_ < m) {
            const void* hit =
                std::memchr(page_.data() + from + anchor_, literal_[anchor_], n - m - from + 1);
            if (hit == nullptr) return std::string_view::npos;
            const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - page_.data());
            const size_t start = at - anchor_;
            if (std::memcmp(page_.data() + start, literal_.data(), m) == 0) return start;
            from = start + 1;
            if (n - from < m) return std::string_view::npos;
            if (++misses_ > 64 && misses_ * 64 > start) anchor_ = m;  // a common byte
        }
        const void* at = memmem(page_.data() + from, n - from, literal_.data(), m);
        return at == nullptr ? std::string_view::npos
                             : static_cast<size_t>(static_cast<const char*>(at) - page_.data());
    }

private:
    std::string_view page_, literal_;
    size_t anchor_;  // where in the literal the byte that memchr looks for stands
    size_t misses_ = 0;
};

}  // namespace

}  // namespace quenvar

namespace boost::BOOST_REGEX_DETAIL_NS {

template <>
void perl_matcher<
    quenvar::PageIterator, quenvar::PageMatch::allocator_type,
    boost::regex::traits_type>::estimate_max_state_count(std::random_access_iterator_tag*) {
    max_state_count = quenvar::max_steps_per_search;
}

}  // namespace boost::BOOST_REGEX_DETAIL_NS

namespace quenvar {

struct SearchPattern::Compiled {
    boost::regex expression;
    // The probe's bytes when it has no syntax at all: such a probe matches
    // exactly its own bytes, and a plain search finds those much faster.
    std::string literal;
};

SearchPattern::SearchPattern() = default;
SearchPattern::~SearchPattern() = default;

bool SearchPattern::compile(const Text& pattern) {
    auto fresh = std::make_unique<Compiled>();
    try {
        // The classic locale keeps \w, \s, \d and case folding to ASCII, so
        // bytes of 0x80 and above are never letters, digits or blanks.
        fresh->expression.imbue(std::locale::classic());
        fresh->expression.assign(pattern.str(),
                                 boost::regex::perl | boost::regex::no_empty_expressions);
    } catch (const std::exception&) {
        return false;  // the expression in force stays
    }
    if (pattern.view().find_first_of(syntax_bytes) == std::string_view::npos) {
        fresh->literal = pattern.str();
    }
    compiled_ = std::move(fresh);
    return true;
}

bool SearchPattern::compile_literal(const Text& literal) {
    if (literal.empty()) return false;
    auto fresh = std::make_unique<Compiled>();
    fresh->literal = literal.str();
    compiled_ = std::move(fresh);
    return true;
}

template <typename Found>
void SearchPattern::each_match(std::string_view page, Found found) const {
    if (page.empty() || compiled_ == nullptr) return;

    if (const std::string_view literal = compiled_->literal; !literal.empty()) {
        LiteralSearch search(page, literal);
        for (size_t at = search.find(0); at != std::string_view::npos;
             at = search.find(at + literal.size())) {
            found(static_cast<int32_t>(at), static_cast<int32_t>(literal.size()), nullptr);
        }
        return;
    }

    const std::span<const char> bytes(page.data(), page.size());
    const auto deadline = std::chrono::steady_clock::now() + max_time_per_page;
    PageIterator start = bytes.begin();
    PageMatch match;
    try {
        while (boost::regex_search(start, bytes.end(), match, compiled_->expression,
                                   boost::match_default)) {
            found(static_cast<int32_t>(match[0].first - bytes.begin()),
                  static_cast<int32_t>(match[0].length()), &match);
            // Resuming at the end of an empty match would find it again.
            if (match[0].length() == 0) break;
            start = match[0].second;
            if (std::chrono::steady_clock::now() > deadline) break;
        }
    } catch (const std::exception&) {
        // The engine gave up on this search; what was found before stands.
    }
}

std::vector<SearchMatch> SearchPattern::find_all(const Text& text) const {
    std::vector<SearchMatch> matches;
    const PageIterator base = std::span<const char>(text.view().data(), text.view().size()).begin();
    each_match(text.view(), [&](int32_t offset, int32_t length, const PageMatch* groups) {
        if (groups == nullptr) {
            matches.push_back({{offset, length, true}});
            return;
        }
        SearchMatch match;
        for (size_t group = 0; group < groups->size(); ++group) {
            const auto& sub = (*groups)[group];
            match.push_back(sub.matched ? MatchSpan{static_cast<int32_t>(sub.first - base),
                                                    static_cast<int32_t>(sub.length()), true}
                                        : MatchSpan{});
        }
        matches.push_back(std::move(match));
    });
    return matches;
}

size_t SearchPattern::count_all(const Text& text) const {
    size_t count = 0;
    each_match(text.view(), [&count](int32_t, int32_t, const PageMatch*) { ++count; });
    return count;
}

std::vector<MatchSpan> SearchPattern::match_spans(std::string_view text) const {
    std::vector<MatchSpan> spans;
    each_match(text, [&spans](int32_t offset, int32_t length, const PageMatch*) {
        spans.push_back({offset, length, true});
    });
    return spans;
}

}  // namespace quenvar
