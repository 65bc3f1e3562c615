/*
 * Turns wheel notches into a run of shrinking offsets: Notch sets the impulse and its number of
 * steps, and Step counts them down through Share.
 */
#include "contacts/SmoothWheel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kLimit = 100;
constexpr int kPush = 8;
constexpr int kReversePush = 12;
constexpr unsigned int kStepsPerRootUnit = 5;

}  // namespace

int SmoothWheel::Share() const {
    if (stepTotal == 0) return 0;
    const double part = static_cast<double>(stepsLeft) / stepTotal;
    return static_cast<int>(part * part * delta);
}

void SmoothWheel::Notch(bool up) {
    const int residual = Share();
    if (up)
        delta = residual + (delta < 0 ? kReversePush : kPush);
    else
        delta = residual - (delta > 0 ? kReversePush : kPush);
    delta = std::clamp(delta, -kLimit, kLimit);
    // A first notch gives delta 8: sqrt 2.83 truncates to 2, so 10 steps, and the first Step
    // yields 0.81 * 8, cut to 6.
    stepTotal = stepsLeft = static_cast<unsigned int>(std::sqrt(std::abs(delta))) * kStepsPerRootUnit;
}

std::optional<int> SmoothWheel::Step() {
    if (stepsLeft == 0) return std::nullopt;
    --stepsLeft;
    return Share();
}
