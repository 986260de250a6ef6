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

// The blocks of a page, found as far as they are asked for, and where each
// may end: at the next block's start or the end of the results, which is a
// right column that follows them or a long stretch without a block.
class PageBlocks {
public:
    // `left`: where the results' element stands, as results_element_at finds it.
    PageBlocks(std::string_view page, size_t left)
        : page_(page), scanned_(left), last_(left), ended_(left >= page.size()) {}

    // Whether block k exists, looking as far as that takes.
    bool has(size_t k) {
        while (starts_.size() <= k && !ended_) find_next();
        return k < starts_.size();
    }
    std::string_view markup(size_t k) {
        has(k + 1);
        const size_t end = k + 1 < starts_.size() ? starts_[k + 1] : end_;
        return page_.substr(starts_[k], std::min(end, starts_[k] + longest_block) - starts_[k]);
    }
    size_t start(size_t k) const { return starts_[k]; }

private:
    void find_next() {
        const size_t bound = std::min(page_.size(), last_ + longest_block);
        for (;;) {
            const size_t at = find_bytes(page_.substr(0, bound), container_class, scanned_);
            const size_t right =
                find_id(page_.substr(0, std::min(at, bound)), "content_right", scanned_);
            if (right != std::string_view::npos || at == std::string_view::npos) {
                ended_ = true;
                end_ = std::min(right, bound);
                return;
            }
            scanned_ = at + container_class.size();
            const std::optional<ClassAttribute> attribute = class_attribute_at(page_, at);
            if (attribute && is_block_class(attribute->value) &&
                (starts_.empty() || starts_.back() != attribute->tag)) {
                starts_.push_back(last_ = attribute->tag);
                return;
            }
        }
    }

    std::string_view page_;
    std::vector<size_t> starts_;
    size_t scanned_;  // where the next search begins
    size_t last_;     // the last block's start, or the results' element
    bool ended_;
    size_t end_ = 0;  // where the results end, once ended_
};

// Whether one of the matches from `match` on that lie in block k stands in
// text; moves `match` past them.
bool block_shows_a_match(std::string_view page, PageBlocks& blocks, size_t k,
                         std::span<const MatchSpan>::iterator& match,
                         std::span<const MatchSpan>::iterator matches_end) {
    const std::string_view block = blocks.markup(k);
    const size_t start = blocks.start(k), limit = start + block.size();
    bool shown = false;
    for (; match != matches_end && static_cast<size_t>(match->offset) < limit; ++match) {
        const auto at = static_cast<size_t>(match->offset);
        shown = shown || (at >= start && stands_in_text(page, at));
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
    PageBlocks blocks(page.view(), results_element_at(page));
    std::vector<ResultEntry> entries;
    for (size_t k = 0; blocks.has(k); ++k) {
        if (std::optional<ResultEntry> entry = read_result_block(blocks.markup(k), search_host))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

PageSources page_sources(const Text& page, size_t results_at, const SearchPattern& pattern,
                         std::span<const MatchSpan> matches, std::string_view search_host) {
    PageSources found;
    if (matches.empty()) return found;
    const std::string_view text = page.view();
    PageBlocks blocks(text, results_at);
    std::vector<ResultSource> cards;
    auto match = matches.begin();
    size_t read = 0;
    for (size_t k = 0; match != matches.end() && blocks.has(k); ++k) {
        if (!block_shows_a_match(text, blocks, k, match, matches.end())) continue;
        if (++read > most_blocks_read) break;
        std::optional<ResultEntry> entry = read_result_block(blocks.markup(k), search_host);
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
