// music_test.cpp: the libxmp song player on a real (dummy) SDL audio device.
#include "app/sdl_common/xmp_music.h"
#include "test_module.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>

namespace {

std::string TempPath(const std::string& name)
{
    return testing::TempDir() + "norvex_music_" + name;
}

// Waits (bounded, generously for a loaded machine) until the audio thread has rendered
// at least `frames` stereo frames.
bool WaitForFrames(std::uint64_t frames)
{
    for (int i = 0; i < 1000; ++i) {
        if (XmpMusic::RenderedFrames() >= frames)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int LineCount(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

class MusicTest : public testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
    void TearDown() override
    {
        XmpMusic::CloseDevice();
        XmpMusic::SetVolume(100);
    }
};

TEST_F(MusicTest, PlaysTheSongLoopingAndStopsIt)
{
    const std::string path = TempPath("tiny.mod");
    WriteTinyModule(path);
    ASSERT_TRUE(XmpMusic::OpenDevice(44100));
    Song* song = XmpMusic::Load(path.c_str());
    ASSERT_NE(song, nullptr);
    XmpMusic::Play(song);

    // The song lasts 20 ms (882 frames); half a second of sound means it looped.
    ASSERT_TRUE(WaitForFrames(22050));
    EXPECT_GT(XmpMusic::PeakSample(), 1000);

    XmpMusic::Stop(song);
    const std::uint64_t stoppedAt = XmpMusic::RenderedFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(XmpMusic::RenderedFrames(), stoppedAt);

    // Playing again starts over; freeing a playing song stops it first.
    XmpMusic::Play(song);
    EXPECT_TRUE(WaitForFrames(stoppedAt + 4410));
    XmpMusic::Free(song);
    const std::uint64_t freedAt = XmpMusic::RenderedFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(XmpMusic::RenderedFrames(), freedAt);

    XmpMusic::CloseDevice();
    EXPECT_FALSE(XmpMusic::DeviceOpen());
    std::remove(path.c_str());
}

// The loudest sample of the tiny song's first half second at `volume`, on a fresh device.
int PeakAtVolume(const std::string& path, int volume)
{
    XmpMusic::CloseDevice();
    XmpMusic::SetVolume(volume);
    if (!XmpMusic::OpenDevice(44100))
        return -1;
    Song* song = XmpMusic::Load(path.c_str());
    XmpMusic::Play(song);
    const bool rendered = WaitForFrames(22050);
    const int peak = XmpMusic::PeakSample();
    XmpMusic::Free(song);
    XmpMusic::CloseDevice();
    return rendered && song ? peak : -1;
}

TEST_F(MusicTest, LowerVolumeRendersQuieter)
{
    const std::string path = TempPath("tiny_volume.mod");
    WriteTinyModule(path);
    const int full = PeakAtVolume(path, 100);
    const int quarter = PeakAtVolume(path, 25);
    const int silent = PeakAtVolume(path, 0);
    XmpMusic::SetVolume(100);
    ASSERT_GT(full, 1000);
    // The mixer scales linearly: a quarter of the level, give or take the rounding.
    EXPECT_GT(quarter, full / 6) << full;
    EXPECT_LT(quarter, full / 3) << full;
    EXPECT_EQ(silent, 0);

    // A change reaches the song already playing.
    ASSERT_TRUE(XmpMusic::OpenDevice(44100));
    Song* song = XmpMusic::Load(path.c_str());
    XmpMusic::SetVolume(0);
    XmpMusic::Play(song);
    ASSERT_TRUE(WaitForFrames(22050));
    EXPECT_EQ(XmpMusic::PeakSample(), 0);
    XmpMusic::SetVolume(100);
    EXPECT_TRUE(WaitForFrames(XmpMusic::RenderedFrames() + 22050));
    EXPECT_GT(XmpMusic::PeakSample(), full / 2);
    XmpMusic::Free(song);
    std::remove(path.c_str());
}

TEST_F(MusicTest, MissingOrBadFileGivesNoSongAndOneLine)
{
    const std::string garbage = TempPath("garbage.xm");
    std::ofstream(garbage) << "this is not a tracker module, not even close\n";
    const std::string empty = TempPath("empty.xm");
    std::ofstream{empty};
    ASSERT_TRUE(XmpMusic::OpenDevice(44100));
    for (const std::string& path : {TempPath("missing.xm"), garbage, empty}) {
        testing::internal::CaptureStderr();
        Song* song = XmpMusic::Load(path.c_str());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(song, nullptr) << path;
        EXPECT_EQ(LineCount(said), 1) << path << ": " << said;
        XmpMusic::Play(song);  // the calls that take no song do nothing
        XmpMusic::Stop(song);
        XmpMusic::Free(song);
    }
    EXPECT_EQ(XmpMusic::RenderedFrames(), 0u);
    std::remove(garbage.c_str());
    std::remove(empty.c_str());
}

// Opening a FIFO for reading waits for a writer: a song file that is one must be
// refused at once, or the game would hang while it loads.
TEST_F(MusicTest, AFifoInPlaceOfTheSongIsRefusedWithoutWaiting)
{
    const std::string fifo = TempPath("fifo.xm");
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(XmpMusic::OpenDevice(44100));
    testing::internal::CaptureStderr();
    auto loaded = std::async(std::launch::async, [&fifo] { return XmpMusic::Load(fifo.c_str()); });
    if (loaded.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "loading waited on the FIFO";
        // A writer that comes and goes lets the waiting open return, so the test can end.
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
    }
    Song* song = loaded.get();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(song, nullptr);
    EXPECT_EQ(LineCount(said), 1) << said;
    XmpMusic::Free(song);
    std::remove(fifo.c_str());
}

TEST_F(MusicTest, WithoutADeviceEverythingStaysSilent)
{
    const std::string path = TempPath("tiny_nodevice.mod");
    WriteTinyModule(path);
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);

    testing::internal::CaptureStderr();
    const bool opened = XmpMusic::OpenDevice(44100);
    Song* song = XmpMusic::Load(path.c_str());
    XmpMusic::Play(song);
    XmpMusic::Stop(song);
    XmpMusic::Free(song);
    XmpMusic::CloseDevice();
    const std::string said = testing::internal::GetCapturedStderr();

    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(opened);
    EXPECT_EQ(song, nullptr);
    EXPECT_FALSE(XmpMusic::DeviceOpen());
    EXPECT_EQ(LineCount(said), 1) << said;
    std::remove(path.c_str());
}

}  // namespace
