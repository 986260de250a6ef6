// quenvar-check: the originality check for batches and scripts, with the same
// check code as the window, one request at a time.
#include <exception>
#include <iostream>

#include "cli/batch.h"

int main(int argc, char** argv) {
    using namespace quenvar::cli;
    int status = 1;
    try {
        auto parsed = parse_arguments(argc, argv);
        if (std::holds_alternative<HelpAsked>(parsed)) {
            std::cout << usage_text;
            return 0;
        }
        if (const auto* wrong = std::get_if<std::string>(&parsed)) {
            std::cerr << "quenvar-check: " << *wrong << "\n" << usage_text;
            return 2;
        }
        status = run_batch(std::get<Options>(parsed), std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "quenvar-check: " << error.what() << "\n";
        status = 1;
    }
    quenvar::release_separator();
    return status;
}
