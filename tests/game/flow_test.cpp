// flow_test.cpp: the frame driver: loading, frame timing, the Escape latch, dispatch and
// the shutdown, on the headless platform with a scripted clock.
#include "app/headless/headless.h"
#include "app/platform.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "game/snake_rules.h"
#include "image/texture_table.h"
#include "model/model.h"
#include "overlay/overlay_quad.h"
#include "overlay/text_printer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>

#include "tds_writer.h"

namespace {

bool AtOrigin(const Model& model)
{
    return model.position.x == 0.0f && model.position.y == 0.0f && model.position.z == 0.0f;
}

class FlowTest : public testing::Test {
protected:
    void SetUp() override
    {
        HeadlessReset();
        ResetAllState();
    }
    void TearDown() override
    {
        DestroyGameWindow();
        ResetAllState();
        HeadlessReset();
    }

    // The first call, with the clock reading `clockMs` while it loads.
    void Load(std::uint32_t clockMs)
    {
        HeadlessSetClock(clockMs);
        RunFrame();
        ASSERT_EQ(Flow.AppPhase, AppPhase::Running);
    }
};

TEST_F(FlowTest, LoadingOpensTheWindowAndFillsEverySlot)
{
    Play.Score = 77;
    Play.Heading = 3.0f;
    Play.HeadPosition = Vector3(1, 2, 3);
    Load(5000);

    EXPECT_TRUE(HeadlessWindowOpen());
    EXPECT_EQ(Flow.Screen, Screen::MainMenu);
    EXPECT_EQ(Shell.FramePeriodMs, 50u) << "the menu's own pace from its first frame";
    EXPECT_EQ(Flow.LastFrameTime, 5000u);
    EXPECT_EQ(Play.Score, 0);
    EXPECT_EQ(Play.Heading, 180.0f);
    EXPECT_TRUE(Play.HeadPosition.x == 0 && Play.HeadPosition.y == 0 && Play.HeadPosition.z == 0);

    ASSERT_NE(Models.ArenaModel, nullptr);
    EXPECT_TRUE(AtOrigin(*Models.ArenaModel));
    for (const MeshObject& object : Models.ArenaModel->objects)
        EXPECT_FALSE(object.noDepthTest);
    EXPECT_NE(Models.HeadModel, nullptr);
    for (const auto& frame : Models.HeadFrames)
        EXPECT_NE(frame, nullptr);
    EXPECT_TRUE(AtOrigin(*Models.HeadFrames[0]));
    for (const auto& segment : Models.SegmentModels) {
        ASSERT_NE(segment, nullptr);
        EXPECT_TRUE(AtOrigin(*segment));
    }
    for (const auto& apple : Models.AppleModels)
        EXPECT_NE(apple, nullptr);

    // The four background pictures are the last textures loaded, in order.
    for (std::size_t i = 0; i < BackgroundQuads.size(); ++i)
        EXPECT_EQ(BackgroundQuads[i].texture, TextureTable.count - 4 + static_cast<int>(i)) << "quad " << i;
    EXPECT_EQ(Flow.MusicSong, nullptr);  // headless: silent
}

// A room with a hidden "MSK" object ahead of a textured one: the mask image must not
// take a texture index that the registered names own.
TEST_F(FlowTest, MaskImagesLoadAfterTheRegisteredTexturesKeepingTheirIndices)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("norvex_flow_mask_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Data" / "Textures");
    tds::Scene room;
    room.materials.push_back({"maskmat", {255, 255, 255}, "", ""});
    room.materials.push_back({"floormat", {255, 255, 255}, "floor.jpg", ""});
    tds::Object mask;
    mask.name = "MSKfloor";
    mask.vertices = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    mask.faces = {0, 1, 2};
    mask.UseMaterial("maskmat");
    tds::Object floor = mask;
    floor.name = "floor";
    floor.texCoords = {0, 0, 1, 0, 0, 1};
    floor.groups.clear();
    floor.UseMaterial("floormat");
    room.objects = {mask, floor};
    ASSERT_TRUE(tds::SaveScene(room, (dir / "Data" / "House.3ds").string()));

    const fs::path before = fs::current_path();
    fs::current_path(dir);
    ResetModelLoading();
    Load(0);
    fs::current_path(before);
    fs::remove_all(dir);

