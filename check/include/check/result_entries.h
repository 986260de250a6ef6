// The results on a result page, and those that hold a segment's probe.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "check/check_results.h"
#include "check/page_matching.h"
#include "check/page_retrieval.h"
#include "text/text.h"

namespace quenvar {

// One result block of a result page: an element of class "c-container"
// that also bears "result" (an ordinary result) or "result-op" (a special
// card), after id="content_left" and before a right column that follows it.
// A block nested in another is part of it.
struct ResultEntry {
    Text title;    // the text of its <h3>
    Text url;      // its "mu" attribute, else its title's link, made absolute
    Text site;     // the site name it shows, else the host of a real address
    Text snippet;  // its summary's text
    bool organic = true;
};

// The block that `markup` (GB18030, as the check's page text) opens with:
// its start tag, heading, snippet and site read with an HTML parser, none
// beyond `markup`; nullopt when it opens no block.
std::optional<ResultEntry> read_result_block(std::string_view markup,
                                             std::string_view search_host = default_search_host);

// Every result of a page (the check's page text: GB18030 without the
// highlight tags), in page order.
std::vector<ResultEntry> result_entries(const Text& page,
                                        std::string_view search_host = default_search_host);

struct PageSources {
    std::vector<ResultSource> sources;  // ordinary results first, then cards
    int32_t source_count = 0;           // the ordinary ones
};

// The results whose title or snippet holds a match of `pattern`. Only blocks
// where one of `matches` (the pattern's matches over the whole page, as
// counted) stands in text between tags are read: a source is always among
// the matches the count found; at most 32 blocks are read, more than a page
// of the service holds. `results_at` is results_element_at(page), which
// telling a result page from other answers has already found.
PageSources page_sources(const Text& page, size_t results_at, const SearchPattern& pattern,
                         std::span<const MatchSpan> matches,
                         std::string_view search_host = default_search_host);

}  // namespace quenvar
