// built_data_test.cpp: the builder's game directory: the same bytes on every run, passed
// by `norvex-tool check`, read alike by third-party readers, and the check's reports on
// directories with a broken part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <regex>

#include "data_test_support.h"
#include "image/image.h"
#include "image/image_formats.h"
#include "image/texture_table.h"
#include "jpeg_out.h"
#include "lettering.h"
#include "model/model.h"

namespace fs = std::filesystem;
using namespace datatest;

namespace {

// Six tests that build a whole game directory into a temporary one, some of which then damage or
// rename a file in it before looking at the result. FilesUnder and ReadBytes compare two builds,
// the norvex-tool command is judged by its exit status and printed text, and Decode gives the
// game's own reading of a texture to hold against other programs or against the picture it was cut
// from. Every test starts with its own BuildData call, so none depends on another having run
// first. Damage is done to copies or to the test's own directory, which TempDir removes at the
// end.
std::vector<std::string> FilesUnder(const fs::path& root)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
    // Directory iteration has no specified order, so without the sort two identical trees could
    // compare as different. Paths are relative to the root for the same reason: the two temporary
    // roots have different names.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(BuiltData, SameBytesOnEveryRunAndPassesTheCheck)
{
    TempDir first, second;
    ASSERT_TRUE(BuildData(first.Path()));
    ASSERT_TRUE(BuildData(second.Path()));
    const std::vector<std::string> files = FilesUnder(first.Path());
    // Comparing the lists first catches a file that only the second run made; the loop below walks
    // the first run's names and would not notice it.
    EXPECT_EQ(files, FilesUnder(second.Path()));
    for (const std::string& name : files)
        EXPECT_TRUE(ReadBytes(first.Path() / name) == ReadBytes(second.Path() / name)) << name << " differs";

    for (const char* name : {"Data/House.3ds", "Data/mato1.3ds", "Data/mato5.3ds", "Data/snakepart2.3ds",
                             "Data/omena.3ds", "Data/unit.3ds", "Data/Textures/font.jpg", "Data/Textures/vii4.jpg",
                             "Data/Textures/eva5mask.jpg", "funkyshit.xm"})
        EXPECT_TRUE(std::find(files.begin(), files.end(), name) != files.end()) << name << " missing";

    // The tool prints warnings even when it exits with 0, so the empty output is a separate
    // demand: a fresh build must not cause a warning either.
    const CommandResult check = RunCommand(std::string(NORVEX_TOOL) + " check " + Quote(first.Path()));
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output, "");
}

// Builds, replaces the table with a text the builder would not produce by itself, and builds again
// into the same directory. The second run has to succeed and leave those bytes exactly as they
// were.
TEST(BuiltData, KeepsThePlayersHighscoreTable)
{
    TempDir dir;
    ASSERT_TRUE(BuildData(dir.Path()));
    const std::string mine = "me\n99999\n";
    WriteText(dir.Path() / "Data/unit.3ds", mine);
    ASSERT_TRUE(BuildData(dir.Path()));
    const std::vector<std::uint8_t> bytes = ReadBytes(dir.Path() / "Data/unit.3ds");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), mine);
}

// Returns the transcoded bytes and leaves the source file alone. The caller may write them back
// over that same source, because the argument is fully evaluated before WriteBytes opens and
// truncates the file.
std::vector<std::uint8_t> ArithmeticJpeg(const fs::path& from)
{
    // Transcoded by jpegtran to arithmetic coding, which the game's decoder refuses.
    const fs::path out = from.string() + ".arithmetic.jpg";
    RunCommand("jpegtran -arithmetic -outfile " + Quote(out) + " " + Quote(from));
    std::vector<std::uint8_t> bytes = ReadBytes(out);
    // The intermediate file lies beside the texture, so it is removed before the tool looks
    // through the directory.
    fs::remove(out);
    return bytes;
}

