// bmp_reader_test.cpp: our BMP reader against SDL's loader on ImageMagick-made files,
// and on hand-made files for run-length escapes, row order and damaged input.
#include "image/image_formats.h"
#include "image/image_readers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// ---- building BMP files by hand ----------------------------------------------------

void PutU16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(Bytes& b, std::size_t at, std::uint32_t v)
{
    PutU16(b, at, v & 0xFFFFu);
    PutU16(b, at + 2, v >> 16);
}

struct BmpSpec {
    std::uint32_t infoSize = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint32_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t paletteUsed = 0;
    Bytes palette;  // raw entries as stored (3 or 4 bytes each)
    Bytes extra;    // between header and palette (bit-field masks)
    Bytes pixels;
};

Bytes MakeBmp(const BmpSpec& s)
{
    // Room for every field written below, even when infoSize claims less.
    Bytes b(14 + (s.infoSize == 12 ? 12 : std::max<std::uint32_t>(s.infoSize, 40)), 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 14, s.infoSize);
    if (s.infoSize == 12) {
        PutU16(b, 18, static_cast<std::uint32_t>(s.width));
        PutU16(b, 20, static_cast<std::uint32_t>(s.height));
        PutU16(b, 22, 1);
        PutU16(b, 24, s.bits);
    } else {
        PutU32(b, 18, static_cast<std::uint32_t>(s.width));
        PutU32(b, 22, static_cast<std::uint32_t>(s.height));
        PutU16(b, 26, 1);
        PutU16(b, 28, s.bits);
        PutU32(b, 30, s.compression);
        PutU32(b, 46, s.paletteUsed);
    }
    b.insert(b.end(), s.extra.begin(), s.extra.end());
    b.insert(b.end(), s.palette.begin(), s.palette.end());
    PutU32(b, 10, static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    PutU32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// A palette of 4-byte entries given as RGB triples.
Bytes Palette4(std::initializer_list<std::array<std::uint8_t, 3>> colours)
{
    Bytes p;
    for (const auto& c : colours)
        p.insert(p.end(), {c[2], c[1], c[0], 0});
    return p;
}

// Our reader's pixels; a refused file must leave 0 x 0, no pixels and a reason.
Bytes Decode(const Bytes& file, bool expectOk = true)
{
    Image out;
    DecodeBmpImage(out, file.data(), file.size());
    const bool ok = out.width > 0;
    EXPECT_EQ(ok, expectOk);
    if (!ok) {
        EXPECT_EQ(out.height, 0);
        EXPECT_TRUE(out.pixels.empty());
        EXPECT_NE(out.reason, "");
    } else {
        EXPECT_EQ(out.channels, 3);
        EXPECT_EQ(out.pixels.size(), static_cast<std::size_t>(out.width) * out.height * 3);
        EXPECT_EQ(out.reason, "");
    }
    return Bytes(out.pixels.begin(), out.pixels.end());
}

struct Rgb24 {
    int width = 0, height = 0;
    Bytes rgb;
};

// ---- the SDL oracle on ImageMagick-made files ------------------------------------

class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/norvex-bmp.XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A 37 x 13 picture (odd width, so rows need padding) in a binary PPM. `colours` 0
// gives a smooth true-colour picture; otherwise only that many distinct colours occur.
void WritePpm(const fs::path& path, int colours)
{
    const int width = 37, height = 13;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char rgb[3];
            if (colours == 0) {
                rgb[0] = static_cast<unsigned char>(x * 7);
                rgb[1] = static_cast<unsigned char>(y * 19);
                rgb[2] = static_cast<unsigned char>((x * y * 3) ^ 0x5A);
            } else {
                const int k = (x / 3 + y * 5) % colours;
                rgb[0] = static_cast<unsigned char>(k * 255 / (colours > 1 ? colours - 1 : 1));
                rgb[1] = static_cast<unsigned char>(k * 37 % 256);
                rgb[2] = static_cast<unsigned char>(255 - k * 11);
            }
            out.write(reinterpret_cast<const char*>(rgb), 3);
        }
    }
}

