// The result blocks of a page, and those that show a segment's probe. A page
// is a megabyte or more, and every check reads one per segment: the blocks are
// found with a few byte searches that stop where the results do, and only
// blocks where a match stands in text go to the parser (most matches of a
// page stand in its scripts and in the data each block repeats in a comment).
#include <algorithm>

#include "check/result_entries.h"
#include "markup_scan.h"

namespace quenvar {

namespace {

constexpr std::string_view container_class = "c-container";
// No block of any layout comes near this size: a gap this long after the last
// block means the results are over, and the last block's fields are looked
// for only this far.
constexpr size_t longest_block = 64 << 10;
// The service answers 20 results a page (rn=20) and a few cards: a page that
// shows the probe in more blocks than this is no page of its, and reading it
// all would cost more than the search.
constexpr size_t most_blocks_read = 32;

bool is_block_class(std::string_view classes) {
    return has_class(classes, container_class) &&
           (has_class(classes, "result") || has_class(classes, "result-op"));
}

// The blocks of a page and where each may end: at the next block's start or
// the end of the results.
struct PageBlocks {
    std::vector<size_t> starts;
    size_t end = 0;

    // `left`: where the results' element stands, as results_element_at finds it.
    PageBlocks(std::string_view page, size_t left) {
        if (left >= page.size()) return;
        size_t last = left;  // where the results are known to reach
        for (size_t at = left;;) {
            at = find_bytes(page.substr(0, std::min(page.size(), last + longest_block)),
                            container_class, at);
            if (at == std::string_view::npos) break;
            const std::optional<ClassAttribute> attribute = class_attribute_at(page, at);
            if (attribute && is_block_class(attribute->value) &&
                (starts.empty() || starts.back() != attribute->tag)) {
                starts.push_back(attribute->tag);
                last = attribute->tag;
            }
            at += container_class.size();
        }
        end = std::min(page.size(), last + longest_block);
        // The right column, where it follows the results, holds cards of its
        // own; where it stands after the last block, that block ends there.
        const size_t right = find_id(page.substr(0, last), "content_right", left);
        if (right != std::string_view::npos) {
            end = right;
            std::erase_if(starts, [&](size_t start) { return start >= right; });
        } else if (!starts.empty()) {
            end = std::min(end, find_id(page.substr(0, end), "content_right", last));
        }
    }

    size_t limit(size_t k) const {
        return std::min(k + 1 < starts.size() ? starts[k + 1] : end, starts[k] + longest_block);
    }
    std::string_view markup(std::string_view page, size_t k) const {
        return page.substr(starts[k], limit(k) - starts[k]);
    }
};

// Whether one of the matches from `match` on that lie in block k stands in
// text; moves `match` past them.
bool block_shows_a_match(std::string_view page, const PageBlocks& blocks, size_t k,
                         std::span<const MatchSpan>::iterator& match,
                         std::span<const MatchSpan>::iterator matches_end) {
    bool shown = false;
    for (; match != matches_end && static_cast<size_t>(match->offset) < blocks.limit(k); ++match) {
        const auto at = static_cast<size_t>(match->offset);
        shown = shown || (at >= blocks.starts[k] && stands_in_text(page, at));
    }
    return shown;
}

std::vector<TextRange> ranges(const std::vector<MatchSpan>& spans) {
    std::vector<TextRange> out;
    for (const MatchSpan& s : spans) out.push_back({s.offset, s.length});
    return out;
}

}  // namespace

std::vector<ResultEntry> result_entries(const Text& page, std::string_view search_host) {
    const PageBlocks blocks(page.view(), results_element_at(page));
    std::vector<ResultEntry> entries;
    for (size_t k = 0; k < blocks.starts.size(); ++k) {
        if (std::optional<ResultEntry> entry =
                read_result_block(blocks.markup(page.view(), k), Markup::gb18030, search_host))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

PageSources page_sources(const Text& page, size_t results_at, const SearchPattern& pattern,
                         std::span<const MatchSpan> matches, std::string_view search_host) {
    PageSources found;
    if (matches.empty()) return found;
    const std::string_view text = page.view();
    const PageBlocks blocks(text, results_at);
    std::vector<ResultSource> cards;
    auto match = matches.begin();
    size_t read = 0;
    for (size_t k = 0; k < blocks.starts.size() && match != matches.end(); ++k) {
        if (!block_shows_a_match(text, blocks, k, match, matches.end())) continue;
        if (++read > most_blocks_read) break;
        std::optional<ResultEntry> entry =
            read_result_block(blocks.markup(text, k), Markup::gb18030, search_host);
        if (!entry) continue;
        const std::vector<MatchSpan> in_title = pattern.match_spans(entry->title.view());
        const std::vector<MatchSpan> in_snippet = pattern.match_spans(entry->snippet.view());
        if (in_title.empty() && in_snippet.empty()) continue;
        ResultSource source{std::move(entry->title), std::move(entry->url),
                            std::move(entry->site),  std::move(entry->snippet),
                            entry->organic,          ranges(in_title),
                            ranges(in_snippet)};
        if (source.organic) ++found.source_count;
        (source.organic ? found.sources : cards).push_back(std::move(source));
    }
    for (ResultSource& card : cards) found.sources.push_back(std::move(card));
    return found;
}

}  // namespace quenvar
