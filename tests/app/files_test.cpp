// files_test.cpp: the platform's file services on a real file system: what counts as a
// regular file, the player's data directory, and replacing a file all or nothing.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/platform.h"
#include "app/whole_file.h"

namespace {

namespace fs = std::filesystem;

// Sets up files without going through the code under test. The stream closes on return, so the
// bytes can be read back straight away.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A missing file gives an empty string, the same as an empty one, so tests that must tell them
// apart also look at the directory's names.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name)
    {
        // The old value is copied before the change, because setenv and unsetenv may make the
        // pointer from getenv invalid.
        if (const char* old = std::getenv(name))
            old_ = old;
        // No value and an empty value are different cases: the first removes the variable, the
        // second leaves it set to nothing.
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // A variable that was not set before is removed again, not left behind as an empty one.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would put the old value back a second time, at the end of some other scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Gives each test an empty directory of its own, so the tests can compare complete lists of names
// and do not meet each other's files.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the six X's.
        char pattern[] = "/tmp/norvex-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        // With an error code remove_all reports trouble instead of throwing, so a failed cleanup
        // does not fail the test.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string At(const std::string& name) const { return dir_ + "/" + name; }

    // The names in `directory`, so that a temporary file left behind shows.
    static std::vector<std::string> Names(const std::string& directory)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
};

// One entry of each kind goes through all three questions and the open call, so that opening
// agrees with IsRegularFile in each case.
TEST_F(FilesTest, KindsOfPathAreToldApartAndOnlyRegularFilesOpen)
{
    WriteBytes(At("file"), "table\n");
    fs::create_directory(At("dir"));
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0644), 0);
    fs::create_symlink(At("file"), At("link-to-file"));
    fs::create_symlink(At("dir"), At("link-to-dir"));
    fs::create_symlink(At("nowhere"), At("dangling"));

    struct Case {
        const char* name;
        bool regular, directory, exists;
    };
    // The first two questions follow a link to its target, while a dangling link still exists as a
    // name. That is why its row says false, false, true.
    const Case cases[] = {
        {"file", true, false, true},          {"dir", false, true, true},
        {"fifo", false, false, true},         {"link-to-file", true, false, true},
        {"link-to-dir", false, true, true},   {"dangling", false, false, true},
        {"missing", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsRegularFile(At(c.name)), c.regular);
        EXPECT_EQ(IsDirectory(At(c.name)), c.directory);
        EXPECT_EQ(PathExists(At(c.name)), c.exists);
        // A FIFO without a writer must neither open nor hang the caller.
        std::FILE* file = OpenRegularFile(At(c.name));
        EXPECT_EQ(file != nullptr, c.regular);
        if (file) {
            // Zero-filled, and the read leaves the last byte alone, so the text ends in a zero for
            // the string comparison.
            char text[16] = {};
            EXPECT_EQ(std::fread(text, 1, sizeof text - 1, file), 6u);
            EXPECT_STREQ(text, "table\n");
            std::fclose(file);
        }
    }
    EXPECT_TRUE(IsWritableDirectory(dir_));
    EXPECT_FALSE(IsWritableDirectory(At("file")));
    EXPECT_FALSE(IsWritableDirectory(At("missing")));
}

// An absolute XDG_DATA_HOME gives its own path plus "/norvex"; otherwise an absolute HOME gives
// "/.local/share/norvex" below it; with neither the result is empty. The folder is made on the
// way, along with any missing parents.
TEST_F(FilesTest, PlayerDataDirectoryFollowsXdgThenHomeAndIsCreated)
{
    WriteBytes(At("plain-file"), "x");
    struct Case {
        const char* what;
        std::optional<std::string> xdg, home;
        std::string expected;  // empty: no directory
    };
    // No row creates its folders beforehand. In the last one a regular file stands where a parent
    // directory would be needed, so creation has to fail and the answer is empty.
    const Case cases[] = {
        {"XDG_DATA_HOME wins", At("xdg"), At("home"), At("xdg") + "/norvex"},
        {"missing parents are made", At("deep/er/xdg"), At("home"), At("deep/er/xdg") + "/norvex"},
        {"a relative XDG_DATA_HOME is ignored", std::string("rel/xdg"), At("home"),
         At("home") + "/.local/share/norvex"},
        {"an empty XDG_DATA_HOME is ignored", std::string(""), At("home"), At("home") + "/.local/share/norvex"},
        {"unset XDG_DATA_HOME", std::nullopt, At("home2"), At("home2") + "/.local/share/norvex"},
        {"no usable home at all", std::nullopt, std::string("relative-home"), ""},
        {"nothing set", std::nullopt, std::nullopt, ""},
        {"cannot be made under a file", At("plain-file/xdg"), std::nullopt, ""},
    };
    // The working directory belongs to the whole process, so it is kept here and put back at the
    // end, before the fixture removes the directory it was changed to.
    const fs::path oldCwd = fs::current_path();
    fs::current_path(dir_);  // a relative variable would land here if it were used
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both variables are set for each row, so the real environment of whoever runs the tests
        // has no influence. They are restored at the end of each round.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        const std::string directory = PlayerDataDirectory();
        EXPECT_EQ(directory, c.expected);
        if (!c.expected.empty()) {
            EXPECT_TRUE(fs::is_directory(c.expected));
            EXPECT_EQ(PlayerDataDirectory(), c.expected) << "a second call, with the folder there";
        }
    }
    EXPECT_FALSE(fs::exists(At("rel"))) << "a relative XDG_DATA_HOME was used";
    fs::current_path(oldCwd);
}

