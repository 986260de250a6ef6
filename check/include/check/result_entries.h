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
// card), in the results' element. A block nested in another is part of it.
struct ResultEntry {
    Text title;    // the text of its <h3>
    Text url;      // its "mu" attribute, else its title's link, made absolute
    Text site;     // the site name it shows, else the host of a real address
    Text snippet;  // its summary's text
    bool organic = true;
};

// Where the result blocks start in a page text, in page order: the offsets of
// their start tags after id="content_left" (and before the right column).
std::vector<size_t> result_block_starts(std::string_view page);

// The block whose start tag is at `start`, read with an HTML parser up to its
// end tag or `limit`, whichever comes first; nullopt when it holds no block.
std::optional<ResultEntry> read_result_block(std::string_view page, size_t start, size_t limit,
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
// holding one of `matches` (the pattern's matches over the whole page, as
// counted) are read: a source is always among the matches the count found.
PageSources page_sources(const Text& page, const SearchPattern& pattern,
                         std::span<const MatchSpan> matches,
                         std::string_view search_host = default_search_host);

}  // namespace quenvar
