// image_readers_test.cpp: the raw reader, the format table, reading files and releasing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/image_formats.h"
#include "image/image_readers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Nothing is put between the two parts because TempDir() already ends in a path separator. The
// prefix keeps these files apart from those of other tests that use the same directory.
std::string TempPath(const std::string& name) { return ::testing::TempDir() + "norvex_image_" + name; }

// Gives back the path even if the file could not be opened, so a failed write first shows in the
// checks on whatever reads the path. The caller removes the file.
std::string WriteFile(const std::string& name, const Bytes& bytes)
{
    const std::string path = TempPath(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// Builds the 18 bytes that precede the pixels. Width and height go in low byte first at offsets 12
// to 15, so a width of 256 is stored as 0, 1; the depth follows at offset 16. Pixel data is left
// to the caller to append.
Bytes TgaHeader(int width, int height, int depth)
{
    return {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            static_cast<std::uint8_t>(width & 255), static_cast<std::uint8_t>((width >> 8) & 255),
            static_cast<std::uint8_t>(height & 255), static_cast<std::uint8_t>((height >> 8) & 255),
            static_cast<std::uint8_t>(depth), 0};
}

TEST(RawReaderTest, FileRowsAreStoredLastFirstWithOpaqueAlpha)
{
    Bytes file(kRawFileBytes);
    // Since 768 * 7 is a multiple of 256, i * 7 alone would make all rows equal. Adding the row
    // number i / 768 makes byte b of row r equal to 7b + r modulo 256, so a reader that forgot to
    // reverse the rows would be caught.
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i * 7 + i / 768);
    Image image;
    DecodeRawImage(image, file.data(), file.size());
    ASSERT_EQ(image.width, 256);
    ASSERT_EQ(image.height, 256);
    ASSERT_EQ(image.channels, 4);
    ASSERT_EQ(image.pixels.size(), 262144u);
    for (int fileRow = 0; fileRow < 256; ++fileRow) {
        // A row in memory takes 256 * 4 = 1024 bytes against 768 in the file. File row 0 is
        // expected at offset 255 * 1024 = 261120, the last row in memory.
        const std::uint8_t* memory = image.pixels.data() + (255 - fileRow) * 1024;
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(memory[x * 4 + c], file[fileRow * 768 + x * 3 + c]);
    }
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        ASSERT_EQ(image.pixels[i], 255);
}

TEST(RawReaderTest, MissingBytesReadAs255AndExtraBytesAreIgnored)
{
    // 1000 bytes end in the middle of a pixel: 1000 - 768 = 232 = 77 * 3 + 1, so pixel 77 of the
    // second row has its first channel in the file and lacks the other two.
    Bytes shortFile(1000, 7);
    Image image;
    DecodeRawImage(image, shortFile.data(), shortFile.size());
    EXPECT_EQ(image.width, 256);
    // The file's first row (768 bytes) and 232 bytes of the second are data.
    EXPECT_EQ(image.pixels[255 * 1024], 7);
    EXPECT_EQ(image.pixels[254 * 1024 + 77 * 4], 7);           // byte 999 of the file
    EXPECT_EQ(image.pixels[254 * 1024 + 77 * 4 + 1], 255);     // byte 1000: past the end
    EXPECT_EQ(image.pixels[0], 255);                           // the file's last row

    Bytes longFile(kRawFileBytes + 500, 9);
    Image longImage;
    DecodeRawImage(longImage, longFile.data(), longFile.size());
    EXPECT_EQ(longImage.pixels.size(), 262144u);
}

TEST(TgaReaderTest, SwapsBlueAndRedAndKeepsFileOrder)
{
    // The expected bytes have the first and third channel exchanged; at 32 bits the fourth byte
    // stays where it is.
    struct Case {
        int depth;
        Bytes pixel;
        Bytes expected;
    } cases[] = {{24, {10, 20, 30}, {30, 20, 10}}, {32, {10, 20, 30, 40}, {30, 20, 10, 40}}};
    for (const Case& c : cases) {
        Bytes file = TgaHeader(2, 1, c.depth);
        file.insert(file.end(), c.pixel.begin(), c.pixel.end());
        // The second pixel differs from the first, with 99 in its blue byte. If the pixels were
        // stored in reverse order, or the swap stopped after one pixel, the checks below would
        // fail.
        Bytes second(c.pixel.size(), 1);
        second[0] = 99;
        file.insert(file.end(), second.begin(), second.end());
        Image image;
        DecodeTgaImage(image, file.data(), file.size());
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(image.formatDetail, static_cast<std::uint32_t>(c.depth));
        // The pixel size of the file is kept: two pixels take 6 bytes at 24 bits and 8 at 32, with
        // no alpha added to the smaller one.
        ASSERT_EQ(image.pixels.size(), 2 * c.pixel.size());
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), image.pixels.begin())) << c.depth;
        EXPECT_EQ(image.pixels[c.pixel.size() + 2], 99);  // the second pixel's blue
    }
}

