// The command line of quenvar-check.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "check/check_run.h"
#include "cli/resume_file.h"

namespace quenvar::cli {

extern const char* const usage_text;
// "quenvar-check VERSION"
extern const char* const version_text;

enum class Format { table, tsv, json };

struct Options {
    int32_t segment_length = 36;
    int32_t probe_length = 12;
    Format format = Format::table;
    CheckOptions check;
    std::vector<std::string> files;
    // Checks to take up, from --resume-file, by file name.
    EarlierChecks earlier;
};

struct HelpAsked {};
struct VersionAsked {};

// The options, a request for help or the version, or what is wrong with the arguments.
std::variant<Options, HelpAsked, VersionAsked, std::string> parse_arguments(
    int argc, const char* const* argv);

}  // namespace quenvar::cli
