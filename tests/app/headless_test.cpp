// headless_test.cpp: the scripted clock, keys and notes of the test platform.
#include "app/headless/headless.h"
#include "app/platform.h"

#include <gtest/gtest.h>

namespace {

// Checks the headless platform's keys, notes, music calls and pixel reading by calling them
// directly, without the shell loop. Keys and notes outlive a single test, so the tests that use
// them call HeadlessReset first.
TEST(Headless, KeysGoIntoTheKeyTable)
{
    HeadlessReset();
    HeadlessSetKey(KeyEscape, true);
    HeadlessSetKey(300, true);  // ignored, not a crash
    EXPECT_EQ(IsKeyDown(KeyEscape), 1);
    HeadlessSetKey(KeyEscape, false);
    EXPECT_EQ(IsKeyDown(KeyEscape), 0);
    HeadlessSetKey('Q', true);
    HeadlessReset();
    EXPECT_EQ(IsKeyDown('Q'), 0);
}

TEST(Headless, NotesAreLoggedAndKeptNotShown)
{
    HeadlessReset();
    testing::internal::CaptureStderr();
    ShowNote("Let's see will your model work...", "Note");
    ShowNote(nullptr, nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Note: Let's see will your model work..."), std::string::npos);
    // The note with null text and title is kept as well, hence two entries; the size is asserted
    // before the first is read.
    ASSERT_EQ(HeadlessNotes().size(), 2u);
    EXPECT_EQ(HeadlessNotes()[0], "Note: Let's see will your model work...");
}

TEST(Headless, MusicCallsAreSilentNoOps)
{
    EXPECT_FALSE(MusicInit(44100, 32, 2));
    Song* song = MusicLoadSong("funkyshit.xm");
    EXPECT_EQ(song, nullptr);
    // The null song goes through play, stop and free, which must all accept it.
    MusicPlaySong(song);
    MusicStopSong(song);
    MusicFreeSong(song);
    MusicClose();
}

TEST(Headless, NoPixelsWithoutAWindow)
{
    DestroyGameWindow();
    EXPECT_TRUE(HeadlessReadPixels().empty());
}

}  // namespace
