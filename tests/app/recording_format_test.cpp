// recording_format_test.cpp: recordings written frame by frame to real files and read
// back, and damaged recordings refused with a message saying what is wrong.
#include "app/platform.h"
#include "app/recording_format.h"
#include "app/recording_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds frames, each a list of held keys and a time, to a RecordingWriter, reads back the file it
// leaves and hands that text to ParseRecording. The fixture gives each of its tests a new
// directory and one path in it, and its Write helper calls Open, AddTable, AddFrame and Finish in
// that order. The refusal tests edit the text of a good recording and compare the whole message,
// so new wording in the parser has to be matched here. The key name test at the end needs no file.
struct Frame {
    std::vector<int> keys;
    std::uint32_t ms;
};

// Binary mode leaves carriage returns and control bytes as they are on disk. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RecordingFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/norvex-recording-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/game.rec";
    }
    void TearDown() override
    {
        // The file goes first because rmdir removes only an empty directory. A test that leaves a
        // file under another name would leave the directory behind too.
        std::remove(path_.c_str());
        ::rmdir(dir_.c_str());
    }

    // The table and the frames through a writer into the file; its text.
    std::string Write(const std::vector<Frame>& frames, const std::vector<RecordedScore>& table = {})
    {
        RecordingWriter writer;
        std::string error;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a string does not allow. After a failure the helper therefore carries on and
        // returns whatever the file holds.
        EXPECT_TRUE(writer.Open(path_, error)) << error;
        writer.AddTable(table);
        for (const Frame& frame : frames)
            writer.AddFrame(frame.keys, frame.ms);
        EXPECT_TRUE(writer.Finish(error)) << error;
        return ReadText(path_);
    }

    std::string dir_;
    std::string path_;
};

// Each case is checked from both sides: the lines of the file show how the frames were folded, and
// the parsed runs, unfolded again, must give back the frames that went in.
TEST_F(RecordingFileTest, FramesFoldIntoRunsAndReadBackUnchanged)
{
    const int shift = 16;  // a key without a name
    // In the case with seven keys the input order is mixed and the line lists them by ascending
    // code: backspace comes before the unnamed 16 and escape after it, while 'Q' is 81, comes last
    // and is written in lower case.
    const struct {
        const char* name;
        std::vector<Frame> frames;
        std::vector<std::string> lines;  // between the header and the end line
    } cases[] = {
        {"no frames at all", {}, {}},
        {"one frame, no keys", {{{}, 30}}, {"1 @30"}},
        {"identical frames fold into one line", {{{KeyLeft}, 30}, {{KeyLeft}, 30}, {{KeyLeft}, 30}}, {"3 left @30"}},
        {"the same keys with another time start a new line",
         {{{KeyLeft}, 30}, {{KeyLeft}, 31}, {{KeyLeft}, 31}},
         {"1 left @30", "2 left @31"}},
        {"other keys with the same time start a new line",
         {{{}, 30}, {{KeyEnter}, 30}, {{}, 30}},
         {"1 @30", "1 enter @30", "1 @30"}},
        {"letters, several keys in code order, unnamed keys by code",
         {{{shift, 'Q', KeyUp, KeyEscape, KeyBackspace, KeyRight, KeyDown}, 7}},
         {"1 backspace vk16 escape up right down q @7"}},
        {"the clock's whole range", {{{}, 0}, {{}, 4294967295u}}, {"1 @0", "1 @4294967295"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Write(c.frames);
        std::istringstream in(text);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // With fewer than two lines the range below, from the second line up to the last, would
        // run backwards.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "norvex-recording 2");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1), c.lines);
        // Compares "end ", the digits of the frame count and the space after them: for 3 frames
        // that is 4 + 1 + 1 = 6 characters, "end 3 ". The checksum that follows is left to
        // ParseRecording.
        EXPECT_EQ(lines.back().substr(0, 4 + std::to_string(c.frames.size()).size() + 1),
                  "end " + std::to_string(c.frames.size()) + " ");

        Recording recording;
        std::string error;
        ASSERT_TRUE(ParseRecording(text, recording, error)) << error;
        EXPECT_TRUE(recording.table.empty());
        std::vector<Frame> unfolded;
        // A run of 2 frames with left at 31 ms becomes two equal Frame entries, so the result can
        // be held against the input index by index.
        for (const RecordedRun& run : recording.runs)
            unfolded.insert(unfolded.end(), static_cast<std::size_t>(run.frames), Frame{run.keys, run.ms});
        ASSERT_EQ(unfolded.size(), c.frames.size());
        for (std::size_t i = 0; i < unfolded.size(); ++i) {
            // Keys are written in code order, so the order within a frame is lost on the way; the
            // input is sorted before it is compared.
            std::vector<int> sorted = c.frames[i].keys;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(unfolded[i].keys, sorted) << "frame " << i;
            EXPECT_EQ(unfolded[i].ms, c.frames[i].ms) << "frame " << i;
        }
    }
}

// The third frame holds another key, which ends the run of two and sends "2 @30" to the file,
// while its own run waits for Finish. The file is read with the writer still open, so a line that
// was only buffered would fail the check.
TEST_F(RecordingFileTest, LinesReachTheFileAsTheRunsEnd)
{
    // A crash loses only the run in progress: every finished run is in the file already.
    RecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path_, error)) << error;
    writer.AddFrame({}, 30);
    writer.AddFrame({}, 30);
    writer.AddFrame({KeyLeft}, 30);
    EXPECT_EQ(ReadText(path_), "norvex-recording 2\n2 @30\n");
    Recording recording;
    EXPECT_FALSE(ParseRecording(ReadText(path_), recording, error));
    EXPECT_EQ(error, "no end line: the recording was cut short");
    ASSERT_TRUE(writer.Finish(error)) << error;
    EXPECT_TRUE(ParseRecording(ReadText(path_), recording, error)) << error;
}

