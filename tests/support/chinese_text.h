// Chinese text of any length for test articles, in the text model's code page.
#pragma once

#include <string>

namespace quenvar::testing {

// `count` distinct GB2312 characters, starting at the `first`-th one.
inline std::string chinese(int first, int count) {
    std::string out;
    for (int i = first; i < first + count; ++i) {
        out.push_back(static_cast<char>(0xB0 + i / 94 % 40));
        out.push_back(static_cast<char>(0xA1 + i % 94));
    }
    return out;
}

}  // namespace quenvar::testing
