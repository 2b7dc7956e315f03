// screenshot_test.cpp: F12 through the shell core's loop on offscreen GL: the PNG file
// (decoded by libpng) holds the very picture the frame showed; where screenshot files go
// and what they are called.
#include "app/headless/headless.h"
#include "app/platform.h"
#include "app/png_file.h"
#include "app/screenshot.h"
#include "app/shell_core.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the shell loop with a frame hook that draws a different picture each time and queues F12
// events, then compares the PNG files left on disk with the pixels kept after each swap. The
// fixture gives every test a new temporary folder as XDG_PICTURES_DIR and sends log lines into
// this vector, which sits at namespace scope because the log sink lambda captures nothing. The
// remaining tests call the naming, folder and PNG writing functions directly, without a window or
// loop.
std::vector<std::string> Logged;

ShellEvent Key(ShellEventKind kind, int key)
{
    ShellEvent event;
    event.kind = kind;
    event.virtualKey = key;
    return event;
}

// The picture in a PNG file as top-down RGB, through libpng's own reader.
std::vector<std::uint8_t> DecodePng(const std::string& path, int& width, int& height)
{
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // The format must be chosen between the two read calls: it makes libpng convert to 8-bit RGB,
    // and PNG_IMAGE_SIZE depends on it. A 1 by 1 picture needs 3 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return {};
    // The sizes are written only on success, so after a failed read the caller keeps its own zeros
    // and gets an empty vector.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgb;
}

class ScreenshotTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/norvex-shots-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        HeadlessReset();
        Logged.clear();
        SetLogSink([](const char* line) { Logged.emplace_back(line); });
        ::setenv("XDG_PICTURES_DIR", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_PICTURES_DIR");
        ::unsetenv("XDG_DATA_HOME");
        SetLogSink(nullptr);
        HeadlessReset();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::vector<fs::path> Shots() const
    {
        std::vector<fs::path> files;
        std::error_code ignored;
        // With an error_code, a missing folder yields an end iterator, so a run that saved nothing
        // returns an empty list. The order of the files is unspecified.
        for (const auto& entry : fs::directory_iterator(dir_ / "norvex", ignored))
            files.push_back(entry.path());
        return files;
    }

    fs::path dir_;
};

