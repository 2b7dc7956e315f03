// highscore_file_test.cpp: reading the highscore file's lines and entries, judging a score,
// and writing the table back, with real files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/highscore_file.h"
#include "screen_fixture.h"

namespace {

// Runs the table reader and writer against a private temporary directory holding one table file,
// path_. The usual path of a test is raw bytes put at path_, read back through Read, then compared
// with listed names and scores. DataLines checks the layer below, where bytes become data lines;
// entries are then built from those lines in pairs, a name followed by a score. SetUp must have
// run before path_ means anything, and TearDown removes the directory with whatever a test left in
// it.
class HighscoreFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array, and it
        // is copied into dir_ only after the call has filled it.
        char pattern[] = "/tmp/norvex-table-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/unit.3ds";
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload reports trouble without throwing, so a failed cleanup does not
        // turn into a test failure.
        std::filesystem::remove_all(dir_, ignored);
    }

    // The planted score makes a reader that returns early visible: for a missing or empty file the
    // tests expect 0 in entry 0, which holds only if ReadHighscoreTable resets the table itself.
    HighscoreTable Read()
    {
        HighscoreTable table;
        table[0].score = 12345;  // must not survive the read
        ReadHighscoreTable(path_, table);
        return table;
    }

    // The lines ReadDataLine hands out for `bytes`, until it reports the end.
    std::vector<std::string> DataLines(const std::string& bytes)
    {
        WriteFile(path_, bytes);
        std::FILE* file = std::fopen(path_.c_str(), "rb");
        std::vector<std::string> lines;
        DataLine line{};
        // The cap ends the loop even if the end is never reported; the longest case here expects
        // three lines.
        while (lines.size() < 100 && ReadDataLine(file, line))
            lines.emplace_back(line.data());
        std::fclose(file);
        return lines;
    }

    std::string dir_;
    std::string path_;
};

