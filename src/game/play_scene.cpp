// play_scene.cpp: draws a game in progress from the rules' state; changes no rule state.
#include "game/play_scene.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "app/platform.h"
#include "game/flow.h"
#include "game/pulse.h"
#include "game/snake_rules.h"
#include "model/camera_pose.h"
#include "model/model.h"
#include "overlay/text_printer.h"
#include "render/render.h"

// Turns the rules' state into pictures in two stages: the Scene steps work out light, camera and
// placements, then SceneDrawStep copies them into SceneFrames.latest and draws from that copy. The
// light, camera and segment steps have to run before SceneDrawStep, because the capture takes
// whatever FrameLight, CameraPose and SegmentPlacements hold at that moment. DrawSceneBetweenSteps
// draws from the last two captures without advancing the scene. Both routes end in
// DrawSceneModels, which reads placements and score from the frame it is given, so a blended frame
// draws like a captured one.
PlaySceneState PlayScene;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesToRadians = kPi / 180.0;

constexpr float kCameraPitch = -30.0f;
constexpr float kCameraHeight = 200.0f;
constexpr double kCameraDistance = 300.0;
constexpr double kCameraBob = 30.0;
constexpr float kBobRate = 0.1f;
constexpr double kSegmentShift = 50.0;
constexpr float kHeadAnimStep = 0.1f;
constexpr int kIdleFrames = 3;
constexpr float kAppleSpinY = 2.0f;
constexpr float kAppleSpinX = 5.0f;

void PlaceModel(Model& model, const SegmentPlacement& placement)
{
    model.position = placement.position;
    model.SetRotation(placement.rotation.x, placement.rotation.y, placement.rotation.z);
}

// Grows and never shrinks, so a placement past the current length keeps its last value. A zero or
// negative length is left alone, as the cast would make a negative one huge.
void GrowPlacements(std::int32_t length)
{
    if (length > 0 && PlayScene.SegmentPlacements.size() < static_cast<std::size_t>(length))
        PlayScene.SegmentPlacements.resize(static_cast<std::size_t>(length));
}

void DrawHead(const SceneFrame& frame)
{
    Model* head = Models.HeadModel.get();
    if (!head)
        return;
    PlaceModel(*head, frame.head);
    if (head->objects.empty()) {
        head->DrawModel();
        return;
    }
    MeshObject& shaped = head->objects[0];
    // The sizes must match because the blended vertices stand in for the object's own array. An
    // empty headVertices means no blend was possible, and the object's own shape is drawn.
    if (!frame.headVertices.empty() && frame.headVertices.size() == shaped.vertices.size())
        shaped.drawVertices = frame.headVertices.data();
    head->DrawModel();
    // The pointer is borrowed from the frame, whose vector a later capture may swap, resize or
    // clear, so it must not outlive this draw.
    shaped.drawVertices = nullptr;
}

void DrawSegments(const SceneFrame& frame)
{
    // Segment i is drawn by model i % 99, placed just before it is drawn, so a snake
    // longer than the models shows every segment; an apple eaten this frame shows its
    // five new segments where those numbers were last placed.
    for (std::size_t i = 0; i < frame.segments.size(); ++i) {
        Model* model = Models.SegmentModels[i % kSegmentModelCount].get();
        if (!model)
            continue;
        PlaceModel(*model, frame.segments[i]);
        model->DrawModel();
    }
}

void PlaceApples()
{
    for (std::size_t i = 0; i < PlayScene.ApplePlacements.size(); ++i) {
        Placement& placement = PlayScene.ApplePlacements[i];
        placement.position = Play.Apples[i].position;
        // All apples share one spin, x from AppleSpin[0] and y from AppleSpin[1]. The placement is
        // stored even where the model is absent, since captures copy ApplePlacements whole.
        placement.rotation = Vector3(PlayScene.AppleSpin[0], PlayScene.AppleSpin[1], 0.0f);
        if (Model* model = Models.AppleModels[i].get())
            PlaceModel(*model, placement);
    }
    PlayScene.ApplesPlaced = true;
}

void DrawApples(const SceneFrame& frame)
{
    for (std::size_t i = 0; i < frame.apples.size(); ++i) {
        if (Model* model = Models.AppleModels[i].get()) {
            PlaceModel(*model, frame.apples[i]);
            model->DrawModel();
        }
    }
}

void TurnApples()
{
    const float step = Flow.FrameStep;
    PlayScene.AppleSpin[1] += kAppleSpinY * step;
    PlayScene.AppleSpin[0] += kAppleSpinX * step;
    PlaceApples();
}

void DrawScore(const SceneFrame& frame)
{
    Printer.SetColour(1.0f, 0.5f, 0.0f, 1.0f);
    Printer.Print(-0.35f - frame.scorePulse * 0.16666667f, 0.4f, "score", 3.0f, frame.scorePulse);

    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(frame.score));
    Printer.SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    Printer.Print(-0.2f, 0.4f, digits, 3.0f, 0.7f);
}