TEST_F(ScreenshotTest, F12SavesThePictureTheFrameShowedAndNeverReachesTheGame)
{
    CreateGameWindow("norvex", HeadlessWidth, HeadlessHeight);
    ASSERT_TRUE(HeadlessWindowOpen());
    std::vector<std::vector<std::uint8_t>> shown;  // the picture after each swap
    int frame = 0;
    ShellLoopHooks hooks = HeadlessLoopHooks();
    hooks.frame = [&] {
        EXPECT_EQ(IsKeyDown(kScreenshotKey), 0) << "frame " << frame;
        // A picture that differs from frame to frame and from its own mirror images.
        glDisable(GL_SCISSOR_TEST);
        // glClear obeys the scissor box, so the background is cleared with the test off and the
        // small box with it on. Red grows by 0.1 and the box moves one pixel per frame, which
        // makes frames 2 and 5 differ.
        glClearColor(0.1f * static_cast<float>(frame), 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(10 + frame, 20, 100, 50);
        glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // F12 goes down before frame 2, repeats before 3 and comes up before 4; pressed
        // again before 5.
        if (frame == 1)
            HeadlessQueueEvent(Key(ShellEventKind::KeyDown, kScreenshotKey));
        // A second KeyDown with no KeyUp between them is what auto-repeat looks like; it must not
        // save another file.
        if (frame == 2)
            HeadlessQueueEvent(Key(ShellEventKind::KeyDown, kScreenshotKey));
        if (frame == 3)
            HeadlessQueueEvent(Key(ShellEventKind::KeyUp, kScreenshotKey));
        if (frame == 4)
            HeadlessQueueEvent(Key(ShellEventKind::KeyDown, kScreenshotKey));
        if (++frame == 7)
            StopMainLoop();
    };
    hooks.swapBuffers = [&] {
        // One picture is kept per swap, so shown[n] belongs to frame n, although the counter has
        // already moved on by now.
        HeadlessSwap();
        shown.push_back(HeadlessReadPixels());
    };
    ASSERT_EQ(RunShellLoop(hooks), 0);

    const std::vector<fs::path> shots = Shots();
    ASSERT_EQ(shots.size(), 2u) << "one file per press, none for auto-repeat";
    std::set<std::vector<std::uint8_t>> pictures;
    for (const fs::path& shot : shots) {
        int width = 0, height = 0;
        pictures.insert(DecodePng(shot.string(), width, height));
        EXPECT_EQ(width, HeadlessWidth);
        EXPECT_EQ(height, HeadlessHeight);
        const std::string name = shot.filename().string();
        EXPECT_EQ(name.rfind("norvex-", 0), 0u) << name;
    }
    // A press queued during frame 1 is handled before frame 2 is drawn, and one queued during
    // frame 4 before frame 5. Sets are compared because the folder order is arbitrary.
    EXPECT_EQ(pictures, (std::set<std::vector<std::uint8_t>>{shown[2], shown[5]}));
    ASSERT_EQ(Logged.size(), 2u);
    for (const fs::path& shot : shots) {
        const std::string line = "norvex: screenshot saved as " + shot.string();
        EXPECT_TRUE(Logged[0] == line || Logged[1] == line) << line;
    }
}

TEST_F(ScreenshotTest, FilesAreNamedByTheTimeAndNeverReplaced)
{
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so month 11 appears as 12 in the name.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 17;
    when.tm_hour = 21;
    when.tm_min = 30;
    when.tm_sec = 5;
    const struct {
        std::set<std::string> taken;
        const char* expect;
    } cases[] = {
        {{}, "/p/norvex-2026-12-17-21-30-05.png"},
        {{"/p/norvex-2026-12-17-21-30-05.png"}, "/p/norvex-2026-12-17-21-30-05-2.png"},
        {{"/p/norvex-2026-12-17-21-30-05.png", "/p/norvex-2026-12-17-21-30-05-2.png"},
         "/p/norvex-2026-12-17-21-30-05-3.png"},
    };
    for (const auto& c : cases) {
        // The predicate plays the part of the file system, so no file is touched. With the plain
        // name and "-2" both taken, the search goes on to "-3".
        EXPECT_EQ(ScreenshotPath("/p", when, [&](const std::string& path) { return c.taken.count(path) > 0; }),
                  c.expect);
    }
}

TEST_F(ScreenshotTest, PicturesFolderOrElseThePlayersOwn)
{
    ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    const std::string players = (dir_ / "data" / "norvex").string();
    const struct {
        const char* pictures;  // null: unset
        std::string expect;
    } cases[] = {
        {"/home/p/Pictures", "/home/p/Pictures/norvex"},
        {"Pictures", players},  // not an absolute path: ignored
        {nullptr, players},
    };
    for (const auto& c : cases) {
        // setenv needs a real string, so the null row removes the variable, which also clears the
        // value left by the row before.
        if (c.pictures)
            ::setenv("XDG_PICTURES_DIR", c.pictures, 1);
        else
            ::unsetenv("XDG_PICTURES_DIR");
        EXPECT_EQ(ScreenshotDirectory(), c.expect) << (c.pictures ? c.pictures : "unset");
    }
}

TEST_F(ScreenshotTest, PngWriterRefusesBadPicturesAndPlaces)
{
    std::string error;
    const std::vector<std::uint8_t> pixel = {1, 2, 3};
    // A 2 by 1 RGB picture needs 6 bytes and only 3 are given; the refusal must leave no file
    // behind.
    EXPECT_FALSE(WritePngFile((dir_ / "short.png").string(), 2, 1, pixel, error));
    EXPECT_FALSE(fs::exists(dir_ / "short.png"));
    EXPECT_FALSE(WritePngFile((dir_ / "none" / "x.png").string(), 1, 1, pixel, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

    ASSERT_TRUE(WritePngFile((dir_ / "one.png").string(), 1, 1, pixel, error)) << error;
    int width = 0, height = 0;
    EXPECT_EQ(DecodePng((dir_ / "one.png").string(), width, height), pixel);
}

}  // namespace
