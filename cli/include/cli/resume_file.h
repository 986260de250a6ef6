// Taking up checks that quenvar-check wrote as JSON: each file's results, to
// search only the segments that failed or were not checked.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "check/check_results.h"

namespace quenvar::cli {

// By file name, as the report names it.
using EarlierChecks = std::map<std::string, std::shared_ptr<const CheckSummary>>;

// The checks in the JSON report at `path`, or why it cannot be read.
std::variant<EarlierChecks, std::string> read_resume_file(const std::string& path);

}  // namespace quenvar::cli
