// tga_reader_test.cpp: the TGA reader against stb_image on files ImageMagick writes
// (run-length, top-left origin, colour-mapped, greyscale, alpha, an identification
// field), and on hand-made files for 15/16-bit colours, mirrored rows, packets that run
// on into the next row and damaged input.
//
// ImageMagick is no oracle for the row order: it keeps a TGA's rows in stream order and
// the origin only as a note, so it writes a PPM's top row first under a bottom-left
// origin. stb_image honours the origin as the format defines it.
#include <gtest/gtest.h>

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

// A 5 x 3 picture with 15 distinct colours, so that a palette holds it exactly. Top row
// first, as PPM stores it.
constexpr int kWidth = 5, kHeight = 3;
Bytes SourceRgbTopFirst()
{
    Bytes rgb;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100),
                                   static_cast<std::uint8_t>((x + y) * 20)});
    return rgb;
}

struct MagickCase {
    const char* name;
    const char* options;  // ImageMagick options before the output file
    // What the written header must say, so that the case tests the variant it names.
    int idLength, imageType, depth, descriptor;
    int channels;  // what the reader gives: 4 where the file has 8-bit alpha
};

class TgaAgainstStb : public ::testing::TestWithParam<MagickCase> {};

TEST_P(TgaAgainstStb, DecodesLikeStbBottomRowFirst)
{
    const MagickCase& c = GetParam();
    TempDir dir;
    const fs::path ppm = dir / "source.ppm", tga = dir / "picture.tga";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        const Bytes rgb = SourceRgbTopFirst();
        out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }
    const std::string command = "convert '" + ppm.string() + "' " + c.options + " '" + tga.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Bytes file = ReadAll(tga);
    ASSERT_GE(file.size(), 18u);
    ASSERT_EQ(file[0], c.idLength);
    ASSERT_EQ(file[2], c.imageType);
    ASSERT_EQ(file[16], c.depth);
    ASSERT_EQ(file[17], c.descriptor);

    Image ours;
    ReadImageFile(ours, tga.c_str());
    ASSERT_EQ(ours.kind, ImageKind::Tga);
    ASSERT_EQ(ours.reason, "");
    ASSERT_EQ(ours.width, kWidth);
    ASSERT_EQ(ours.height, kHeight);
    ASSERT_EQ(ours.channels, c.channels);
    const Bytes oracle = ThroughStb(tga, c.channels);
    ASSERT_FALSE(oracle.empty());
    EXPECT_EQ(Bytes(ours.pixels.begin(), ours.pixels.end()), TurnOver(oracle, kWidth, kHeight, c.channels));
}

INSTANTIATE_TEST_SUITE_P(
    ImageMagickFiles, TgaAgainstStb,
    ::testing::Values(MagickCase{"TrueColour", "", 0, 2, 24, 0x00, 3},
                      MagickCase{"RunLength", "-compress RLE", 0, 10, 24, 0x00, 3},
                      MagickCase{"TopLeftOrigin", "-orient TopLeft", 0, 2, 24, 0x20, 3},
                      MagickCase{"ColourMapped", "-type Palette", 0, 1, 8, 0x00, 3},
                      MagickCase{"ColourMappedRunLength", "-type Palette -compress RLE", 0, 9, 8, 0x00, 3},
                      MagickCase{"Greyscale", "-type Grayscale", 0, 3, 8, 0x00, 3},
                      MagickCase{"GreyscaleRunLength", "-type Grayscale -compress RLE", 0, 11, 8, 0x00, 3},
                      MagickCase{"Alpha", "-alpha set -channel A -evaluate set 50% +channel", 0, 2, 32, 0x08, 4},
                      MagickCase{"AlphaRunLengthTopLeft",
                                 "-alpha set -channel A -evaluate set 50% +channel -compress RLE -orient TopLeft",
                                 0, 10, 32, 0x28, 4},
                      MagickCase{"IdentificationField", "-set comment 'made by hand'", 12, 2, 24, 0x00, 3}),
    [](const ::testing::TestParamInfo<MagickCase>& info) { return std::string(info.param.name); });

