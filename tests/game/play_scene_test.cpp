// play_scene_test.cpp: what the play screen places and animates, frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/platform.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "game/play_scene.h"
#include "game/screens.h"
#include "game/snake_rules.h"
#include "model/camera_pose.h"
#include "model/model.h"

namespace {

// A model with one mesh object made of the given vertices (one triangle per three).
std::unique_ptr<Model> MeshModel(const std::vector<float>& vertices)
{
    // Builds the smallest model the tests need: one material and one object whose saved vertices
    // equal its vertices and whose normals are zero. An empty list still gives an object, so
    // objects[0] can be read, but with no vertices or faces.
    auto model = std::make_unique<Model>();
    model->materials.emplace_back();
    model->materialCount = 1;
    MeshObject object;
    object.vertexCount = static_cast<std::int32_t>(vertices.size() / 3);
    object.vertices = vertices;
    object.savedVertices = vertices;
    object.normals.assign(vertices.size(), 0.0f);
    // Testing i + 2 against the count, not i against count - 2, keeps the unsigned arithmetic from
    // wrapping when there are no vertices. Vertices left over after the last full triple get no
    // face, so a one-vertex head frame has none.
    for (std::uint32_t i = 0; i + 2 < static_cast<std::uint32_t>(object.vertexCount); i += 3) {
        object.faces.insert(object.faces.end(), {static_cast<std::int32_t>(i), static_cast<std::int32_t>(i + 1),
                                                 static_cast<std::int32_t>(i + 2)});
        object.indices.insert(object.indices.end(), {i, i + 1, i + 2});
    }
    object.faceCount = static_cast<std::int32_t>(object.indices.size() / 3);
    model->objects.push_back(std::move(object));
    model->objectCount = 1;
    model->position = Vector3(0.0f, 0.0f, 0.0f);
    return model;
}

// Runs the play screen directly, without the frame driver or a clock: time per frame is whatever
// Flow.FrameStep holds. The state is global, so SetUp resets it before each test, then sets the
// step, places three apples and starts a game.
class PlayScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        Flow.FrameStep = 1.0f;
        for (int i = 0; i < 3; ++i)
            PlaceApple(i);
        StartNewGame();
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            RunPlayScreen();
    }

    // Every segment the snake has, up to its length: segment i stands on the sample 10 i
    // older than the newest one, moved 50 along the heading and turned as the head was
    // then; each model keeps the place of the last segment it drew.
    static void ExpectEverySegmentOnTheTrail()
    {
        // An ASSERT here leaves this helper but not the test that called it. There may be more
        // placements than segments; those past the length are not looked at.
        const std::int32_t length = Play.SnakeLength;
        ASSERT_GE(PlayScene.SegmentPlacements.size(), static_cast<std::size_t>(length));
        // The offset uses the present heading for the whole snake, while each rotation comes from
        // the segment's own sample. At heading 180 the cosine is -1, so "along the heading" moves
        // a segment by -50 in z.
        const double heading = Play.Heading * 3.14159265358979 / 180.0;
        // TrailIndex is one past the newest sample. With the newest at 29, segments 1, 2 and 3
        // stand on samples 19, 9 and -1.
        const std::int64_t newest = Play.TrailIndex - 1;
        for (std::int32_t i = 1; i <= length; ++i) {
            const std::int64_t k = newest - 10 * static_cast<std::int64_t>(i);
            const SegmentPlacement& placed = PlayScene.SegmentPlacements[static_cast<std::size_t>(i - 1)];
            EXPECT_NEAR(placed.position.x, TrailPoint(k).x + 50.0 * std::sin(heading), 1e-3) << "segment " << i;
            EXPECT_NEAR(placed.position.z, TrailPoint(k).z + 50.0 * std::cos(heading), 1e-3) << "segment " << i;
            EXPECT_EQ(placed.rotation.y, TrailRotation(k).y) << "segment " << i;
        }
        for (std::int32_t m = 0; m < kSegmentModelCount && m < length; ++m) {
            const Model* model = Models.SegmentModels[static_cast<std::size_t>(m)].get();
            // Tests that fill no model slots still get their placements checked above.
            if (!model)
                continue;
            // Models are reused once the snake outgrows them, so a model ends up where its highest
            // segment stands. With 99 models and length 153, slot 0 goes from 0 to 99 and stops,
            // as 198 is too far; slot 60 stays at 60.
            std::int32_t last = m;  // segment number - 1
            while (last + kSegmentModelCount < length)
                last += kSegmentModelCount;
            const SegmentPlacement& placed = PlayScene.SegmentPlacements[static_cast<std::size_t>(last)];
            EXPECT_EQ(model->position.x, placed.position.x) << "model " << m;
            EXPECT_EQ(model->position.z, placed.position.z) << "model " << m;
            EXPECT_EQ(model->objects[0].rotation[1], placed.rotation.y) << "model " << m;
        }
    }

    // Head frames whose first object is one vertex (three floats each).
    static void LoadHeadFrames(const std::vector<std::vector<float>>& frames)
    {
        // The drawn head is built separately from frame 0, so changing it leaves the frames alone.
        // The list must not be empty or longer than HeadFrames. In the five-frame lists, 0 to 2
        // are the idle cycle, 3 the left pose and 4 the right pose.
        Models.HeadModel = MeshModel(frames[0]);
        for (std::size_t i = 0; i < frames.size(); ++i)
            Models.HeadFrames[i] = MeshModel(frames[i]);
    }
};

