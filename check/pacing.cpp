/*
 * Pacing draws each pause uniformly between mean×(1−spread) and mean×(1+spread).
 * pause_unless_stopped waits on a condition variable whose predicate never holds, so only the
 * timeout or a stop ends the wait.
 */
#include "pacing.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace quenvar {

Pacing::Pacing(std::chrono::milliseconds mean, double spread)
    : mean_(std::max(mean, std::chrono::milliseconds(0))),
      spread_(std::clamp(spread, 0.0, 1.0)),
      random_(std::random_device{}()) {}

std::chrono::milliseconds Pacing::next() {
    // A mean of 0 gives 0 with no draw; 10000 ms with spread 0.3 gives 7000 to 13000 ms.
    if (mean_.count() == 0) return mean_;
    std::uniform_real_distribution<double> off(-spread_, spread_);
    return std::chrono::milliseconds(
        static_cast<long long>(static_cast<double>(mean_.count()) * (1.0 + off(random_))));
}

bool pause_unless_stopped(std::chrono::milliseconds pause, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_for(lock, stop, pause, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace quenvar