TEST_F(HighscoreFileTest, DataLinesSkipCommentsAndBlankLinesAndComeInPiecesOf254)
{
    const std::string long300(300, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Pieces are counted before comments are judged. "/" and 299 c's split into "/" with 253 c's,
    // which is dropped, and 46 c's with the newline, which no longer start with "/" and so come
    // out as data. In the split CR LF case, 253 z's and the CR already make 254 characters, yet
    // the pair must still come out as one newline.
    const std::vector<Case> cases = {
        {"plain", "ann\n5\n", {"ann\n", "5\n"}},
        {"comments and blank lines", "/ top ten\n\nann\n/ x\n\n\n5\n", {"ann\n", "5\n"}},
        {"only the first character decides", " /ann\n \n", {" /ann\n", " \n"}},
        {"CR LF ends a line; a blank CR LF line is skipped", "ann\r\n\r\n5\r\n", {"ann\n", "5\n"}},
        {"a lone CR is an ordinary character", "a\rb\n", {"a\rb\n"}},
        {"no newline at the end", "ann\n5", {"ann\n", "5"}},
        {"300 characters read as 254 and 46", long300 + "\n7\n",
         {std::string(254, 'x'), std::string(46, 'x') + "\n", "7\n"}},
        {"254 characters, then the newline alone is blank", std::string(254, 'y') + "\n7\n",
         {std::string(254, 'y'), "7\n"}},
        {"CR LF split across the 254 boundary", std::string(253, 'z') + "\r\n7\n",
         {std::string(253, 'z') + "\n", "7\n"}},
        {"a long comment's second piece is data", "/" + std::string(299, 'c') + "\n",
         {std::string(46, 'c') + "\n"}},
        {"empty file", "", {}},
        {"only comments", "/a\n/b\n\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DataLines(c.bytes), c.lines);
    }
}

TEST_F(HighscoreFileTest, EntriesReadAsFirstWordAndDecimalScoreWithDefinedFallbacks)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::pair<std::string, int>> entries;  // the first few; the rest ("", 0)
    };
    const std::vector<std::pair<std::string, int>> standard = {
        {"anna", 1000}, {"bert", 900}, {"cecil", 800}, {"dora", 700}, {"emil", 600},
        {"fred", 500},  {"gus", 400},  {"hilda", 300}, {"ivo", 200},  {"jan", 100}};
    // Out-of-range scores become 0 and are not clamped, and a sign counts only directly before its
    // digits. The 300-character name shifts the pairing: 254 n's are name 0, the other 46 are its
    // score and give 0, "9" becomes name 1 with "bob" as its score, and "8" becomes name 2 with no
    // score line left.
    const std::vector<Case> cases = {
        {"as written by the game", StandardTable(), standard},
        {"comments, blank lines and CR LF between the entries",
         "/ best first\r\n\r\nanna\r\n/ her score:\r\n1000\n\n\nbert\n900\n",
         {{"anna", 1000}, {"bert", 900}}},
        {"first word of the name line, rest ignored", "  \tann lee 3\n 42 points\n", {{"ann", 42}}},
        {"name line without a word, score without a number", " \n\tx\nbob\n7\n", {{"", 0}, {"bob", 7}}},
        {"signs and trailing text", "a\n-5\nb\n+6\nc\n12abc\nd\n- 3\n",
         {{"a", -5}, {"b", 6}, {"c", 12}, {"d", 0}}},
        {"32-bit limits", "a\n2147483647\nb\n-2147483648\nc\n2147483648\nd\n-2147483649\ne\n99999999999999999999\n",
         {{"a", 2147483647}, {"b", -2147483647 - 1}, {"c", 0}, {"d", 0}, {"e", 0}}},
        {"fewer than ten entries, last score missing", "ann\n5\nbob\n", {{"ann", 5}, {"bob", 0}}},
        {"data lines after the twentieth are never read", StandardTable() + "kim\n5000\n", standard},
        {"a 300-character name line shifts the table", std::string(300, 'n') + "\n9\nbob\n8\n",
         {{std::string(254, 'n'), 0}, {"9", 0}, {"8", 0}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path_, c.bytes);
        const HighscoreTable table = Read();
        for (std::size_t i = 0; i < table.size(); ++i) {
            // Entries a case does not list must be empty with score 0, so leftovers behind the
            // listed ones fail too.
            const auto expected = i < c.entries.size() ? c.entries[i] : std::pair<std::string, int>{"", 0};
            EXPECT_EQ(std::string(table[i].name.data()), expected.first) << "entry " << i;
            EXPECT_EQ(table[i].score, expected.second) << "entry " << i;
        }
    }
}

// Whatever stands at the table's place, the screen gets ten empty entries and goes on.
TEST_F(HighscoreFileTest, MissingDirectoryOrFifoReadsAsTenEmptyEntries)
{
    // Opening a FIFO for reading normally blocks until a writer appears, so that case also checks
    // that the read returns at all.
    const std::vector<std::pair<const char*, void (*)(const std::string&)>> cases = {
        {"missing", [](const std::string&) {}},
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a FIFO without a writer", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The previous case's directory or FIFO still stands at the path, and mkfifo fails on an
        // existing name.
        std::filesystem::remove_all(path_);
        c.second(path_);
        const HighscoreTable table = Read();
        for (const HighscoreEntry& e : table) {
            EXPECT_STREQ(e.name.data(), "");
            EXPECT_EQ(e.score, 0);
        }
    }
}

TEST_F(HighscoreFileTest, NewScoreGoesAboveTheFirstEntryItBeatsAndBelowEqualOnes)
{
    WriteFile(path_, StandardTable());
    const HighscoreTable table = Read();
    struct Case {
        int score, position;
    };
    // The comparison is strict: 1000 ties with entry 0 and lands at 1, while 100 ties with the
    // last entry, beats nothing and gives -1.
    for (const Case& c : {Case{5000, 0}, Case{1001, 0}, Case{1000, 1}, Case{701, 3}, Case{700, 4},
                          Case{101, 9}, Case{100, -1}, Case{0, -1}, Case{-7, -1}}) {
        EXPECT_EQ(FindEntryPosition(table, c.score), c.position) << c.score;
    }
    // In an all-zero table a score of 0 still beats nothing, but 1 takes the top place.
    HighscoreTable zeros{};
    EXPECT_EQ(FindEntryPosition(zeros, 0), -1);
    EXPECT_EQ(FindEntryPosition(zeros, 1), 0);
}

TEST_F(HighscoreFileTest, InsertingMovesTheRestDownAndDropsTheLast)
{
    WriteFile(path_, StandardTable());
    struct Case {
        int position;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0, {"new", "anna", "bert", "cecil", "dora", "emil", "fred", "gus", "hilda", "ivo"}},
        {4, {"anna", "bert", "cecil", "dora", "new", "emil", "fred", "gus", "hilda", "ivo"}},
        {9, {"anna", "bert", "cecil", "dora", "emil", "fred", "gus", "hilda", "ivo", "new"}},
    };
    for (const Case& c : cases) {
        // The table is read afresh because InsertEntry changes it in place. At position 4, emil to
        // ivo move from 4-8 to 5-9 and jan falls off.
        HighscoreTable table = Read();
        InsertEntry(table, c.position, "new", 77);
        for (std::size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(std::string(table[i].name.data()), c.names[i]) << c.position << " " << i;
        EXPECT_EQ(table[static_cast<std::size_t>(c.position)].score, 77);
    }
    // A name longer than the field is cut to 254 characters.
    HighscoreTable table = Read();
    // 254 is also the longest piece ReadDataLine hands out, so a cut name still fits one data
    // line.
    InsertEntry(table, 0, std::string(400, 'q').c_str(), 1);
    EXPECT_EQ(std::string(table[0].name.data()), std::string(254, 'q'));
}

// The written file holds exactly twenty lines, and every name reads back as itself: empty
// names and names starting with "/" would otherwise turn into blank or comment lines.
TEST_F(HighscoreFileTest, WrittenTableHasTwentyLinesThatReadBackUnchanged)
{
    HighscoreTable table{};
    // InsertEntry puts entries where it is told without sorting, so -3 may stand above 2147483647
    // here.
    InsertEntry(table, 0, "ann", 1200);
    InsertEntry(table, 1, "/slash", -3);
    InsertEntry(table, 2, "bo", 2147483647);
    ASSERT_TRUE(WriteHighscoreTable(path_, table));
    // A leading space keeps "/slash" from being a comment, and a lone space keeps an empty name
    // from being a blank line. Reading takes the first word, so the space disappears again. Three
    // inserted and seven empty entries make the twenty lines.
    EXPECT_EQ(ReadFile(path_), "ann\n1200\n /slash\n-3\nbo\n2147483647\n"
                               " \n0\n \n0\n \n0\n \n0\n \n0\n \n0\n \n0\n");
    const HighscoreTable back = Read();
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_STREQ(back[i].name.data(), table[i].name.data()) << i;
        EXPECT_EQ(back[i].score, table[i].score) << i;
    }
    // The default-constructed iterator is the end, so this counts directory entries; the table
    // itself is the one allowed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "temporary file left";
}

