// smooth_loop.cpp: rule steps on a timetable, pictures in between, a pause while away.
#include "app/smooth_loop.h"

#include "app/frame_input.h"
#include "app/platform.h"
#include "app/screenshot.h"
#include "app/shell_core.h"
#include "app/smooth_pacing.h"

namespace {

// How often an away window looks for its return: idle, but quick to come back.
constexpr std::uint64_t kAwayPollUs = 20000;

// What the parts of a picture cost, the latest weighing most: they change with the load.
struct PictureCosts {
    std::uint64_t drawUs = 0;    // from its start until the driver has it
    std::uint64_t finishUs = 0;  // from then until it is swapped in

    static void Weigh(std::uint64_t& average, std::uint64_t latest)
    {
        average = average == 0 ? latest : (average * 3 + latest) / 4;
    }
};

}  // namespace

int RunSmoothLoop(const SmoothLoopHooks& hooks)
{
    SmoothPacing pacing;
    PictureCosts costs;
    bool paused = false;
    // One rule step; false when it ended the loop (after the one last swap, with no
    // screenshot: the game may have closed its window).
    const auto step = [&hooks] {
        RunInputFrame(hooks.frame);
        if (hooks.afterStep)
            hooks.afterStep();
        if (Shell.LoopRunning)
            return true;
        hooks.swapBuffers();
        return false;
    };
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
        if (stepped && !step())
            break;  // a step that quit (a window that could not open) keeps its code
        const std::uint64_t untilStep = UntilStep(pacing, now, periodUs);
        const bool fits = costs.drawUs < untilStep;  // the loop's part of a picture, before the step
        if (hooks.playing()) {
            // A step comes before any picture. A picture is drawn right after a step, or
            // when the part of it that keeps this loop busy is done before the next step
            // is due. The driver finishes a submitted picture on its own while a step
            // that falls due meanwhile runs on time, so pictures follow each other as fast
            // as the driver draws them, not one per step once they cost over half a
            // period. On a machine too slow for that this falls back to one picture per
            // step instead of making the steps late.
            if (stepped || (PictureDue(pacing, now, hooks.pictureGapUs()) && fits)) {
                const bool between = hooks.drawBetween(StepFraction(pacing, now, periodUs));
                SaveAskedScreenshot();  // F12's screenshot is of the picture about to be shown
                const bool handed = hooks.submitPicture && hooks.submitPicture();
                const std::uint64_t handedAt = hooks.clockMicroseconds();
                // The step waits for its time rather than for the swap: if the picture is
                // still being drawn then, the step's own drawing queues behind it.
                if (handed && between && UntilStep(pacing, handedAt, periodUs) < costs.finishUs) {
                    while (const std::uint64_t wait = UntilStep(pacing, hooks.clockMicroseconds(), periodUs))
                        hooks.waitMicroseconds(wait);
                    // Keys pressed while the picture was drawn count for this step, as
                    // they would at the top of the loop, not one step later.
                    while (hooks.pumpEvent()) {
                        if (hooks.quitRequested())
                            return Shell.ExitCode;
                    }
                    // A window that went away meanwhile takes no step: the pause starts
                    // at the top of the loop.
                    const bool away = hooks.playing() && hooks.windowAway();
                    if (!away && TakeStep(pacing, hooks.clockMicroseconds(), periodUs) && !step())
                        break;
                }
                hooks.swapBuffers();
                NotePicture(pacing, now);
                const std::uint64_t swappedAt = hooks.clockMicroseconds();
                // Unless the driver had the picture early, all of it kept the loop busy.
                PictureCosts::Weigh(costs.drawUs, (handed ? handedAt : swappedAt) - now);
                PictureCosts::Weigh(costs.finishUs, handed ? swappedAt - handedAt : 0);
                continue;
            }
        } else if (stepped) {
            SaveAskedScreenshot();
            hooks.swapBuffers();  // a menu's picture, drawn by its step
            continue;
        }
        if (!stepped) {
            std::uint64_t wait = WaitForNext(pacing, now, periodUs, hooks.playing(), hooks.pictureGapUs());
            if (hooks.playing() && (!fits || wait == 0))
                wait = untilStep;  // no picture fits before the step: wait for it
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
