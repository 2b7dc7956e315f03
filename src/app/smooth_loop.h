// smooth_loop.h: the loop of smooth play, for every backend: rule steps at their own pace,
// pictures in between as often as the display takes them, and a pause while the window
// is away during play.
#pragma once

#include <cstdint>
#include <functional>

struct SmoothLoopHooks {
    // Takes one pending system event, if any; false when nothing was waiting.
    std::function<bool()> pumpEvent;
    // Set by the events: the loop ends at once, with no further frame.
    std::function<bool()> quitRequested;
    std::function<void()> frame;               // one rule step (RunFrame)
    std::function<void()> afterStep;           // the shell's key rules after a step; may be empty
    std::function<bool(float)> drawBetween;    // the play picture between two steps
    std::function<bool()> playing;             // the last step was a play step
    std::function<void()> restartFrameClock;   // the game's clock, after a pause
    std::function<bool()> windowAway;          // lost the keyboard, or minimised
    // Hands a drawn picture to the driver, which goes on drawing it while the loop does
    // other work until swapBuffers; true when it did and the game may draw again before
    // the swap. May be empty: swapBuffers does it all.
    std::function<bool()> submitPicture;
    std::function<void()> swapBuffers;
    std::function<std::uint64_t()> clockMicroseconds;      // monotonic
    std::function<void(std::uint64_t)> waitMicroseconds;   // may return early
    std::function<std::uint64_t()> pictureGapUs;  // pictures no closer together than this
};

// Runs until Shell.LoopRunning is cleared (one more swap, then 0, or the exit code of a
// Quit delivered during the step) or a quit event (its exit code at once). Steps come
// Shell.FramePeriodMs apart on a fixed timetable. While the last step was a play step, a
// picture between the last two steps is drawn and swapped whenever one is due; a step
// that falls due after a picture was submitted and before its swap runs in between.
// Other screens are swapped once per step, as in classic play.
// During play, a window that is away stops the steps; when it is back, the game's clock
// restarts and the next step comes one period later.
int RunSmoothLoop(const SmoothLoopHooks& hooks);

// Smooth frames off: one picture per step, drawn by the step itself as in the classic
// display (the game's SetSmoothPlay(false)), while the modern window and the pause when
// it is away stay. Replaces the hooks that draw and time the pictures in between.
void KeepOnePicturePerStep(SmoothLoopHooks& hooks);
