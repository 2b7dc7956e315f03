// jpeg_progressive_test.cpp: progressive and multi-scan JPEG files, and the files the decoder refuses.
//
// Progressive test files are made by transcoding a baseline file with libjpeg-turbo,
// as jpegtran does: the coefficients stay the same, so the decoder must give exactly
// the bytes it gives for the baseline file, and libjpeg-turbo is the second oracle.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/jpeg_decoder.h"
#include "jpeg_reference.h"
#include "libjpeg_oracle.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Image Decode(const Bytes& jpeg)
{
    Image image;
    DecodeJpegImage(image, jpeg.data(), jpeg.size());
    return image;
}

Bytes Pixels(const Image& image) { return Bytes(image.pixels.begin(), image.pixels.end()); }

int MaxDifference(const Bytes& a, const Bytes& b)
{
    int worst = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// Offset of the first marker with this code (the 0xFF byte), or npos.
std::size_t FindMarker(const Bytes& jpeg, std::uint8_t code, std::size_t from = 0)
{
    for (std::size_t i = from; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code)
            return i;
    return std::string::npos;
}

int CountMarkers(const Bytes& jpeg, std::uint8_t code)
{
    int count = 0;
    for (std::size_t at = FindMarker(jpeg, code); at != std::string::npos; at = FindMarker(jpeg, code, at + 2))
        ++count;
    return count;
}

// As in the baseline tests: libjpeg-turbo rounds where the decoder truncates.
constexpr int kOracleTolerance = 4;

// Scan scripts beyond libjpeg's standard progression. Components by frame position.
const std::vector<ScanScript> kSpectralOnly = {
    {{0, 1, 2}, 0, 0, 0, 0}, {{0}, 1, 1, 0, 0},  {{0}, 2, 9, 0, 0},  {{0}, 10, 63, 0, 0},
    {{2}, 1, 63, 0, 0},      {{1}, 1, 20, 0, 0}, {{1}, 21, 63, 0, 0},
};
// DC of each component alone in another order, refined two bits interleaved; AC bands
// first at two bits and refined in merged bands, chroma before luma, one component's
// AC never refined.
const std::vector<ScanScript> kOddApproximation = {
    {{2}, 0, 0, 0, 2},       {{0}, 0, 0, 0, 2},       {{1}, 0, 0, 0, 2},      {{0, 1, 2}, 0, 0, 2, 1},
    {{2}, 1, 63, 0, 1},      {{0}, 1, 5, 0, 2},       {{0}, 6, 63, 0, 2},     {{1}, 1, 63, 0, 0},
    {{0}, 1, 63, 2, 1},      {{0, 1, 2}, 0, 0, 1, 0}, {{2}, 1, 63, 1, 0},     {{0}, 1, 63, 1, 0},
};
// Sequential, each component in its own scan, chroma first.
const std::vector<ScanScript> kSeparateSequential = {
    {{1}, 0, 63, 0, 0}, {{2}, 0, 63, 0, 0}, {{0}, 0, 63, 0, 0},
};
const std::vector<ScanScript> kGreyOdd = {
    {{0}, 0, 0, 0, 3}, {{0}, 1, 63, 0, 2}, {{0}, 0, 0, 3, 2}, {{0}, 1, 2, 2, 1}, {{0}, 3, 63, 2, 1},
    {{0}, 0, 0, 2, 1}, {{0}, 0, 0, 1, 0},  {{0}, 1, 63, 1, 0},
};

struct ScanCase {
    const char* name;
    int width, height;
    EncodeOptions encode;
    TranscodeOptions transcode;
    std::uint8_t frameMarker;
};

const ScanCase kScanCases[] = {
    {"progressive_grey", 37, 29, {75, true}, {true, {}}, 0xC2},
    {"progressive_444", 64, 48, {80, false, 1, 1}, {true, {}}, 0xC2},
    {"progressive_420_odd", 33, 17, {75, false, 2, 2}, {true, {}}, 0xC2},
    {"progressive_422", 71, 40, {85, false, 2, 1}, {true, {}}, 0xC2},
    {"progressive_440", 40, 71, {85, false, 1, 2}, {true, {}}, 0xC2},
    {"progressive_411", 70, 20, {70, false, 4, 1}, {true, {}}, 0xC2},
    {"progressive_q100", 45, 37, {100, false, 2, 2}, {true, {}}, 0xC2},
    {"progressive_restart_1", 40, 40, {75, false, 2, 2}, {true, {}, 1}, 0xC2},
    {"progressive_restart_3_odd", 53, 35, {60, false, 2, 2}, {true, {}, 3}, 0xC2},
    {"spectral_only_420", 50, 30, {75, false, 2, 2}, {false, kSpectralOnly}, 0xC2},
    {"odd_approximation_420", 41, 27, {90, false, 2, 2}, {false, kOddApproximation}, 0xC2},
    {"odd_approximation_restart_2", 41, 27, {90, false, 2, 1}, {false, kOddApproximation, 2}, 0xC2},
    {"odd_approximation_grey", 30, 22, {95, true}, {false, kGreyOdd, 5}, 0xC2},
    {"separate_sequential_420", 35, 19, {80, false, 2, 2}, {false, kSeparateSequential}, 0xC0},
    {"separate_sequential_restart", 35, 19, {80, false, 2, 1}, {false, kSeparateSequential, 2}, 0xC0},
};

class JpegScanTest : public ::testing::TestWithParam<ScanCase> {};

// The same coefficients give the same bytes, however the scans carry them.
TEST_P(JpegScanTest, GivesTheBaselineFilesBytes)
{
    const ScanCase& c = GetParam();
    const Bytes baseline = EncodeJpeg(MakePhotoLike(c.width, c.height, 31u + c.width), c.encode);
    const Bytes jpeg = TranscodeJpeg(baseline, c.transcode);
    ASSERT_NE(FindMarker(jpeg, c.frameMarker), std::string::npos) << "not the frame kind meant";
    ASSERT_GT(CountMarkers(jpeg, 0xDA), 1) << "expected several scans";
    if (c.transcode.restartMcus) {
        ASSERT_NE(FindMarker(jpeg, 0xD0), std::string::npos);
    }

    const Image image = Decode(jpeg);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    EXPECT_TRUE(image.reason.empty()) << image.reason;
    EXPECT_TRUE(Pixels(image) == Pixels(Decode(baseline))) << "differs from the baseline file's picture";
    EXPECT_LE(MaxDifference(Pixels(image), OracleDecodeJpeg(jpeg).rgba), kOracleTolerance);
}

INSTANTIATE_TEST_SUITE_P(Scans, JpegScanTest, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Progressive files cut anywhere after their first scan header give no picture and
// say so; none reads past its end.
TEST(JpegProgressiveTest, CutShortGivesNoPicture)
{
    EncodeOptions o;
    o.lumaH = o.lumaV = 2;
    const Bytes jpeg = TranscodeJpeg(EncodeJpeg(MakePhotoLike(48, 40, 6), o), {true, {}, 2});
    const std::size_t firstScan = FindMarker(jpeg, 0xDA);
    ASSERT_NE(firstScan, std::string::npos);
    for (std::size_t cut = firstScan + 2; cut < jpeg.size(); cut += 5) {
        for (const bool endOnFf : {false, true}) {
            Bytes part(jpeg.begin(), jpeg.begin() + static_cast<long>(cut));
            if (endOnFf)
                part.push_back(0xFF);
            const Image image = Decode(part);
            ASSERT_EQ(image.width, 0) << "cut at " << cut;
            ASSERT_TRUE(image.pixels.empty()) << "cut at " << cut;
            ASSERT_FALSE(image.reason.empty()) << "cut at " << cut;
        }
    }
    // Every scan there, only the end-of-image marker missing.
    const Bytes noEnd(jpeg.begin(), jpeg.end() - 2);
    const Image image = Decode(noEnd);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.reason, "JPEG cut short (its scans stop before the end-of-image marker): re-save it whole");
}

// Scan headers the standard does not allow in a progressive frame.
TEST(JpegProgressiveTest, ImpossibleScansGiveNoPicture)
{
    const Bytes good = TranscodeJpeg(EncodeJpeg(MakePhotoLike(24, 16, 2), EncodeOptions{}), {true, {}});
    ASSERT_TRUE(Decode(good).reason.empty());
    // Offsets from the scan header's marker: 4 component count, then two bytes per
    // component, then Ss, Se and Ah/Al. The first scan is the interleaved DC one, the
    // second an AC band of luma.
    const std::size_t dcScan = FindMarker(good, 0xDA);
    const std::size_t acScan = FindMarker(good, 0xDA, dcScan + 2);
    ASSERT_EQ(good[dcScan + 4], 3);
    ASSERT_EQ(good[acScan + 4], 1);
    const std::size_t dcSelection = dcScan + 5 + 2 * 3, acSelection = acScan + 5 + 2;
    const struct {
        const char* what;
        std::size_t at;
        Bytes bytes;
    } patches[] = {
        {"DC scan with AC coefficients", dcSelection, {0, 5}},
        {"band ending before it starts", acSelection, {9, 4}},
        {"band past 63", acSelection, {1, 64}},
        {"refinement by two bits", acSelection + 2, {0x31}},
        {"approximation below bit 13", acSelection + 2, {0x0E}},
        {"scan of an unknown component", acScan + 5, {9}},
        {"component twice in a scan", dcScan + 7, {good[dcScan + 5]}},
    };
    for (const auto& p : patches) {
        Bytes bad = good;
        std::copy(p.bytes.begin(), p.bytes.end(), bad.begin() + static_cast<long>(p.at));
        const Image image = Decode(bad);
        EXPECT_EQ(image.width, 0) << p.what;
        EXPECT_TRUE(image.pixels.empty()) << p.what;
        EXPECT_FALSE(image.reason.empty()) << p.what;
    }

    // An AC band over two components: a scan header of its own.
    Bytes twoComponents(good.begin(), good.begin() + static_cast<long>(acScan));
    const Bytes header = {0xFF, 0xDA, 0x00, 0x0A, 2, good[dcScan + 5], 0x00, good[dcScan + 7], 0x00, 1, 63, 0x00};
    twoComponents.insert(twoComponents.end(), header.begin(), header.end());
    twoComponents.insert(twoComponents.end(), good.begin() + static_cast<long>(acScan + 2 + 8), good.end());
    EXPECT_EQ(Decode(twoComponents).width, 0);
}

// A progressive header declaring the largest picture over a few hundred bytes of scans:
// the coefficient buffers (over a gigabyte) are never made, as no first scan that short
// can cover that many blocks; the file is refused as broken rather than found cut short
// after decoding millions of blocks from nothing.
TEST(JpegProgressiveTest, ShortFileCannotClaimLargestBuffers)
{
    Bytes jpeg = TranscodeJpeg(EncodeJpeg(MakePhotoLike(16, 16, 4), EncodeOptions{}), {true, {}});
    const std::size_t sof = FindMarker(jpeg, 0xC2);
    ASSERT_NE(sof, std::string::npos);
    const Bytes largest = {0x40, 0x00, 0x40, 0x00};  // 16384 x 16384
    std::copy(largest.begin(), largest.end(), jpeg.begin() + static_cast<long>(sof + 5));
    const Image image = Decode(jpeg);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.reason,
              "broken JPEG (its headers or scans make no picture): re-save as baseline or progressive JPEG");
}

