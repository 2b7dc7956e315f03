// snake_rules.cpp: one game of snake: steering, motion along the trail, growth, apples,
// score and the ways a game ends. No drawing here, so the rules also run on their own.
#include "game/snake_rules.h"

#include <cmath>

#include "app/platform.h"
#include "game/flow.h"
#include "model/model.h"

// Advances one shared game state a frame at a time: keys turn the heading, the head moves, and its
// place goes into a ring of past samples that the body follows. A mouth point derived from the
// moved head then decides contact with body, obstacles and apples, while the bounds test the head
// itself. The steps hand results on through Play, so order matters: a sample becomes readable only
// once TrailIndex has advanced, and the mouth must be computed after the move. Ending a game asks
// for another screen but does not cut the current frame's remaining steps short.
PlayState Play;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesToRadians = kPi / 180.0;

constexpr float kForwardStep = 2.0f;
constexpr float kTurnRate = 2.0f;
constexpr float kBlendRise = 0.02f;
constexpr float kBlendFall = 0.05f;
constexpr double kMouthReach = 60.0;
constexpr double kMouthSwing = 40.0;
constexpr float kGrowthFrames = 50.0f;      // grow when the counter exceeds this
constexpr float kBodyArmedAfter = 30.0f;    // body contact counts above this
constexpr float kBodyRadius = 20.0f;
constexpr float kObstacleRadius = 15.0f;
constexpr float kAppleRadius = 15.0f;
constexpr std::int32_t kApplesInPlay = 3;
constexpr std::int32_t kAppleGrowth = 5;
constexpr std::int32_t kAppleScore = 1000;
constexpr std::int32_t kStartLength = 10;

// The most a snake grows in one frame: one automatic segment and three apples.
constexpr std::int64_t kMaxGrowthPerFrame = 1 + 3 * 5;
constexpr std::int64_t kTrailMargin = 16;

constexpr float kBoundMinX = -370.0f, kBoundMaxX = 300.0f;
constexpr float kBoundMinZ = -150.0f, kBoundMaxZ = 420.0f;

const std::array<Vector3, 6> ObstaclePoints = {
    Vector3(65.0f, 0.0f, 95.0f),   Vector3(-60.0f, 0.0f, -30.0f),
    Vector3(-230.0f, 0.0f, 32.0f), Vector3(230.0f, 0.0f, 100.0f),
    Vector3(100.0f, 0.0f, 390.0f), Vector3(-125.0f, 0.0f, 285.0f),
};

// Adds with the wrap of a 32-bit register: a score has no reason to stop counting.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 + 1 comes out
    // as -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void EndGame()
{
    ChangeScreen(Screen::Highscores);
}

// Makes room, before a sample is written, for every sample that this frame and the
// next can reach however much the snake grows meanwhile, keeping the ones held.
void EnsureTrailCapacity()
{
    const std::int64_t length = Play.SnakeLength > 0 ? Play.SnakeLength : 0;
    // A length of 10 needs 10 x 26 + 16 = 276 samples and is raised to the 4096 window. Length 392
    // needs exactly 4096, so 393 (4106) is the first to double the ring.
    std::int64_t needed = kSegmentSpacing * (length + kMaxGrowthPerFrame) + kTrailMargin;
    if (needed < Play.TrailWindow)
        needed = Play.TrailWindow;
    const std::int64_t size = static_cast<std::int64_t>(Play.TrailPoints.size());
    if (size >= needed)
        return;
    std::int64_t grown = size > 0 ? size : Play.TrailWindow;
    while (grown < needed)
        grown *= 2;

    const TrailVector zero{0.0f, 0.0f, 0.0f};
    std::vector<TrailVector> points(static_cast<std::size_t>(grown), zero);
    std::vector<TrailVector> rotations(static_cast<std::size_t>(grown), zero);
    if (size > 0) {
        const std::int64_t first = Play.TrailIndex > size ? Play.TrailIndex - size : 0;
        // A sample's slot depends on the ring size, so each is moved by its number, not
        // block-copied: sample 5000 sits at slot 904 of 4096 but at slot 5000 of 8192.
        for (std::int64_t k = first; k < Play.TrailIndex; ++k) {
            points[static_cast<std::size_t>(k % grown)] = Play.TrailPoints[static_cast<std::size_t>(k % size)];
            rotations[static_cast<std::size_t>(k % grown)] = Play.TrailRotations[static_cast<std::size_t>(k % size)];
        }
    }
    Play.TrailPoints.swap(points);
    Play.TrailRotations.swap(rotations);
}