// Open has to fail here and not create the missing folders, which TearDown would not be able to
// remove.
TEST_F(RecordingFileTest, UnwritablePlaceIsReported)
{
    RecordingWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Open(dir_ + "/no/such/folder/game.rec", error));
    EXPECT_NE(error.find("cannot write the recording"), std::string::npos) << error;
}

// A recording as the writer makes it, edited as the case says.
struct Damage {
    const char* name;
    // A plain function pointer is enough because the lambdas in the tables capture nothing. The
    // text is taken by value, so each case starts from the undamaged recording.
    std::string (*edit)(std::string text);
    // The whole expected message. Null, used only in the table test, selects the bad table line
    // message that several cases share.
    const char* message;
};

// Changes the first match only. Without a match the text comes back unchanged, and the case then
// fails because the recording still parses, so a mistyped pattern does not go unnoticed.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_F(RecordingFileTest, DamagedRecordingsAreRefusedWithTheirReason)
{
    const std::string good = Write({{{}, 30}, {{}, 30}, {{KeyEnter}, 31}, {{KeyLeft, 'Z'}, 29}});
    ASSERT_EQ(good.substr(0, good.rfind("end")), "norvex-recording 2\n2 @30\n1 enter @31\n1 left z @29\n");
    // Several edits break more than one rule, and the message shows which check speaks first.
    // Turning "2 @30" into "1 @30" also spoils the checksum, but the count is reported: 1 + 1 + 1
    // = 3 frames against 4. When the end line is raised to 5 along with an added frame, the counts
    // agree and only the checksum can tell. The cut after "en" leaves an unknown key as well, yet
    // the missing time is what gets named.
    const Damage cases[] = {
        {"a newer version", [](std::string t) { return Replace(t, "recording 2", "recording 3"); },
         "a recording of format version 3; this game plays versions 1 to 2"},
        {"version 0", [](std::string t) { return Replace(t, "recording 2", "recording 0"); },
         "a recording of format version 0; this game plays versions 1 to 2"},
        {"a bad header", [](std::string t) { return Replace(t, "recording 2", "recording two"); },
         "line 1: a bad header (expected \"norvex-recording 2\")"},
        {"a key script", [](std::string t) { return Replace(t, "norvex-recording 2", "10 Enter"); },
         "not a norvex recording (it does not start with \"norvex-recording\")"},
        {"an empty file", [](std::string) { return std::string(); }, "an empty file, not a recording"},
        {"an unknown key", [](std::string t) { return Replace(t, "1 enter", "1 jump"); },
         "line 3: unknown key \"jump\""},
        {"a line without its time", [](std::string t) { return Replace(t, "enter @31", "enter"); },
         "line 3: the line does not end in @MILLISECONDS"},
        {"a time beyond the clock", [](std::string t) { return Replace(t, "@31", "@4294967296"); },
         "line 3: the line does not end in @MILLISECONDS"},
        {"no frame count", [](std::string t) { return Replace(t, "2 @30", "@30"); },
         "line 2: \"@30\" is not a frame count (1 or more)"},
        {"a count of no frames", [](std::string t) { return Replace(t, "2 @30", "0 @30"); },
         "line 2: \"0\" is not a frame count (1 or more)"},
        {"a key twice", [](std::string t) { return Replace(t, "left z", "left left"); },
         "line 4: key \"left\" listed twice"},
        {"an edited time", [](std::string t) { return Replace(t, "@29", "@28"); },
         "checksum mismatch: the recording was changed or damaged"},
        {"an edited key", [](std::string t) { return Replace(t, "left z", "right z"); },
         "checksum mismatch: the recording was changed or damaged"},
        {"a line added with its frame counted",
         [](std::string t) { return Replace(Replace(t, "1 enter", "1 @30\n1 enter"), "end 4", "end 5"); },
         "checksum mismatch: the recording was changed or damaged"},
        {"frames cut with the count kept", [](std::string t) { return Replace(t, "2 @30", "1 @30"); },
         "line 5: the end line counts 4 frames but the lines hold 3"},
        {"cut short before the end line", [](std::string t) { return t.substr(0, t.rfind("end")); },
         "no end line: the recording was cut short"},
        {"cut in the middle of a line", [](std::string t) { return t.substr(0, t.find("enter") + 2); },
         "line 3: the line does not end in @MILLISECONDS"},
        {"an end line cut short", [](std::string t) { return t.substr(0, t.size() - 5); },
         "line 5: a bad end line (expected \"end FRAMES CHECKSUM\")"},
        {"text after the end line", [](std::string t) { return t + "3 @30\n"; },
         "line 6: text after the end line"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        Recording recording;
        std::string error;
        EXPECT_FALSE(ParseRecording(c.edit(good), recording, error));
        EXPECT_EQ(error, c.message);
        // In many cases the lines before the damage are well formed, but a refused recording must
        // not hand out any of their runs.
        EXPECT_TRUE(recording.runs.empty());
    }
}

TEST_F(RecordingFileTest, LineEndsAndCommentsOfAnEditorStillRead)
{
    const std::string good = Write({{{}, 30}, {{KeyEnter}, 31}});
    std::string crlf;
    // The writer's checksum was taken over lines without carriage returns, so the parser has to
    // drop them before it adds a line to its own sum.
    for (char c : good)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Recording recording;
    std::string error;
    EXPECT_TRUE(ParseRecording(crlf, recording, error)) << error;
    EXPECT_EQ(recording.runs.size(), 2u);
    // Blank lines may follow the end line, unlike the extra run that the damage test appends
    // there.
    EXPECT_TRUE(ParseRecording(good + "\n\n", recording, error)) << error;

    // A comment is part of what the checksum covers: one written with its sum reads. So
    // does a recording of version 1, made before recordings held their table.
    RecordingChecksum sum;
    // AddLine gets each line without its newline. The lines and their order must match the text
    // parsed below, or the sum differs; the comment adds to the sum but not to the count of 2
    // frames.
    for (const char* line : {"norvex-recording 1", "# two frames", "2 left @30"})
        sum.AddLine(line);
    EXPECT_TRUE(ParseRecording("norvex-recording 1\n# two frames\n2 left @30\n" + RecordingEndLine(2, sum.Value()),
                               recording, error))
        << error;
    // The same object held two runs after the earlier parses, so a single run here also shows that
    // ParseRecording replaces the old content.
    ASSERT_EQ(recording.runs.size(), 1u);
    EXPECT_EQ(recording.runs[0], (RecordedRun{2, {KeyLeft}, 30}));
    EXPECT_TRUE(recording.table.empty());
}

TEST_F(RecordingFileTest, TheStartingTableReadsBackByteForByte)
{
    // The names hold bytes that would upset a line if written raw, and each becomes % and two hex
    // digits: a space would split the name, and % itself would look like an escape. An empty name
    // leaves just the score. The lowest score is spelled as a subtraction because 2147483648 does
    // not fit in an int. The last name is exactly at the limit and must not be cut.
    const std::vector<RecordedScore> table = {
        {"cobra", 5000},
        {"", 0},
        {"100%", -2147483647 - 1},
        {"#1", 2147483647},
        {"tab\there space", 7},
        {"\xc3\xa5sa\x01\x7f", 8},  // UTF-8, a control byte, DEL
        {std::string(kMaxRecordedNameBytes, 'x'), 9},
    };
    RecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path_, error)) << error;
    writer.AddTable(table);
    writer.AddTable({{"again", 1}});  // the table is written once
    writer.AddFrame({}, 30);
    ASSERT_TRUE(writer.Finish(error)) << error;
    const std::string text = ReadText(path_);
    // Stops before the entry with the longest name; that one is covered by comparing the parsed
    // table below.
    EXPECT_EQ(text.substr(0, text.find("table 9")),
              "norvex-recording 2\ntable 5000 cobra\ntable 0\ntable -2147483648 100%25\ntable 2147483647 %231\n"
              "table 7 tab%09here%20space\ntable 8 %C3%A5sa%01%7F\n");
    Recording recording;
    ASSERT_TRUE(ParseRecording(text, recording, error)) << error;
    EXPECT_EQ(recording.table, table);
    ASSERT_EQ(recording.runs.size(), 1u);

    // Once a frame is written the table can no longer come first: it is left out. What a
    // reader would refuse is cut: names to their limit, entries to theirs.
    ASSERT_TRUE(writer.Open(path_, error)) << error;
    // Opening the same path again has to replace the first recording, or its text would still be
    // in the file.
    writer.AddFrame({}, 30);
    writer.AddTable(table);
    ASSERT_TRUE(writer.Finish(error)) << error;
    ASSERT_TRUE(ParseRecording(ReadText(path_), recording, error)) << error;
    EXPECT_TRUE(recording.table.empty());

    // Five entries too many, each with a 300-byte name: 105 go in, and 100 come back with names of
    // 254 bytes.
    const std::string cut =
        Write({}, std::vector<RecordedScore>(kMaxRecordedScores + 5, {std::string(300, 'y'), 1}));
    ASSERT_TRUE(ParseRecording(cut, recording, error)) << error;
    ASSERT_EQ(recording.table.size(), static_cast<std::size_t>(kMaxRecordedScores));
    EXPECT_EQ(recording.table.back().name, std::string(kMaxRecordedNameBytes, 'y'));
}

