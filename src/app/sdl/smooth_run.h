// smooth_run.h: the smooth loop's hooks on the SDL window and the game's frame driver.
#pragma once

#include "app/smooth_loop.h"

#include <functional>

// SDL's events (Alt+Enter and F11 toggling full screen, the window's focus and size, the
// rest to the key table), RunFrame and the pictures in between, the swap (then
// `afterSwap`), the clock and a sleeping wait. Turns smooth play on in the game.
SmoothLoopHooks SdlSmoothHooks(std::function<void()> afterSwap);
