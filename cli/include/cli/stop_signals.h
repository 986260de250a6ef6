// SIGINT and SIGTERM as a stop request, so that a check in progress ends in
// order and writes what it has.
#pragma once

#include <stop_token>
#include <thread>

namespace quenvar::cli {

class StopOnSignals {
public:
    // Blocks SIGINT and SIGTERM in this thread and in every thread it starts
    // later (make it before any other thread), and requests `stop` when one comes.
    explicit StopOnSignals(std::stop_source stop);
    // Ends the waiting thread; signals are still blocked afterwards.
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

private:
    std::thread waiter_;
};

}  // namespace quenvar::cli
