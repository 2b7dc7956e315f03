// bmp_file_test.cpp: BMP files to packed RGB rows in the file's own row order.
#include "app/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as BMP stores its numbers: 40 becomes 28 00 in hex.
void Put16(Bytes& b, int v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Takes a signed value so that a top-down height can be passed as it is: -2 becomes FE FF FF FF,
// its two's complement form.
void Put32(Bytes& b, std::int64_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A BMP with the given information-header size (12 or 40), height sign, depth, palette
// (already in the file's entry layout) and pixel rows (already padded, in file order).
Bytes MakeBmp(int infoSize, int width, int height, int bits, const Bytes& palette, const Bytes& rows)
{
    Bytes b;
    // The pixels start after the 14-byte file header, the information header and the palette. The
    // paletted case has 12 palette bytes, so 14 + 40 + 12 = 66, and its four pixel bytes make the
    // file size 70.
    const int offset = 14 + infoSize + static_cast<int>(palette.size());
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + static_cast<std::int64_t>(rows.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, infoSize);
    // The 12-byte header holds its width and height in 16 bits, the 40-byte one in 32.
    if (infoSize == 12) {
        Put16(b, width);
        Put16(b, height);
        Put16(b, 1);
        Put16(b, bits);
    } else {
        Put32(b, width);
        Put32(b, height);
        Put16(b, 1);
        Put16(b, bits);
        // Six zero fields fill the header up: 4 + 8 + 4 + 24 = 40 bytes. The first of them is the
        // compression, where zero means plain pixels.
        for (int i = 0; i < 6; ++i)
            Put32(b, 0);
    }
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

std::string WriteFile(const std::string& name, const Bytes& bytes)
{
    const std::string path = testing::TempDir() + "norvex_bmp_" + name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before a caller opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// 2x2 picture: top row red, green; bottom row blue, white. Rows are BGR, padded to 8.
const Bytes kTopRowBgr = {0, 0, 255, 0, 255, 0, 0, 0};
const Bytes kBottomRowBgr = {255, 0, 0, 255, 255, 255, 0, 0};
// What the loader should give: the first and third byte of each pixel swapped and the two padding
// bytes gone, so 8 bytes become 6.
const Bytes kTopRowRgb = {255, 0, 0, 0, 255, 0};
const Bytes kBottomRowRgb = {0, 0, 255, 255, 255, 255};

Bytes Concat(const Bytes& a, const Bytes& b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The expected rows follow the order in which each file stores them, so the loader must not flip a
// bottom-up picture. In the paletted case index 0 picks the entry 0 0 255 0, which is red, and the
// fourth index byte is padding for a width of 3.
TEST(LoadBmpFile, RowsComeInTheFileOrderWithoutPadding)
{
    const struct {
        const char* name;
        Bytes file;
        Bytes expected;
    } cases[] = {
        {"bottom_up.bmp", MakeBmp(40, 2, 2, 24, {}, Concat(kBottomRowBgr, kTopRowBgr)),
         Concat(kBottomRowRgb, kTopRowRgb)},
        {"top_down.bmp", MakeBmp(40, 2, -2, 24, {}, Concat(kTopRowBgr, kBottomRowBgr)),
         Concat(kTopRowRgb, kBottomRowRgb)},
        {"core_header.bmp", MakeBmp(12, 2, 2, 24, {}, Concat(kBottomRowBgr, kTopRowBgr)),
         Concat(kBottomRowRgb, kTopRowRgb)},
        // 8 bits with a palette of blue, green, red quads: converted to RGB.
        {"paletted.bmp", MakeBmp(40, 3, 1, 8, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}, {0, 1, 2, 0}),
         {255, 0, 0, 0, 255, 0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile(c.name, c.file);
        PlatformBitmap bitmap;
        ASSERT_TRUE(LoadBmpFile(path.c_str(), bitmap)) << c.name;
        // Also holds the height to a positive number: a top-down file's -2 passed through would
        // give -12 here, not 12.
        EXPECT_EQ(bitmap.width * bitmap.height * 3, static_cast<int>(c.expected.size())) << c.name;
        EXPECT_EQ(bitmap.rgb, c.expected) << c.name;
        std::remove(path.c_str());
    }
}

TEST(LoadBmpFile, FailsCleanlyOnMissingOrBrokenFiles)
{
    // A 64x64 picture needs 64 * 192 = 12288 pixel bytes, and this one has 100 behind a valid
    // header.
    Bytes truncated = MakeBmp(40, 64, 64, 24, {}, Bytes(100, 7));
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", testing::TempDir() + "norvex_bmp_no_such_file.bmp"},
        {"not a bmp", WriteFile("text.bmp", Bytes{'h', 'e', 'l', 'l', 'o'})},
        {"truncated pixels", WriteFile("truncated.bmp", truncated)},
    };
    for (const auto& c : cases) {
        PlatformBitmap bitmap;
        // Old contents are put in first, so the checks below show that a failed load clears them.
        bitmap.width = 5;
        bitmap.rgb.assign(3, 1);
        EXPECT_FALSE(LoadBmpFile(c.path.c_str(), bitmap)) << c.name;
        EXPECT_EQ(bitmap.width, 0) << c.name;
        EXPECT_TRUE(bitmap.rgb.empty()) << c.name;
    }
    PlatformBitmap bitmap;
    EXPECT_FALSE(LoadBmpFile(nullptr, bitmap));
}

}  // namespace