// Table-driven: each case pairs one kind of damage with a piece of text the tool must print. To
// add a case, give a function that changes only the directory it receives and a fragment that
// identifies the resulting message.
TEST(BuiltData, CheckReportsEachBrokenPart)
{
    TempDir base;
    ASSERT_TRUE(BuildData(base.Path()));
    const struct Case {
        const char* what;
        std::function<void(const fs::path&)> breakIt;
        const char* expected;
    } cases[] = {
        {"missing texture", [](const fs::path& d) { fs::remove(d / "Data/Textures/floor.jpg"); },
         "Data/Textures/floor.jpg: missing"},
        {"small font", [](const fs::path& d) {
             // 128 is a power of two, so this picture breaks only the font's size rule and not the
             // one tested in the next case.
             WriteBytes(d / "Data/Textures/font.jpg", EncodeJpeg(Raster(128, 128), 90, JpegColour::Grey));
         }, "Data/Textures/font.jpg: 128x128, the game draws it as 256x256"},
        {"odd-sized texture", [](const fs::path& d) {
             WriteBytes(d / "Data/Textures/wall.jpg", EncodeJpeg(Raster(200, 128), 90, JpegColour::Colour420));
         }, "Data/Textures/wall.jpg: 200x128 is not a power of two"},
        {"arithmetic-coded texture", [](const fs::path& d) {
             WriteBytes(d / "Data/Textures/rug.jpg", ArithmeticJpeg(d / "Data/Textures/rug.jpg"));
         }, "Data/Textures/rug.jpg: arithmetic-coded JPEG: re-save as baseline or progressive JPEG"},
        {"missing mask picture", [](const fs::path& d) { fs::remove(d / "Data/Textures/eva5mask.jpg"); },
         "Data/Textures/eva5mask.jpg: missing"},
        {"mismatched head frame", [](const fs::path& d) {
             // The apple is a valid 3DS file, so loading succeeds and only the comparison between
             // head frames can object. The expected text stops before the counts, which keeps it
             // independent of how finely the models are built.
             fs::copy_file(d / "Data/omena.3ds", d / "Data/mato3.3ds", fs::copy_options::overwrite_existing);
         }, "Data/mato3.3ds: object \"apple\" has"},
        {"vertex not a number", [](const fs::path& d) {
             // The first vertex of the body segment: 4D4D, 0002, 3D3D, 3D3E, the material
             // and master scale come before it, so find the vertex list chunk (4110).
             std::vector<std::uint8_t> bytes = ReadBytes(d / "Data/snakepart2.3ds");
             // Chunk ids are stored low byte first, so 4110 appears as 10 41. The bound i + 12 <
             // size keeps the four bytes written at i + 8 to i + 11 inside the file.
             for (std::size_t i = 0; i + 12 < bytes.size(); ++i)
                 if (bytes[i] == 0x10 && bytes[i + 1] == 0x41) {
                     // A quiet NaN, 7FC00000, as a little-endian float. It goes at i + 8 because
                     // the chunk starts with a 2-byte id, a 4-byte length and a 2-byte vertex
                     // count, which makes it the x of the first vertex.
                     const std::uint8_t nan[4] = {0x00, 0x00, 0xC0, 0x7F};
                     std::memcpy(&bytes[i + 8], nan, 4);
                     break;
                 }
             WriteBytes(d / "Data/snakepart2.3ds", bytes);
         }, "Data/snakepart2.3ds: object \"segment\": a vertex is not a number"},
        {"not a model", [](const fs::path& d) { WriteText(d / "Data/House.3ds", "hello"); },
         "Data/House.3ds: not a 3DS file"},
        {"missing model", [](const fs::path& d) { fs::remove(d / "Data/snakepart2.3ds"); },
         "Data/snakepart2.3ds: missing"},
        {"missing music", [](const fs::path& d) { fs::remove(d / "funkyshit.xm"); }, "funkyshit.xm: missing"},
        {"truncated music", [](const fs::path& d) {
             std::vector<std::uint8_t> bytes = ReadBytes(d / "funkyshit.xm");
             bytes.resize(bytes.size() / 2);
             WriteBytes(d / "funkyshit.xm", bytes);
         }, "funkyshit.xm: instrument"},
        {"music of another kind", [](const fs::path& d) { WriteText(d / "funkyshit.xm", "MThd, not a module"); },
         "funkyshit.xm: not an extended module"},
        {"short highscore table", [](const fs::path& d) {
             std::string text;
             // Nine pairs, 900 down to 100, one fewer than the table holds.
             for (int i = 9; i >= 1; --i) text += "name\n" + std::to_string(i * 100) + "\n";
             WriteText(d / "Data/unit.3ds", text);
         }, "Data/unit.3ds: 9 entries, the table has 10"},
        {"undrawable name", [](const fs::path& d) {
             std::string text = "/ a comment line\n\nBob\n900\n";
             // Nine more pairs, 800 down to 0, follow Bob's 900, so there are ten names with
             // scores and the count is not what gets reported.
             for (int i = 8; i >= 0; --i) text += "name\n" + std::to_string(i * 100) + "\n";
             WriteText(d / "Data/unit.3ds", text);
         }, "Data/unit.3ds: entry 1's name has characters the font cannot draw"},
    };
    for (const Case& c : cases) {
        TempDir broken;
        // Each case damages a fresh copy, so breaks do not add up and the slower build runs once.
        // The target directory already exists, and the recursive copy fills it.
        fs::copy(base.Path(), broken.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        c.breakIt(broken.Path());
        const CommandResult check = RunCommand(std::string(NORVEX_TOOL) + " check " + Quote(broken.Path()));
        EXPECT_EQ(check.status, 1) << c.what;
        EXPECT_NE(check.output.find(c.expected), std::string::npos) << c.what << ":\n" << check.output;
        // One line per problem: a single break does not flood the report.
        EXPECT_LE(std::count(check.output.begin(), check.output.end(), '\n'), 2) << c.what << ":\n" << check.output;
    }
}

TEST(BuiltData, CheckWarnsWithoutFailingOnFilesTheGameStillShows)
{
    TempDir dir;
    ASSERT_TRUE(BuildData(dir.Path()));
    const fs::path textures = dir.Path() / "Data/Textures";
    // Saved by a Windows tool: the model names wall.jpg, the file is WALL.JPG.
    fs::rename(textures / "wall.jpg", textures / "WALL.JPG");
    const CommandResult check = RunCommand(std::string(NORVEX_TOOL) + " check " + Quote(dir.Path()));
    EXPECT_EQ(check.status, 0) << check.output;
    // The whole output is compared, so a second warning would fail the test as well.
    EXPECT_EQ(check.output, "warning: texture wall.jpg found as WALL.JPG: rename the file or the model's "
                            "texture name so that they match\n");
}

// Our own decoder's view of a texture: width, height and RGBA pixels.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};
// Copies the size and pixels out before ReleaseImage, so the result stays valid after the image is
// gone. When there are no pixels the vector is left empty.
Decoded Decode(const fs::path& path)
{
    Image image;
    ReadImageFile(image, path.string().c_str());
    Decoded d{image.width, image.height, {}};
    if (const PixelBytes* p = ImagePixels(image)) d.pixels.assign(p->begin(), p->end());
    ReleaseImage(image);
    return d;
}

TEST(BuiltData, ThirdPartyReadersAgreeWithOurs)
{
    TempDir dir;
    ASSERT_TRUE(BuildData(dir.Path()));
    if (!HaveProgram("identify") || !HaveProgram("assimp") || !HaveProgram("xmp"))
        GTEST_SKIP() << "ImageMagick, assimp-utils and xmp are needed";

    for (const auto& entry : fs::directory_iterator(dir.Path() / "Data/Textures")) {
        const fs::path path = entry.path();
        const Decoded ours = Decode(path);
        // The format has no line break at its end, so the output can be compared as one exact
        // string such as "256 256 None".
        const CommandResult seen = RunCommand("identify -format '%w %h %[interlace]' " + Quote(path));
        EXPECT_EQ(seen.output, std::to_string(ours.width) + " " + std::to_string(ours.height) + " None")
            << path.filename();
        // Baseline: the start-of-frame marker of the baseline process, and no other.
        const std::vector<std::uint8_t> bytes = ReadBytes(path);
        bool baseline = false, other = false;
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == 0xFF) {
                baseline |= bytes[i + 1] == 0xC0;
                // C1 to CF are the other start-of-frame markers, except C4, C8 and CC, which carry
                // Huffman tables, a reserved extension and arithmetic conditioning.
                other |= (bytes[i + 1] >= 0xC1 && bytes[i + 1] <= 0xCF && bytes[i + 1] != 0xC4 && bytes[i + 1] != 0xC8 &&
                          bytes[i + 1] != 0xCC);
                if (bytes[i + 1] == 0xDA) break;  // entropy-coded data follows
            }
        EXPECT_TRUE(baseline && !other) << path.filename();
    }

    // assimp gives every triangle its own three corners, so its vertex count is three per
    // triangle; the triangles per object must match what our reader finds.
    const std::regex meshLine(R"(\[(\d+) / \d+ / (\d+) \|)");
    for (const char* name : {"House.3ds", "mato1.3ds", "mato4.3ds", "snakepart2.3ds", "omena.3ds"}) {
        const fs::path path = dir.Path() / "Data" / name;
        Model model;
        ASSERT_TRUE(model.Load(path.string().c_str())) << name;
        std::vector<long> ours, theirs;
        for (const MeshObject& o : model.objects) ours.push_back(o.faceCount);
        const CommandResult info = RunCommand("assimp info " + Quote(path) + " -r");
        // Group 1 is the vertex count and group 2 the triangle count: a mesh with 12 triangles
        // must be listed with 36 vertices.
        for (std::sregex_iterator it(info.output.begin(), info.output.end(), meshLine), end; it != end; ++it) {
            theirs.push_back(std::stol((*it)[2]));
            EXPECT_EQ(std::stol((*it)[1]), 3 * theirs.back()) << name;
        }
        // Only the counts are compared, so both lists are sorted and the order in which assimp
        // lists the meshes does not matter.
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ(ours, theirs) << name;
    }
    ResetModelLoading();
    ResetTextureState();

    // The "2>&1" also stops RunCommand from discarding standard error, so messages on either
    // stream reach the two searches below.
    const CommandResult xmp = RunCommand("xmp --load-only " + Quote(dir.Path() / "funkyshit.xm") + " 2>&1");
    EXPECT_NE(xmp.output.find("Module type"), std::string::npos) << xmp.output;
    EXPECT_EQ(xmp.output.find("Error"), std::string::npos) << xmp.output;
}