// The models and the score of one picture, in the order the play screen draws them.
void DrawSceneModels(const SceneFrame& frame)
{
    CameraPose = frame.camera;
    if (Models.ArenaModel)
        Models.ArenaModel->DrawModel();
    DrawHead(frame);
    DrawSegments(frame);
    DrawApples(frame);
    DrawScore(frame);
}

// The picture of this step, as it is drawn, into SceneFrames.latest.
void CaptureSceneFrame()
{
    SceneFramesState& frames = SceneFrames;
    // Worked out before latestStep and latestTrail are overwritten below. Blending is allowed only
    // between neighbours: with latestStep 41 and latestTrail 99, steps 42 and TrailIndex 100
    // follow, while steps 45 does not.
    const bool follows = frames.latestStep + 1 == frames.steps && frames.latestTrail + 1 == Play.TrailIndex;
    // The last picture becomes the previous one, and the older frame's vectors are reused as
    // storage. Every field of latest that drawing reads must therefore be set again below.
    std::swap(frames.previous, frames.latest);
    frames.previousValid = follows;
    frames.latestStep = frames.steps;
    frames.latestTrail = Play.TrailIndex;

    SceneFrame& frame = frames.latest;
    frame.light = PlayScene.FrameLight;
    frame.camera = CameraPose;
    frame.head = Placement{Play.HeadPosition, Play.HeadRotation};
    if (BlendHeadShape())
        frame.headVertices = PlayScene.HeadVertices;
    else
        frame.headVertices.clear();
    const std::size_t length = Play.SnakeLength > 0 ? static_cast<std::size_t>(Play.SnakeLength) : 0;
    // Needs at least `length` placements, which the GrowPlacements call in SceneDrawStep
    // guarantees.
    frame.segments.assign(PlayScene.SegmentPlacements.begin(),
                          PlayScene.SegmentPlacements.begin() + static_cast<std::ptrdiff_t>(length));
    frame.apples = PlayScene.ApplePlacements;
    frame.score = Play.Score;
    frame.scorePulse = PlayScene.ScorePulse;
}

}  // namespace

void ResetPlayScene()
{
    // Both are reset together, so that a picture captured before the reset is not blended with one
    // captured after it.
    PlayScene = PlaySceneState{};
    SceneFrames = SceneFramesState{};
}

void SetUpLight(float x, float y, float z)
{
    const float position[4] = {x, y, z, 1.0f};
    const float grey[4] = {0.8f, 0.8f, 0.8f, 0.8f};
    render::Light1(position, grey, grey);
    render::Enable(render::Cap::Light1);
    render::Enable(render::Cap::Lighting);
}

void SceneLightStep()
{
    // The modelview matrix is the identity here, so the light rides with the eye.
    PlayScene.FrameLight = PlayScene.LightPosition;
    SetUpLight(PlayScene.LightPosition.x, PlayScene.LightPosition.y, PlayScene.LightPosition.z);
    PlayScene.LightPosition.z -= Flow.FrameStep;
}

void SceneFogStep()
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    render::FogExp(white, 0.001f, 100.0f, 200.0f);
    render::Enable(render::Cap::Fog);
}

void SceneCameraStep()
{
    CameraPose.pitch = Play.HeadRotation.x + kCameraPitch;
    CameraPose.yaw = Play.Heading;
    CameraPose.roll = Play.HeadRotation.z;

    PlayScene.BobPhase += kBobRate * Flow.FrameStep;
    // The distance swings between 270 and 330; at 0.1 radians per unit of FrameStep a full swing
    // takes about 63 units.
    PlayScene.CameraDistance = static_cast<float>(kCameraDistance + kCameraBob * std::sin(static_cast<double>(PlayScene.BobPhase)));

    const double heading = Play.Heading * kDegreesToRadians;
    const Vector3& head = Play.HeadPosition;
    // The camera sits off the head along (sin, cos) of the heading: at heading 0 it is at the
    // head's x and about 300 further along z.
    CameraPose.x = static_cast<float>(head.x + PlayScene.CameraDistance * std::sin(heading));
    CameraPose.y = head.y + kCameraHeight;
    CameraPose.z = static_cast<float>(head.z + PlayScene.CameraDistance * std::cos(heading));
}

void ScenePlaceSegmentsStep()
{
    GrowPlacements(Play.SnakeLength);
    const double heading = Play.Heading * kDegreesToRadians;
    const double shiftX = kSegmentShift * std::sin(heading);
    const double shiftZ = kSegmentShift * std::cos(heading);
    const std::int64_t newest = Play.TrailIndex;  // the sample recorded this frame
    for (std::int32_t i = 1; i <= Play.SnakeLength; ++i) {
        // Segment i sits kSegmentSpacing * i samples behind the newest one. The product is taken
        // in 64 bits, so a long snake cannot overflow it.
        const std::int64_t k = newest - static_cast<std::int64_t>(kSegmentSpacing) * i;
        const Vector3 point = TrailPoint(k);
        SegmentPlacement& placement = PlayScene.SegmentPlacements[static_cast<std::size_t>(i - 1)];
        placement.position = Vector3(static_cast<float>(point.x + shiftX), 0.0f, static_cast<float>(point.z + shiftZ));
        placement.rotation = TrailRotation(k);
        // Later segments share these models, so placing them here would overwrite earlier ones;
        // DrawSegments places each again before drawing it.
        if (i <= kSegmentModelCount) {
            if (Model* model = Models.SegmentModels[static_cast<std::size_t>(i - 1)].get())
                PlaceModel(*model, placement);
        }
    }
}

