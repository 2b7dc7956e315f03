// smooth_pacing.h: the smooth loop's timetable: rule steps a fixed period apart, and the
// pictures drawn between them no closer together than a cap allows.
#pragma once

#include <cstdint>

// Without vsync (or where the driver ignores it), pictures come at most this often.
constexpr std::uint64_t kMaxPicturesPerSecond = 120;

struct SmoothPacing {
    bool started = false;
    std::uint64_t stepUs = 0;  // when the last step was due
    bool presented = false;
    std::uint64_t presentUs = 0;  // when the last picture was presented
};

// Whether a rule step is due at `nowUs`; if so the timetable moves on by one period, so
// steps keep their pace even though pictures come at other times. A loop more than a
// period behind (the machine stalled) starts afresh from now instead of bursting.
bool TakeStep(SmoothPacing& pacing, std::uint64_t nowUs, std::uint64_t periodUs);

// How long from `nowUs` until the next step is due; 0 when it is due now.
std::uint64_t UntilStep(const SmoothPacing& pacing, std::uint64_t nowUs, std::uint64_t periodUs);

// How far `nowUs` lies between the last step and the next one: 0..1.
float StepFraction(const SmoothPacing& pacing, std::uint64_t nowUs, std::uint64_t periodUs);

// Whether a picture may be presented at `nowUs`, at most one per `minGapUs`.
bool PictureDue(const SmoothPacing& pacing, std::uint64_t nowUs, std::uint64_t minGapUs);
void NotePicture(SmoothPacing& pacing, std::uint64_t nowUs);

// How long to wait from `nowUs` until the next step or, when `pictures` is set, the next
// picture is due; 0 when one is due now.
std::uint64_t WaitForNext(const SmoothPacing& pacing, std::uint64_t nowUs, std::uint64_t periodUs, bool pictures,
                          std::uint64_t minGapUs);

// After a pause: the next step comes one period from now, not at once.
void RestartSteps(SmoothPacing& pacing, std::uint64_t nowUs);

// The least time between two pictures: the cap, or with vsync on a faster display 1.25x
// its refresh. The swap then waits for the display and keeps its pace, while the cap
// still stops a driver that takes the swap interval and ignores it.
std::uint64_t PictureGapUs(bool vsync, int refreshRate);
