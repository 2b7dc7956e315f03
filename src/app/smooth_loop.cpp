// smooth_loop.cpp: rule steps on a timetable, pictures in between, a pause while away.
#include "app/smooth_loop.h"

#include "app/platform.h"
#include "app/smooth_pacing.h"

namespace {

// How often an away window looks for its return: idle, but quick to come back.
constexpr std::uint64_t kAwayPollUs = 20000;

}  // namespace

int RunSmoothLoop(const SmoothLoopHooks& hooks)
{
    SmoothPacing pacing;
    bool paused = false;
    while (Shell.LoopRunning) {
        if (hooks.pumpEvent()) {
            if (hooks.quitRequested())
                return 0;
            continue;
        }
        const std::uint64_t now = hooks.clockMicroseconds();
        const bool playing = hooks.playing();
        if (playing && hooks.windowAway()) {
            paused = true;
            hooks.waitMicroseconds(kAwayPollUs);
            continue;
        }
        if (paused) {
            // The pause is not time the game lived through: no step makes up for it.
            paused = false;
            hooks.restartFrameClock();
            RestartSteps(pacing, now);
        }

        const std::uint64_t periodUs = std::uint64_t{Shell.FramePeriodMs} * 1000u;
        const bool stepped = TakeStep(pacing, now, periodUs);
        if (stepped) {
            hooks.frame();
            if (hooks.afterStep)
                hooks.afterStep();
            if (!Shell.LoopRunning) {
                hooks.swapBuffers();
                break;
            }
        }
        if (hooks.playing()) {
            if (PictureDue(pacing, now, hooks.pictureGapUs())) {
                hooks.drawBetween(StepFraction(pacing, now, periodUs));
                hooks.swapBuffers();
                NotePicture(pacing, now);
                continue;
            }
        } else if (stepped) {
            hooks.swapBuffers();  // a menu's picture, drawn by its step
            continue;
        }
        if (!stepped) {
            const std::uint64_t wait = WaitForNext(pacing, now, periodUs, hooks.playing(), hooks.pictureGapUs());
            if (wait > 0)
                hooks.waitMicroseconds(wait);
        }
    }
    return 0;
}
