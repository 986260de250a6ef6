// Reading an article to check from a file or standard input.
#pragma once

#include <string>
#include <variant>

#include "text/text.h"

namespace quenvar::cli {

inline constexpr size_t max_article_bytes = 50u << 20;

// The article in `path` ("-" for standard input), in the text model's code page
// with the line breaks the window gives ("\r\n"), or why it cannot be checked:
// a directory, a device, a file it may not read, one over max_bytes, or
// one that is neither UTF-8 nor GB18030 text.
std::variant<Text, std::string> read_article(const std::string& path,
                                             size_t max_bytes = max_article_bytes);

}  // namespace quenvar::cli