// What SDL makes of the file, as RGB rows bottom row first.
bool SdlDecode(const fs::path& path, Rgb24& out)
{
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded)
        return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb)
        return false;
    out.width = rgb->w;
    out.height = rgb->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgb->w) * 3;
    out.rgb.resize(rowBytes * static_cast<std::size_t>(rgb->h));
    const auto* pixels = static_cast<const std::uint8_t*>(rgb->pixels);
    for (int row = 0; row < rgb->h; ++row) {
        const int source = rgb->h - 1 - row;
        std::memcpy(out.rgb.data() + rowBytes * static_cast<std::size_t>(row),
                    pixels + static_cast<std::size_t>(rgb->pitch) * static_cast<std::size_t>(source), rowBytes);
    }
    SDL_FreeSurface(rgb);
    return true;
}

struct MagickCase {
    const char* name;
    int colours;          // of the source picture; 0 for true colour
    const char* options;  // ImageMagick options before the output
    const char* format;   // output format prefix
    std::uint32_t infoSize;
    std::uint32_t bits;
    std::uint32_t compression;
};

class BmpAgainstSdl : public ::testing::TestWithParam<MagickCase> {};

TEST_P(BmpAgainstSdl, DecodesLikeSdl)
{
    const MagickCase& c = GetParam();
    TempDir dir;
    const fs::path ppm = dir.path() / "source.ppm";
    const fs::path bmp = dir.path() / "picture.bmp";
    WritePpm(ppm, c.colours);
    const std::string command = std::string("convert '") + ppm.string() + "' " + c.options + " '" +
                                c.format + bmp.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // Make sure ImageMagick wrote the variant this case is about.
    const Bytes file = ReadAll(bmp);
    ASSERT_GE(file.size(), 34u);
    ASSERT_EQ(file[14] | file[15] << 8, static_cast<int>(c.infoSize));
    if (c.infoSize == 12) {
        ASSERT_EQ(file[24] | file[25] << 8, static_cast<int>(c.bits));
    } else {
        ASSERT_EQ(file[28] | file[29] << 8, static_cast<int>(c.bits));
        ASSERT_EQ(file[30], c.compression);
    }

    Image image;
    ReadImageFile(image, bmp.c_str());
    ASSERT_EQ(image.kind, ImageKind::Bmp);
    const Rgb24 ours{image.width, image.height, Bytes(image.pixels.begin(), image.pixels.end())};
    Rgb24 sdl;
    ASSERT_TRUE(SdlDecode(bmp, sdl)) << SDL_GetError();
    EXPECT_EQ(ours.width, 37);
    EXPECT_EQ(ours.height, 13);
    EXPECT_EQ(ours.width, sdl.width);
    EXPECT_EQ(ours.height, sdl.height);
    EXPECT_TRUE(ours.rgb == sdl.rgb);

    // The first row of the result is the bottom of the picture.
    if (c.colours == 0 && c.bits >= 24) {
        EXPECT_EQ(ours.rgb[0], 0);        // x = 0
        EXPECT_EQ(ours.rgb[1], 12 * 19);  // y = 12, the bottom row of the PPM
    }
}

