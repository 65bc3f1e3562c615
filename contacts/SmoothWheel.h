#pragma once
// The impulse behind the contacts list's decelerating wheel scroll: each notch adds to what is
// left of the running impulse, and every timer step moves by a share that shrinks quadratically.

#include <optional>

struct SmoothWheel {
    int delta = 0;  // -100 (down) to 100 (up)
    unsigned int stepTotal = 0;
    unsigned int stepsLeft = 0;

    // One notch: a reversal starts from the residual with a stronger push the other way.
    void Notch(bool up);
    // One timer step: the offset to scroll by (positive moves up), or none when the impulse has
    // no steps left. A zero offset is returned as is; the caller ends the impulse on it.
    std::optional<int> Step();
    void Stop() { *this = {}; }
    bool Running() const { return stepsLeft > 0; }

private:
    int Share() const;
};
