// What quenvar-check writes for each file: a table, tab-separated lines or JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

#include "check/check_run.h"

namespace quenvar::cli {

struct FileReport {
    std::string name;
    // Why the file was not checked (unreadable, empty), or why its check
    // broke off; empty when it was checked.
    std::string error;
    CheckSummary summary;
};

// Text as a terminal shows it safely: backslash, tab, CR and LF as \\, \t, \r
// and \n, every other control character as \xNN or \u00NN; the rest as it is.
std::string escaped_for_terminal(std::string_view utf8);

// A line a segment, the sources of a copied one beneath it, then the score
// and, when there are any, the source pages and the top sites.
void print_table(std::ostream& out, const FileReport& file);
// Six fields a line: file, number, text, outcome, search link, first source.
void print_tsv(std::ostream& out, const FileReport& file);
nlohmann::json to_json(const FileReport& file);

}  // namespace quenvar::cli