INSTANTIATE_TEST_SUITE_P(
    ImageMagickFiles, BmpAgainstSdl,
    ::testing::Values(MagickCase{"Rgb24Info40", 0, "-type TrueColor", "BMP3:", 40, 24, 0},
                      MagickCase{"Rgb24Core12", 0, "-type TrueColor", "BMP2:", 12, 24, 0},
                      MagickCase{"Palette8Info40", 100, "-type Palette -compress None", "BMP3:", 40, 8, 0},
                      MagickCase{"Palette8Core12", 100, "-type Palette", "BMP2:", 12, 8, 0},
                      MagickCase{"Palette4", 11, "-type Palette", "BMP3:", 40, 4, 0},
                      MagickCase{"Palette1", 2, "-type Palette", "BMP3:", 40, 1, 0},
                      MagickCase{"Rle8", 100, "-type Palette -compress RLE", "BMP3:", 40, 8, 1},
                      MagickCase{"BitFields16", 0, "-define bmp:subtype=RGB565", "BMP:", 124, 16, 3},
                      MagickCase{"BitFields32", 0, "-alpha set -channel A -evaluate set 50% +channel",
                                 "BMP:", 124, 32, 3}),
    [](const ::testing::TestParamInfo<MagickCase>& info) { return std::string(info.param.name); });

// ---- hand-made files --------------------------------------------------------------

TEST(BmpReader, BottomRowFirstWhicheverWayTheFileRuns)
{
    // A picture whose bottom row is red, green and whose top row is blue, white; each
    // row of two 24-bit pixels has 2 bytes of padding.
    const Bytes bottom = {0, 0, 255, 0, 255, 0, 0, 0};
    const Bytes top = {255, 0, 0, 255, 255, 255, 0, 0};
    const Bytes expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    BmpSpec s;
    s.pixels = bottom;
    s.pixels.insert(s.pixels.end(), top.begin(), top.end());
    EXPECT_EQ(Decode(MakeBmp(s)), expected);

    s.height = -2;  // top-down: the top row is stored first
    s.pixels = top;
    s.pixels.insert(s.pixels.end(), bottom.begin(), bottom.end());
    EXPECT_EQ(Decode(MakeBmp(s)), expected);
}

TEST(BmpReader, PaletteIndexBeyondThePaletteIsBlack)
{
    BmpSpec s;
    s.width = 3;
    s.height = 1;
    s.bits = 8;
    s.paletteUsed = 2;
    s.palette = Palette4({{10, 20, 30}, {40, 50, 60}});
    s.pixels = {1, 0, 7, 0};
    EXPECT_EQ(Decode(MakeBmp(s)), (Bytes{40, 50, 60, 10, 20, 30, 0, 0, 0}));
}

