// display_test.cpp: the letterbox, the window's default size and the smooth loop's
// timetable.
#include <gtest/gtest.h>

#include <vector>

#include "app/display_geometry.h"
#include "app/smooth_pacing.h"

namespace {

TEST(Letterbox, FourByThreeCentredWithBars)
{
    struct Case {
        int width, height;
        PixelRect picture;
    };
    const Case cases[] = {
        {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
        {640, 480, {0, 0, 640, 480}},        // the game's own size: no bars
        {1280, 960, {0, 0, 1280, 960}},
        {1280, 1024, {0, 32, 1280, 960}},  // taller than 4:3: bars above and below
        {2560, 1080, {560, 0, 1440, 1080}},
        {1366, 768, {171, 0, 1024, 768}},
        {1001, 750, {0, 0, 1000, 750}},  // one pixel too wide: the rounding keeps 4:3
        {1, 1, {0, 0, 1, 1}},
        {0, 0, {0, 0, 0, 0}},
        {800, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PixelRect r = LetterboxRect(c.width, c.height);
        EXPECT_EQ(r.x, c.picture.x) << c.width << "x" << c.height;
        EXPECT_EQ(r.y, c.picture.y) << c.width << "x" << c.height;
        EXPECT_EQ(r.width, c.picture.width) << c.width << "x" << c.height;
        EXPECT_EQ(r.height, c.picture.height) << c.width << "x" << c.height;
    }
}

TEST(WindowScale, TwiceWhereItFitsElseTheLargestMultipleAtLeastOnce)
{
    struct Case {
        int width, height, scale;
    };
    const Case cases[] = {
        {1920, 1080, 2}, {1920, 1040, 2},  // a 1080-line desktop, with or without a panel
        {3840, 2160, 2},                   // room for more, but twice is the default
        {1280, 960, 2},  {1366, 768, 1}, {1280, 959, 1}, {640, 480, 1},
        {320, 200, 1},  // smaller than the game: still the game's size
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowScaleFor(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

constexpr std::uint64_t kPeriod = 30000;  // a play step, in microseconds

TEST(SmoothPacing, StepsKeepTheirPaceWhateverThePicturesDo)
{
    // Pictures every 7 ms (a 144 Hz display) for three seconds: the steps still come every
    // 30 ms on the dot, neither late by a picture's share nor early.
    SmoothPacing pacing;
    std::vector<std::uint64_t> steps;
    for (std::uint64_t now = 1000000; now < 4000000; now += 7000) {
        if (TakeStep(pacing, now, kPeriod))
            steps.push_back(pacing.stepUs);
    }
    ASSERT_EQ(steps.size(), 100u);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i] - steps[i - 1], kPeriod) << "step " << i;
}

TEST(SmoothPacing, AStallStartsAfreshInsteadOfBursting)
{
    SmoothPacing pacing;
    ASSERT_TRUE(TakeStep(pacing, 0, kPeriod));
    ASSERT_TRUE(TakeStep(pacing, 31000, kPeriod));  // a little late: the timetable holds
    EXPECT_EQ(pacing.stepUs, 30000u);
    ASSERT_TRUE(TakeStep(pacing, 500000, kPeriod));  // half a second lost
    EXPECT_EQ(pacing.stepUs, 500000u);
    EXPECT_FALSE(TakeStep(pacing, 500001, kPeriod));  // no run of steps to catch up
    EXPECT_FALSE(TakeStep(pacing, 529999, kPeriod));
    EXPECT_TRUE(TakeStep(pacing, 530000, kPeriod));
}

TEST(SmoothPacing, FractionBetweenSteps)
{
    SmoothPacing pacing;
    EXPECT_EQ(StepFraction(pacing, 5, kPeriod), 0.0f);  // nothing stepped yet
    TakeStep(pacing, 100000, kPeriod);
    struct Case {
        std::uint64_t now;
        float fraction;
    };
    for (const Case& c : {Case{100000, 0.0f}, Case{107500, 0.25f}, Case{115000, 0.5f}, Case{130000, 1.0f},
                          Case{190000, 1.0f}}) {
        EXPECT_FLOAT_EQ(StepFraction(pacing, c.now, kPeriod), c.fraction) << c.now;
    }
}

TEST(SmoothPacing, PicturesCappedAndTheWaitIsForWhicheverComesFirst)
{
    constexpr std::uint64_t gap = 1000000 / kMaxPicturesPerSecond;  // 8333 us
    SmoothPacing pacing;
    EXPECT_EQ(WaitForNext(pacing, 0, kPeriod, true, gap), 0u);  // the first step at once
    TakeStep(pacing, 0, kPeriod);
    EXPECT_TRUE(PictureDue(pacing, 0, gap));
    NotePicture(pacing, 0);
    EXPECT_FALSE(PictureDue(pacing, gap - 1, gap));
    EXPECT_TRUE(PictureDue(pacing, gap, gap));
    EXPECT_EQ(WaitForNext(pacing, 1000, kPeriod, true, gap), gap - 1000);  // the picture first
    EXPECT_EQ(WaitForNext(pacing, 1000, kPeriod, false, gap), kPeriod - 1000);  // menus: the step
    NotePicture(pacing, 29000);
    EXPECT_EQ(WaitForNext(pacing, 29000, kPeriod, true, gap), 1000u);  // the step first
    EXPECT_EQ(WaitForNext(pacing, 45000, kPeriod, true, gap), 0u);      // both overdue
}

TEST(SmoothPacing, RestartAfterAPauseWaitsOnePeriod)
{
    SmoothPacing pacing;
    TakeStep(pacing, 0, kPeriod);
    RestartSteps(pacing, 9000000);
    EXPECT_FALSE(TakeStep(pacing, 9000000, kPeriod));
    EXPECT_FALSE(TakeStep(pacing, 9029999, kPeriod));
    EXPECT_TRUE(TakeStep(pacing, 9030000, kPeriod));
}

}  // namespace