Vector3 ReadTrail(const std::vector<TrailVector>& ring, std::int64_t k)
{
    const std::int64_t size = static_cast<std::int64_t>(ring.size());
    // Before the game's first sample, or left behind by a snake that outgrew the ring.
    if (k < 0 || k >= Play.TrailIndex || k < Play.TrailIndex - size)
        return Vector3(0.0f, 0.0f, 0.0f);
    const TrailVector& v = ring[static_cast<std::size_t>(k % size)];
    return Vector3(v.x, v.y, v.z);
}

}  // namespace

void ResetPlayState()
{
    // Also empties both rings; the next PlayRecordStep allocates them again.
    Play = PlayState{};
}

int GameRandom()
{
    // Unsigned arithmetic wraps by definition, which the generator relies on. From state 1 the new
    // state is 2745024, and its upper bits give 41.
    Play.RandomState = Play.RandomState * 214013u + 2531011u;
    return static_cast<int>((Play.RandomState >> 16) & 0x7FFFu);
}

void PlaceApple(int i)
{
    if (i < 0 || i >= static_cast<int>(Play.Apples.size()))
        return;
    // Two named draws fix which number goes to x; as call arguments their order would be
    // unspecified. Draws of 41 and 18467 give x = -259 and z = 77.
    const int r1 = GameRandom();
    const int r2 = GameRandom();
    Play.Apples[static_cast<std::size_t>(i)].position =
        Vector3(static_cast<float>(r1 % 600 - 300), 0.0f, static_cast<float>(r2 % 570 - 150));
}

void StartNewGame()
{
    Play.TrailIndex = 0;
    ChangeScreen(Screen::Playing);
    // Every sample a new game reads was written in that game or reads as zero, so the
    // old game's samples need no clearing.
    Play.Score = 0;
    // The assignments here leave Heading, TurnPose, GrowthCounter and the apples as they are.
    Play.SnakeLength = kStartLength;
    Play.HeadPosition.x = 0.0f;
    Play.HeadPosition.z = 0.0f;
}

Vector3 TrailPoint(std::int64_t k)
{
    return ReadTrail(Play.TrailPoints, k);
}

Vector3 TrailRotation(std::int64_t k)
{
    return ReadTrail(Play.TrailRotations, k);
}

void PlayEscapeStep()
{
    // The latch makes a held Escape act once.
    if (IsKeyDown(KeyEscape) && !Flow.EscapeLatch) {
        Flow.EscapeLatch = true;
        EndGame();
    }
}

void PlaySteerStep()
{
    const float step = Flow.FrameStep;
    // Left is tested first, so it wins when both keys are down.
    if (IsKeyDown(KeyLeft)) {
        Play.Heading += kTurnRate * step;
        // A turn against the current pose first fades that pose out, and the side flips only when
        // the blend drops below zero. With a FrameStep of 1, a full blend takes about 20 frames to
        // fade before the new side starts at 0.02.
        if (Play.TurnPose == RightPose) {
            Play.TurnBlend -= kBlendFall * step;
            if (Play.TurnBlend < 0.0f) {
                Play.TurnPose = LeftPose;
                Play.TurnBlend = kBlendRise * step;
            }
        } else if (Play.TurnPose == LeftPose) {
            Play.TurnBlend += kBlendRise * step;
        }
    } else if (IsKeyDown(KeyRight)) {
        Play.Heading -= kTurnRate * step;
        if (Play.TurnPose == LeftPose) {
            Play.TurnBlend -= kBlendFall * step;
            if (Play.TurnBlend < 0.0f) {
                Play.TurnPose = RightPose;
                Play.TurnBlend = kBlendRise * step;
            }
        } else if (Play.TurnPose == RightPose) {
            Play.TurnBlend += kBlendRise * step;
        }
    } else {
        // With no key down the pose fades but keeps its side.
        Play.TurnBlend -= kBlendFall * step;
    }
    if (Play.TurnBlend > 1.0f)
        Play.TurnBlend = 1.0f;
    if (Play.TurnBlend < 0.0f)
        Play.TurnBlend = 0.0f;
    Play.HeadRotation = Vector3(0.0f, Play.Heading, 0.0f);
}

