// flow.cpp: the frame driver: loading on the first call, then one frame per call, then
// the shutdown.
#include "game/flow.h"

#include <iterator>
#include <tuple>

#include "app/platform.h"
#include "game/highscore_screen.h"
#include "game/loading_prefetch.h"
#include "game/play_scene.h"
#include "game/screens.h"
#include "game/snake_rules.h"
#include "image/texture_table.h"
#include "model/model.h"
#include "overlay/overlay_quad.h"
#include "overlay/text_printer.h"
#include "render/render.h"

FlowState Flow;
ModelSlots Models;

namespace {

constexpr int kLinearFilter = render::kLinearFilter;

// The menu is where the game sits idle. Nothing on it moves but the selected word's
// breathing, which FrameStep keeps at its speed whatever the pace, so it is drawn 20
// times a second instead of 33: 40% less work on a software renderer, where the
// full-screen picture is most of a frame's cost.
constexpr std::uint32_t kMenuFramePeriodMs = 50;

// Every screen: what runs it once per running frame, and its frame pace.
struct ScreenRow {
    Screen screen;
    void (*run)();
    std::uint32_t framePeriodMs;
};

constexpr ScreenRow kScreens[] = {
    {Screen::Playing, RunPlayScreen, kPlayFramePeriodMs},
    {Screen::Highscores, RunHighscoreScreen, kPlayFramePeriodMs},
    {Screen::MainMenu, RunMainMenu, kMenuFramePeriodMs},
};

const ScreenRow* FindScreen(Screen screen)
{
    for (const ScreenRow& row : kScreens) {
        if (row.screen == screen)
            return &row;
    }
    return nullptr;
}

// Every model loading reads, in its order, and the slots they fill. The prefetch reads
// the same list, so what it parses ahead is what the slots will ask for.
struct ModelLoadStep {
    const char* path;
    int count;      // consecutive slots filled from the file
    bool atOrigin;  // the position loading sets; the play screen places the others
    std::unique_ptr<Model>& (*slot)(int i);
};

const ModelLoadStep kModelLoads[] = {
    {"Data/House.3ds", 1, true, [](int) -> std::unique_ptr<Model>& { return Models.ArenaModel; }},
    {"Data/mato1.3ds", 1, false, [](int) -> std::unique_ptr<Model>& { return Models.HeadModel; }},
    {"Data/mato1.3ds", 1, true, [](int) -> std::unique_ptr<Model>& { return Models.HeadFrames[0]; }},
    {"Data/mato2.3ds", 1, false, [](int) -> std::unique_ptr<Model>& { return Models.HeadFrames[1]; }},
    {"Data/mato3.3ds", 1, false, [](int) -> std::unique_ptr<Model>& { return Models.HeadFrames[2]; }},
    {"Data/mato4.3ds", 1, false, [](int) -> std::unique_ptr<Model>& { return Models.HeadFrames[3]; }},
    {"Data/mato5.3ds", 1, false, [](int) -> std::unique_ptr<Model>& { return Models.HeadFrames[4]; }},
    {"Data/snakepart2.3ds", kSegmentModelCount, true,
     [](int i) -> std::unique_ptr<Model>& { return Models.SegmentModels[static_cast<std::size_t>(i)]; }},
    {"Data/omena.3ds", kAppleModelCount, false,
     [](int i) -> std::unique_ptr<Model>& { return Models.AppleModels[static_cast<std::size_t>(i)]; }},
};
static_assert(kHeadFrameCount == 5, "one load step per head frame");

// Loaded by name after the registered textures and the mask images.
constexpr const char* kFontFile = "font.jpg";
constexpr const char* kBackgroundFiles[] = {"vii1.jpg", "vii2.jpg", "vii3.jpg", "vii4.jpg"};

LoadingPlan PlanLoading()
{
    LoadingPlan plan;
    for (const ModelLoadStep& step : kModelLoads)
        plan.modelFiles.insert(plan.modelFiles.end(), static_cast<std::size_t>(step.count), step.path);
    plan.textureFiles.emplace_back(kFontFile);
    plan.textureFiles.insert(plan.textureFiles.end(), std::begin(kBackgroundFiles), std::end(kBackgroundFiles));
    return plan;
}

void AtOrigin(Model& model)
{
    model.position = Vector3(0.0f, 0.0f, 0.0f);
}

void RunLoading()
{
    // Opening the window keeps this thread busy for a good while (the GL driver loads);
    // meanwhile a second thread reads the files.
    StartLoadingPrefetch(PlanLoading());

    if (!CreateGameWindow("norvex", 640, 480)) {
        // The player has been told; the loop ends after this frame. Nothing is drawn
        // without a context, and the reader thread must not outlive the loop.
        FinishLoadingPrefetch();
        return;
    }
    Flow.AppPhase = AppPhase::Running;

    Play.HeadPosition = Vector3(0.0f, 0.0f, 0.0f);

    for (const ModelLoadStep& step : kModelLoads) {
        for (int i = 0; i < step.count; ++i) {
            std::unique_ptr<Model>& slot = step.slot(i);
            slot = std::make_unique<Model>();
            LoadModelPrefetched(*slot, step.path);
            if (step.atOrigin)
                AtOrigin(*slot);
        }
    }
    // The reader marks every object; only the arena's blended objects keep depth testing.
    for (MeshObject& object : Models.ArenaModel->objects)
        object.noDepthTest = false;

    // After the last model and before anything else gets a texture, so that a name's
    // registry index is also its texture index.
    LoadRegisteredTextures();
    // The "MSK" objects' mask images come after the sweep for the same reason.
    LoadPendingMaskTextures();

    Printer.LoadFont(kFontFile);
    static_assert(std::size(kBackgroundFiles) == std::tuple_size<decltype(BackgroundQuads)>::value,
                  "one picture per background quad");
    for (std::size_t quad = 0; quad < BackgroundQuads.size(); ++quad)
        BackgroundQuads[quad].texture = LoadTexture(kBackgroundFiles[quad], kLinearFilter);
    FinishLoadingPrefetch();

    MusicInit(44100, 32, 2);
    Flow.MusicSong = MusicLoadSong("funkyshit.xm");
    if (Flow.MusicSong)
        MusicPlaySong(Flow.MusicSong);

    StartHighscoreTable();

    // Read after everything has loaded: the first frame measures only its own time.
    Flow.LastFrameTime = ReadClockMs();

    Play.Score = 0;
    Play.Heading = 180.0f;

    PlaceApple(0);
    PlaceApple(1);
    PlaceApple(2);

    // The opening screen's pace, as if the game had changed to it.
    ChangeScreen(Flow.Screen);
}

void RunRunningFrame()
{
    render::Clear();
    render::LoadIdentity();

    const std::uint32_t now = ReadClockMs();
    const std::uint32_t elapsed = now - Flow.LastFrameTime;  // unsigned: survives the wrap
    Flow.LastFrameTime = now;
    Flow.FrameStep = static_cast<float>(static_cast<double>(elapsed) * kFrameStepPerMs);

    if (!IsKeyDown(KeyEscape))
        Flow.EscapeLatch = false;

    SceneFrames.steps += 1;

    if (const ScreenRow* row = FindScreen(Flow.Screen))
        row->run();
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
    case AppPhase::Loading: RunLoading(); break;
    case AppPhase::Running: RunRunningFrame(); break;
    case AppPhase::ShuttingDown: RunShutdown(); break;
    default: break;
    }
}

void SetSmoothPlay(bool smooth)
{
    SceneFrames.stepsDraw = !smooth;
}

bool PlayStepLast()
{
    return Flow.AppPhase == AppPhase::Running && SceneFrames.latestTrail >= 0 && SceneFrames.latestStep == SceneFrames.steps;
}

bool DrawBetweenSteps(float alpha)
{
    return PlayStepLast() && DrawSceneBetweenSteps(alpha);
}

void RestartFrameClock()
{
    Flow.LastFrameTime = ReadClockMs();
}

void ChangeScreen(Screen next)
{
    Flow.Screen = next;
    // Set now, so that the frame after the change already runs at the new screen's pace.
    if (const ScreenRow* row = FindScreen(next))
        SetFramePeriod(row->framePeriodMs);
}

void ResetFlowState()
{
    Flow = FlowState{};
    Models = ModelSlots{};
}