TEST(BmpReader, RunLengthEscapes)
{
    const Bytes palette = Palette4({{9, 9, 9}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    const std::array<std::uint8_t, 3> bg{9, 9, 9}, r{255, 0, 0}, g{0, 255, 0}, b{0, 0, 255};
    auto rows = [](std::initializer_list<std::array<std::uint8_t, 3>> pixels) {
        Bytes out;
        for (const auto& p : pixels)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };

    struct Case {
        const char* name;
        std::uint32_t bits;
        std::uint32_t compression;
        Bytes stream;
        Bytes expected;  // 4 x 3 pixels, file row order
    };
    const Case cases[] = {
        {"rle8 runs, early end of line, delta, literal with padding, end", 8, 1,
         {3, 1, 0, 0,            // row 0: r r r, then end of line (last pixel untouched)
          0, 2, 1, 0,            // move right 1: row 1, x 1
          0, 3, 2, 3, 2, 0,      // literal g b g, padded to an even byte count
          0, 0, 4, 3, 0, 1},     // row 2: b b b b; end of picture
         rows({r, r, r, bg, bg, g, b, g, b, b, b, b})},
        {"rle8 run longer than the row is cut at the edge", 8, 1,
         {6, 2, 0, 0, 0, 1}, rows({g, g, g, g, bg, bg, bg, bg, bg, bg, bg, bg})},
        {"rle8 ends when the rows run out, without an end marker", 8, 1,
         {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0}, rows({r, r, r, r, g, g, g, g, b, b, b, b})},
        {"rle4 runs alternate two indices, literals pack two per byte", 4, 2,
         {4, 0x12, 0, 0,         // row 0: r g r g
          0, 3, 0x32, 0x10, 0, 0,  // row 1: literal b g r, padded
          0, 1},
         rows({r, g, r, g, b, g, r, bg, bg, bg, bg, bg})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec s;
        s.width = 4;
        s.height = 3;
        s.bits = c.bits;
        s.compression = c.compression;
        s.palette = palette;
        s.pixels = c.stream;
        EXPECT_EQ(Decode(MakeBmp(s)), c.expected);
    }
}

TEST(BmpReader, BitFieldMasksWidenEachChannel)
{
    // 16 bits, 5-6-5 masks after the 40-byte header: full red, green 32 of 63, blue 1 of
    // 31; scaled rounding down like SDL does.
    BmpSpec s;
    s.width = 1;
    s.height = 1;
    s.bits = 16;
    s.compression = 3;
    s.extra = Bytes(12, 0);
    PutU32(s.extra, 0, 0xF800);
    PutU32(s.extra, 4, 0x07E0);
    PutU32(s.extra, 8, 0x001F);
    const std::uint32_t pixel = 0x1Fu << 11 | 0x20u << 5 | 0x01u;
    s.pixels = {static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 8), 0, 0};
    EXPECT_EQ(Decode(MakeBmp(s)), (Bytes{255, 32 * 255 / 63, 255 / 31}));
}

TEST(BmpReader, RejectsDamagedFiles)
{
    BmpSpec good;
    good.width = 3;
    good.height = 2;
    good.pixels = Bytes(2 * 12, 0x40);  // 9 bytes of pixels + 3 of padding per row
    ASSERT_FALSE(Decode(MakeBmp(good)).empty());

    struct Case {
        const char* name;
        Bytes file;
    };
    std::vector<Case> cases;
    auto with = [&](const char* name, auto change) {
        BmpSpec s = good;
        change(s);
        cases.push_back({name, MakeBmp(s)});
    };
    with("zero width", [](BmpSpec& s) { s.width = 0; });
    with("negative width", [](BmpSpec& s) { s.width = -3; });
    with("zero height", [](BmpSpec& s) { s.height = 0; });
    with("more pixels than any picture the game could use", [](BmpSpec& s) {
        s.width = 1 << 20;
        s.height = 1 << 20;
    });
    with("2 bits per pixel", [](BmpSpec& s) { s.bits = 2; });
    with("JPEG compression", [](BmpSpec& s) { s.compression = 4; });
    with("RLE8 on 24-bit pixels", [](BmpSpec& s) { s.compression = 1; });
    with("top-down RLE8", [](BmpSpec& s) {
        s.bits = 8;
        s.compression = 1;
        s.height = -2;
        s.pixels = {0, 1};
    });
    with("unknown header size", [](BmpSpec& s) { s.infoSize = 20; });
    with("last row cut short", [](BmpSpec& s) { s.pixels.resize(12 + 8); });
    with("RLE8 stream cut inside a literal", [](BmpSpec& s) {
        s.bits = 8;
        s.compression = 1;
        s.pixels = {0, 5, 1, 2};
    });
    with("RLE8 stream ending without end marker", [](BmpSpec& s) {
        s.bits = 8;
        s.compression = 1;
        s.pixels = {3, 1};
    });

    Bytes notBm = MakeBmp(good);
    notBm[0] = 'X';
    cases.push_back({"not BM", notBm});
    Bytes pastEnd = MakeBmp(good);
    PutU32(pastEnd, 10, static_cast<std::uint32_t>(pastEnd.size() + 1));
    cases.push_back({"pixel offset past the end", pastEnd});
    const Bytes whole = MakeBmp(good);
    cases.push_back({"header only half there", Bytes(whole.begin(), whole.begin() + 30)});
    cases.push_back({"empty", Bytes{}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decode(c.file, false);
    }
    Image out;
    DecodeBmpImage(out, nullptr, 10);
    EXPECT_EQ(out.width, 0);
}

}  // namespace