bool BlendHeadShape()
{
    const Model* head = Models.HeadModel.get();
    if (!head || head->objects.empty())
        return false;
    const int T = Play.TurnPose;
    bool same = T >= 0 && T < kHeadFrameCount;
    const std::int32_t count = head->objects[0].vertexCount;
    for (const auto& frame : Models.HeadFrames) {
        // The && order guards each dereference, and one missing or mismatched frame turns the
        // animation off. The size check keeps the blend loop inside all three arrays.
        same = same && frame && !frame->objects.empty() && frame->objects[0].vertexCount == count &&
               frame->objects[0].vertices.size() == static_cast<std::size_t>(count) * 3;
    }
    if (!same) {
        if (!PlayScene.HeadBlendWarned) {
            LogLine("norvex: the head frames' first objects differ in size; "
                    "the head is drawn without animation");
            PlayScene.HeadBlendWarned = true;
        }
        return false;
    }

    const int p = PlayScene.HeadAnimPhase;
    const int q = p + 1 < kIdleFrames ? p + 1 : 0;
    const float t = PlayScene.HeadAnimT;
    const float b = Play.TurnBlend;
    const std::vector<float>& fp = Models.HeadFrames[static_cast<std::size_t>(p)]->objects[0].vertices;
    const std::vector<float>& fq = Models.HeadFrames[static_cast<std::size_t>(q)]->objects[0].vertices;
    const std::vector<float>& ft = Models.HeadFrames[static_cast<std::size_t>(T)]->objects[0].vertices;
    std::vector<float>& out = PlayScene.HeadVertices;
    out.resize(fp.size());
    for (std::size_t c = 0; c < fp.size(); ++c) {
        // First between two idle frames by t, then towards the turn pose by b. With fp 10, fq 20
        // and t 0.5, a is 15; with ft 35 and b 0.25 the result is 20.
        const float a = fp[c] + t * (fq[c] - fp[c]);
        out[c] = a + b * (ft[c] - a);
    }
    return true;
}

void SceneDrawStep()
{
    // Advances by a fixed amount per call, unlike the spin and the pulse, which scale with
    // FrameStep.
    PlayScene.HeadAnimT += kHeadAnimStep;
    if (PlayScene.HeadAnimT > 1.0f) {
        PlayScene.HeadAnimT = 0.0f;
        PlayScene.HeadAnimPhase = PlayScene.HeadAnimPhase + 1 < kIdleFrames ? PlayScene.HeadAnimPhase + 1 : 0;
    }
    // The snake may have grown since ScenePlaceSegmentsStep ran, and the capture copies
    // SnakeLength placements.
    GrowPlacements(Play.SnakeLength);
    // Apples are drawn where the previous play frame put them; the very first play
    // frame has no previous one, so it puts them first.
    if (!PlayScene.ApplesPlaced)
        PlaceApples();
    AdvancePulse(PlayScene.ScorePulse, PlayScene.ScorePulseFalling, Flow.FrameStep);

    CaptureSceneFrame();
    // With stepsDraw off the step only captures, leaving the drawing to DrawSceneBetweenSteps.
    if (SceneFrames.stepsDraw)
        DrawSceneModels(SceneFrames.latest);
    // Turned after drawing: the next picture shows this turn.
    TurnApples();
}

void DrawSceneFrame(const SceneFrame& frame)
{
    SetUpLight(frame.light.x, frame.light.y, frame.light.z);
    SceneFogStep();
    DrawSceneModels(frame);
}

bool DrawSceneBetweenSteps(float alpha)
{
    SceneFramesState& frames = SceneFrames;
    // False, with nothing cleared or drawn, unless the latest capture belongs to the current step.
    if (frames.latestStep != frames.steps || frames.latestTrail < 0)
        return false;
    const SceneFrame* frame = &frames.latest;
    // Without a valid previous frame the latest is drawn unblended and alpha has no effect.
    if (frames.previousValid) {
        BlendSceneFrames(frames.previous, frames.latest, alpha, frames.blended);
        frame = &frames.blended;
    }
    render::Clear();
    // SetUpLight relies on an identity modelview matrix to keep the light with the eye, so this
    // comes before DrawSceneFrame.
    render::LoadIdentity();
    DrawSceneFrame(*frame);
    return true;
}
