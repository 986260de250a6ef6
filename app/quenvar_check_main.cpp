// quenvar-check: the originality check for batches and scripts, with the same
// check code as the window, one request at a time.
#include <exception>
#include <iostream>

#include "check/check_run.h"
#include "cli/batch.h"
#include "cli/stop_signals.h"

// The exit status tells the cases apart: 0 for help or version, 2 for wrong arguments, 1 for an
// exception, or otherwise run_batch's own status.
int main(int argc, char** argv) {
    using namespace quenvar::cli;
    try {
        auto parsed = parse_arguments(argc, argv);
        if (std::holds_alternative<HelpAsked>(parsed)) {
            std::cout << usage_text;
            return 0;
        }
        if (std::holds_alternative<VersionAsked>(parsed)) {
            std::cout << version_text << "\n";
            return 0;
        }
        if (const auto* wrong = std::get_if<std::string>(&parsed)) {
            // The error is followed by the usage text, so the user sees what was expected.
            std::cerr << "quenvar-check: " << *wrong << "\n" << usage_text;
            return 2;
        }
        std::stop_source stop;
        // The stop source and this object live until the try block ends, so they stay in place for
        // the whole batch whose token they feed.
        const StopOnSignals signals(stop);
        const int status =
            run_batch(std::get<Options>(parsed), std::cout, std::cerr, stop.get_token());
        // Reached only when run_batch returns normally; an exception skips it.
        quenvar::release_separator();
        return status;
    } catch (const std::exception& error) {
        std::cerr << "quenvar-check: " << error.what() << "\n";
        return 1;
    }
}
