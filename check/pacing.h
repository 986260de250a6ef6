// The pause between two searches: the service blocks a client that asks
// faster than a person types.
#pragma once

#include <chrono>
#include <random>
#include <stop_token>

namespace quenvar {

class Pacing {
public:
    // Pauses of `mean`, each off by up to `spread` of it either way, at random.
    Pacing(std::chrono::milliseconds mean, double spread);
    std::chrono::milliseconds next();

private:
    std::chrono::milliseconds mean_;
    double spread_;
    std::mt19937 random_;
};

// Waits `pause`, or less when a stop comes; false when it did.
bool pause_unless_stopped(std::chrono::milliseconds pause, std::stop_token stop);

}  // namespace quenvar