TEST_F(PlayScreen, CameraRidesBehindAndAboveTheHeadBeforeItMoves)
{
    Frames(1);
    // The bob phase has already advanced by 0.1 when the first distance is worked out.
    const double distance = 300.0 + 30.0 * std::sin(0.1);
    EXPECT_NEAR(PlayScene.CameraDistance, distance, 1e-4);
    EXPECT_FLOAT_EQ(CameraPose.pitch, -30.0f);
    EXPECT_FLOAT_EQ(CameraPose.yaw, 180.0f);
    EXPECT_FLOAT_EQ(CameraPose.roll, 0.0f);
    EXPECT_NEAR(CameraPose.x, 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(CameraPose.y, 200.0f);
    EXPECT_NEAR(CameraPose.z, -distance, 1e-4);  // from z = 0, not from the moved head

    Frames(1);
    // The first frame moved the head to z = 2, and the second camera is measured from there, with
    // the phase now at 0.2.
    EXPECT_NEAR(CameraPose.z, 2.0 - (300.0 + 30.0 * std::sin(0.2)), 1e-4);
}

TEST_F(PlayScreen, WithoutElapsedTimeOnlyTheHeadAnimationAdvances)
{
    Frames(3);
    const PlaySceneState before = PlayScene;
    const CameraPoseState camera = CameraPose;
    Flow.FrameStep = 0.0f;
    Frames(1);
    EXPECT_EQ(PlayScene.BobPhase, before.BobPhase);
    EXPECT_EQ(PlayScene.LightPosition.z, before.LightPosition.z);
    EXPECT_EQ(PlayScene.AppleSpin[0], before.AppleSpin[0]);
    EXPECT_EQ(PlayScene.AppleSpin[1], before.AppleSpin[1]);
    EXPECT_EQ(PlayScene.ScorePulse, before.ScorePulse);
    // The bob phase is unchanged, so the camera distance cancels out and the difference is just
    // the head's travel of 2.
    EXPECT_EQ(CameraPose.z - camera.z, 2.0f);  // the head still moves
    EXPECT_FLOAT_EQ(PlayScene.HeadAnimT, before.HeadAnimT + 0.1f);
}

TEST_F(PlayScreen, LightDriftsOnAcrossGames)
{
    Frames(400);
    // The new game falls at frame 400 of 1000, so the final z stands for the drift of both runs,
    // not of the last 600 frames alone.
    StartNewGame();
    Frames(600);
    EXPECT_EQ(PlayScene.LightPosition.x, 0.0f);
    EXPECT_EQ(PlayScene.LightPosition.y, 200.0f);
    EXPECT_EQ(PlayScene.LightPosition.z, -800.0f);
}

TEST_F(PlayScreen, EachIdleFrameOfTheHeadLastsTenFrames)
{
    std::string phases;
    for (int f = 0; f < 31; ++f) {
        Frames(1);
        phases += static_cast<char>('0' + PlayScene.HeadAnimPhase);
    }
    // The phase is read after the frame has run. The tenth frame already shows the next phase, so
    // the first run has nine zeros, while the full runs of 1 and 2 have ten.
    EXPECT_EQ(phases, "0000000001111111111222222222200");
}

TEST_F(PlayScreen, SegmentsFollowOlderSamplesShiftedAlongTheHeading)
{
    // Empty meshes are enough here, as just the models' positions and rotations are read.
    for (auto& model : Models.SegmentModels)
        model = MeshModel({});
    Frames(1);
    // No sample yet: 50 behind the origin along the heading, unturned.
    const Model& first = *Models.SegmentModels[0];
    EXPECT_NEAR(first.position.x, 0.0f, 1e-4);
    EXPECT_NEAR(first.position.z, -50.0f, 1e-4);
    EXPECT_EQ(first.objects[0].rotation[1], 0.0f);
    ExpectEverySegmentOnTheTrail();

    // Sample k lies at z = 2(k + 1), as the head moves 2 before it is stored. Samples from before
    // the start count as the origin, unturned, which is why segment 3 still has rotation 0.
    Frames(29);  // sample 29 is the newest; segment 1 stands on sample 19 (z = 40)
    EXPECT_NEAR(first.position.z, 40.0f - 50.0f, 1e-4);
    EXPECT_EQ(first.objects[0].rotation[1], 180.0f);
    EXPECT_NEAR(Models.SegmentModels[2]->position.z, 0.0f - 50.0f, 1e-4);  // sample -1
    EXPECT_EQ(Models.SegmentModels[2]->objects[0].rotation[1], 0.0f);
    ExpectEverySegmentOnTheTrail();
}

TEST_F(PlayScreen, SnakesLongerThanTheModelsShowEverySegment)
{
    for (auto& model : Models.SegmentModels)
        model = MeshModel({});
    // With no key held the head runs straight along x = 0, to z = 400 after 200 frames, far from
    // these apples.
    for (Apple& apple : Play.Apples)
        apple.position = Vector3(-1000.0f, 0.0f, -1000.0f);
    Play.SnakeLength = 150;
    // The newest sample is then 199, so segment 20 already asks for sample -1 and the longer tail
    // stands on samples from before the start.
    Frames(200);
    ASSERT_EQ(Play.SnakeLength, 153) << "grown three times: the grown segments are checked too";
    // Segments beyond the models were drawn last with model number - 99, in their own place.
    ExpectEverySegmentOnTheTrail();
    // Slot 60 is not reused at this length, so it must still show its first segment.
    EXPECT_EQ(Models.SegmentModels[60]->position.z, PlayScene.SegmentPlacements[60].position.z);
}

TEST_F(PlayScreen, HeadShapeBlendsTheIdleCycleAndTheTurnPose)
{
    LoadHeadFrames({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 100}, {0, 0, -100}});
    // Phase p blends idle frame p towards the next one by t, with 2 going back to 0; the result is
    // then blended towards the turn pose. At phase 0, t 0.5 and blend 0.5, x is 5 halved to 2.5
    // and z is half of the left pose's 100. A blend of 1 leaves nothing of the idle shape.
    const struct {
        int phase;
        float t;
        float blend;
        int pose;
        float x, y, z;
    } cases[] = {
        {0, 0.0f, 0.0f, RightPose, 0, 0, 0},      {0, 0.5f, 0.0f, RightPose, 5, 0, 0},
        {1, 0.5f, 0.0f, RightPose, 5, 5, 0},      {2, 0.5f, 0.0f, RightPose, 0, 5, 0},
        {0, 0.5f, 0.5f, LeftPose, 2.5f, 0, 50},   {0, 0.5f, 0.5f, RightPose, 2.5f, 0, -50},
        {1, 0.3f, 1.0f, LeftPose, 0, 0, 100},     {2, 0.9f, 1.0f, RightPose, 0, 0, -100},
    };
    for (const auto& c : cases) {
        // The state is set by hand and the blend called alone, because a whole frame would advance
        // t first.
        PlayScene.HeadAnimPhase = c.phase;
        PlayScene.HeadAnimT = c.t;
        Play.TurnBlend = c.blend;
        Play.TurnPose = c.pose;
        ASSERT_TRUE(BlendHeadShape());
        ASSERT_EQ(PlayScene.HeadVertices.size(), 3u);
        EXPECT_NEAR(PlayScene.HeadVertices[0], c.x, 1e-4) << c.phase << " " << c.t;
        EXPECT_NEAR(PlayScene.HeadVertices[1], c.y, 1e-4) << c.phase << " " << c.t;
        EXPECT_NEAR(PlayScene.HeadVertices[2], c.z, 1e-4) << c.phase << " " << c.t;
    }
    // The frames keep their loaded shapes.
    EXPECT_EQ(Models.HeadFrames[1]->objects[0].vertices[0], 10.0f);
}