TEST(TgaReader, TopLeftFilesReadAsTheSourcePicture)
{
    // The oracle above could share a fault with ours; this pins the values. Written with
    // a top-left origin, the only one ImageMagick stores rows for as the format means.
    TempDir dir;
    const fs::path ppm = dir / "s.ppm", tga = dir / "s.tga";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n5 3\n255\n";
        const Bytes rgb = SourceRgbTopFirst();
        out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }
    for (const char* options : {"", "-compress RLE", "-type Palette -compress RLE"}) {
        const std::string command =
            "convert '" + ppm.string() + "' " + options + " -orient TopLeft '" + tga.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        Image image;
        ReadImageFile(image, tga.c_str());
        EXPECT_EQ(Bytes(image.pixels.begin(), image.pixels.end()), TurnOver(SourceRgbTopFirst(), 5, 3, 3))
            << options;
    }
}

// ---- hand-made files ------------------------------------------------------------------

struct Header {
    int idLength = 0, mapType = 0, type = 2, mapFirst = 0, mapLength = 0, mapBits = 0;
    int width = 2, height = 1, depth = 24, descriptor = 0;
};

Bytes MakeTga(const Header& h, const Bytes& rest)
{
    auto lo = [](int v) { return static_cast<std::uint8_t>(v & 255); };
    auto hi = [](int v) { return static_cast<std::uint8_t>((v >> 8) & 255); };
    Bytes b = {lo(h.idLength), lo(h.mapType), lo(h.type), lo(h.mapFirst), hi(h.mapFirst), lo(h.mapLength),
               hi(h.mapLength), lo(h.mapBits), 0, 0, 0, 0, lo(h.width), hi(h.width), lo(h.height), hi(h.height),
               lo(h.depth), lo(h.descriptor)};
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

Image Decode(const Bytes& file)
{
    Image image;
    DecodeTgaImage(image, file.data(), file.size());
    return image;
}

TEST(TgaReader, HandMadeVariants)
{
    // 16-bit colours are 5-5-5 with red highest; 31 widens to 255, 16 to 132.
    const Bytes red16 = {0x00, 0x7C}, green16 = {0xE0, 0x03}, mixed16 = {0x10, 0x42};  // 16,16,16
    struct Case {
        const char* name;
        Header header;
        Bytes rest;
        int channels;
        Bytes expected;  // bottom row first
    };
    Header mapped15;
    mapped15.mapType = 1;
    mapped15.type = 1;
    mapped15.mapFirst = 2;  // the map's first entry stands for index 2
    mapped15.mapLength = 2;
    mapped15.mapBits = 15;
    mapped15.depth = 8;
    Header mapped32 = mapped15;
    mapped32.mapBits = 32;
    mapped32.mapLength = 1;
    mapped32.width = 1;
    Header grey16;
    grey16.type = 3;
    grey16.depth = 16;
    grey16.width = 1;
    Header mirrored;
    mirrored.descriptor = 0x10;  // right to left
    Header bothWays;
    bothWays.height = 2;
    bothWays.width = 2;
    bothWays.descriptor = 0x30;
    Header rleAcross;
    rleAcross.type = 10;
    rleAcross.width = 2;
    rleAcross.height = 2;
    Header trueWithMap;  // a true-colour file may carry a colour map it does not use
    trueWithMap.mapType = 1;
    trueWithMap.mapLength = 2;
    trueWithMap.mapBits = 24;
    trueWithMap.width = 1;
    Header sixteen;
    sixteen.depth = 16;
    sixteen.width = 3;

    const Case cases[] = {
        {"16-bit true colour", sixteen, {red16[0], red16[1], green16[0], green16[1], mixed16[0], mixed16[1]}, 3,
         {255, 0, 0, 0, 255, 0, 132, 132, 132}},
        {"15-bit colour map from entry 2", mapped15, {0x1F, 0x00, 0x00, 0x7C, 3, 2}, 3, {255, 0, 0, 0, 0, 255}},
        {"32-bit colour map keeps alpha", mapped32, {1, 2, 3, 4, 2}, 4, {3, 2, 1, 4}},
        {"grey with alpha", grey16, {77, 9}, 4, {77, 77, 77, 9}},
        {"right-to-left row", mirrored, {1, 2, 3, 4, 5, 6}, 3, {6, 5, 4, 3, 2, 1}},
        {"top-left and right-to-left",
         bothWays,
         {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4},  // top row 1 2 stored mirrored, then bottom row
         3,
         {4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1}},
        {"run packet over a row's end, then a raw packet",
         rleAcross,
         {0x82, 10, 20, 30, 0x00, 40, 50, 60},
         3,
         {30, 20, 10, 30, 20, 10, 30, 20, 10, 60, 50, 40}},
        {"unused colour map skipped", trueWithMap, {9, 9, 9, 8, 8, 8, 1, 2, 3}, 3, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = Decode(MakeTga(c.header, c.rest));
        EXPECT_EQ(image.reason, "");
        EXPECT_EQ(image.width, c.header.width);
        EXPECT_EQ(image.height, c.header.height);
        EXPECT_EQ(image.channels, c.channels);
        EXPECT_EQ(Bytes(image.pixels.begin(), image.pixels.end()), c.expected);
    }
}

TEST(TgaReader, ShortOrInconsistentFilesGiveNoPictureAndOneReason)
{
    Header h;
    h.width = 2;
    h.height = 2;
    Header mapped;
    mapped.mapType = 1;
    mapped.type = 1;
    mapped.mapLength = 2;
    mapped.mapBits = 24;
    mapped.depth = 8;
    Header noMap = mapped;
    noMap.mapType = 0;
    noMap.mapLength = 0;
    Header rle = h;
    rle.type = 10;
    Header big = h;
    big.width = kMaxImageSide + 1;
    Header empty = h;
    empty.width = 0;
    Header depth12 = h;
    depth12.depth = 12;
    Header greyColour = h;
    greyColour.type = 3;
    Header type32 = h;
    type32.type = 32;  // Huffman-coded, from the old format's unused corners
    Header longId = h;
    longId.idLength = 200;

    const struct {
        const char* name;
        Bytes file;
        const char* says;
    } cases[] = {
        {"header cut short", Bytes{0, 0, 2, 0, 0}, "cut short"},
        {"pixels cut short", MakeTga(h, Bytes(11, 1)), "cut short"},
        {"identification field past the end", MakeTga(longId, Bytes(12, 1)), "cut short"},
        {"colour map cut short", MakeTga(mapped, {1, 2, 3}), "cut short"},
        {"index outside the colour map", MakeTga(mapped, {9, 9, 9, 8, 8, 8, 0, 2}), "outside its colour map"},
        {"colour-mapped without a map", MakeTga(noMap, {0, 0}), "without a colour map"},
        {"run-length stream cut short", MakeTga(rle, {0x81, 1, 2, 3}), "cut short"},
        {"run-length packet past the picture", MakeTga(rle, {0x84, 1, 2, 3}), "past the picture"},
        {"wider than the limit", MakeTga(big, {}), "too large"},
        {"no pixels", MakeTga(empty, {}), "without pixels"},
        {"12-bit true colour", MakeTga(depth12, Bytes(24, 1)), "bit depth"},
        {"24-bit greyscale", MakeTga(greyColour, Bytes(12, 1)), "bit depth"},
        {"unknown image type", MakeTga(type32, Bytes(12, 1)), "image type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = Decode(c.file);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_NE(image.reason.find(c.says), std::string::npos) << image.reason;
        EXPECT_EQ(image.reason.find('\n'), std::string::npos);
    }
}

}  // namespace