TEST_F(FilesTest, ReplacingWritesTheBytesAndLeavesNothingBeside)
{
    // The length is given because the text contains a zero byte, where a plain literal would end
    // after "a". The carriage return, line feed and FF would show a conversion of line ends or
    // characters.
    const std::string binary("a\0b\r\n\xff", 6);
    struct Case {
        const char* what;
        std::optional<std::string> before;
        std::string bytes;
        FileContent content;
    };
    // The 5000-byte file replaced by 5 bytes would show a tail of old content left behind. The
    // large one is 3 MiB, more than one small buffer holds.
    const Case cases[] = {
        {"a first file", std::nullopt, "ann\n1200\n", FileContent::Text},
        {"over a longer file", std::string(5000, 'o'), "bo\n7\n", FileContent::Text},
        {"text keeps LF on this system", std::string("x"), "a\nb\n", FileContent::Text},
        {"binary bytes as they are", std::string("x"), binary, FileContent::Binary},
        {"an empty file", std::string("x"), "", FileContent::Binary},
        {"a large file", std::nullopt, std::string(3 << 20, 'L'), FileContent::Binary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the result of the row before, so a row without earlier content really starts
        // without a file. Removing a missing file is no error here.
        fs::remove(At("unit.3ds"));
        if (c.before)
            WriteBytes(At("unit.3ds"), *c.before);
        std::string failure;
        EXPECT_TRUE(ReplaceFileAtomically(At("unit.3ds"), c.bytes, c.content, failure)) << failure;
        EXPECT_EQ(ReadBytes(At("unit.3ds")), c.bytes);
        // Exactly one name: the new file is there, even when it is empty, and no temporary file
        // remains beside it.
        EXPECT_EQ(Names(dir_), std::vector<std::string>{"unit.3ds"});
    }
}

TEST_F(FilesTest, ReplacingKeepsTheOldPermissionsAndGivesANewFileTheUsualOnes)
{
    // The mask decides the mode of a new file, so it is fixed for the test: 0666 without the bits
    // of 022 is 0644. It is process-wide and is put back below.
    const mode_t oldMask = ::umask(022);
    std::string failure;
    ASSERT_TRUE(ReplaceFileAtomically(At("new"), "n\n", FileContent::Text, failure)) << failure;
    WriteBytes(At("old"), "o\n");
    // An unusual mode on purpose: 0604 is neither the 0644 a new file gets nor the 0600 of a
    // private temporary file, so finding it afterwards means it was carried over.
    ASSERT_EQ(::chmod(At("old").c_str(), 0604), 0);
    ASSERT_TRUE(ReplaceFileAtomically(At("old"), "p\n", FileContent::Text, failure)) << failure;
    ::umask(oldMask);

    struct stat info {};
    ASSERT_EQ(::stat(At("new").c_str(), &info), 0);
    // The mask 07777 drops the file type, which st_mode holds in its higher bits.
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "a new table must be readable by the other players";
    ASSERT_EQ(::stat(At("old").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
}

// Every failing step leaves the old file byte for byte, nothing beside it, and names the
// step and the reason.
TEST_F(FilesTest, AFailedReplaceKeepsTheOldFile)
{
    // A file cannot be renamed over a directory, so this gets as far as the last step and fails
    // there.
    fs::create_directory(At("in-the-way"));
    WriteBytes(At("in-the-way/inside"), "keep me");
    std::string failure;
    EXPECT_FALSE(ReplaceFileAtomically(At("in-the-way"), "new\n", FileContent::Text, failure));
    EXPECT_NE(failure.find("replacing " + At("in-the-way") + ": "), std::string::npos) << failure;
    EXPECT_EQ(ReadBytes(At("in-the-way/inside")), "keep me");
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"in-the-way"});

    failure.clear();
    // Without the parent directory the very first step fails, and the message must carry the
    // system's own reason along with the step.
    EXPECT_FALSE(ReplaceFileAtomically(At("no-such-dir/unit.3ds"), "new\n", FileContent::Text, failure));
    EXPECT_NE(failure.find("creating"), std::string::npos) << failure;
    EXPECT_NE(failure.find("No such file or directory"), std::string::npos) << failure;

    // A write cut short (here by the file size limit, as a full disk would).
    WriteBytes(At("unit.3ds"), "old table\n");
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error that the code can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Just the soft limit is lowered, to 16 bytes against the 100 to be written. The hard limit
    // stays, so the old value can be restored without privileges.
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    failure.clear();
    // The result is kept and checked after the limit is lifted, because the test's own output may
    // go to a file and would run into the same limit.
    const bool replaced = ReplaceFileAtomically(At("unit.3ds"), std::string(100, 'n'), FileContent::Text, failure);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(replaced);
    EXPECT_NE(failure.find("writing"), std::string::npos) << failure;
    EXPECT_EQ(ReadBytes(At("unit.3ds")), "old table\n");
    // The failed replacement must have removed its partly written temporary file: just the
    // directory from the first step and the old table are left.
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"in-the-way", "unit.3ds"}));
}