// Between scans: a restart marker left after a scan's last interval and fill bytes
// before the next marker are stepped over.
TEST(JpegProgressiveTest, MarkersBetweenScans)
{
    const Bytes good = TranscodeJpeg(EncodeJpeg(MakePhotoLike(32, 24, 3), EncodeOptions{}), {true, {}});
    // The first scan's data ends at the next marker (a Huffman table for the second).
    const std::size_t firstScan = FindMarker(good, 0xDA);
    const std::size_t dataEnd = FindMarker(good, 0xC4, firstScan + 2);
    ASSERT_LT(dataEnd, FindMarker(good, 0xDA, firstScan + 2));
    const Bytes expected = Pixels(Decode(good));
    const Bytes inserts[] = {{0xFF, 0xD3}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xD7, 0xFF, 0xFF}};
    for (const Bytes& insert : inserts) {
        Bytes file = good;
        file.insert(file.begin() + static_cast<long>(dataEnd), insert.begin(), insert.end());
        const Image image = Decode(file);
        EXPECT_TRUE(Pixels(image) == expected) << image.reason;
    }
}

// The file path reads the rest of the file once the scans start: a progressive file
// larger than one read chunk comes out as it does from memory.
TEST(JpegProgressiveTest, ReadsLargeFileFromDisk)
{
    EncodeOptions o;
    o.quality = 100;
    const Bytes jpeg = TranscodeJpeg(EncodeJpeg(MakePhotoLike(320, 240, 12), o), {true, {}});
    ASSERT_GT(jpeg.size(), 70000u) << "should span more than one read chunk";
    const std::string path = ::testing::TempDir() + "progressive.jpg";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(jpeg.data(), 1, jpeg.size(), f);
    std::fclose(f);
    Image fromFile;
    ASSERT_TRUE(ReadJpegImage(fromFile, path.c_str()));
    std::remove(path.c_str());
    EXPECT_EQ(fromFile.width, 320);
    EXPECT_TRUE(Pixels(fromFile) == Pixels(Decode(jpeg)));
    EXPECT_LE(MaxDifference(Pixels(fromFile), OracleDecodeJpeg(jpeg).rgba), kOracleTolerance);
}

