// snake_rules_test.cpp: the rules of a game, run on their own without any drawing.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "app/platform.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "game/snake_rules.h"

namespace {

// The fixture works on the shared globals Play, Flow and Shell, so nothing resets between two
// scenarios inside one test unless the test calls SetUp again, as the table-driven tests do for
// each case.
class SnakeRules : public ::testing::Test {
protected:
    // The three placements draw from the generator the reset has just seeded, so they use up six
    // draws. Every exact apple position expected below depends on that count.
    void SetUp() override
    {
        ResetAllState();
        // With a step of 1, one frame moves the head 2 units, turns a steered snake 2 degrees and
        // adds 1 to the score, so expected values can be worked out from the frame count.
        Flow.FrameStep = 1.0f;
        for (int i = 0; i < 3; ++i)  // as loading does
            PlaceApple(i);
        StartNewGame();
    }

    // Clears the whole table before setting the listed keys, so each call replaces the keys held
    // before it, and an empty list releases everything.
    static void Hold(std::initializer_list<int> keys)
    {
        Shell.KeyTable.fill(0);
        for (int key : keys)
            Shell.KeyTable[static_cast<std::size_t>(key)] = 1;
    }

    // One play frame as the frame driver runs it: the Escape latch is released first
    // while Escape is up.
    static void Frame()
    {
        // The latch is cleared before the rules run, so an Escape that stays down across frames
        // keeps its latch and cannot end the game.
        if (!IsKeyDown(KeyEscape))
            Flow.EscapeLatch = false;
        // This runs whether or not the game has ended; the long trail tests rely on that to go on
        // far past the first ending.
        RunPlayRules();
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    static bool Playing() { return Flow.Screen == Screen::Playing; }

    // Puts the apples far outside the arena, where the mouth never comes in these tests, so no
    // apple can change length, score or the random sequence by surprise.
    static void MoveApplesAway()
    {
        for (Apple& apple : Play.Apples)
            apple.position = Vector3(-1000.0f, 0.0f, -1000.0f);
    }
};

TEST_F(SnakeRules, GeneratorIsTheClassicSequenceSeededWithOne)
{
    // Loading's three apples use the first six draws.
    EXPECT_FLOAT_EQ(Play.Apples[0].position.x, -259.0f);
    // The expected places agree with the draws checked below: 41 mod 600 less 300 gives x = -259,
    // and 18467 mod 570 less 150 gives z = 77.
    EXPECT_FLOAT_EQ(Play.Apples[0].position.z, 77.0f);
    EXPECT_FLOAT_EQ(Play.Apples[1].position.x, 34.0f);
    EXPECT_FLOAT_EQ(Play.Apples[1].position.z, 130.0f);
    EXPECT_FLOAT_EQ(Play.Apples[2].position.x, 269.0f);
    EXPECT_FLOAT_EQ(Play.Apples[2].position.z, 184.0f);

    // Six draws are already spent, so the state must go back to 1 before the sequence can be
    // compared from its start.
    Play.RandomState = 1;
    for (int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358})
        EXPECT_EQ(GameRandom(), expected);
}

TEST_F(SnakeRules, ApplesStayWithinTheirRangeOnWholeUnits)
{
    for (int n = 0; n < 5000; ++n) {
        // Cycling through the three slots also checks that a slot can be placed again and again; x
        // has 600 possible whole values and z has 570.
        PlaceApple(n % 3);
        const Vector3& p = Play.Apples[static_cast<std::size_t>(n % 3)].position;
        ASSERT_GE(p.x, -300.0f);
        ASSERT_LE(p.x, 299.0f);
        ASSERT_GE(p.z, -150.0f);
        ASSERT_LE(p.z, 419.0f);
        ASSERT_EQ(p.x, std::floor(p.x));
        ASSERT_EQ(p.z, std::floor(p.z));
        ASSERT_EQ(p.y, 0.0f);
    }
}

TEST_F(SnakeRules, FirstGameWithoutKeysLeavesTheArenaInFrame211)
{
    Frame();
    // The sine of 180 degrees is not exactly zero in floating point, so x needs a tolerance, while
    // z comes out exact.
    EXPECT_NEAR(Play.HeadPosition.x, 0.0f, 1e-6);
    EXPECT_EQ(Play.HeadPosition.z, 2.0f);
    EXPECT_NEAR(Play.MouthPoint.x, 0.0f, 1e-6);
    EXPECT_EQ(Play.MouthPoint.z, 62.0f);

    int frame = 1;
    // The limit of 1000 keeps the test from hanging if the game never ends.
    while (Playing() && frame < 1000) {
        Frame();
        ++frame;
        // After 210 frames the head is at 2 * 210 = 420, exactly on the edge, which still counts
        // as inside; the next step to 422 ends the game.
        if (frame == 210) {
            EXPECT_TRUE(Playing());
            EXPECT_EQ(Play.HeadPosition.z, 420.0f);
        }
    }
    EXPECT_EQ(frame, 211);
    EXPECT_EQ(Play.HeadPosition.z, 422.0f);
    EXPECT_EQ(Play.Score, 211);
    // Growth comes at frames 51, 102, 153 and 204, so 10 segments have become 14.
    EXPECT_EQ(Play.SnakeLength, 14);
    EXPECT_EQ(Play.TrailIndex, 211);
}

TEST_F(SnakeRules, GrowsOneSegmentEvery51PlayFrames)
{
    const struct {
        int frame;
        int length;
    } cases[] = {{1, 10}, {50, 10}, {51, 11}, {52, 11}, {101, 11}, {102, 12}, {153, 13}};
    int done = 0;
    for (const auto& c : cases) {
        // The frame numbers in the table must rise, because only the difference from the previous
        // case is run on the same game.
        Frames(c.frame - done);
        done = c.frame;
        EXPECT_EQ(Play.SnakeLength, c.length) << "frame " << c.frame;
    }
}

TEST_F(SnakeRules, SteeringTurnsAndBlendsThePose)
{
    // Each steered frame turns the heading by 2 degrees and raises the blend by 0.02, both times
    // the frame step. Three half-speed frames to the left thus give 183 and 0.03. The heading is
    // not wrapped at 360: one step of 100 gives 180 + 200 = 380, while the blend stops at 1.
    const struct {
        const char* name;
        std::initializer_list<int> keys;
        float frameStep;
        int frames;
        float heading;
        int pose;
        float blend;
    } cases[] = {
        {"no key", {}, 1.0f, 1, 180.0f, RightPose, 0.0f},
        {"left from rest", {KeyLeft}, 1.0f, 1, 182.0f, LeftPose, 0.02f},
        {"right from rest", {KeyRight}, 1.0f, 1, 178.0f, RightPose, 0.02f},
        {"left and right steer left", {KeyLeft, KeyRight}, 1.0f, 1, 182.0f, LeftPose, 0.02f},
        {"half-speed frames", {KeyLeft}, 0.5f, 3, 183.0f, LeftPose, 0.03f},
        {"a huge frame clamps the blend", {KeyLeft}, 100.0f, 1, 380.0f, LeftPose, 1.0f},
        {"no time, no turn, no switch", {KeyLeft}, 0.0f, 5, 180.0f, RightPose, 0.0f},
        {"held long, the blend stops at 1", {KeyRight}, 1.0f, 80, 20.0f, RightPose, 1.0f},
    };
    for (const auto& c : cases) {
        SetUp();
        // Must follow SetUp, which puts the step back to 1.
        Flow.FrameStep = c.frameStep;
        Shell.KeyTable.fill(0);
        for (int key : c.keys)
            Shell.KeyTable[static_cast<std::size_t>(key)] = 1;
        Frames(c.frames);
        EXPECT_FLOAT_EQ(Play.Heading, c.heading) << c.name;
        EXPECT_EQ(Play.HeadRotation.y, Play.Heading) << c.name;
        EXPECT_EQ(Play.TurnPose, c.pose) << c.name;
        EXPECT_NEAR(Play.TurnBlend, c.blend, 1e-6) << c.name;
    }
}

TEST_F(SnakeRules, ReversingFadesTheOldPoseOutBeforeTheNewOneFadesIn)
{
    Hold({KeyLeft});
    Frames(6);
    EXPECT_EQ(Play.TurnPose, LeftPose);
    EXPECT_NEAR(Play.TurnBlend, 0.12f, 1e-6);

    Hold({KeyRight});
    // The old pose fades by 0.05 a frame: 0.12, 0.07, 0.02. The third step would go below zero, so
    // the pose switches there and the new one gets its first 0.02 in the same frame.
    const struct {
        int pose;
        float blend;
    } sequence[] = {{LeftPose, 0.07f}, {LeftPose, 0.02f}, {RightPose, 0.02f}, {RightPose, 0.04f}};
    for (const auto& s : sequence) {
        Frame();
        EXPECT_EQ(Play.TurnPose, s.pose);
        EXPECT_NEAR(Play.TurnBlend, s.blend, 1e-6);
    }

    Hold({});  // released: the pose stays and its blend fades
    Frame();
    EXPECT_EQ(Play.TurnPose, RightPose);
    // Fading from 0.04 by 0.05 stops at exactly zero, so no tolerance is needed.
    EXPECT_EQ(Play.TurnBlend, 0.0f);
}

TEST_F(SnakeRules, TheBlendSwingsTheMouthTowardTheTurn)
{
    MoveApplesAway();
    for (int key : {KeyLeft, KeyRight}) {
        SetUp();
        MoveApplesAway();
        Hold({key});
        Frames(40);
        const double dx = Play.MouthPoint.x - Play.HeadPosition.x;
        const double dz = Play.MouthPoint.z - Play.HeadPosition.z;
        EXPECT_NEAR(std::hypot(dx, dz), 60.0, 1e-3);
        // The head travels along (-sin a, -cos a): recover a from the mouth's offset.
        const double angle = std::atan2(-dx, -dz) * 180.0 / 3.14159265358979;
        // The blend goes into the sine as radians and the result is in degrees: 40 frames give a
        // blend of 0.8 and a swing of about 28.7 degrees.
        const double swing = 40.0 * std::sin(Play.TurnBlend);
        const double expected = key == KeyLeft ? Play.Heading + swing : Play.Heading - swing;
        // The recovered angle lies between -180 and 180 while the heading may lie outside that, so
        // the two are compared modulo a full turn.
        EXPECT_NEAR(std::remainder(angle - expected, 360.0), 0.0, 1e-3) << key;
        EXPECT_GT(swing, 20.0);
    }
}

TEST_F(SnakeRules, BodyContactCountsOnlyOnceTheCounterIsAbove30)
{
    MoveApplesAway();
    Frames(60);  // straight along +z; grown once at frame 51
    // The counter started again at frame 51, so nine frames have been counted since.
    ASSERT_EQ(Play.GrowthCounter, 9.0f);
    Play.Heading = 0.0f;  // turn back onto the body

    const auto nearestBody = [] {
        double nearest = 1e9;
        for (int i = 1; i < Play.SnakeLength; ++i) {
            // Body segments sit ten trail samples apart, which is 20 units on a straight path, so
            // a mouth lying over the body is at most 10 from some segment.
            const Vector3 p = TrailPoint(Play.TrailIndex - 10 * i);
            nearest = std::min(nearest, static_cast<double>(std::hypot(Play.MouthPoint.x - p.x, Play.MouthPoint.z - p.z)));
        }
        return nearest;
    };
    // The mouth touches the body in every one of these frames, up to and including counter 30, and
    // the game must survive them all; the single frame after the loop brings 31.
    while (Play.GrowthCounter < 30.0f) {
        Frame();
        ASSERT_LE(nearestBody(), 20.0) << "the fixture must keep the mouth on the body";
        ASSERT_TRUE(Playing()) << "counter " << Play.GrowthCounter;
    }
    Frame();
    EXPECT_EQ(Play.GrowthCounter, 31.0f);
    EXPECT_LE(nearestBody(), 20.0);
    EXPECT_FALSE(Playing());
}

TEST_F(SnakeRules, ContactAtExactlyTheRadiusCounts)
{
    // Heading 180: the head moves 2 along +z and the mouth lies 60 beyond it.
    const struct {
        const char* name;
        std::function<void()> setUp;
        bool ends;
        int length;
        // A frame scores 1 and an apple 1000 plus five segments, so two apples at once give 2001
        // and length 20. The apple still counts in the frame that ends the game.
        int score;
    } cases[] = {
        {"obstacle at 15", [] { Play.HeadPosition = Vector3(65.0f, 0.0f, 18.0f); }, true, 10, 1},
        {"obstacle at 16", [] { Play.HeadPosition = Vector3(65.0f, 0.0f, 17.0f); }, false, 10, 1},
        {"apple at 15", [] { Play.Apples[0].position = Vector3(0.0f, 0.0f, 77.0f); }, false, 15, 1001},
        {"apple at 16", [] { Play.Apples[0].position = Vector3(0.0f, 0.0f, 78.0f); }, false, 10, 1},
        {"two apples in one frame",
         [] {
             Play.Apples[0].position = Vector3(0.0f, 0.0f, 62.0f);
             Play.Apples[1].position = Vector3(10.0f, 0.0f, 70.0f);
         },
         false, 20, 2001},
        {"apple eaten while leaving the arena",
         [] {
             Play.HeadPosition = Vector3(0.0f, 0.0f, 419.0f);
             Play.Apples[2].position = Vector3(0.0f, 0.0f, 481.0f);
         },
         true, 15, 1001},
        // Each edge: the head on the line stays in, half a unit past it is out.
        {"out across x < -370", [] { Play.HeadPosition = Vector3(-370.5f, 0.0f, 0.0f); }, true, 10, 1},
        {"on the line x = -370", [] { Play.HeadPosition = Vector3(-370.0f, 0.0f, 0.0f); }, false, 10, 1},
        {"out across x > 300", [] { Play.HeadPosition = Vector3(300.5f, 0.0f, 0.0f); }, true, 10, 1},
        {"on the line x = 300", [] { Play.HeadPosition = Vector3(300.0f, 0.0f, 0.0f); }, false, 10, 1},
        {"out across z < -150", [] { Play.HeadPosition = Vector3(0.0f, 0.0f, -152.5f); }, true, 10, 1},
        {"on the line z = -150", [] { Play.HeadPosition = Vector3(0.0f, 0.0f, -152.0f); }, false, 10, 1},
        {"out across z > 420", [] { Play.HeadPosition = Vector3(0.0f, 0.0f, 418.5f); }, true, 10, 1},
        {"on the line z = 420", [] { Play.HeadPosition = Vector3(0.0f, 0.0f, 418.0f); }, false, 10, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        MoveApplesAway();
        // Runs last, because SetUp and MoveApplesAway would overwrite the positions it sets.
        c.setUp();
        Frame();
        EXPECT_EQ(!Playing(), c.ends) << c.name;
        EXPECT_EQ(Play.SnakeLength, c.length) << c.name;
        EXPECT_EQ(Play.Score, c.score) << c.name;
    }
}

// Each of the six obstacles, not only the first: the mouth 15 from it ends the game, 16
// from it does not. Heading 180: the mouth ends the frame 62 beyond where the head began.
TEST_F(SnakeRules, EveryObstacleEndsTheGameAtItsRadius)
{
    const float points[6][2] = {{65, 95}, {-60, -30}, {-230, 32}, {230, 100}, {100, 390}, {-125, 285}};
    for (const auto& point : points) {
        for (const auto& [gap, ends] : {std::pair{15.0f, true}, std::pair{16.0f, false}}) {
            SetUp();
            MoveApplesAway();
            // For the obstacle at z = 95 and a gap of 15 the head starts at 18, moves to 20 and
            // puts the mouth at 80. The lowest start of all is -108, still inside the arena, so
            // only the obstacle can end the game.
            Play.HeadPosition = Vector3(point[0], 0.0f, point[1] - 62.0f - gap);
            Frame();
            EXPECT_EQ(!Playing(), ends) << point[0] << "," << point[1] << " at " << gap;
        }
    }
}

TEST_F(SnakeRules, EatenApplesMoveToTheNextRandomPlaces)
{
    MoveApplesAway();
    Play.Apples[0].position = Vector3(0.0f, 0.0f, 62.0f);
    Play.Apples[1].position = Vector3(0.0f, 0.0f, 70.0f);
    Frame();
    // SetUp used six draws, so apple 0 takes the seventh and eighth: 11478 mod 600 less 300 is
    // -222, and 29358 mod 570 less 150 is 138. Apple 1 takes the next pair.
    EXPECT_EQ(Play.Apples[0].position.x, -222.0f);
    EXPECT_EQ(Play.Apples[0].position.z, 138.0f);
    EXPECT_EQ(Play.Apples[1].position.x, 262.0f);
    EXPECT_EQ(Play.Apples[1].position.z, 374.0f);
}

TEST_F(SnakeRules, BodyContactAtExactly20Counts)
{
    // After 150 straight frames the oldest tested body sample is number 41, at z = 84;
    // the head is then put back so that the mouth ends 20 or 21 short of it.
    for (const auto& [startZ, ends] : {std::pair{2.0f, true}, std::pair{1.0f, false}}) {
        SetUp();
        MoveApplesAway();
        Frames(150);
        ASSERT_TRUE(Playing());
        // Below this count body contact is ignored and the test would prove nothing; 150 frames
        // leave the counter at 48.
        ASSERT_GT(Play.GrowthCounter, 30.0f);
        Play.HeadPosition.z = startZ;
        Frame();
        // Sample k holds the head after frame k + 1, so number 41 is at 2 * 42 = 84. The mouth at
        // 64 is 20 away and counts; at 63 it is 21 away and does not.
        EXPECT_EQ(TrailPoint(41).z, 84.0f);
        EXPECT_EQ(Play.MouthPoint.z, startZ + 62.0f);
        EXPECT_EQ(!Playing(), ends) << startZ;
    }
}

TEST_F(SnakeRules, EscapeActsOnlyWithTheLatchClear)
{
    Flow.EscapeLatch = true;  // Escape held since the screen before
    Hold({KeyEscape});
    Frames(5);
    EXPECT_TRUE(Playing());

    Hold({});
    // One frame with Escape up is enough to clear the latch, so the next press counts.
    Frame();
    EXPECT_FALSE(Flow.EscapeLatch);
    Hold({KeyEscape});
    const int score = Play.Score;
    Frame();
    EXPECT_FALSE(Playing());
    // Ending the game by Escape sets the latch again, so the same key press cannot act on the next
    // screen as well.
    EXPECT_TRUE(Flow.EscapeLatch);
    EXPECT_EQ(Play.Score, score + 1);  // the frame goes on
}

TEST_F(SnakeRules, SecondGameKeepsTheHeadingAndTheGrowthRhythm)
{
    MoveApplesAway();
    Hold({KeyLeft});
    Frames(45);  // heading 270: along +x
    Hold({});
    while (Playing())
        Frame();
    ASSERT_GT(Play.HeadPosition.x, 300.0f);
    // Saved before the restart, because StartNewGame must leave these three values alone while it
    // resets score, length, trail and position.
    const float heading = Play.Heading;
    const float counter = Play.GrowthCounter;
    const int pose = Play.TurnPose;
    EXPECT_FLOAT_EQ(heading, 270.0f);

    StartNewGame();
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Play.Score, 0);
    EXPECT_EQ(Play.SnakeLength, 10);
    EXPECT_EQ(Play.TrailIndex, 0);
    EXPECT_EQ(Play.HeadPosition.x, 0.0f);
    EXPECT_EQ(Play.HeadPosition.z, 0.0f);
    EXPECT_EQ(Play.Heading, heading);
    EXPECT_EQ(Play.GrowthCounter, counter);
    EXPECT_EQ(Play.TurnPose, pose);

    // The samples of the first game are gone: the body gathers at the origin.
    EXPECT_EQ(TrailPoint(0).x, 0.0f);
    EXPECT_EQ(TrailPoint(0).z, 0.0f);

    Frame();
    EXPECT_NEAR(Play.HeadPosition.x, 2.0f, 1e-5);  // toward the same wall
    const int untilGrowth = 51 - static_cast<int>(counter);
    // One frame has already run, and one is left for the growth itself. With a counter of 13,
    // untilGrowth is 38: the first frame makes 14, these 36 make 50, and the last makes 51.
    Frames(untilGrowth - 2);
    EXPECT_EQ(Play.SnakeLength, 10);
    Frame();
    EXPECT_EQ(Play.SnakeLength, 11);
}

// The test keeps its own complete history of the head and compares every sample the
// segments can reach with it.
void ExpectTrailMatches(const std::vector<Vector3>& history)
{
    for (std::int64_t i = 1; i <= Play.SnakeLength; ++i) {
        const std::int64_t k = Play.TrailIndex - 10 * i;
        const Vector3 sample = TrailPoint(k);
        // An index below zero lies before the start of the game and must read as the origin;
        // otherwise history[k] is the head after frame k + 1, the same numbering as the trail.
        const Vector3 expected = k < 0 ? Vector3(0.0f, 0.0f, 0.0f) : history[static_cast<std::size_t>(k)];
        ASSERT_EQ(sample.x, expected.x) << "segment " << i;
        ASSERT_EQ(sample.z, expected.z) << "segment " << i;
        if (k >= 0) {
            ASSERT_EQ(TrailRotation(k).y, 180.0f);
        }
    }
}

TEST_F(SnakeRules, TrailKeepsEveryReachableSampleWhileTheSnakeGrowsFast)
{
    std::vector<Vector3> history;
    const auto run = [&](int frames, bool feed) {
        for (int f = 0; f < frames; ++f) {
            // Three apples where the mouth arrives next: the fastest growth there is.
            const Vector3 next(Play.MouthPoint.x, 0.0f, Play.MouthPoint.z + 2.0f);
            // Set again before every frame, because eaten apples jump to random places. Three
            // apples add 15 segments a frame.
            for (Apple& apple : Play.Apples)
                apple.position = feed ? next : Vector3(-1000.0f, 0.0f, -1000.0f);
            Frame();
            history.push_back(Play.HeadPosition);
        }
    };
    Play.TrailWindow = 4096;  // a small ring, to reach its limits quickly
    // Run apart from the lambda, which aims the apples from the current mouth point.
    Frame();  // the first mouth point
    history.push_back(Play.HeadPosition);
    run(3000, false);  // the ring wraps at its first size
    ASSERT_EQ(Play.TrailPoints.size(), 4096u);
    ExpectTrailMatches(history);
    run(20, true);  // the tail reaches back to samples it had left behind
    ASSERT_GE(Play.SnakeLength, 10 + 20 * 15);
    // The fed snake has 369 segments and needs 3690 samples, so the first ring must still be
    // enough.
    ASSERT_LT(Play.SnakeLength * 10, 4096);
    ExpectTrailMatches(history);
    run(3000, false);  // slow growth beyond the window grows the ring
    // After 6021 frames the length is 428, which needs 4280 samples, more than 4096, so the ring
    // has doubled.
    EXPECT_EQ(Play.TrailPoints.size(), 8192u);
    ExpectTrailMatches(history);
    run(9000, false);
    ExpectTrailMatches(history);
}

TEST_F(SnakeRules, RulesRunThreeMillionFramesInBoundedMemory)
{
    MoveApplesAway();
    Hold({KeyLeft});  // circles inside the arena; the ending is ignored by the rules
    constexpr std::int64_t kFrames = 3'000'000;
    std::vector<Vector3> recent(16, Vector3(0.0f, 0.0f, 0.0f));

    // Lets the ring be allocated before size, address and heap use are recorded; the vector above
    // is also created first, so neither counts as growth.
    Frames(1000);
    const std::size_t ringSize = Play.TrailPoints.size();
    const TrailVector* ringData = Play.TrailPoints.data();
    const std::size_t heapInUse = mallinfo2().uordblks;

    for (std::int64_t f = 1000; f < kFrames; ++f) {
        // Without this the snake would gain a segment every 51 frames, and its longer reach would
        // enlarge the ring for a valid reason.
        Play.SnakeLength = 10;  // hold the length so only time passes
        Frame();
        recent[static_cast<std::size_t>(f % 16)] = Play.HeadPosition;
    }
    EXPECT_EQ(Play.TrailIndex, kFrames);
    EXPECT_EQ(Play.Score, kFrames);
    EXPECT_EQ(Play.TrailPoints.size(), ringSize);
    EXPECT_EQ(Play.TrailPoints.data(), ringData);
    // uordblks is glibc's count of allocated bytes, so even a small allocation kept from the loop
    // would show here.
    EXPECT_EQ(mallinfo2().uordblks, heapInUse);
    const Vector3 tenBack = TrailPoint(kFrames - 10);
    // Pass f stores the head as sample f, and 16 slots are enough to keep the last ten, so the
    // slot for kFrames - 10 has not been overwritten.
    EXPECT_EQ(tenBack.x, recent[static_cast<std::size_t>((kFrames - 10) % 16)].x);
    EXPECT_EQ(tenBack.z, recent[static_cast<std::size_t>((kFrames - 10) % 16)].z);
}

}  // namespace