TEST_F(FilesTest, AWholeFileIsReadFromWhereItStandsToItsEnd)
{
    // Several blocks and a short one; bytes already held stay in front; a file already
    // partly read gives only the rest; a pipe, which cannot be measured, gives it all.
    std::string big(200001, '\0');
    // The pattern repeats every 251 bytes, which does not fit block sizes that are powers of two.
    // A block lost, doubled or out of place therefore changes the result.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 % 251);
    WriteBytes(At("big"), big);
    WriteBytes(At("empty"), "");
    // A pipe holds a limited amount, so writing 200001 bytes before anyone reads could block for
    // ever. The writing runs beside the reading instead.
    std::thread writer;  // feeds the pipe
    struct Case {
        const char* what;
        // A function and not an open file, so that each stream, and the pipe's thread, starts when
        // its row is run.
        std::function<std::FILE*()> open;
        std::string held, expected;
    };
    const Case cases[] = {
        {"a file of several blocks", [&] { return std::fopen(At("big").c_str(), "rb"); }, "", big},
        {"an empty file", [&] { return std::fopen(At("empty").c_str(), "rb"); }, "", ""},
        {"after bytes already held", [&] { return std::fopen(At("big").c_str(), "rb"); }, "ab", "ab" + big},
        {"a file read partly", [&] {
             std::FILE* file = std::fopen(At("big").c_str(), "rb");
             // The stream stands at 70000 when it is handed over, so 200001 - 70000 = 130001 bytes
             // are expected.
             std::fseek(file, 70000, SEEK_SET);
             return file;
         }, "", big.substr(70000)},
        {"a pipe", [&] {
             int ends[2] = {-1, -1};
             if (::pipe(ends) != 0)
                 return static_cast<std::FILE*>(nullptr);
             // The descriptor is copied, as the array is gone once this function returns. The big
             // string is taken by reference and outlives the thread, which is joined in the loop
             // below.
             writer = std::thread([&big, in = ends[1]] {
                 for (std::size_t at = 0; at < big.size();) {
                     // A pipe may take fewer bytes than offered, so the loop goes on from where
                     // the last write stopped. Closing the end afterwards is what gives the reader
                     // its end of file.
                     const ssize_t n = ::write(in, big.data() + at, big.size() - at);
                     if (n <= 0)
                         break;
                     at += static_cast<std::size_t>(n);
                 }
                 ::close(in);
             });
             return ::fdopen(ends[0], "rb");
         }, "", big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled before the call: the read has to append to these bytes and not replace them.
        std::vector<unsigned char> bytes(c.held.begin(), c.held.end());
        EXPECT_TRUE(ReadWholeFile(c.open(), bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected);
        // Done in the same round, because a std::thread destroyed while still joinable ends the
        // program.
        if (writer.joinable())
            writer.join();
    }
    std::vector<unsigned char> bytes;
    // A file that could not be opened can be passed straight on: null gives false and adds no
    // bytes.
    EXPECT_FALSE(ReadWholeFile(nullptr, bytes));
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