TEST_F(PlayScreen, HeadFramesOfDifferentSizesAreDrawnUnblendedWithOneNote)
{
    // Frame 2 has two vertices where the others have one, so there is no vertex-to-vertex match to
    // blend.
    LoadHeadFrames({{0, 0, 0}, {10, 0, 0}, {0, 10, 0, 1, 1, 1}, {0, 0, 100}, {0, 0, -100}});
    testing::internal::CaptureStderr();
    // Several frames are run so that a note repeated per frame would show up.
    Frames(3);
    const std::string note = testing::internal::GetCapturedStderr();
    // This must hold for the next check to mean anything: with no match, find and rfind both give
    // npos and would be equal.
    EXPECT_NE(note.find("differ"), std::string::npos);
    EXPECT_EQ(note.find("differ"), note.rfind("differ")) << "said once";
    EXPECT_FALSE(BlendHeadShape());
    // With no borrowed shape set, the head keeps its own vertices, those of frame 0.
    EXPECT_EQ(Models.HeadModel->objects[0].drawVertices, nullptr);
    EXPECT_EQ(Models.HeadModel->objects[0].vertices[0], 0.0f);
}

TEST_F(PlayScreen, HeadIsPlacedOnTheMovedHeadWithItsRotation)
{
    LoadHeadFrames({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 100}, {0, 0, -100}});
    Shell.KeyTable[KeyLeft] = 1;
    Frames(1);
    const Model& head = *Models.HeadModel;
    EXPECT_EQ(head.position.x, Play.HeadPosition.x);
    EXPECT_EQ(head.position.z, Play.HeadPosition.z);
    // One frame with Left held turns the snake by 2 degrees from its starting 180.
    EXPECT_EQ(head.objects[0].rotation[1], 182.0f);
    EXPECT_EQ(head.objects[0].drawVertices, nullptr) << "the scratch shape is lent only while drawing";
}

