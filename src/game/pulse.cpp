// pulse.cpp: one step of a screen's pulse.
#include "game/pulse.h"

void AdvancePulse(float& pulse, bool& falling, float frameStep)
{
    // The turn comes after the step that crossed the bound, so the value may overshoot
    // 0.8 or 0.5 by one step.
    const float k = frameStep * 0.02f;
    if (!falling) {
        pulse += k;
        if (pulse > 0.8f)
            falling = true;
    } else {
        pulse -= k;
        if (pulse < 0.5f)
            falling = false;
    }
}
