// png_reader_test.cpp: the PNG reader against stb_image on every PNG colour type and
// depth ImageMagick writes, and on damaged or oversized files.
//
// ImageMagick is no oracle for 16-bit files: it rounds 0x8000 down to 127, where libpng's
// strip, stb_image and PIL all give the high byte, 128.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/image_formats.h"
#include "image/image_readers.h"
#include "reader_oracle.h"

namespace {

struct MagickCase {
    const char* name;
    const char* source;  // ImageMagick picture and options
    const char* output;  // output prefix and options that fix the PNG kind
    int colourType, bitDepth, interlace;  // what IHDR must say
    int channels;
};

class PngAgainstStb : public ::testing::TestWithParam<MagickCase> {};

constexpr int kWidth = 7, kHeight = 5;

TEST_P(PngAgainstStb, DecodesLikeStbBottomRowFirst)
{
    const MagickCase& c = GetParam();
    TempDir dir;
    const fs::path png = dir / "picture.png";
    const std::string command = std::string("convert -size 7x5 ") + c.source + " -strip " + c.output + "'" +
                                png.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Bytes file = ReadAll(png);
    ASSERT_GE(file.size(), 29u);
    ASSERT_EQ(file[24], c.bitDepth) << "ImageMagick wrote another kind";
    ASSERT_EQ(file[25], c.colourType) << "ImageMagick wrote another kind";
    ASSERT_EQ(file[28], c.interlace);

    Image ours;
    ReadImageFile(ours, png.c_str());
    ASSERT_EQ(ours.kind, ImageKind::Png);
    ASSERT_EQ(ours.reason, "");
    ASSERT_EQ(ours.width, kWidth);
    ASSERT_EQ(ours.height, kHeight);
    ASSERT_EQ(ours.channels, c.channels);
    const Bytes oracle = ThroughStb(png, c.channels);
    ASSERT_FALSE(oracle.empty());
    EXPECT_EQ(Bytes(ours.pixels.begin(), ours.pixels.end()), TurnOver(oracle, kWidth, kHeight, c.channels));
}

// Colour types: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA.
constexpr char kColours[] = "gradient:red-blue -fx 'u*(1-j/8)+i/20'";
constexpr char kHalfAlpha[] = "gradient:red-blue -alpha set -channel A -fx 'i/7' +channel";
INSTANTIATE_TEST_SUITE_P(
    ImageMagickFiles, PngAgainstStb,
    ::testing::Values(MagickCase{"Rgb8", kColours, "PNG24:", 2, 8, 0, 3},
                      MagickCase{"Rgb16", kColours, "PNG48:", 2, 16, 0, 3},
                      MagickCase{"Rgba8", kHalfAlpha, "PNG32:", 6, 8, 0, 4},
                      MagickCase{"Rgba16", kHalfAlpha, "PNG64:", 6, 16, 0, 4},
                      MagickCase{"Palette", "gradient:red-blue -colors 6", "PNG8:", 3, 8, 0, 3},
                      MagickCase{"PaletteWithTransparency", "gradient:red-blue -colors 6 -alpha set -fill none -draw 'color 1,1 point'",
                                 "PNG8:", 3, 8, 0, 4},
                      MagickCase{"Grey8", "gradient:", "-define png:color-type=0 -define png:bit-depth=8 ", 0, 8, 0, 3},
                      MagickCase{"Grey16", "gradient:", "-define png:color-type=0 -define png:bit-depth=16 ", 0, 16, 0,
                                 3},
                      MagickCase{"Grey1", "pattern:gray50", "-define png:color-type=0 -define png:bit-depth=1 ", 0, 1, 0,
                                 3},
                      MagickCase{"GreyAlpha8", "gradient: -alpha set -channel A -fx 'j/5' +channel",
                                 "-define png:color-type=4 -define png:bit-depth=8 ", 4, 8, 0, 4},
                      MagickCase{"Interlaced", kColours, "-interlace PNG PNG24:", 2, 8, 1, 3}),
    [](const ::testing::TestParamInfo<MagickCase>& info) { return std::string(info.param.name); });

TEST(PngReader, DamagedOrOversizedFilesGiveNoPictureAndOneReason)
{
    TempDir dir;
    const fs::path png = dir / "p.png";
    ASSERT_EQ(std::system(("convert -size 9x4 gradient:red-blue -strip PNG24:'" + png.string() + "'").c_str()), 0);
    const Bytes good = ReadAll(png);
    ASSERT_GT(good.size(), 60u);
    Bytes badCrc = good;
    badCrc[30] ^= 0xFF;  // inside IHDR, so its checksum fails
    Bytes badData = good;
    badData[good.size() - 20] ^= 0x55;  // inside the compressed pixels
    // The same few bytes declaring a 16000 x 16000 picture, with a valid header checksum:
    // refused before the picture's gigabyte is allocated, not after libpng runs dry.
    Bytes huge = good;
    for (const int at : {16, 20}) {  // width, then height: 0x3E80 = 16000
        huge[at + 2] = 0x3E;
        huge[at + 3] = 0x80;
    }
    const uLong headerCrc = crc32(0, huge.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        huge[29 + i] = static_cast<std::uint8_t>(headerCrc >> (24 - 8 * i));

    const struct {
        const char* name;
        Bytes file;
        std::int32_t maxSide;
        const char* says;
    } cases[] = {
        {"cut inside the pixels", Bytes(good.begin(), good.end() - 30), 64, "damaged PNG"},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 20), 64, "damaged PNG"},
        {"header checksum", badCrc, 64, "damaged PNG"},
        {"compressed data", badData, 64, "damaged PNG"},
        {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, 64, "not a PNG"},
        {"empty", Bytes{}, 64, "not a PNG"},
        {"wider than the limit", good, 8, "too large"},
        {"far larger than its data", huge, 16384, "too short for the picture it declares"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        DecodePngImage(image, c.file.data(), c.file.size(), c.maxSide);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_NE(image.reason.find(c.says), std::string::npos) << image.reason;
    }
    Image whole;
    DecodePngImage(whole, good.data(), good.size(), 9);
    EXPECT_EQ(whole.width, 9);
}

}  // namespace
