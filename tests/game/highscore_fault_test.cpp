// highscore_fault_test.cpp: storing an entry when the table cannot be replaced (read-only
// directory, full disk, file size limit, a directory in the file's place): the old table
// survives byte for byte and the game goes on.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace {

const char* const kTable = "Data/unit.3ds";

// A small tmpfs over a directory for the length of one test.
class TmpfsMount {
public:
    TmpfsMount(const std::string& dir, const char* options) : dir_(dir)
    {
        if (::mount("norvex-test", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options) == 0)
            mounted_ = true;
        else
            error_ = std::strerror(errno);
    }
    ~TmpfsMount()
    {
        if (mounted_)
            ::umount2(dir_.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    bool RemountReadOnly()
    {
        return ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

private:
    std::string dir_;
    bool mounted_ = false;
    std::string error_;
};

class HighscoreFaultTest : public ScreenTest {
protected:
    std::string DataDir() const { return dir_ + "/Data"; }

    // Plays a qualifying score through name entry and Enter, expecting the store to fail
    // without touching the table or leaving anything beside it but `others`. The stderr
    // line is checked unless capturing it would itself fail.
    void StoreAndExpectFailure(const std::string& before, std::vector<std::string> others = {},
                               bool checkStderr = true)
    {
        Flow.Screen = Screen::Highscores;
        Play.Score = 5000;
        FrameWith({});
        ASSERT_FALSE(Highscore.TableShown);
        FrameWith({'Z'});
        ::testing::internal::CaptureStderr();
        FrameWith({KeyEnter});
        const std::string err = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(ReadFile(kTable), before);
        if (checkStderr) {
            EXPECT_NE(err.find("highscores not saved"), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        // The game goes on: the score is dropped and the old table shown; Enter held on
        // does not try again.
        EXPECT_TRUE(Highscore.TableShown);
        EXPECT_EQ(Play.Score, 0);
        ::testing::internal::CaptureStderr();
        FrameWith({KeyEnter});
        if (checkStderr)
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        else
            ::testing::internal::GetCapturedStderr();
        FrameWith({KeyEscape});
        EXPECT_EQ(Flow.Screen, Screen::MainMenu);

        others.push_back("unit.3ds");
        for (const auto& entry : std::filesystem::directory_iterator("Data")) {
            const std::string name = entry.path().filename().string();
            EXPECT_NE(std::find(others.begin(), others.end(), name), others.end()) << name << " left behind";
        }
    }
};

// Sets an environment variable for the length of one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old, hadOld_ = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (hadOld_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

// With nowhere else to keep the player's table either (the player directory would have to
// be made inside the read-only one), the store fails and the shipped table stays.
TEST_F(HighscoreFaultTest, ReadOnlyDirectoryKeepsTheTable)
{
    TmpfsMount data(DataDir(), "size=64k,mode=0755");
    if (!data.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << data.error();
    WriteFile(kTable, StandardTable());
    ASSERT_TRUE(data.RemountReadOnly()) << std::strerror(errno);
    ScopedEnv xdg("XDG_DATA_HOME", dir_ + "/Data/player");
    StoreAndExpectFailure(StandardTable());
}

// An installed game's data directory is read-only: the entry goes to the player's own
// table, seeded from the shipped one, which stays as it was.
TEST_F(HighscoreFaultTest, ReadOnlyDirectoryStoresInThePlayersOwnTable)
{
    TmpfsMount data(DataDir(), "size=64k,mode=0755");
    if (!data.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << data.error();
    WriteFile(kTable, StandardTable());
    ASSERT_TRUE(data.RemountReadOnly()) << std::strerror(errno);
    ScopedEnv xdg("XDG_DATA_HOME", dir_ + "/home/share");

    Flow.Screen = Screen::Highscores;
    Play.Score = 950;
    FrameWith({});
    FrameWith({'Z'});
    FrameWith({KeyEnter});
    EXPECT_TRUE(Highscore.TableShown);

    EXPECT_EQ(ReadFile(kTable), StandardTable());
    EXPECT_EQ(ReadFile(dir_ + "/home/share/norvex/unit.3ds"),
              TableText({{"anna", 1000}, {"z", 950}, {"bert", 900}, {"cecil", 800}, {"dora", 700},
                         {"emil", 600}, {"fred", 500}, {"gus", 400}, {"hilda", 300}, {"ivo", 200}}));
}

TEST_F(HighscoreFaultTest, FullDiskKeepsTheTable)
{
    TmpfsMount data(DataDir(), "size=16k,mode=0755");
    if (!data.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << data.error();
    WriteFile(kTable, StandardTable());
    {
        std::ofstream filler(DataDir() + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler; ++i)
            filler.write(block.data(), static_cast<std::streamsize>(block.size())).flush();
    }
    ASSERT_EQ(ReadFile(kTable), StandardTable());
    StoreAndExpectFailure(StandardTable(), {"filler"});
}

// Without any mount: a file size limit makes the write fail the same way a full disk does
// (it also cuts the captured stderr, so that is not checked here).
TEST_F(HighscoreFaultTest, FileSizeLimitKeepsTheTable)
{
    WriteFile(kTable, StandardTable());
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    StoreAndExpectFailure(StandardTable(), {}, false);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
}

// A directory where the file should be reads as an empty table and is never replaced.
TEST_F(HighscoreFaultTest, DirectoryInTheFilesPlaceStays)
{
    std::filesystem::create_directory(kTable);
    WriteFile(std::string(kTable) + "/inside", "keep me");
    Flow.Screen = Screen::Highscores;
    Play.Score = 5000;
    FrameWith({});
    FrameWith({'Z'});
    ::testing::internal::CaptureStderr();
    FrameWith({KeyEnter});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("highscores not saved"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_directory(kTable));
    EXPECT_EQ(ReadFile(std::string(kTable) + "/inside"), "keep me");
    EXPECT_TRUE(Highscore.TableShown);
    EXPECT_EQ(Play.Score, 0);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator("Data")) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

}  // namespace