TEST_F(HighscoreFileTest, RewriteKeepsTheFilesPermissions)
{
    WriteFile(path_, StandardTable());
    // 0640 differs from 0644, the usual mode of a new file under umask 022, and from mkstemp's
    // 0600, so a replacement file with a default mode would show.
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    HighscoreTable table = Read();
    ASSERT_TRUE(WriteHighscoreTable(path_, table));
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The mask removes the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(path_), StandardTable());
}

// HighscoreFilePath takes no argument and answers relative to the working directory, so this test
// moves into a directory of its own and does not use the fixture.
TEST(HighscoreFilePathTest, FollowsWhicheverSpellingOfTheDataDirectoryExists)
{
    char pattern[] = "/tmp/norvex-path-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(pattern);
    struct Case {
        const char* what;
        std::vector<const char*> dirs, files;
        const char* path;
    };
    // With both spellings present, the directory that holds the table wins; with neither, the
    // answer is the "Data" spelling. The cases with both need a file system that distinguishes
    // case.
    const Case cases[] = {
        {"nothing there", {}, {}, "Data/unit.3ds"},
        {"Data only", {"Data"}, {}, "Data/unit.3ds"},
        {"data only", {"data"}, {}, "data/unit.3ds"},
        {"both, table in data", {"Data", "data"}, {"data/unit.3ds"}, "data/unit.3ds"},
        {"both, table in Data", {"Data", "data"}, {"Data/unit.3ds"}, "Data/unit.3ds"},
    };
    for (const Case& c : cases) {
        // Without this, data/unit.3ds from the fourth case would still exist in the fifth, and
        // both directories would hold a table.
        std::filesystem::remove_all("Data");
        std::filesystem::remove_all("data");
        for (const char* d : c.dirs)
            std::filesystem::create_directory(d);
        for (const char* f : c.files)
            WriteFile(f, "x\n1\n");
        EXPECT_EQ(HighscoreFilePath(), c.path) << c.what;
    }
    // The working directory belongs to the whole process, so it is restored before the removal;
    // later tests would otherwise start in a deleted directory.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(pattern);
}

}  // namespace