TEST(TgaReaderTest, SizesComeFromTheLittleEndianHeader)
{
    // 0x0100 is stored as the bytes 0, 1. Read in the wrong order it would come out as 1, and the
    // height 2 as 512, so both checks depend on the byte order.
    Bytes file = TgaHeader(0x0100, 2, 24);
    file.resize(file.size() + 256 * 2 * 3, 5);
    Image image;
    DecodeTgaImage(image, file.data(), file.size());
    EXPECT_EQ(image.width, 256);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels.size(), 256u * 2 * 3);
}

// ImageMagick writes the BMP files; our reader reads them.
class BmpReaderTest : public ::testing::TestWithParam<int> {};

TEST_P(BmpReaderTest, RowsComeBottomFirstAsRgb)
{
    const int depth = GetParam();
    // 20 x 3 pixels, 60 colours: a palette of 8 bits is needed.
    const int width = 20, height = 3;
    Bytes ppm;
    const std::string head = "P6\n20 3\n255\n";
    ppm.assign(head.begin(), head.end());
    // Red rises to 19 * 12 = 228, green to 200, and blue falls to 105, so no value wraps. Each
    // column has its own red and each row its own green, which makes a misplaced pixel visible.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ppm.insert(ppm.end(), {static_cast<std::uint8_t>(x * 12), static_cast<std::uint8_t>(y * 100),
                                   static_cast<std::uint8_t>(200 - x * 5)});
    // The depth is part of both file names so that the three instances don't overwrite each
    // other's files when they run at the same time.
    const std::string source = WriteFile("bmp_source" + std::to_string(depth) + ".ppm", ppm);
    const std::string bmp = TempPath("depth" + std::to_string(depth) + ".bmp");
    const std::string options = depth == 8    ? "-type palette BMP3:"
                                : depth == 24 ? "-type truecolor BMP3:"
                                              : "-alpha set -define bmp3:alpha=true BMP3:";
    // The test needs ImageMagick's convert command on the path; without it this assertion fails
    // rather than skipping the test.
    ASSERT_EQ(std::system(("convert " + source + " " + options + bmp).c_str()), 0);
    std::FILE* f = std::fopen(bmp.c_str(), "rb");
    ASSERT_TRUE(f);
    std::uint8_t header[30];
    ASSERT_EQ(std::fread(header, 1, 30, f), 30u);
    std::fclose(f);
    // Byte 28 of a BMP file is the low byte of its bits per pixel. If ImageMagick chose another
    // depth, the rest would test the wrong branch of the reader, so the test stops here.
    ASSERT_EQ(header[28], depth) << "ImageMagick wrote another depth";

    Image image;
    ReadImageFile(image, bmp.c_str());
    ASSERT_EQ(image.kind, ImageKind::Bmp);
    EXPECT_EQ(image.formatDetail, 2u);
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    ASSERT_EQ(image.channels, 3);
    const PixelBytes& pixels = image.pixels;
    // The pixels are packed without gaps. At 20 pixels a file row takes 20, 60 or 80 bytes, each a
    // multiple of four, so row padding plays no part in these pictures.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height * 3));
    // The file's first row is the picture's bottom row (y = 2).
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &pixels[(row * width + x) * 3];
            ASSERT_EQ(p[0], x * 12) << depth << " bits, row " << row << " x " << x;
            ASSERT_EQ(p[1], y * 100);
            ASSERT_EQ(p[2], 200 - x * 5);
        }
    }
    // Reached only when the assertions above hold; after a failure both files stay in the
    // temporary directory and can be inspected.
    std::remove(source.c_str());
    std::remove(bmp.c_str());
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpReaderTest, ::testing::Values(8, 24, 32));