    const Model& arena = *Models.ArenaModel;
    ASSERT_EQ(arena.materialCount, 2);
    // The reader sets the flag on every object; only the arena's are cleared, so that its
    // blended objects are depth-tested. (The first test loads no arena objects at all.)
    ASSERT_EQ(arena.objects.size(), 2u);
    for (const MeshObject& object : arena.objects)
        EXPECT_FALSE(object.noDepthTest) << object.name;
    EXPECT_EQ(arena.materials[1].textureIndex, 0);  // "floor.jpg", the only registered name
    EXPECT_EQ(std::string(TextureNameRegistry.names[0].data()), "floor.jpg");
    EXPECT_TRUE(arena.materials[0].isMask);
    EXPECT_EQ(arena.materials[0].maskTexture, 1);  // right after the sweep
    EXPECT_EQ(Printer.fontTexture, 2);
}

TEST_F(FlowTest, FrameStepMeasuresTheTimeSinceThePreviousFrame)
{
    const struct {
        std::uint32_t loadedAt;
        std::uint32_t elapsed;
        float frameStep;
    } cases[] = {
        {1000, 30, 1.0f},
        {1000, 0, 0.0f},  // two calls within the same millisecond
        {1000, 1, 0.033333335f},
        {4294967290u, 11, 0.36666667f},  // the clock wraps to 5
        {1000, 3000, 100.000008f},       // no clamp after a stall; rounded once
    };
    for (const auto& c : cases) {
        SetUp();
        Load(c.loadedAt);
        HeadlessAdvanceClock(c.elapsed);
        RunFrame();
        EXPECT_EQ(Flow.FrameStep, c.frameStep) << c.loadedAt << " + " << c.elapsed;
        EXPECT_EQ(Flow.LastFrameTime, c.loadedAt + c.elapsed);
        TearDown();
    }
}

TEST_F(FlowTest, EachFrameMeasuresOnlyItsOwnTime)
{
    Load(200);
    HeadlessAdvanceClock(60);
    RunFrame();
    EXPECT_EQ(Flow.FrameStep, 2.0f);
    HeadlessAdvanceClock(30);
    RunFrame();
    EXPECT_EQ(Flow.FrameStep, 1.0f);
}

TEST_F(FlowTest, EscapeLatchIsReleasedOnlyWhileEscapeIsUp)
{
    Load(0);
    Flow.Screen = static_cast<Screen>(7);  // no screen: only the prologue runs
    Flow.EscapeLatch = true;
    HeadlessSetKey(KeyEscape, true);
    for (int i = 0; i < 3; ++i) {
        RunFrame();
        EXPECT_TRUE(Flow.EscapeLatch);
    }
    HeadlessSetKey(KeyEscape, false);
    RunFrame();
    EXPECT_FALSE(Flow.EscapeLatch);
}

TEST_F(FlowTest, ScreenOutOfRangeLeavesACleanedEmptyPicture)
{
    Load(0);
    Flow.Screen = static_cast<Screen>(3);
    // Something on screen and a moved modelview, as a previous frame might leave them.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0.5f);
    glTranslatef(1, 2, 3);

    RunFrame();
    const std::vector<std::uint8_t> pixels = HeadlessReadPixels();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v == 0; }));
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f) << "element " << i;
}

TEST_F(FlowTest, ShutdownReleasesTheArenaClosesTheWindowAndEndsTheLoop)
{
    Load(0);
    RunFrame();
    Flow.AppPhase = AppPhase::ShuttingDown;
    const std::uint32_t lastFrame = Flow.LastFrameTime;
    HeadlessAdvanceClock(500);
    RunFrame();

    EXPECT_EQ(Models.ArenaModel, nullptr);
    EXPECT_NE(Models.HeadModel, nullptr);
    EXPECT_NE(Models.SegmentModels[98], nullptr);
    EXPECT_NE(Models.AppleModels[0], nullptr);
    EXPECT_FALSE(HeadlessWindowOpen());
    EXPECT_FALSE(Shell.LoopRunning);
    EXPECT_EQ(Flow.AppPhase, AppPhase::ShuttingDown);
    EXPECT_EQ(Flow.LastFrameTime, lastFrame);  // no frame ran
}

TEST_F(FlowTest, UnknownPhaseDoesNothing)
{
    Flow.AppPhase = static_cast<AppPhase>(5);
    HeadlessSetClock(1234);
    RunFrame();
    EXPECT_FALSE(HeadlessWindowOpen());
    EXPECT_EQ(Flow.AppPhase, static_cast<AppPhase>(5));
    EXPECT_EQ(Flow.LastFrameTime, 0u);
    EXPECT_EQ(Models.ArenaModel, nullptr);
}

}  // namespace
