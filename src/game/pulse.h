// pulse.h: the slow breathing value behind the menu's spacing, the table's rows and the
// score label: it rises by 0.02 x FrameStep until it is above 0.8, then falls until it
// is below 0.5, and so on.
#pragma once

void AdvancePulse(float& pulse, bool& falling, float frameStep);
