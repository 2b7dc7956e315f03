// texture_table_test.cpp: texture loading, indices and the name registry on real offscreen GL.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/headless/headless.h"
#include "app/platform.h"
#include "image/image.h"
#include "image/jpeg_decoder.h"
#include "image/image_readers.h"
#include "image/texture_table.h"
#include "libjpeg_oracle.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Drives the texture loader, the file lookup and the name registry on a real GL context and reads
// textures back from GL, so that size, row order and channel order are checked as uploaded. The
// fixture opens one window for the suite; for each test it clears the texture state and makes a
// fresh folder the working directory, because names resolve against the relative path
// Data/Textures/. The tests write files there, load them, and compare indices, counts, stderr text
// and texels. Picture widths often tell which file was loaded.
struct TextureSize {
    int width;
    int height;
};

// Returns the size of level 0 and leaves the texture bound, which TexelsOf relies on. A texture
// without an image reports 0 x 0, while the -1 presets would show a query that wrote nothing. The
// index must lie inside glNames.
TextureSize SizeOf(std::int32_t index)
{
    glBindTexture(GL_TEXTURE_2D, TextureTable.glNames[static_cast<std::size_t>(index)]);
    GLint w = -1, h = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    return {w, h};
}

// The texture's level 0 as RGB bytes, first row first.
Bytes TexelsOf(std::int32_t index)
{
    const TextureSize size = SizeOf(index);
    Bytes rgb(static_cast<std::size_t>(size.width) * size.height * 3);
    // GL's default alignment of 4 would pad a 9-byte row to 12 bytes, and a 3 x 2 picture would
    // then run past its 18-byte buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

Bytes DropAlpha(const Bytes& rgba)
{
    Bytes rgb;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
}

// Puts an 18-byte header for uncompressed 24-bit colour with a bottom-left origin before `bgr`.
// Only the low size bytes are set, so sides must stay below 256. The pixel length is not checked
// against the size, which lets a test make a file that is cut short.
Bytes TgaFile(int width, int height, const Bytes& bgr)
{
    Bytes file(18 + bgr.size(), 0);
    file[2] = 2;
    file[12] = static_cast<std::uint8_t>(width);
    file[14] = static_cast<std::uint8_t>(height);
    file[16] = 24;
    std::copy(bgr.begin(), bgr.end(), file.begin() + 18);
    return file;
}

// The texture table, the registry and the working directory are process-wide, so SetUp and
// TearDown reset them around each test; the window stays open for the next one.
class TextureTableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!HeadlessWindowOpen())
            CreateGameWindow("norvex image tests", HeadlessWidth, HeadlessHeight);
    }

    void SetUp() override
    {
        ASSERT_TRUE(HeadlessWindowOpen());
        ResetTextureState();
        previous_ = fs::current_path();
        // The process id keeps test programs that run at once out of each other's folders.
        root_ = fs::path(::testing::TempDir()) / ("norvex_textures_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Data" / "Textures" / "sub");
        fs::current_path(root_);
        // This picture is 16 x 8 and the TGA below 3 x 2, so the width identifies the file behind
        // an index.
        jpeg_ = EncodeJpeg(MakePhotoLike(16, 8, 3), EncodeOptions{});
        Write("a.jpg", jpeg_);
        Write("b.tga", TgaFile(3, 2, Bytes(18, 40)));
    }

    void TearDown() override
    {
        // The process must leave the folder before it is deleted, or it would be left in a
        // directory that no longer exists.
        fs::current_path(previous_);
        fs::remove_all(root_);
        ResetTextureState();
    }

    // The path is relative, so this works only after SetUp has changed directory, and the target
    // folder must exist. A failed ASSERT returns from Write alone; the calling test goes on.
    static void Write(const std::string& name, const Bytes& bytes, const char* dir = "Data/Textures/")
    {
        std::FILE* f = std::fopen((std::string(dir) + name).c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // Runs `load` and returns what it printed on stderr.
    template <typename F>
    static std::string Stderr(F load)
    {
        ::testing::internal::CaptureStderr();
        load();
        return ::testing::internal::GetCapturedStderr();
    }

    static int Lines(const std::string& text)
    {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    fs::path previous_, root_;
    Bytes jpeg_;
};

TEST_F(TextureTableTest, IndicesCountUpWhateverBecomesOfTheFile)
{
    // Only a.jpg and b.tga exist in the folder. The second a.jpg must get index 5, not its earlier
    // 0, because loading does not share textures by name.
    const char* names[] = {"a.jpg", "missing.jpg", "x.jpeg", "/etc/hostname.jpg", "b.tga", "a.jpg"};
    std::int32_t expected = 0;
    for (const char* name : names) {
        std::int32_t index = -1;
        Stderr([&] { index = LoadTexture(name, GL_LINEAR); });
        EXPECT_EQ(index, expected++) << name;
    }
    EXPECT_EQ(TextureTable.count, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(TextureTable.glNames[static_cast<std::size_t>(i)], 0u);
        for (int j = 0; j < i; ++j)
            EXPECT_NE(TextureTable.glNames[static_cast<std::size_t>(i)], TextureTable.glNames[static_cast<std::size_t>(j)]);
    }
    // The texture stays bound, with the filter for both directions.
    GLint bound = 0, minFilter = 0, magFilter = 0;
    // This must come before any SizeOf or TexelsOf call, which would bind the texture it is asked
    // about.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), TextureTable.glNames[5]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
}

TEST_F(TextureTableTest, UploadsWhatTheReaderDecoded)
{
    // JPEG: top row first, as decoded.
    const std::int32_t jpegIndex = LoadTexture("a.jpg", GL_LINEAR);
    Image decoded;
    DecodeJpegImage(decoded, jpeg_.data(), jpeg_.size());
    EXPECT_EQ(SizeOf(jpegIndex).width, 16);
    EXPECT_EQ(SizeOf(jpegIndex).height, 8);
    EXPECT_TRUE(TexelsOf(jpegIndex) == DropAlpha(Bytes(decoded.pixels.begin(), decoded.pixels.end())));

    // TGA of 3 x 2 pixels at 24 bits: 9-byte rows, not a multiple of 4.
    Bytes bgr;
    // Pixel 3 is stored as 3, 30, 200 and must come back as 200, 30, 3. It starts the second row,
    // so a wrong unpack alignment would shift it.
    for (int i = 0; i < 6; ++i)
        bgr.insert(bgr.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(10 * i), 200});
    Write("odd.tga", TgaFile(3, 2, bgr));
    const std::int32_t tgaIndex = LoadTexture("odd.tga", GL_LINEAR);
    Bytes rgb;
    for (int i = 0; i < 6; ++i)
        rgb.insert(rgb.end(), {200, static_cast<std::uint8_t>(10 * i), static_cast<std::uint8_t>(i)});
    EXPECT_TRUE(TexelsOf(tgaIndex) == rgb);

    // Raw: always 256 x 256, the file's last row first.
    Bytes raw(kRawFileBytes, 1);
    // The last row is 256 * 3 = 768 bytes; its 77 must turn up at the first texel, and the 1s from
    // the second row on.
    std::fill(raw.end() - 768, raw.end(), 77);
    Write("r.raw", raw);
    const std::int32_t rawIndex = LoadTexture("r.raw", GL_LINEAR);
    EXPECT_EQ(SizeOf(rawIndex).width, 256);
    EXPECT_EQ(SizeOf(rawIndex).height, 256);
    const Bytes texels = TexelsOf(rawIndex);
    EXPECT_EQ(texels[0], 77);
    EXPECT_EQ(texels[256 * 3], 1);

    // BMP through the platform: the file's first row (the bottom one) first.
    ASSERT_EQ(std::system("convert -size 4x2 xc:red -fill blue -draw 'point 0,1' "
                          "-type truecolor BMP3:Data/Textures/p.bmp"), 0);
    const std::int32_t bmpIndex = LoadTexture("p.bmp", GL_LINEAR);
    const Bytes bmpTexels = TexelsOf(bmpIndex);
    ASSERT_EQ(bmpTexels.size(), 4u * 2 * 3);
    EXPECT_EQ(bmpTexels[0], 0);
    EXPECT_EQ(bmpTexels[2], 255);  // blue at the bottom-left
    EXPECT_EQ(bmpTexels[3], 255);  // red next to it
}

TEST_F(TextureTableTest, TexturesWithoutImage)
{
    const struct {
        const char* name;
        const char* message;  // what stderr must mention
    } cases[] = {
        {"missing.jpg", "Data/Textures/missing.jpg"},
        {"missing.tga", "Data/Textures/missing.tga"},
        {"missing.bmp", "Data/Textures/missing.bmp"},
        {"x.jpeg", "Data/Textures/x.jpeg"},
        {"folder.jpg", "Data/Textures/folder.jpg"},
        {"/etc/hostname.jpg", "refused"},
        {"../secret.jpg", "refused"},
        {"sub/../../secret.jpg", "refused"},
        {"C:/secret.jpg", "refused"},
        {"..\\secret.jpg", "refused"},
        {"cut.tga", "Data/Textures/cut.tga: TGA file cut short"},  // the reader's reason
    };
    // A readable JPEG lies where ../secret.jpg would lead, so a refusal cannot be mistaken for a
    // missing file.
    Write("secret.jpg", jpeg_, "Data/");
    Write("cut.tga", TgaFile(4, 4, {}));  // the header alone
    fs::create_directory("Data/Textures/folder.jpg");
    for (const auto& c : cases) {
        std::int32_t index = -1;
        const std::string err = Stderr([&] { index = LoadTexture(c.name, GL_LINEAR); });
        EXPECT_EQ(Lines(err), 1) << c.name << ": " << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
        // A failed load still hands out a valid index, whose texture has no image.
        EXPECT_EQ(SizeOf(index).width, 0) << c.name;
    }
    // A name that goes down and up again stays inside and loads.
    Write("ok.jpg", jpeg_);
    std::int32_t index = -1;
    EXPECT_EQ(Stderr([&] { index = LoadTexture("sub/../ok.jpg", GL_LINEAR); }), "");
    EXPECT_EQ(SizeOf(index).width, 16);
}

TEST_F(TextureTableTest, NamesAreFoundInAnyCaseInsideTheTextureDirectory)
{
    fs::create_directories("Data/Textures/Maps");
    Write("wall.jpg", jpeg_);
    Write("Brick.jpg", jpeg_, "Data/Textures/Maps/");
    // This name and the next differ only in case, so the test needs a case-sensitive file system;
    // widths 1 and 3 tell the files apart.
    Write("CASE.tga", TgaFile(1, 1, Bytes(3, 1)));
    Write("case.tga", TgaFile(3, 2, Bytes(18, 2)));
    const struct {
        const char* name;
        const char* foundAs;  // empty: read as written
        int width;
    } cases[] = {
        {"WALL.JPG", "wall.jpg", 16},
        {"maps/BRICK.jpg", "Maps/Brick.jpg", 16},  // every part of the name
        {"case.tga", "", 3},                     // the exact name wins over another case
        {"CASE.tga", "", 1},
        {"Case.TGA", "CASE.tga", 1},  // of several matches, the first in byte order
        {"sub/../WALL.jpg", "sub/../wall.jpg", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string foundAs;
        // The lookup is checked alone, then through LoadTexture, which must stay silent about a
        // name matched in another case.
        EXPECT_EQ(ReadTextureFile(c.name, image, &foundAs), TextureRead::Loaded);
        EXPECT_EQ(foundAs, c.foundAs);
        std::int32_t index = -1;
        EXPECT_EQ(Stderr([&] { index = LoadTexture(c.name, GL_LINEAR); }), "");
        EXPECT_EQ(SizeOf(index).width, c.width);
    }
    Image image;
    std::string foundAs;
    // One letter more than wall.jpg: case is ignored, spelling is not.
    EXPECT_EQ(ReadTextureFile("WALLS.JPG", image, &foundAs), TextureRead::Unreadable);
    EXPECT_EQ(foundAs, "");
}

TEST_F(TextureTableTest, RefusedJpegGivesEmptyTextureAndOneLineSayingWhy)
{
    TranscodeOptions arithmetic;
    arithmetic.arithmetic = true;  // a coding process the decoder refuses
    // Transcoding keeps the coefficients of a baseline JPEG and changes how they are coded, so the
    // refusal comes from the coding process and not from the picture.
    Write("p.jpg", TranscodeJpeg(EncodeJpeg(MakePhotoLike(8, 8, 1), EncodeOptions{}), arithmetic));
    std::int32_t index = -1;
    EXPECT_EQ(Stderr([&] { index = LoadTexture("p.jpg", GL_LINEAR); }),
              "norvex: Data/Textures/p.jpg: arithmetic-coded JPEG: re-save as baseline or progressive JPEG\n");
    EXPECT_EQ(SizeOf(index).width, 0);
}

TEST_F(TextureTableTest, RegistryKeepsOneIndexPerExactName)
{
    // Unlike the file lookup, the registry compares case: Wall.jpg and wall.jpg keep separate
    // indices, and a repeat returns the first index without raising the count.
    EXPECT_EQ(RegisterTextureName("Wall.jpg"), 0);
    EXPECT_EQ(RegisterTextureName("wall.jpg"), 1);
    EXPECT_EQ(RegisterTextureName("Wall.jpg"), 0);
    EXPECT_EQ(RegisterTextureName("floor.tga"), 2);
    EXPECT_EQ(RegisterTextureName("wall.jpg"), 1);
    EXPECT_EQ(TextureNameRegistry.count, 3);
    EXPECT_STREQ(TextureNameRegistry.names[2].data(), "floor.tga");
}

TEST_F(TextureTableTest, SweepLoadsRegisteredNamesInOrder)
{
    LoadRegisteredTextures();
    EXPECT_EQ(TextureTable.count, 0);

    RegisterTextureName("a.jpg");
    RegisterTextureName("b.tga");
    LoadRegisteredTextures();
    EXPECT_EQ(TextureTable.count, 2);
    EXPECT_EQ(SizeOf(0).width, 16);  // a.jpg
    EXPECT_EQ(SizeOf(1).width, 3);   // b.tga

    // One texture created before the sweep moves every registered name up by one.
    ResetTextureState();
    RegisterTextureName("a.jpg");
    RegisterTextureName("b.tga");
    // The b.tga loaded here at 0 is not reused: the sweep adds a.jpg at 1 and b.tga again at 2.
    EXPECT_EQ(LoadTexture("b.tga", GL_LINEAR), 0);
    LoadRegisteredTextures();
    EXPECT_EQ(TextureTable.count, 3);
    EXPECT_EQ(SizeOf(1).width, 16);
    EXPECT_EQ(SizeOf(2).width, 3);
}

TEST_F(TextureTableTest, RegistryLimitsNeverOverrun)
{
    const std::string longest(kTextureNameBytes - 1, 'n');
    EXPECT_EQ(RegisterTextureName(longest.c_str()), 0);
    EXPECT_EQ(std::string(TextureNameRegistry.names[0].data()), longest);

    const std::string tooLong(kTextureNameBytes, 'n');
    std::int32_t index = -1;
    // Failure returns 0, which is also a real index, so the message and the unchanged count are
    // what show it.
    const std::string err = Stderr([&] { index = RegisterTextureName(tooLong.c_str()); });
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Lines(err), 1);
    EXPECT_EQ(TextureNameRegistry.count, 1);

    // Starts at 1 because the longest name holds slot 0. Name number and index then agree, which
    // the lookup of t2023.jpg below relies on.
    for (int i = 1; i < kTextureSlots; ++i)
        ASSERT_EQ(RegisterTextureName(("t" + std::to_string(i) + ".jpg").c_str()), i);
    EXPECT_EQ(TextureNameRegistry.count, kTextureSlots);
    EXPECT_EQ(Stderr([&] { index = RegisterTextureName("one-more.jpg"); }).empty(), false);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(TextureNameRegistry.count, kTextureSlots);
    // A full registry still finds the names it holds.
    EXPECT_EQ(RegisterTextureName("t2023.jpg"), 2023);
}

TEST_F(TextureTableTest, TableLimitAndPathLength)
{
    // "Data/Textures/" and 241 characters fill the 256-byte path exactly.
    const std::string fits = std::string(237, 'f') + ".jpg";
    // One character more makes 14 + 238 + 4 = 256, which leaves no room for the terminating zero.
    const std::string tooLong = std::string(238, 'f') + ".jpg";
    std::string err = Stderr([&] { LoadTexture(fits.c_str(), GL_LINEAR); });
    // The file does not exist, so "cannot read" shows that the path passed the length check.
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
    err = Stderr([&] { LoadTexture(tooLong.c_str(), GL_LINEAR); });
    EXPECT_NE(err.find("too long"), std::string::npos) << err;
    EXPECT_EQ(TextureTable.count, 2);

    // Jumps straight to the last free slot, which saves loading thousands of textures; the slots
    // skipped hold none.
    TextureTable.count = kTextureSlots - 1;
    EXPECT_EQ(LoadTexture("a.jpg", GL_LINEAR), kTextureSlots - 1);
    std::int32_t index = -1;
    err = Stderr([&] { index = LoadTexture("a.jpg", GL_LINEAR); });
    // A full table falls back to index 0 and takes no slot; the -1 preset shows that the value
    // came from the call.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Lines(err), 1);
    EXPECT_EQ(TextureTable.count, kTextureSlots);
}

}  // namespace