TEST(BuiltData, TitleQuartersReassembleThePicture)
{
    TempDir dir;
    ASSERT_TRUE(BuildData(dir.Path()));
    // Drawn with the same font file that BuildData hands to the builder; another font would give
    // different lettering.
    const Raster title = MakeTitlePicture(NORVEX_FONT_FILE);
    // vii1..vii4 are the upper left, upper right, lower left and lower right quarters.
    const int corners[4][2] = {{0, 0}, {256, 0}, {0, 256}, {256, 256}};
    // Mean absolute difference per colour channel on a 0 to 1 scale, with alpha ignored. A result
    // of 0.02 is about 5 steps of 255, which leaves room for JPEG loss.
    auto difference = [&](const Decoded& d, int cx, int cy) {
        double sum = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const Rgb& want = title.At(cx + x, cy + y);
                const std::uint8_t* got = &d.pixels[(static_cast<std::size_t>(y) * 256 + x) * 4];
                sum += std::fabs(got[0] / 255.0 - want.r) + std::fabs(got[1] / 255.0 - want.g) +
                       std::fabs(got[2] / 255.0 - want.b);
            }
        return sum / (256 * 256 * 3);
    };
    for (int i = 0; i < 4; ++i) {
        const Decoded d = Decode(dir.Path() / ("Data/Textures/vii" + std::to_string(i + 1) + ".jpg"));
        // These must stop the test on failure, since the comparison indexes 256 by 256 pixels
        // without looking at the size.
        ASSERT_EQ(d.width, 256);
        ASSERT_EQ(d.height, 256);
        EXPECT_LT(difference(d, corners[i][0], corners[i][1]), 0.02) << "vii" << i + 1;
        // The comparison can tell the quarters apart.
        EXPECT_GT(difference(d, corners[3 - i][0], corners[3 - i][1]), 0.04) << "vii" << i + 1;
    }
}

}  // namespace
