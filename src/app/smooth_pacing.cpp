// smooth_pacing.cpp: when the smooth loop steps the rules and when it draws.
#include "app/smooth_pacing.h"

#include <algorithm>

bool TakeStep(SmoothPacing& pacing, std::uint64_t nowUs, std::uint64_t periodUs)
{
    // The first call steps at once and starts the timetable at that moment.
    if (!pacing.started) {
        pacing.started = true;
        pacing.stepUs = nowUs;
        return true;
    }
    const std::uint64_t since = nowUs - pacing.stepUs;
    if (since < periodUs)
        return false;
    // Less than two periods late, the timetable advances by exactly one period, so lateness does
    // not add up: with a period of 40000 and a step at 100000, a call at 145000 records 140000. At
    // 185000 it records 185000 and drops the missed step.
    pacing.stepUs = since >= 2 * periodUs ? nowUs : pacing.stepUs + periodUs;
    return true;
}

std::uint64_t UntilStep(const SmoothPacing& pacing, std::uint64_t nowUs, std::uint64_t periodUs)
{
    if (!pacing.started)
        return 0;
    const std::uint64_t since = nowUs - pacing.stepUs;
    return since >= periodUs ? 0 : periodUs - since;
}

float StepFraction(const SmoothPacing& pacing, std::uint64_t nowUs, std::uint64_t periodUs)
{
    // Also keeps the unsigned subtraction below from wrapping.
    if (!pacing.started || periodUs == 0 || nowUs <= pacing.stepUs)
        return 0.0f;
    const std::uint64_t since = nowUs - pacing.stepUs;
    if (since >= periodUs)
        return 1.0f;
    return static_cast<float>(static_cast<double>(since) / static_cast<double>(periodUs));
}

bool PictureDue(const SmoothPacing& pacing, std::uint64_t nowUs, std::uint64_t minGapUs)
{
    // With the largest possible gap, as KeepOnePicturePerStep sets, only the first picture is ever
    // due.
    return !pacing.presented || nowUs - pacing.presentUs >= minGapUs;
}

void NotePicture(SmoothPacing& pacing, std::uint64_t nowUs)
{
    pacing.presented = true;
    pacing.presentUs = nowUs;
}

std::uint64_t WaitForNext(const SmoothPacing& pacing, std::uint64_t nowUs, std::uint64_t periodUs, bool pictures,
                          std::uint64_t minGapUs)
{
    if (!pacing.started)
        return 0;
    std::uint64_t wait = UntilStep(pacing, nowUs, periodUs);
    if (pictures && pacing.presented) {
        const std::uint64_t sincePicture = nowUs - pacing.presentUs;
        // Whichever comes first: a step due in 30000 and a gap of 4000 with 1000 gone give 3000.
        wait = std::min(wait, sincePicture >= minGapUs ? 0 : minGapUs - sincePicture);
    } else if (pictures) {
        wait = 0;
    }
    return wait;
}

void RestartSteps(SmoothPacing& pacing, std::uint64_t nowUs)
{
    // Marked as started so that TakeStep waits a whole period from now instead of stepping at
    // once.
    pacing.started = true;
    pacing.stepUs = nowUs;
}

std::uint64_t PictureGapUs(bool vsync, int refreshRate)
{
    std::uint64_t perSecond = kMaxPicturesPerSecond;
    // A quarter above the refresh rate keeps the gap shorter than one refresh: 240 Hz allows at
    // least 300 pictures a second.
    if (vsync && refreshRate > 0)
        perSecond = std::max<std::uint64_t>(perSecond, static_cast<std::uint64_t>(refreshRate) * 5 / 4);
    return 1000000 / perSecond;
}
