/*
 * Turns SIGINT and SIGTERM into a stop request on the given stop_source, using a thread that waits
 * in sigwait. The signals are blocked before that thread starts so it inherits the mask; threads
 * started later from this thread inherit it too. The destructor wakes the waiter with SIGUSR1 and
 * joins it.
 */
#include "cli/stop_signals.h"

#include <pthread.h>
#include <signal.h>

namespace quenvar::cli {

namespace {

// SIGUSR1 only wakes the waiter when it is no longer needed.
sigset_t handled_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR1);
    return set;
}

}  // namespace

StopOnSignals::StopOnSignals(std::stop_source stop) {
    const sigset_t set = handled_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    waiter_ = std::thread([set, stop]() mutable {
        int signal = 0;
        // Repeated SIGINT or SIGTERM only request a stop again; SIGUSR1 ends the loop.
        while (sigwait(&set, &signal) == 0) {
            if (signal == SIGUSR1) return;
            stop.request_stop();
        }
    });
}

StopOnSignals::~StopOnSignals() {
    pthread_kill(waiter_.native_handle(), SIGUSR1);
    waiter_.join();
}

}  // namespace quenvar::cli
