// smooth_loop.cpp: rule steps on a timetable, pictures in between, a pause while away.
#include "app/smooth_loop.h"

#include "app/platform.h"
#include "app/shell_core.h"
#include "app/smooth_pacing.h"

namespace {

// How often an away window looks for its return: idle, but quick to come back.
constexpr std::uint64_t kAwayPollUs = 20000;

}  // namespace

int RunSmoothLoop(const SmoothLoopHooks& hooks)
{
    SmoothPacing pacing;
    bool paused = false;
    std::uint64_t pictureCostUs = 0;
    while (Shell.LoopRunning) {
        if (hooks.pumpEvent()) {
            if (hooks.quitRequested())
                return Shell.ExitCode;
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
                break;  // a step that quit (a window that could not open) keeps its code
            }
        }
        if (hooks.playing()) {
            // A step comes before any picture: a picture is drawn right after a step, or
            // when it will be done before the next step is due. On a slow or busy machine
            // this falls back to one picture per step instead of making the steps late.
            const std::uint64_t sinceStep = now - pacing.stepUs;
            const std::uint64_t untilStep = sinceStep >= periodUs ? 0 : periodUs - sinceStep;
            if (stepped || (PictureDue(pacing, now, hooks.pictureGapUs()) && pictureCostUs < untilStep)) {
                hooks.drawBetween(StepFraction(pacing, now, periodUs));
                hooks.swapBuffers();
                NotePicture(pacing, now);
                // What a picture costs, the latest weighing most: it changes with the load.
                const std::uint64_t cost = hooks.clockMicroseconds() - now;
                pictureCostUs = pictureCostUs == 0 ? cost : (pictureCostUs * 3 + cost) / 4;
                continue;
            }
        } else if (stepped) {
            hooks.swapBuffers();  // a menu's picture, drawn by its step
            continue;
        }
        if (!stepped) {
            std::uint64_t wait = WaitForNext(pacing, now, periodUs, hooks.playing(), hooks.pictureGapUs());
            if (hooks.playing()) {
                const std::uint64_t sinceStep = now - pacing.stepUs;
                const std::uint64_t untilStep = sinceStep >= periodUs ? 0 : periodUs - sinceStep;
                if (pictureCostUs >= untilStep || wait == 0)
                    wait = untilStep;  // no picture fits before the step: wait for it
            }
            if (wait > 0)
                hooks.waitMicroseconds(wait);
        }
    }
    return hooks.quitRequested() ? Shell.ExitCode : 0;
}

void KeepOnePicturePerStep(SmoothLoopHooks& hooks)
{
    // The step has drawn its picture: the loop's picture after it only swaps it in, and
    // no picture is ever due between steps.
    hooks.drawBetween = [](float) { return false; };
    hooks.pictureGapUs = [] { return ~std::uint64_t{0}; };
}
