// Finding the result blocks of a page without reading all of it: a page is a
// megabyte of scripts and styles around a few dozen blocks, and only the
// blocks that hold a match are ever read with the HTML parser.
#include <algorithm>
#include <array>

#include "check/result_entries.h"

namespace quenvar {

namespace {

constexpr std::string_view container_class = "c-container";

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

size_t find_any(std::string_view page, std::span<const std::string_view> needles, size_t from) {
    size_t best = std::string_view::npos;
    for (std::string_view needle : needles) best = std::min(best, page.find(needle, from));
    return best;
}

// Where the results stand: after their element's id, before the right
// column where that follows it.
std::pair<size_t, size_t> results_region(std::string_view page) {
    static constexpr std::array<std::string_view, 3> left = {
        "id=\"content_left\"", "id='content_left'", "id=content_left"};
    static constexpr std::array<std::string_view, 3> right = {
        "id=\"content_right\"", "id='content_right'", "id=content_right"};
    const size_t begin = find_any(page, left, 0);
    if (begin == std::string_view::npos) return {page.size(), page.size()};
    return {begin, std::min(page.size(), find_any(page, right, begin))};
}

// The class attribute's value around `at` and the offset of its start tag's
// "<", when `at` stands inside the value of a class attribute.
struct ClassAttribute {
    std::string_view value;
    size_t tag = 0;
};

std::optional<ClassAttribute> class_attribute_at(std::string_view page, size_t at) {
    const size_t quote = page.find_last_of("\"'<>", at);
    if (quote == std::string_view::npos || page[quote] == '<' || page[quote] == '>') {
        return std::nullopt;
    }
    size_t name_end = quote;
    if (name_end == 0 || page[name_end - 1] != '=') return std::nullopt;
    --name_end;
    while (name_end > 0 && is_blank(page[name_end - 1])) --name_end;
    if (name_end < 5 || page.substr(name_end - 5, 5) != "class") return std::nullopt;
    const size_t close = page.find(page[quote], at);
    const size_t tag = page.rfind('<', name_end);
    if (close == std::string_view::npos || tag == std::string_view::npos) return std::nullopt;
    if (page.find('>', tag) < name_end) return std::nullopt;  // not in the same tag
    return ClassAttribute{page.substr(quote + 1, close - quote - 1), tag};
}

bool has_class(std::string_view classes, std::string_view name) {
    size_t at = 0;
    while (at < classes.size()) {
        while (at < classes.size() && is_blank(classes[at])) ++at;
        size_t end = at;
        while (end < classes.size() && !is_blank(classes[end])) ++end;
        if (classes.substr(at, end - at) == name) return true;
        at = end;
    }
    return false;
}

}  // namespace

std::vector<size_t> result_block_starts(std::string_view page) {
    std::vector<size_t> starts;
    const auto [begin, end] = results_region(page);
    for (size_t at = page.find(container_class, begin); at < end;
         at = page.find(container_class, at + container_class.size())) {
        const std::optional<ClassAttribute> attribute = class_attribute_at(page, at);
        if (!attribute || !has_class(attribute->value, container_class)) continue;
        if (!has_class(attribute->value, "result") && !has_class(attribute->value, "result-op"))
            continue;
        if (starts.empty() || starts.back() != attribute->tag) starts.push_back(attribute->tag);
    }
    return starts;
}

std::vector<ResultEntry> result_entries(const Text& page, std::string_view search_host) {
    const std::string_view text = page.view();
    const std::vector<size_t> starts = result_block_starts(text);
    const size_t end = results_region(text).second;
    std::vector<ResultEntry> entries;
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t limit = k + 1 < starts.size() ? starts[k + 1] : end;
        if (std::optional<ResultEntry> entry =
                read_result_block(text, starts[k], limit, search_host))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

PageSources page_sources(const Text& page, const SearchPattern& pattern,
                         std::span<const MatchSpan> matches, std::string_view search_host) {
    PageSources found;
    if (matches.empty()) return found;
    const std::string_view text = page.view();
    const std::vector<size_t> starts = result_block_starts(text);
    const size_t end = results_region(text).second;
    std::vector<ResultSource> cards;
    auto match = matches.begin();
    for (size_t k = 0; k < starts.size() && match != matches.end(); ++k) {
        const size_t limit = k + 1 < starts.size() ? starts[k + 1] : end;
        while (match != matches.end() && static_cast<size_t>(match->offset) < starts[k]) ++match;
        if (match == matches.end() || static_cast<size_t>(match->offset) >= limit) continue;
        std::optional<ResultEntry> entry = read_result_block(text, starts[k], limit, search_host);
        if (!entry) continue;
        std::vector<MatchSpan> in_title = pattern.match_spans(entry->title.view());
        std::vector<MatchSpan> in_snippet = pattern.match_spans(entry->snippet.view());
        if (in_title.empty() && in_snippet.empty()) continue;
        ResultSource source{std::move(entry->title),
                            std::move(entry->url),
                            std::move(entry->site),
                            std::move(entry->snippet),
                            entry->organic,
                            {},
                            {}};
        for (const MatchSpan& s : in_title) source.title_matches.push_back({s.offset, s.length});
        for (const MatchSpan& s : in_snippet)
            source.snippet_matches.push_back({s.offset, s.length});
        if (source.organic) {
            ++found.source_count;
            found.sources.push_back(std::move(source));
        } else {
            cards.push_back(std::move(source));
        }
    }
    for (ResultSource& card : cards) found.sources.push_back(std::move(card));
    return found;
}

}  // namespace quenvar
