// smooth_run.cpp: the smooth loop's hooks for the real game on SDL.
#include "app/sdl/smooth_run.h"

#include "app/sdl/sdl_window.h"
#include "app/sdl_common/shell_events.h"
#include "app/smooth_pacing.h"
#include "game/flow.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Alt+Enter and F11 belong to the shell: the game never sees them.
bool IsFullscreenToggle(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN || event.key.repeat)
        return false;
    const SDL_Keycode key = event.key.keysym.sym;
    return key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT));
}

bool IsToggleKey(const SDL_Event& event)
{
    return (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == SDLK_F11;
}

}  // namespace

SmoothLoopHooks SdlSmoothHooks(std::function<void()> afterSwap)
{
    auto quit = std::make_shared<bool>(false);
    SmoothLoopHooks hooks;
    hooks.pumpEvent = [quit] {
        SDL_Event event;
        if (!SDL_PollEvent(&event))
            return false;
        HandleGameWindowEvent(event);
        if (IsFullscreenToggle(event))
            ToggleGameWindowFullscreen();
        else if (!IsToggleKey(event) && HandleShellEvent(event) == ShellEventResult::Quit)
            *quit = true;
        return true;
    };
    hooks.quitRequested = [quit] { return *quit; };
    hooks.frame = RunFrame;
    hooks.afterStep = ReleaseKeysSeenByFrame;
    hooks.drawBetween = DrawBetweenSteps;
    hooks.playing = PlayStepLast;
    hooks.restartFrameClock = RestartFrameClock;
    hooks.windowAway = [] { return GameWindow.away; };
    hooks.swapBuffers = [afterSwap] {
        SwapGameWindow();
        if (afterSwap)
            afterSwap();
    };
    hooks.clockMicroseconds = MonotonicMicroseconds;
    hooks.waitMicroseconds = [](std::uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); };
    hooks.pictureGapUs = [] {
        // With vsync the swap waits for the display, so a display faster than the cap
        // keeps its pace; the cap still stops a driver that takes the swap interval and
        // ignores it from drawing as fast as it can.
        std::uint64_t perSecond = kMaxPicturesPerSecond;
        if (GameWindow.vsync && GameWindow.refreshRate > 0)
            perSecond = std::max<std::uint64_t>(perSecond, static_cast<std::uint64_t>(GameWindow.refreshRate) * 5 / 4);
        return 1000000 / perSecond;
    };
    SetSmoothPlay(true);
    return hooks;
}
