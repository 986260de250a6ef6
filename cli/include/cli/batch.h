// Checking a batch of files, as quenvar-check does.
#pragma once

#include <ostream>
#include <stop_token>

#include "cli/options.h"

namespace quenvar::cli {

// Checks every file in turn and writes the results to `out` in the chosen
// format, and what went wrong to `err`. The exit status: 1 when a check broke
// off or the output could not be written, 2 when a file could not be read, 3
// when a segment could not be checked, 0 otherwise. The output stays whole
// (the JSON parseable) whatever happened to any one file. A stop leaves the
// segments not yet searched, in this file and the rest, not checked, and
// makes the status 130.
int run_batch(const Options& options, std::ostream& out, std::ostream& err,
              std::stop_token stop = {});

}  // namespace quenvar::cli