TEST_F(PlayScreen, ApplesTurnAfterTheyAreDrawnAndShowTheirNewPlaceNextFrame)
{
    for (auto& model : Models.AppleModels)
        model = MeshModel({});
    Frames(1);
    EXPECT_EQ(PlayScene.AppleSpin[0], 5.0f);
    EXPECT_EQ(PlayScene.AppleSpin[1], 2.0f);
    // The model already carries the angles reached at the end of this frame, ready for the next
    // draw.
    EXPECT_EQ(Models.AppleModels[1]->objects[0].rotation[0], 5.0f);
    EXPECT_EQ(Models.AppleModels[1]->objects[0].rotation[1], 2.0f);
    EXPECT_EQ(Models.AppleModels[1]->position.z, Play.Apples[1].position.z);
}

TEST_F(PlayScreen, ScorePulseBreathesBetweenItsBounds)
{
    // The starting values lie outside the pulse's range, so the first frame replaces both.
    float low = 1.0f, high = 0.0f;
    bool turnedDown = false, turnedUp = false;
    for (int f = 0; f < 200; ++f) {
        // The direction is noted before the frame, so a change made within it can be told apart as
        // a turn at the top or at the bottom.
        const bool falling = PlayScene.ScorePulseFalling;
        Frames(1);
        low = std::min(low, PlayScene.ScorePulse);
        high = std::max(high, PlayScene.ScorePulse);
        turnedDown = turnedDown || (!falling && PlayScene.ScorePulseFalling);
        turnedUp = turnedUp || (falling && !PlayScene.ScorePulseFalling);
    }
    EXPECT_TRUE(turnedDown && turnedUp);
    // The pulse turns after a step has passed a bound, so it must go beyond 0.8 and 0.5, yet by no
    // more than one step of 0.02. The extra 1e-6 allows for rounding in the repeated additions.
    EXPECT_GT(high, 0.8f);
    EXPECT_LE(high, 0.8f + 0.02f + 1e-6f);
    EXPECT_LT(low, 0.5f);
    EXPECT_GE(low, 0.5f - 0.02f - 1e-6f);
}

}  // namespace