TEST_F(RecordingFileTest, DamagedTablesAreRefusedWithTheirReason)
{
    const std::string good = Write({{{KeyEnter}, 30}}, {{"anna", 10}, {"bert", 9}});
    std::string error;
    ASSERT_EQ(good.substr(0, good.rfind("end")), "norvex-recording 2\ntable 10 anna\ntable 9 bert\n1 enter @30\n");
    const std::string badLine = "line 2: a bad table line (expected \"table SCORE [NAME]\", SCORE a 32-bit number)";
    const Damage cases[] = {
        {"a table line after the first frame",
         [](std::string t) { return Replace(Replace(t, "table 9 bert\n", ""), "@30\n", "@30\ntable 9 bert\n"); },
         "line 4: a table line after the frames have begun"},
        {"a table in a recording of version 1", [](std::string t) { return Replace(t, "recording 2", "recording 1"); },
         "line 2: a table line in a recording of version 1"},
        {"no score", [](std::string t) { return Replace(t, "table 10 anna", "table"); }, nullptr},
        {"a score over 32 bits", [](std::string t) { return Replace(t, "10 anna", "2147483648 anna"); }, nullptr},
        {"a score under 32 bits", [](std::string t) { return Replace(t, "10 anna", "-2147483649 anna"); }, nullptr},
        {"a score with a plus", [](std::string t) { return Replace(t, "10 anna", "+10 anna"); }, nullptr},
        {"a name of two words", [](std::string t) { return Replace(t, "10 anna", "10 anna maria"); }, nullptr},
        {"a % without two hex digits", [](std::string t) { return Replace(t, "anna", "ann%4"); },
         "line 2: a bad name in a table line (\"%\" must start two hex digits)"},
        {"a % before no hex", [](std::string t) { return Replace(t, "anna", "a%zznna"); },
         "line 2: a bad name in a table line (\"%\" must start two hex digits)"},
        {"a name over its limit", [](std::string t) { return Replace(t, "anna", std::string(255, 'a')); },
         "line 2: a name longer than 254 bytes in a table line"},
        {"more table lines than a table holds",
         [](std::string t) {
             std::string many;
             for (int i = 0; i < kMaxRecordedScores; ++i)
                 many += "table 1 x\n";
             return Replace(t, "table 10 anna\n", many);
         },
         "line 102: more than 100 table lines"},
        {"an edited name", [](std::string t) { return Replace(t, "bert", "bart"); },
         "checksum mismatch: the recording was changed or damaged"},
        {"an edited score", [](std::string t) { return Replace(t, "table 9", "table 99"); },
         "checksum mismatch: the recording was changed or damaged"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        Recording recording;
        EXPECT_FALSE(ParseRecording(c.edit(good), recording, error));
        // The error string is shared by all the cases, so the parser must overwrite it and not
        // append to what the previous case left.
        EXPECT_EQ(error, c.message ? std::string(c.message) : badLine);
        // Anna's entry is well formed in some of these cases, but it must not survive the refusal
        // either.
        EXPECT_TRUE(recording.table.empty());
        EXPECT_TRUE(recording.runs.empty());
    }
}

// The codes 1 to 255 go to a name and back. Zero is left out because it is no key: "vk0" gives -1,
// as do other names that match nothing.
TEST(RecordingKeys, NamesAndCodesMatchEveryCode)
{
    for (int code = 1; code < 256; ++code) {
        const std::string name = RecordingKeyName(code);
        EXPECT_EQ(RecordingKeyCode(name), code) << name;
    }
    // Case does not matter, and a single letter is its own key while two letters are not. After
    // "vk" the rest must be a number from 1 to 255, so "vk" alone and "vk1x" are refused.
    const struct {
        const char* name;
        int code;
    } cases[] = {{"Left", KeyLeft}, {"ENTER", KeyEnter}, {"Q", 'Q'}, {"vk255", 255}, {"vk0", -1},
                 {"vk256", -1},     {"vk", -1},         {"vk1x", -1}, {"f", 'F'},    {"ff", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(RecordingKeyCode(c.name), c.code) << c.name;
}

}  // namespace
