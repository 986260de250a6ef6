// Sources as a result page gives them, written in UTF-8 for tests of the
// output formats.
#pragma once

#include "check/check_results.h"

namespace quenvar::testing {

inline ResultSource a_source(const char* title, const char* url, const char* site,
                             const char* snippet, bool organic = true) {
    ResultSource source;
    source.title = utf8_to_txt(title);
    source.url = utf8_to_txt(url);
    source.site = utf8_to_txt(site);
    source.snippet = utf8_to_txt(snippet);
    source.organic = organic;
    return source;
}

}  // namespace quenvar::testing
