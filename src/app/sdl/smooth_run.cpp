// smooth_run.cpp: the smooth loop's hooks for the real game on SDL.
#include "app/sdl/smooth_run.h"

#include "app/display_settings.h"
#include "app/picture_target.h"
#include "app/platform.h"
#include "app/sdl/sdl_port.h"
#include "app/smooth_pacing.h"
#include "app/step_log.h"
#include "game/flow.h"

#include <algorithm>
#include <memory>

namespace {

// Alt+Enter and F11 belong to the shell: the game never sees them.
bool IsFullscreenToggle(const SDL_Event& event)
{
    // Holding the combination makes SDL send repeated key-downs. Taking the first alone keeps the
    // window from flipping back and forth until the key is let go.
    if (event.type != SDL_KEYDOWN || event.key.repeat)
        return false;
    const SDL_Keycode key = event.key.keysym.sym;
    return key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT));
}

// Catches the F11 events that IsFullscreenToggle turns down, its repeats and its release, so they
// are dropped rather than delivered.
bool IsToggleKey(const SDL_Event& event)
{
    return (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == SDLK_F11;
}

}  // namespace

SmoothLoopHooks SdlSmoothHooks(std::function<void()> afterSwap)
{
    SmoothLoopHooks hooks;
    // Held by shared_ptr because two of the hooks below write to the same log after this function
    // has returned.
    const auto steps = std::make_shared<StepLog>();
    hooks.pumpEvent = [steps] {
        SDL_Event event;
        if (!SDL_PollEvent(&event))
            return false;
        HandleGameWindowEvent(event);
        // Comes after HandleGameWindowEvent, so the log gets the flag as this event left it.
        steps->Away(PortClockMicroseconds(), GameWindow.away);
        if (IsFullscreenToggle(event))
            ToggleGameWindowFullscreen();
        else if (!IsToggleKey(event))
            DeliverSdlEvent(event);
        return true;
    };
    hooks.quitRequested = [] { return Shell.QuitRequested; };
    hooks.frame = [steps] {
        RunFrame();
        // Both values are read once the frame has run, not before it.
        steps->Step(PortClockMicroseconds(), PlayStepLast(), Flow.FrameStep);
    };
    hooks.afterStep = ReleaseKeysSeenByFrame;
    hooks.drawBetween = DrawBetweenSteps;
    hooks.playing = PlayStepLast;
    hooks.restartFrameClock = RestartFrameClock;
    hooks.windowAway = [] { return GameWindow.away; };
    hooks.submitPicture = SubmitPicture;
    // An empty afterSwap is allowed; calling an empty std::function would throw.
    hooks.swapBuffers = [afterSwap] {
        SwapGameWindow();
        if (afterSwap)
            afterSwap();
    };
    hooks.clockMicroseconds = PortClockMicroseconds;
    hooks.waitMicroseconds = SdlWait;
    // Reads GameWindow at each call, so it follows the window's current state instead of what held
    // when the hooks were built.
    hooks.pictureGapUs = [] { return PictureGapUs(GameWindow.vsync, GameWindow.refreshRate); };
    SetSmoothPlay(Display.smooth);
    if (!Display.smooth)
        KeepOnePicturePerStep(hooks);
    return hooks;
}
