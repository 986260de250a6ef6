// Splitting quenvar-check's tab-separated lines, empty fields included.
#pragma once

#include <string>
#include <vector>

namespace quenvar::testing {

inline std::vector<std::string> tsv_fields(const std::string& line) {
    std::vector<std::string> fields{""};
    for (const char c : line) {
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace quenvar::testing