// Files of coding processes and colour models the decoder does not take: no picture and
// one line saying why and what to re-save as.
TEST(JpegRefusalTest, SaysWhyAndWhatToResaveAs)
{
    const Bytes baseline = EncodeJpeg(MakePhotoLike(16, 16, 2), EncodeOptions{});
    const auto withFrame = [&](std::uint8_t code, int precision = 8) {
        Bytes b = baseline;
        const std::size_t sof = FindMarker(b, 0xC0);
        b[sof + 1] = code;
        b[sof + 4] = static_cast<std::uint8_t>(precision);
        return b;
    };
    EncodeOptions extended;
    extended.quality = 5;
    extended.forceBaseline = false;
    Bytes twelveBit = EncodeJpeg(MakePhotoLike(16, 16, 2), extended);
    twelveBit[FindMarker(twelveBit, 0xC1) + 4] = 12;
    Bytes hierarchical(baseline.begin(), baseline.begin() + 2);
    const Bytes dhp = {0xFF, 0xDE, 0x00, 0x0B, 8, 0, 16, 0, 16, 1, 1, 0x11, 0};
    hierarchical.insert(hierarchical.end(), dhp.begin(), dhp.end());
    hierarchical.insert(hierarchical.end(), baseline.begin() + 2, baseline.end());
    Bytes twoComponents = baseline;
    const std::size_t sof = FindMarker(twoComponents, 0xC0);
    twoComponents[sof + 3] = 8 + 3 * 2;
    twoComponents[sof + 9] = 2;
    twoComponents.erase(twoComponents.begin() + static_cast<long>(sof + 16),
                        twoComponents.begin() + static_cast<long>(sof + 19));
    Bytes tooWide = baseline;
    tooWide[FindMarker(tooWide, 0xC0) + 7] = 0x40;
    tooWide[FindMarker(tooWide, 0xC0) + 8] = 0x01;

    const std::string resave = "re-save as baseline or progressive JPEG";
    const struct {
        const char* what;
        Bytes file;
        std::string line;
    } cases[] = {
        {"arithmetic sequential", TranscodeJpeg(baseline, {false, {}, 0, true}), "arithmetic-coded JPEG: " + resave},
        {"arithmetic progressive", TranscodeJpeg(baseline, {true, {}, 0, true}), "arithmetic-coded JPEG: " + resave},
        {"12-bit extended", twelveBit, "12-bit JPEG: re-save with 8-bit samples as baseline or progressive JPEG"},
        {"12-bit progressive", withFrame(0xC2, 12),
         "12-bit JPEG: re-save with 8-bit samples as baseline or progressive JPEG"},
        {"lossless", withFrame(0xC3), "lossless JPEG: " + resave},
        {"differential frame", withFrame(0xC5), "hierarchical JPEG: " + resave},
        {"hierarchical progression marker", hierarchical, "hierarchical JPEG: " + resave},
        {"CMYK", EncodeFourComponentJpeg(16, 16, false), "CMYK JPEG: re-save as RGB or grey, baseline or progressive"},
        {"YCCK", EncodeFourComponentJpeg(16, 16, true),
         "YCCK (CMYK) JPEG: re-save as RGB or grey, baseline or progressive"},
        {"two components", twoComponents,
         "JPEG with neither 1 (grey) nor 3 (colour) components: re-save as RGB or grey"},
        {"too wide", tooWide, "JPEG wider or higher than 16384 pixels: re-save it smaller"},
        {"not a JPEG", Bytes{'G', 'I', 'F', '8', '9', 'a'},
         "broken JPEG (its headers or scans make no picture): " + resave},
    };
    for (const auto& c : cases) {
        const Image image = Decode(c.file);
        EXPECT_EQ(image.width, 0) << c.what;
        EXPECT_TRUE(image.pixels.empty()) << c.what;
        EXPECT_EQ(image.reason, c.line) << c.what;
    }
    // What the decoder takes says nothing.
    EXPECT_EQ(Decode(baseline).reason, "");
}

}  // namespace
