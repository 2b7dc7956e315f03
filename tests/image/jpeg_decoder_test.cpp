// jpeg_decoder_test.cpp: the JPEG decoder against the plain decoder and libjpeg-turbo.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "image/jpeg_decoder.h"
#include "image/jpeg_transform.h"
#include "jpeg_reference.h"
#include "libjpeg_oracle.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every kernel set this processor can run: each must give the same bytes.
std::vector<JpegKernels> AllKernels()
{
    // The plain C++ kernels come first and run everywhere. The two null entries are the optional
    // half-width converters, which only the AVX-512 set provides; tests that call them must check
    // for null first.
    std::vector<JpegKernels> all = {{InverseDctToSamples, ConvertYCbCrRow, nullptr, nullptr}};
    // The processor is asked before a set is added, since running instructions it lacks would end
    // the whole test program.
    if (CpuHasAvx2())
        all.push_back({InverseDctToSamplesAvx2, ConvertYCbCrRowAvx2, nullptr, nullptr});
    if (CpuHasAvx512())
        all.push_back({InverseDctToSamplesAvx512, ConvertYCbCrRowAvx512, ConvertYCbCrRowHalfAvx512,
                       ConvertYCbCrTwoRowsHalfAvx512});
    return all;
}

// Starts from a new record each time. A refused file is not reported here but shows as width 0 in
// the result, which is what the tests on bad files look at.
Image Decode(const Bytes& jpeg, int maxSide = kMaxImageSide)
{
    Image image;
    DecodeJpegImage(image, jpeg.data(), jpeg.size(), maxSide);
    return image;
}

// The decoded bytes as a plain vector, to compare with the other decoders'.
Bytes Pixels(const Image& image) { return Bytes(image.pixels.begin(), image.pixels.end()); }

// Compares only the length both have in common, so a difference in size has to be checked
// separately. The bytes are promoted to int before subtracting, so 3 - 5 gives -2 and not 254.
int MaxDifference(const Bytes& a, const Bytes& b)
{
    int worst = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

bool Contains(const Bytes& data, std::initializer_list<std::uint8_t> pattern)
{
    return std::search(data.begin(), data.end(), pattern.begin(), pattern.end()) != data.end();
}

// Offset of the first marker with this code (the 0xFF byte), or npos.
std::size_t FindMarker(const Bytes& jpeg, std::uint8_t code)
{
    // Compares byte pairs without following segment lengths, so a matching pair inside a segment's
    // data would be found too. Stopping at i + 1 < size keeps the look ahead inside the data and
    // copes with an empty file.
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code)
            return i;
    return std::string::npos;
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits and underscores.
struct OracleCase {
    const char* name;
    int width, height;
    EncodeOptions options;
};

// libjpeg-turbo rounds where the decoder truncates, both the samples and the colour
// conversion. Measured worst case over all these pictures: 1 for grey, 4 for colour.
constexpr int kOracleTolerance = 4;

// The options are given by position, beginning with quality, grey, the two luma sampling factors
// and the restart interval in MCUs. Many sizes are no multiple of the MCU on purpose: 33 x 17 with
// 2 x 2 sampling has 16 x 16 MCUs, so one column and one row of pixels spill into further MCUs
// that are mostly cut away.
const OracleCase kOracleCases[] = {
    {"grey", 37, 29, {75, true}},
    {"grey_8x8", 8, 8, {90, true}},
    {"grey_restart", 50, 41, {60, true, 1, 1, 3}},
    {"c444", 64, 48, {75, false, 1, 1}},
    {"c444_odd", 13, 11, {85, false, 1, 1}},
    {"c420", 100, 75, {75, false, 2, 2}},
    {"c420_1x1", 1, 1, {75, false, 2, 2}},
    {"c420_odd", 33, 17, {50, false, 2, 2}},
    {"c422", 71, 40, {80, false, 2, 1}},
    {"c440", 40, 71, {80, false, 1, 2}},
    {"c411", 70, 20, {70, false, 4, 1}},
    {"q10", 48, 48, {10, false, 2, 2}},
    {"q25", 48, 48, {25, false, 2, 2}},
    {"q100", 48, 48, {100, false, 1, 1}},
    {"q100_420", 45, 37, {100, false, 2, 2}},
    {"optimized", 64, 64, {65, false, 2, 2, 0, 0, true, true}},
    {"restart_every_mcu", 40, 40, {75, false, 2, 2, 1}},
    {"restart_7_mcus", 90, 50, {75, false, 2, 2, 7}},
    {"restart_row", 90, 50, {75, false, 2, 2, 0, 1}},
    {"restart_two_rows", 90, 70, {75, false, 1, 1, 0, 2}},
    {"restart_odd_444", 29, 31, {45, false, 1, 1, 5}},
};

class JpegOracleTest : public ::testing::TestWithParam<OracleCase> {};

// Two comparisons with different strictness: the plain decoder must agree byte for byte, while
// libjpeg-turbo, which rounds differently, may differ by the tolerance. The first catches a slip
// in the fast paths, the second an error that both of our decoders share.
TEST_P(JpegOracleTest, MatchesPlainDecoderExactlyAndLibjpegClosely)
{
    const OracleCase& c = GetParam();
    // The seed follows from the width, so a case gets the same picture on each run.
    const Bytes jpeg = EncodeJpeg(MakePhotoLike(c.width, c.height, 17u + c.width), c.options);
    const Image image = Decode(jpeg);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(c.width) * c.height * 4);

    const ReferencePicture plain = ReferenceDecodeJpeg(jpeg.data(), jpeg.size(), kMaxImageSide);
    EXPECT_TRUE(plain.rgba == Pixels(image)) << "differs from the plain decoder";

    const ReferencePicture oracle = OracleDecodeJpeg(jpeg);
    EXPECT_LE(MaxDifference(Pixels(image), oracle.rgba), kOracleTolerance);
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        ASSERT_EQ(image.pixels[i], 255);
}

