// quenvar-check run as a child process: what its tests share.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/http_test_server.h"

namespace quenvar {

// A file of the test's own, by name, in the tests' temporary folder.
inline std::string write_file(const std::string& name, const std::string& bytes) {
    const std::string path = std::string(::testing::TempDir()) + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

class QuenvarCheck : public ::testing::Test {
protected:
    testing::ChildResult run(const testing::HttpTestServer& server, std::vector<std::string> args,
                             const std::string& input = "") {
        args.insert(args.begin(), {"--search-host", server.host(), "--timeout", "5"});
        return testing::run_child(QUENVAR_CHECK, args, input);
    }
};

}  // namespace quenvar
