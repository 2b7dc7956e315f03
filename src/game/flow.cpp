// flow.cpp: the frame driver: loading on the first call, then one frame per call, then
// the shutdown.
#include "game/flow.h"

#include <GL/gl.h>

#include <cstdio>

#include "app/platform.h"
#include "game/screens.h"
#include "game/snake_rules.h"
#include "image/texture_table.h"
#include "model/model.h"
#include "overlay/overlay_quad.h"
#include "overlay/text_printer.h"

FlowState Flow;
ModelSlots Models;

namespace {

constexpr int kLinearFilter = GL_LINEAR;  // 9729

std::unique_ptr<Model> LoadModel(const char* path)
{
    auto model = std::make_unique<Model>();
    model->Load(path);
    return model;
}

void AtOrigin(Model& model)
{
    model.position = Vector3(0.0f, 0.0f, 0.0f);
}

void RunLoading()
{
    CreateGameWindow("norvex", 640, 480);
    Flow.AppPhase = Running;

    Play.HeadPosition = Vector3(0.0f, 0.0f, 0.0f);

    Models.ArenaModel = LoadModel("Data/House.3ds");
    AtOrigin(*Models.ArenaModel);
    // The reader marks every object; only the arena's blended objects keep depth testing.
    for (MeshObject& object : Models.ArenaModel->objects)
        object.noDepthTest = false;

    Models.HeadModel = LoadModel("Data/mato1.3ds");

    Models.HeadFrames[0] = LoadModel("Data/mato1.3ds");
    AtOrigin(*Models.HeadFrames[0]);
    for (int frame = 1; frame < kHeadFrameCount; ++frame) {
        char path[32];
        std::snprintf(path, sizeof path, "Data/mato%d.3ds", frame + 1);
        Models.HeadFrames[static_cast<std::size_t>(frame)] = LoadModel(path);
    }

    for (auto& segment : Models.SegmentModels) {
        segment = LoadModel("Data/snakepart2.3ds");
        AtOrigin(*segment);
    }

    for (std::size_t apple = 0; apple < 3; ++apple)
        Play.Apples[apple].model = LoadModel("Data/omena.3ds");

    // After the last model and before anything else gets a texture, so that a name's
    // registry index is also its texture index.
    LoadRegisteredTextures();
    // The "MSK" objects' mask images come after the sweep for the same reason.
    LoadPendingMaskTextures();

    Printer.LoadFont("font.jpg");
    for (std::size_t quad = 0; quad < BackgroundQuads.size(); ++quad) {
        char name[32];
        std::snprintf(name, sizeof name, "vii%zu.jpg", quad + 1);
        BackgroundQuads[quad].texture = LoadTexture(name, kLinearFilter);
    }

    MusicInit(44100, 32, 2);
    Flow.MusicSong = MusicLoadSong("funkyshit.xm");
    if (Flow.MusicSong)
        MusicPlaySong(Flow.MusicSong);

    // Read after everything has loaded: the first frame measures only its own time.
    Flow.LastFrameTime = ReadClockMs();

    Play.Score = 0;
    Play.Heading = 180.0f;

    PlaceApple(0);
    PlaceApple(1);
    PlaceApple(2);
}

void RunRunningFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    const std::uint32_t now = ReadClockMs();
    const std::uint32_t elapsed = now - Flow.LastFrameTime;  // unsigned: survives the wrap
    Flow.LastFrameTime = now;
    Flow.FrameStep = static_cast<float>(static_cast<double>(elapsed) * kFrameStepPerMs);

    if (!IsKeyDown(KeyEscape))
        Flow.EscapeLatch = false;

    switch (Flow.Screen) {
    case Playing: RunPlayScreen(); break;
    case Highscores: RunHighscoreScreen(); break;
    case MainMenu: RunMainMenu(); break;
    default: break;
    }
}

void RunShutdown()
{
    Models.ArenaModel.reset();
    if (Flow.MusicSong) {
        MusicStopSong(Flow.MusicSong);
        MusicFreeSong(Flow.MusicSong);
        Flow.MusicSong = nullptr;
    }
    MusicClose();
    DestroyGameWindow();
    StopMainLoop();
}

}  // namespace

void RunFrame()
{
    switch (Flow.AppPhase) {
    case Loading: RunLoading(); break;
    case Running: RunRunningFrame(); break;
    case ShuttingDown: RunShutdown(); break;
    default: break;
    }
}

void ResetFlowState()
{
    Flow = FlowState{};
    Models = ModelSlots{};
}