// Case does not matter and neither does a dot: "xbmp" is a BMP, while "x.jpeg" ends in "peg" and
// matches nothing. Names shorter than three letters and a null path must give no format.
TEST(ReadImageFileTest, TheLastThreeLettersChooseTheReader)
{
    const struct {
        const char* path;
        ImageKind kind;
    } cases[] = {
        {"a.jpg", ImageKind::Jpeg}, {"FONT.JPG", ImageKind::Jpeg}, {"font.Jpg", ImageKind::Jpeg},
        {"x.tga", ImageKind::Tga},  {"x.TgA", ImageKind::Tga},     {"x.raw", ImageKind::Raw},
        {"x.bmp", ImageKind::Bmp},  {"xbmp", ImageKind::Bmp},      {"x.jpeg", ImageKind::None},
        {"x.png", ImageKind::Png},  {"X.PNG", ImageKind::Png},     {"x.gif", ImageKind::None},
        {"pg", ImageKind::None},    {"", ImageKind::None},
    };
    for (const auto& c : cases) {
        const ImageFormat* format = FindImageFormat(c.path);
        EXPECT_EQ(format ? format->kind : ImageKind::None, c.kind) << c.path;
    }
    EXPECT_EQ(FindImageFormat(nullptr), nullptr);
}

TEST(ReadImageFileTest, FillsKindSizeAndDetail)
{
    // Ten bytes are enough here, because the raw reader fills up what is missing; the ending in
    // capitals goes through the same lookup.
    const std::string raw = WriteFile("any.RAW", Bytes(10, 1));
    Image rawImage;
    ReadImageFile(rawImage, raw.c_str());
    EXPECT_EQ(rawImage.kind, ImageKind::Raw);
    EXPECT_EQ(rawImage.width, 256);
    EXPECT_EQ(rawImage.height, 256);
    EXPECT_EQ(rawImage.formatDetail, 3u);

    Bytes tga = TgaHeader(1, 1, 32);
    tga.insert(tga.end(), {1, 2, 3, 4});
    const std::string tgaPath = WriteFile("one.tga", tga);
    Image tgaImage;
    ReadImageFile(tgaImage, tgaPath.c_str());
    EXPECT_EQ(tgaImage.kind, ImageKind::Tga);
    EXPECT_EQ(tgaImage.formatDetail, 32u);
    EXPECT_EQ(ImageChannels(tgaImage), 4);

    // A file the reader refuses keeps its kind, with no picture and the reason.
    const std::string cut = WriteFile("cut.tga", TgaHeader(4, 4, 24));
    Image cutImage;
    ReadImageFile(cutImage, cut.c_str());
    EXPECT_EQ(cutImage.kind, ImageKind::Tga);
    EXPECT_EQ(cutImage.width, 0);
    EXPECT_NE(cutImage.reason.find("cut short"), std::string::npos) << cutImage.reason;

    // Unknown ending or unopenable file: the record stays as it was created.
    const std::string jpeg = WriteFile("x.jpeg", Bytes(10, 1));
    for (const std::string& path : {jpeg, TempPath("missing.jpg"), TempPath("missing.tga"),
                                    TempPath("missing.raw"), TempPath("missing.bmp")}) {
        // A new record has width 256, so that value shows it was left untouched, whereas a file
        // that was opened and refused ends with width 0.
        Image image;
        ReadImageFile(image, path.c_str());
        EXPECT_EQ(image.kind, ImageKind::None) << path;
        EXPECT_EQ(image.width, 256) << path;
        EXPECT_TRUE(image.pixels.empty());
    }
    std::remove(cut.c_str());
    std::remove(raw.c_str());
    std::remove(tgaPath.c_str());
    std::remove(jpeg.c_str());
}

TEST(ReleaseImageTest, FreesThePixels)
{
    for (const ImageKind kind : {ImageKind::Bmp, ImageKind::Raw, ImageKind::Tga, ImageKind::Jpeg, ImageKind::Png}) {
        Image image;
        image.kind = kind;
        image.pixels.assign(16, 1);
        ReleaseImage(image);
        EXPECT_TRUE(image.pixels.empty());
        // clear() would empty the vector but keep its memory, so the capacity is checked as well.
        EXPECT_EQ(image.pixels.capacity(), 0u);
    }
}

}  // namespace