void PlayMoveStep()
{
    // At heading 180 the sine is about 0 and the cosine -1, so z grows by 2. The step ignores
    // FrameStep, which keeps samples 2 units apart and segments about 20 along the trail.
    const double heading = Play.Heading * kDegreesToRadians;
    Play.HeadPosition.x = static_cast<float>(Play.HeadPosition.x - kForwardStep * std::sin(heading));
    Play.HeadPosition.z = static_cast<float>(Play.HeadPosition.z - kForwardStep * std::cos(heading));
}

void PlayRecordStep()
{
    // Must come first: the slot below is taken modulo the ring size, which is zero before the
    // first allocation.
    EnsureTrailCapacity();
    Play.GrowthCounter += 1.0f;
    const std::int64_t size = static_cast<std::int64_t>(Play.TrailPoints.size());
    const auto slot = static_cast<std::size_t>(Play.TrailIndex % size);
    Play.TrailPoints[slot] = TrailVector{Play.HeadPosition.x, Play.HeadPosition.y, Play.HeadPosition.z};
    Play.TrailRotations[slot] = TrailVector{Play.HeadRotation.x, Play.HeadRotation.y, Play.HeadRotation.z};
    Play.Score = WrappingAdd(Play.Score, 1);
    // Counting from 0, the 51st frame adds a segment and restarts the counter, so body contact is
    // armed only while it reads 31 to 50.
    if (Play.GrowthCounter > kGrowthFrames) {
        Play.GrowthCounter = 0.0f;
        Play.SnakeLength += 1;
    }
}

void PlayAdvanceTrailStep()
{
    Play.TrailIndex += 1;
}

void PlayMouthStep()
{
    // The blend is used as radians, so a full blend of 1 swings the mouth 40 x sin(1), about 33.7
    // degrees.
    const double swing = kMouthSwing * std::sin(static_cast<double>(Play.TurnBlend));
    double theta = Play.Heading;
    if (Play.TurnPose == LeftPose)
        theta += swing;
    else if (Play.TurnPose == RightPose)
        theta -= swing;
    theta *= kDegreesToRadians;
    Play.MouthPoint = Vector3(static_cast<float>(Play.HeadPosition.x - kMouthReach * std::sin(theta)),
                              Play.HeadPosition.y,
                              static_cast<float>(Play.HeadPosition.z - kMouthReach * std::cos(theta)));
}

void PlayEndingSteps()
{
    const Vector3& head = Play.HeadPosition;
    // The comparisons are strict: a head exactly on a bound is still inside.
    if (head.x < kBoundMinX)
        EndGame();
    if (head.x > kBoundMaxX)
        EndGame();
    if (head.z < kBoundMinZ)
        EndGame();
    if (head.z > kBoundMaxZ)
        EndGame();

    // The counter does not change during the scan, so an unarmed body needs no scan.
    if (Play.GrowthCounter > kBodyArmedAfter) {
        for (std::int64_t i = 1; i < Play.SnakeLength; ++i) {
            const Vector3 sample = TrailPoint(Play.TrailIndex - kSegmentSpacing * i);
            if (WithinRadius(Play.MouthPoint, Vector3(sample.x, 0.0f, sample.z), kBodyRadius)) {
                EndGame();
                break;  // several contacts act as one
            }
        }
    }

    for (const Vector3& obstacle : ObstaclePoints) {
        if (WithinRadius(Play.MouthPoint, obstacle, kObstacleRadius))
            EndGame();
    }
}

void PlayAppleStep()
{
    // Apples are tested independently, so one frame can eat all three for 15 segments and 3000
    // points; kMaxGrowthPerFrame must cover that. A replaced apple is not tested again until the
    // next frame.
    for (std::int32_t i = 0; i < kApplesInPlay; ++i) {
        if (WithinRadius(Play.MouthPoint, Play.Apples[static_cast<std::size_t>(i)].position, kAppleRadius)) {
            PlaceApple(i);
            Play.SnakeLength += kAppleGrowth;
            Play.Score = WrappingAdd(Play.Score, kAppleScore);
        }
    }
}

void RunPlayRules()
{
    // Keep this order in step with RunPlayScreen, or simulated games will differ from played ones.
    PlayEscapeStep();
    PlaySteerStep();
    PlayMoveStep();
    PlayRecordStep();
    PlayAdvanceTrailStep();
    PlayMouthStep();
    PlayEndingSteps();
    PlayAppleStep();
}