// The generator turns the name of a case into the suffix of its test, so that a failure names the
// layout instead of an index.
INSTANTIATE_TEST_SUITE_P(Layouts, JpegOracleTest, ::testing::ValuesIn(kOracleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Many random pictures and settings: the fast decoder never departs from the plain one.
TEST(JpegDecoderTest, MatchesPlainDecoderOnManyPictures)
{
    // The output of mt19937 is fixed by the C++ standard, so with this seed the settings repeat on
    // each platform. Adding, removing or reordering a draw below changes the settings of the later
    // rounds.
    std::mt19937 random(99);
    const int layouts[][2] = {{1, 1}, {2, 2}, {2, 1}, {1, 2}, {4, 2}, {3, 1}};
    int worst = 0;
    for (int round = 0; round < 60; ++round) {
        EncodeOptions o;
        // Gives qualities from 5 to 100.
        o.quality = 5 + static_cast<int>(random() % 96);
        o.grey = random() % 5 == 0;
        const auto& layout = layouts[random() % 6];
        o.lumaH = layout[0];
        o.lumaV = layout[1];
        // Two rounds in three have no restart markers; the others draw an interval from 0 to 8,
        // where 0 again means none.
        o.restartMcus = random() % 3 == 0 ? static_cast<int>(random() % 9) : 0;
        o.optimize = random() % 2 == 0;
        // Sizes from 1 to 90 against MCUs of up to 32 x 16 pixels (layout 4 x 2) give many
        // pictures with partly filled MCUs, and some smaller than a single one.
        const int w = 1 + static_cast<int>(random() % 90), h = 1 + static_cast<int>(random() % 90);
        const Bytes jpeg = EncodeJpeg(MakePhotoLike(w, h, static_cast<unsigned>(round)), o);
        const Image image = Decode(jpeg);
        const ReferencePicture plain = ReferenceDecodeJpeg(jpeg.data(), jpeg.size(), kMaxImageSide);
        // Stops at the first round that differs; the message gives the round, size and quality
        // needed to find the picture again.
        ASSERT_TRUE(plain.rgba == Pixels(image))
            << "round " << round << " " << w << "x" << h << " q" << o.quality;
        worst = std::max(worst, MaxDifference(Pixels(image), OracleDecodeJpeg(jpeg).rgba));
    }
    EXPECT_LE(worst, kOracleTolerance);
}

TEST(JpegDecoderTest, SixteenBitQuantisationTables)
{
    // Quality 5 without forcing baseline gives tables above 255, which libjpeg marks as
    // an extended-sequential frame (SOF1): the same Huffman process, which the decoder
    // reads like a baseline one.
    EncodeOptions o;
    o.quality = 5;
    o.forceBaseline = false;
    o.lumaH = o.lumaV = 2;
    Bytes jpeg = EncodeJpeg(MakePhotoLike(40, 24, 3), o);
    const std::size_t dqt = FindMarker(jpeg, 0xDB);
    ASSERT_NE(dqt, std::string::npos);
    // After the two marker bytes and the two length bytes comes one byte with the precision in its
    // upper half and the table number in its lower half. An upper half of 1 means two bytes per
    // entry, on which the patching further down relies.
    ASSERT_EQ(jpeg[dqt + 4] >> 4, 1) << "expected a 16-bit table";
    const std::size_t sof1 = FindMarker(jpeg, 0xC1);
    ASSERT_NE(sof1, std::string::npos);
    const Image extended = Decode(jpeg);
    ASSERT_EQ(extended.width, 40);
    EXPECT_TRUE(extended.reason.empty()) << extended.reason;
    EXPECT_LE(MaxDifference(Pixels(extended), OracleDecodeJpeg(jpeg).rgba), kOracleTolerance);

    // The same data in a baseline frame decodes to the same bytes, 16-bit tables and all.
    jpeg[sof1 + 1] = 0xC0;
    const Image image = Decode(jpeg);
    ASSERT_EQ(image.width, 40);
    EXPECT_TRUE(Pixels(image) == Pixels(extended));
    EXPECT_TRUE(ReferenceDecodeJpeg(jpeg.data(), jpeg.size(), kMaxImageSide).rgba == Pixels(image));

    // Factors near 65535 make Q x coefficient exceed 2^24, so the products round: the
    // order of the multiplications shows in the bytes.
    for (int i = 0; i < 64; ++i) {
        // Entries start at dqt + 5, high byte first. They become 0xFFF1 to 0xFFFE, that is 65521
        // to 65534. At 65521 a coefficient of 257 already gives 16838897, above 2^24 = 16777216,
        // where a float no longer holds every integer.
        jpeg[dqt + 5 + 2 * i] = 0xFF;
        jpeg[dqt + 6 + 2 * i] = static_cast<std::uint8_t>(0xF1 + i % 14);
    }
    EXPECT_TRUE(ReferenceDecodeJpeg(jpeg.data(), jpeg.size(), kMaxImageSide).rgba == Pixels(Decode(jpeg)));
}

TEST(JpegDecoderTest, FlatGreyBlockIsOneGrey)
{
    // A flat 8 x 8 picture is one block with nothing but a DC value, so all of its pixels must
    // come out equal whatever the quantisation does to that value.
    RgbPicture flat{8, 8, Bytes(8 * 8 * 3, 97)};
    EncodeOptions o;
    o.grey = true;
    const Image image = Decode(EncodeJpeg(flat, o));
    ASSERT_EQ(image.pixels.size(), 8u * 8 * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        EXPECT_EQ(image.pixels[i], image.pixels[0]);
        EXPECT_EQ(image.pixels[i + 1], image.pixels[i]);
        EXPECT_EQ(image.pixels[i + 2], image.pixels[i]);
        EXPECT_EQ(image.pixels[i + 3], 255);
    }
    // Quantising the DC value and truncating the sample may move the grey by a step, hence the
    // margin of 1.
    EXPECT_NEAR(image.pixels[0], 97, 1);
}

TEST(JpegDecoderTest, FirstRowIsTopRow)
{
    RgbPicture p{16, 16, Bytes(16 * 16 * 3, 0)};
    // The first 16 * 8 * 3 = 384 bytes are the upper eight rows. The edge lies between two rows of
    // luma blocks, so no luma block holds both colours and ringing cannot blur the limits tested
    // below.
    std::fill(p.rgb.begin(), p.rgb.begin() + 16 * 8 * 3, 255);  // white top half
    const Image image = Decode(EncodeJpeg(p, EncodeOptions{95}));
    EXPECT_GT(image.pixels[0], 240);
    EXPECT_LT(image.pixels[15 * 16 * 4], 15);
}

TEST(JpegDecoderTest, StuffedBytesAndRestartMarkersInTheStream)
{
    EncodeOptions o;
    o.quality = 98;
    o.restartMcus = 2;
    const Bytes jpeg = EncodeJpeg(MakePhotoLike(96, 64, 5), o);
    // These two checks make sure that the file has what the test is about: a 0xFF data byte
    // followed by its stuffed zero, and the first restart marker. If the encoder's output changed
    // and lacked them, the comparisons would pass without proving anything.
    ASSERT_TRUE(Contains(jpeg, {0xFF, 0x00}));
    ASSERT_TRUE(Contains(jpeg, {0xFF, 0xD0}));
    const Image image = Decode(jpeg);
    EXPECT_TRUE(ReferenceDecodeJpeg(jpeg.data(), jpeg.size(), kMaxImageSide).rgba == Pixels(image));
    EXPECT_LE(MaxDifference(Pixels(image), OracleDecodeJpeg(jpeg).rgba), kOracleTolerance);
}

// A restart marker after every MCU, and every MCU its own flat colour, so that the DC
// values of all three channels change from one interval to the next. Without the reset
// every DC after the first marker would be off by the predictor; resetting only the
// luma one (the block right after the marker) would leave the colours off.
TEST(JpegDecoderTest, RestartMarkerResetsPredictors)
{
    // The four colours differ in brightness and in both chroma channels, so a predictor carried
    // over in any one component changes the pixels.
    const std::uint8_t colours[][3] = {{220, 40, 40}, {40, 200, 60}, {50, 60, 210}, {230, 220, 40}};
    for (const auto& [name, lumaH, lumaV] : {std::tuple{"4:4:4", 1, 1}, std::tuple{"4:2:0", 2, 2}}) {
        SCOPED_TRACE(name);
        EncodeOptions o;
        o.quality = 90;
        o.lumaH = lumaH;
        o.lumaV = lumaV;
        o.restartMcus = 1;
        // The picture is one row of four MCUs: 32 x 8 pixels at 4:4:4 and 64 x 16 at 4:2:0. With
        // an interval of 1 this gives three markers, 0xD0 to 0xD2.
        const int mcuWidth = 8 * lumaH, width = 4 * mcuWidth, height = 8 * lumaV;
        RgbPicture p{width, height, Bytes(static_cast<std::size_t>(width * height * 3))};
        // Dividing x by the MCU width gives the index 0 to 3, so a colour change always falls on
        // an MCU edge and each MCU stays flat.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                std::memcpy(&p.rgb[static_cast<std::size_t>((y * width + x) * 3)], colours[x / mcuWidth], 3);
        const Bytes jpeg = EncodeJpeg(p, o);
        ASSERT_TRUE(Contains(jpeg, {0xFF, 0xD2}));  // a marker before each of the last MCUs
        const Image image = Decode(jpeg);
        EXPECT_TRUE(ReferenceDecodeJpeg(jpeg.data(), jpeg.size(), kMaxImageSide).rgba == Pixels(image));
        EXPECT_LE(MaxDifference(Pixels(image), OracleDecodeJpeg(jpeg).rgba), kOracleTolerance);
    }
}

TEST(JpegDecoderTest, SkipsApplicationAndCommentSegments)
{
    const Bytes plain = EncodeJpeg(MakePhotoLike(24, 24, 9), EncodeOptions{});
    // The two bytes of the start marker must stay in front; the extra segments go between them and
    // the first real one.
    Bytes extra(plain.begin(), plain.begin() + 2);
    // Each length counts its own two bytes, so the comment's 5 covers three letters. The end
    // marker inside the APP5 segment would stop a decoder that looked for markers instead of
    // skipping by length.
    const Bytes segments = {0xFF, 0xFE, 0x00, 0x05, 'h', 'i', '!',         // comment
                            0xFF, 0xE5, 0x00, 0x04, 0xFF, 0xD9,            // APP5 holding "EOI"
                            0xFF, 0xF0, 0x00, 0x03, 0x00};                 // JPG0
    extra.insert(extra.end(), segments.begin(), segments.end());
    extra.insert(extra.end(), plain.begin() + 2, plain.end());
    EXPECT_TRUE(Decode(extra).pixels == Decode(plain).pixels);
    // Two refused pictures would also have equal pixels, so the width shows that something was
    // decoded.
    EXPECT_EQ(Decode(extra).width, 24);
}

// Truncation toward zero comes before the shift.
TEST(JpegDecoderTest, SampleStoreTruncatesThenShifts)
{
    // The value is cut to an integer, shifted right by 3, raised by 128 and limited to 0..255. So
    // 7.9 becomes 7, then 0, then 128, and -1.0 becomes -1, stays -1 after the shift and gives
    // 127, while -0.9 is cut to 0 and gives 128. The values of 1e30 fit no int and must still end
    // at the limits.
    const struct {
        float value;
        std::uint8_t sample;
    } cases[] = {{-1.0f, 127}, {-0.9f, 128}, {7.9f, 128}, {8.0f, 129}, {0.0f, 128},
                 {-1024.0f, 0}, {-1025.0f, 0}, {1016.0f, 255}, {1015.9f, 254},
                 {1e30f, 255}, {-1e30f, 0}};
    for (const auto& c : cases) {
        // The shortcut for flat blocks and the full transform have to agree, or a block's grey
        // would depend on which of them handled it.
        EXPECT_EQ(FlatSample(c.value), c.sample) << c.value;
        // A block holding only a DC value is flat after the transform as well.
        for (const JpegKernels& kernels : AllKernels()) {
            float block[64] = {c.value};
            std::uint8_t out[64];
            kernels.inverseDct(block, out, 8);
            for (const std::uint8_t s : out)
                ASSERT_EQ(s, c.sample) << c.value;
        }
    }
}

TEST(JpegDecoderTest, InverseDctMatchesPlainTransformOnRandomBlocks)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> small(-600.0f, 600.0f), large(-4e6f, 4e6f);
    for (int round = 0; round < 20000; ++round) {
        float block[64], copy[64];
        for (int n = 0; n < 64; ++n) {
            // Half of the coefficients are zero, as in real blocks, three in eight are of ordinary
            // size and one in eight is large enough to push samples past both limits.
            const unsigned pick = random() % 8;
            block[n] = pick < 4 ? 0.0f : (pick < 7 ? small(random) : large(random));
        }
        std::uint8_t plain[64];
        ReferenceInverseDctToSamples(block, plain);
        for (const JpegKernels& kernels : AllKernels()) {
            // Each kernel gets a fresh copy, so one that writes to its input cannot change what
            // the next one sees.
            std::memcpy(copy, block, sizeof block);
            std::uint8_t fast[64];
            kernels.inverseDct(copy, fast, 8);
            ASSERT_EQ(0, std::memcmp(fast, plain, 64)) << "round " << round;
        }
    }
}

TEST(JpegDecoderTest, DequantisationMultipliesInOrder)
{
    // Large factors and coefficients make the products round, so any other order shows.
    std::mt19937 random(3);
    for (int round = 0; round < 2000; ++round) {
        const int quant = static_cast<int>(random() % 65536);
        // One coefficient in three covers the full 16-bit range, -32768 to 32767; the others stay
        // within -1023 to 1023. The cast to a signed type comes before the subtraction, which
        // would otherwise wrap.
        const std::int32_t coefficient = random() % 3 == 0 ? static_cast<std::int32_t>(random() % 65536) - 32768
                                                           : static_cast<int>(random() % 2047) - 1023;
        for (int n = 0; n < 64; ++n) {
            const float fast = DequantiseCoefficient(static_cast<float>(quant), coefficient, kIdctScale[n / 8],
                                                     kIdctScale[n % 8]);
            const float plain = ReferenceDequantise(quant, static_cast<float>(coefficient), n / 8, n % 8);
            // Comparing the bytes is stricter than ==, which takes 0.0 and -0.0 as equal. A factor
            // of 0 with a negative coefficient gives such a negative zero.
            ASSERT_EQ(std::memcmp(&fast, &plain, sizeof fast), 0) << quant << " x " << coefficient << " at " << n;
        }
    }
}

// Every (Y, Cb, Cr) triple against the double-precision formula.
TEST(JpegDecoderTest, ColourConversionMatchesFormulaEverywhere)
{
    std::uint8_t y[256], cb[256], cr[256], rgba[256 * 4];
    for (const JpegKernels& kernels : AllKernels()) {
        // Rising, then falling: the vector kernels' main loops see every Y either way.
        for (const bool falling : {false, true}) {
            // With rising values Y 253 to 255 reach only the short second call, with falling ones
            // Y 2 to 0 do. Between the two orders each Y passes through the long call at least
            // once.
            for (int i = 0; i < 256; ++i) y[i] = static_cast<std::uint8_t>(falling ? 255 - i : i);
            for (int b = 0; b < 256; ++b) {
                for (int r = 0; r < 256; ++r) {
                    std::memset(cb, b, sizeof cb);
                    std::memset(cr, r, sizeof cr);
                    // 253 and 3 pixels: the vector kernels' tails take some of them.
                    kernels.convertRow(y, cb, cr, rgba, 253);
                    // Luma and output move on by 253 pixels, but the chroma pointers need not,
                    // because these rows hold a single value throughout.
                    kernels.convertRow(y + 253, cb, cr, rgba + 253 * 4, 3);
                    for (int i = 0; i < 256; ++i) {
                        std::uint8_t expected[3];
                        ReferenceYCbCrToRgb(y[i], b, r, expected);
                        ASSERT_TRUE(rgba[i * 4] == expected[0] && rgba[i * 4 + 1] == expected[1] &&
                                    rgba[i * 4 + 2] == expected[2] && rgba[i * 4 + 3] == 255)
                            << "Y " << int{y[i]} << " Cb " << b << " Cr " << r;
                    }
                }
            }
        }
    }
}

// Half-width chroma: every pixel of a pair gets its own Y with the shared chroma,
// including the one chroma pair whose green depends on Y, in the main loop and the tail.
TEST(JpegDecoderTest, HalfWidthChromaConversionMatchesFormula)
{
    std::mt19937 random(5);
    std::uint8_t y[256], y2[256], cb[128], cr[128], rgba[256 * 4], rgba2[256 * 4];
    for (const JpegKernels& kernels : AllKernels()) {
        // The half-width converters are optional in a kernel set, so a set without one is passed
        // over.
        if (!kernels.convertRowHalf)
            continue;
        for (int round = 0; round < 200; ++round) {
            for (auto& v : y) v = static_cast<std::uint8_t>(random());
            for (auto& v : y2) v = static_cast<std::uint8_t>(random());
            for (int i = 0; i < 128; ++i) {
                // Random bytes would meet the pair 28 and 228 about once in 65536 draws, so one
                // chroma position in eight is set to it.
                const bool pair = random() % 8 == 0;
                cb[i] = pair ? 28 : static_cast<std::uint8_t>(random());
                cr[i] = pair ? 228 : static_cast<std::uint8_t>(random());
            }
            // The odd counts end on a pixel whose chroma sample has no second luma: with 253
            // pixels, pixel 252 uses chroma 126 alone. The lengths also leave different remainders
            // for a vector loop, down to a single pixel.
            for (const int count : {256, 253, 63, 31, 1}) {
                std::memset(rgba, 0, sizeof rgba);
                kernels.convertRowHalf(y, cb, cr, rgba, count);
                for (int i = 0; i < count; ++i) {
                    std::uint8_t expected[3];
                    ReferenceYCbCrToRgb(y[i], cb[i / 2], cr[i / 2], expected);
                    ASSERT_TRUE(rgba[i * 4] == expected[0] && rgba[i * 4 + 1] == expected[1] &&
                                rgba[i * 4 + 2] == expected[2] && rgba[i * 4 + 3] == 255)
                        << "pixel " << i << " of " << count << " Y " << int{y[i]} << " Cb " << int{cb[i / 2]}
                        << " Cr " << int{cr[i / 2]};
                }
                // The buffer was cleared beforehand and each written pixel has alpha 255, so a
                // zero alpha just after the last pixel shows that this one was not touched. At 256
                // there is no room for such a pixel.
                if (count < 256) {
                    ASSERT_EQ(rgba[count * 4 + 3], 0) << "wrote past pixel " << count - 1;
                }
                if (!kernels.convertTwoRowsHalf)
                    continue;
                // Both buffers are cleared again because rgba still holds the correct result of
                // the one-row call, which would hide a row that was never written.
                std::memset(rgba, 0, sizeof rgba);
                std::memset(rgba2, 0, sizeof rgba2);
                kernels.convertTwoRowsHalf(y2, y, cb, cr, rgba2, rgba, count);
                for (int i = 0; i < count; ++i) {
                    // make_pair turns the arrays into pointers, so nothing is copied and each luma
                    // row is checked against its own output with the chroma they share.
                    for (const auto& [luma, out] : {std::make_pair(y2, rgba2), std::make_pair(y, rgba)}) {
                        std::uint8_t expected[3];
                        ReferenceYCbCrToRgb(luma[i], cb[i / 2], cr[i / 2], expected);
                        ASSERT_TRUE(out[i * 4] == expected[0] && out[i * 4 + 1] == expected[1] &&
                                    out[i * 4 + 2] == expected[2] && out[i * 4 + 3] == 255)
                            << "two rows: pixel " << i << " of " << count;
                    }
                }
                if (count < 256) {
                    ASSERT_EQ(rgba2[count * 4 + 3], 0) << "two rows: wrote past pixel " << count - 1;
                    ASSERT_EQ(rgba[count * 4 + 3], 0) << "two rows: wrote past pixel " << count - 1;
                }
            }
        }
    }
}

// Files the decoder does not take: each gives 0 x 0, quickly and without allocating.
TEST(JpegDecoderTest, UnsupportedLayoutsGiveEmptyPicture)
{
    const Bytes good = EncodeJpeg(MakePhotoLike(16, 16, 2), EncodeOptions{});
    // The patches below are offsets from these four markers, so they rest on the segment layouts
    // of the encoder's file.
    const std::size_t sof = FindMarker(good, 0xC0);
    const std::size_t dht = FindMarker(good, 0xC4);
    const std::size_t dqt = FindMarker(good, 0xDB);
    const std::size_t sos = FindMarker(good, 0xDA);
    ASSERT_NE(sof, std::string::npos);
    // With three components their entries begin at sof + 10 and take three bytes each: number,
    // sampling factors, quantisation table. So sof + 11 is the first component's sampling and sof
    // + 14 the second's.
    ASSERT_EQ(good[sof + 9], 3);

    struct Patch {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    };
    // Each patch overwrites bytes in place, so segment lengths and later offsets stay valid and
    // one thing is wrong at a time. 0x4001 is 16385, one above the limit. In the last patch the
    // frame header turns into an application segment, which is skipped, so the scan arrives
    // without a frame.
    const Patch patches[] = {
        {"width above 16384", sof + 7, {0x40, 0x01}},
        {"height above 16384", sof + 5, {0x40, 0x01}},
        {"width 0", sof + 7, {0x00, 0x00}},
        {"luma 3x1 with chroma 2x1", sof + 11, {0x31, 0x00, 0x02, 0x21}},
        {"chroma finer than luma", sof + 14, {0x22}},
        {"sampling factor 0", sof + 11, {0x01}},
        {"quantisation table 4", sof + 12, {0x04}},
        {"DQT table 4", dqt + 4, {0x04}},
        {"DHT table 4", dht + 4, {0x04}},
        {"DHT with 272 symbols", dht + 5, {0xFF, 0xFF}},
        {"scan table 5", sos + 6, {0x55}},
        {"scan before the frame", sof + 1, {0xE1}},
    };
    for (const Patch& p : patches) {
        Bytes bad = good;
        std::copy(p.bytes.begin(), p.bytes.end(), bad.begin() + static_cast<long>(p.at));
        const Image image = Decode(bad);
        EXPECT_EQ(image.width, 0) << p.what;
        EXPECT_TRUE(image.pixels.empty()) << p.what;
        // The plain decoder has to refuse the same files, otherwise the comparisons on damaged
        // files would not hold.
        EXPECT_EQ(ReferenceDecodeJpeg(bad.data(), bad.size(), kMaxImageSide).width, 0) << p.what;
    }

    // Two and four components: a frame header of its own.
    for (const int components : {2, 4}) {
        Bytes bad(good.begin(), good.begin() + static_cast<long>(sof));
        // Eight bytes for the length itself, precision, height, width and component count, plus
        // three for each component: 14 for two components, 20 for four.
        const std::uint8_t length = static_cast<std::uint8_t>(8 + 3 * components);
        bad.insert(bad.end(), {0xFF, 0xC0, 0x00, length, 8, 0, 16, 0, 16, static_cast<std::uint8_t>(components)});
        for (int c = 0; c < components; ++c)
            bad.insert(bad.end(), {static_cast<std::uint8_t>(c + 1), 0x11, 0});
        // Continues after the old frame header: two marker bytes plus the segment's length. The
        // low length byte is enough, as a header with three components is 17 bytes long.
        bad.insert(bad.end(), good.begin() + static_cast<long>(sof + 2 + good[sof + 3]), good.end());
        EXPECT_EQ(Decode(bad).width, 0) << components << " components";
    }
}

TEST(JpegDecoderTest, LargestDeclaredSizeIsDecodedFromRepeatedByte)
{
    // 16384 x 16 declared, data cut right after the scan header: the last byte repeats
    // to the end of the picture.
    Bytes jpeg = EncodeJpeg(MakePhotoLike(16, 16, 4), EncodeOptions{});
    const std::size_t sof = FindMarker(jpeg, 0xC0);
    // 0x4000 is 16384, the limit itself, which must still be accepted; the height stays at 16.
    jpeg[sof + 7] = 0x40;
    jpeg[sof + 8] = 0x00;
    const std::size_t sos = FindMarker(jpeg, 0xDA);
    // Two marker bytes and a scan header of 12 bytes for three components are kept, so the file
    // ends just where the compressed data would begin.
    jpeg.resize(sos + 2 + 12);
    const Image image = Decode(jpeg);
    EXPECT_EQ(image.width, 16384);
    EXPECT_EQ(image.height, 16);
    EXPECT_TRUE(ReferenceDecodeJpeg(jpeg.data(), jpeg.size(), kMaxImageSide).rgba == Pixels(image));
}

// Cut anywhere, ending on 0xFF, or made of nothing but 0xFF: every file ends.
TEST(JpegDecoderTest, TruncatedAndHostileFilesEnd)
{
    EncodeOptions o;
    o.restartMcus = 3;
    o.lumaH = o.lumaV = 2;
    const Bytes good = EncodeJpeg(MakePhotoLike(40, 40, 8), o);
    // The cuts start at 0, an empty file, and go on in steps of 7, so they fall inside headers and
    // tables as well as inside the compressed data.
    for (std::size_t cut = 0; cut <= good.size(); cut += 7) {
        Bytes part(good.begin(), good.begin() + static_cast<long>(cut));
        // The order matters: the part is decoded as it is, then gets the 0xFF appended and is
        // decoded again.
        for (const bool endOnFf : {false, true}) {
            if (endOnFf)
                part.push_back(0xFF);
            const Image image = Decode(part);
            // Whether a cut file gives a picture or is refused, the pixels must fit the size; for
            // 0 x 0 that means none at all.
            ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height * 4);
            const ReferencePicture plain = ReferenceDecodeJpeg(part.data(), part.size(), kMaxImageSide);
            ASSERT_TRUE(plain.rgba == Pixels(image)) << "cut at " << cut;
        }
    }
    const Bytes allFf(5000, 0xFF);
    EXPECT_EQ(Decode(allFf).width, 0);
    const Bytes empty;
    EXPECT_EQ(Decode(empty).width, 0);

    // The scan running into 0xFF bytes to the end of the file.
    Bytes ffTail(good.begin(), good.begin() + static_cast<long>(FindMarker(good, 0xDA) + 14));
    // The 14 bytes kept above are the marker and the scan header, so the scan consists of 0xFF
    // bytes alone. Since the headers are intact, the picture must still have its full size.
    ffTail.insert(ffTail.end(), 64, 0xFF);
    const Image image = Decode(ffTail);
    EXPECT_EQ(image.width, 40);
    EXPECT_TRUE(ReferenceDecodeJpeg(ffTail.data(), ffTail.size(), kMaxImageSide).rgba == Pixels(image));
}

TEST(JpegDecoderTest, ReadsFilesInChunksLikeMemory)
{
    EncodeOptions o;
    o.quality = 100;
    const Bytes jpeg = EncodeJpeg(MakePhotoLike(300, 200, 11), o);
    // A smaller file could fit into one read and would leave the joining of chunks untested.
    ASSERT_GT(jpeg.size(), 70000u) << "should span more than one read chunk";
    const std::string path = ::testing::TempDir() + "chunked.jpg";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(jpeg.data(), 1, jpeg.size(), f);
    std::fclose(f);

    Image fromFile;
    ASSERT_TRUE(ReadJpegImage(fromFile, path.c_str()));
    EXPECT_EQ(fromFile.width, 300);
    EXPECT_TRUE(Pixels(fromFile) == Pixels(Decode(jpeg)));
    std::remove(path.c_str());

    Image missing;
    // A file that cannot be opened gives false and leaves the record as it was created, with width
    // 256 and no pixels, unlike a refused file, whose width is 0.
    EXPECT_FALSE(ReadJpegImage(missing, (path + ".none").c_str()));
    EXPECT_EQ(missing.width, 256);
    EXPECT_TRUE(missing.pixels.empty());
}

}  // namespace
