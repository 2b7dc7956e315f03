// jpeg_reference.cpp: the plain, slow JPEG decoder the fast one must match byte for byte.
#include "jpeg_reference.h"

#include <cstring>

namespace {

// Decodes a single-scan Huffman JPEG into RGBA, one bit and one block at a time.
// ReferenceDecodeJpeg clears one shared State, lets ReadMarkers fill its tables and stop at the
// first entropy-coded byte, then has DecodeScan write raw Y, Cb and Cr samples into the picture
// before they are converted in place. Headers and scan bits are both read through ReadByte, so
// position, bit position and end-of-data flag carry over between the stages. Coefficients and
// quantiser tables stay in zigzag order until this table places them: natural position 8 (row 1,
// column 0) reads zigzag entry 2.
const int kZigzag[64] = {  // natural position -> zigzag position
    0,  1,  5,  6,  14, 15, 27, 28, 2,  4,  7,  13, 16, 26, 29, 42,
    3,  8,  12, 17, 25, 30, 41, 43, 9,  11, 18, 24, 31, 40, 44, 53,
    10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38, 46, 51, 55, 60,
    21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63,
};
// Row and column factors that InverseDct1D expects to be multiplied into its input already; its
// own butterflies leave them out.
const float kScale[8] = {1.0f, 1.3870399f, 1.306563f, 1.1758755f,
                         1.0f, 0.78569496f, 0.5411961f, 0.27589938f};

// A Huffman table with its symbols in code order. Entry i of symbols, codeLengths and codes
// describes the same code, and lengths never decrease along the arrays.
struct Table {
    std::uint8_t counts[16];
    std::uint8_t symbols[256];
    std::uint8_t codeLengths[256];
    std::uint16_t codes[256];
    int symbolCount;
};

struct Component {
    int id, hSampling, vSampling, quantTable, dcTable, acTable;
};

struct State {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    bool eof;
    int width, height, componentCount, scanComponents, restartInterval;
    Component components[3];
    Table acTables[4], dcTables[4];
    int quantTables[4][64];
    int dcPredictors[3];
    int bitPosition;
    int currentByte;
    int lastRead;
    std::uint8_t* samples;
};

// Past the end this sets eof and returns the last byte again, so the bit reader keeps getting
// values and DecodeScan still ends on truncated data. eof rises only on a read beyond the last
// byte, not on reading the last byte itself.
int ReadByte(State& s)
{
    if (s.pos < s.size)
        s.lastRead = s.data[s.pos++];
    else
        s.eof = true;  // the last byte read comes again
    s.currentByte = s.lastRead;
    s.bitPosition = 0;
    return s.currentByte;
}

int ReadWord(State& s)
{
    // The high byte goes into a local first because C++ does not fix the order in which the
    // operands of | are evaluated.
    const int high = ReadByte(s);
    return high << 8 | ReadByte(s);
}

// Assigns canonical codes: consecutive within a length, then shifted left for the next. With one
// 2-bit code and two 3-bit codes this gives 00, then 010 and 011. The caller must have limited the
// total count to 256.
void BuildTable(Table& t)
{
    int code = 0, position = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < t.counts[length - 1]; ++i, ++position) {
            t.codeLengths[position] = static_cast<std::uint8_t>(length);
            t.codes[position] = static_cast<std::uint16_t>(code);
            ++code;
        }
        code <<= 1;
    }
}

// Returns true only at a scan header it accepts, with pos on the first entropy-coded byte. Tables
// may be redefined on the way; the last definition before the scan wins.
bool ReadMarkers(State& s, int maxSide)
{
    for (;;) {
        if (ReadByte(s) != 0xFF || s.eof) return false;
        const int code = ReadByte(s);
        if (s.eof) return false;
        // Start-of-image has no length field, so it must be handled before the length is read.
        if (code == 0xD8) continue;
        // The stored length includes its own two bytes.
        int left = ReadWord(s) - 2;
        if (s.eof || left < 0) return false;
        if (code == 0xC0 || code == 0xC1) {
            // Extended-sequential frames decode like baseline ones when their samples
            // have 8 bits; baseline frames never consult the precision.
            if (ReadByte(s) != 8 && code == 0xC1) return false;
            s.height = ReadWord(s);
            s.width = ReadWord(s);
            s.componentCount = ReadByte(s);
            if (left + 2 != 8 + 3 * s.componentCount) return false;
            for (int c = 0; c < s.componentCount; ++c) {
                // Components beyond the third are parsed into a dummy so the array is not overrun;
                // the count itself is refused after the loop.
                Component dummy;
                Component& k = c < 3 ? s.components[c] : dummy;
                k.id = ReadByte(s);
                const int hv = ReadByte(s);
                k.hSampling = hv >> 4;
                k.vSampling = hv & 15;
                k.quantTable = ReadByte(s);
            }
            if (s.componentCount != 1 && s.componentCount != 3) return false;
            for (int c = 0; c < s.componentCount; ++c) {
                const Component& k = s.components[c];
                // DecodeScan divides the first component's sampling by each other component's, so
                // the division has to be exact. 2x2 luma with 1x1 chroma gives factors of 2 and 2.
                if (k.quantTable > 3 || k.hSampling < 1 || k.hSampling > 4 || k.vSampling < 1 ||
                    k.vSampling > 4 || s.components[0].hSampling % k.hSampling != 0 ||
                    s.components[0].vSampling % k.vSampling != 0)
                    return false;
            }
            if (s.width < 1 || s.height < 1 || s.width > maxSide || s.height > maxSide) return false;
        } else if (code == 0xC4) {
            // One segment may hold several tables, so the loop runs until its length is used up.
            while (left > 0 && !s.eof) {
                const int tc = ReadByte(s);
                if ((tc & 15) > 3) return false;
                Table& t = (tc & 16) ? s.acTables[tc & 15] : s.dcTables[tc & 15];
                std::memset(&t, 0, sizeof t);
                int total = 0;
                for (int i = 0; i < 16; ++i) total += t.counts[i] = static_cast<std::uint8_t>(ReadByte(s));
                // Sixteen counts of up to 255 could add up to 4080, while the symbol arrays hold
                // 256.
                if (total > 256) return false;
                for (int i = 0; i < total; ++i) t.symbols[i] = static_cast<std::uint8_t>(ReadByte(s));
                t.symbolCount = total;
                BuildTable(t);
                left -= 17 + total;
            }
        } else if (code == 0xDB) {
            while (left > 0 && !s.eof) {
                const int pq = ReadByte(s);
                if ((pq & 15) > 3) return false;
                // Entries stay in zigzag order, matching the index DecodeScan uses for
                // coefficients. A nonzero high nibble means 16-bit entries, hence 129 bytes rather
                // than 65 for a table.
                for (int i = 0; i < 64; ++i)
                    s.quantTables[pq & 15][i] = (pq >> 4) ? ReadWord(s) : ReadByte(s);
                left -= (pq >> 4) ? 129 : 65;
            }
        } else if (code == 0xDD) {
            s.restartInterval = ReadWord(s);
        } else if (code == 0xDA) {
            if (s.componentCount == 0) return false;
            s.scanComponents = ReadByte(s);
            for (int i = 0; i < s.scanComponents; ++i) {
                const int id = ReadByte(s);
                const int tables = ReadByte(s);
                // Table selectors are matched by component id, not by position; an id the frame
                // did not declare is ignored.
                for (int c = 0; c < s.componentCount; ++c) {
                    if (s.components[c].id == id) {
                        s.components[c].dcTable = tables >> 4;
                        s.components[c].acTable = tables & 15;
                    }
                }
            }
            // The spectral selection and approximation bytes are consumed but not checked, which
            // leaves pos at the scan data.
            ReadByte(s);
            ReadByte(s);
            ReadByte(s);
            // The one scan must carry every component of the frame, as DecodeScan makes a single
            // interleaved pass.
            if (s.eof || s.scanComponents != s.componentCount) return false;
            // The selectors are 4-bit values, but there are only four tables of each class.
            for (int c = 0; c < s.componentCount; ++c)
                if (s.components[c].dcTable > 3 || s.components[c].acTable > 3) return false;
            return true;
        } else if (code == 0xCC || (code >= 0xD0 && code <= 0xD7) || code == 0xDC || code < 0xC0 ||
                   code > 0xDE) {
            // Segments that do not affect decoding here are skipped by length. Codes matching no
            // branch, such as progressive 0xC2, are refused below.
            for (int i = 0; i < left && !s.eof; ++i) {
                if (s.pos < s.size) ++s.pos; else s.eof = true;
            }
        } else {
            return false;
        }
        if (s.eof) return false;
    }
}

// A bitPosition of 0 means the current byte is used up and a new one is needed. Bits come out most
// significant first.
int NextBit(State& s)
{
    if (s.bitPosition == 0) {
        for (;;) {
            int b = ReadByte(s);
            if (b != 0xFF || s.eof) break;
            do b = ReadByte(s); while (b == 0xFF && !s.eof);
            // 0xFF followed by 0x00 stands for a data byte of 0xFF. Reading the 0x00 overwrote
            // currentByte, so the value is put back.
            if (s.eof || b == 0) {
                s.currentByte = 0xFF;
                break;
            }
            // A restart marker resets the DC predictors here, while the first Huffman bit of the
            // next MCU is being fetched and so before that MCU's difference is added. The loop
            // then goes on to the byte after the marker.
            if (b >= 0xD0 && b <= 0xD7)
                s.dcPredictors[0] = s.dcPredictors[1] = s.dcPredictors[2] = 0;
        }
    }
    const int bit = (s.currentByte >> (7 - s.bitPosition)) & 1;
    s.bitPosition = (s.bitPosition + 1) & 7;
    return bit;
}

unsigned ReceiveBits(State& s, int n)
{
    unsigned v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | static_cast<unsigned>(NextBit(s));
    return v;
}

// Maps n received bits to a signed value: a leading 1 means positive, a leading 0 negative. For n
// = 3, 101 gives 5 and 010 gives 2 - 8 + 1 = -5.
int ExtendSign(int n, unsigned value)
{
    if (n == 0) return 0;
    if (value & (1u << (n - 1))) return static_cast<int>(value);
    return static_cast<int>(value) - (1 << n) + 1;
}

// Adds one bit at a time and compares with the codes of that length. position only moves forward,
// since codes already passed are shorter or did not match. If 16 bits match nothing, the raw bits
// are returned and callers mask out the fields they use.
int DecodeHuffman(State& s, const Table& t)
{
    int code = 0, position = 0;
    for (int length = 1; length <= 16; ++length) {
        code = code << 1 | NextBit(s);
        while (position < t.symbolCount && t.codeLengths[position] <= length) {
            if (t.codes[position] == code) return t.symbols[position];
            ++position;
        }
    }
    return code;
}

// One 8-point inverse transform in place, over elements step apart: 8 for a column, 1 for a row.
// The unsuffixed constants are doubles, so those expressions are computed in double and rounded to
// float when stored. Changing a literal's type or regrouping terms can change output bytes.
void InverseDct1D(float* p, int step)
{
    float i0 = p[0], i1 = p[step], i2 = p[2 * step], i3 = p[3 * step];
    float i4 = p[4 * step], i5 = p[5 * step], i6 = p[6 * step], i7 = p[7 * step];
    float t10 = i0 + i4;
    float t11 = i0 - i4;
    float t13 = i2 + i6;
    float t12 = (i2 - i6) * 1.414213562 - t13;
    float e0 = t10 + t13;
    float e3 = t10 - t13;
    float e1 = t11 + t12;
    float e2 = t11 - t12;
    float z13 = i5 + i3;
    float z10 = i5 - i3;
    float z11 = i1 + i7;
    float z12 = i1 - i7;
    float o7 = z11 + z13;
    float u11 = (z11 - z13) * 1.414213562;
    float z5 = (z10 + z12) * 1.847759065;
    float u10 = 1.0823922 * z12 - z5;
    float u12 = z5 - 2.61312593 * z10;
    float o6 = u12 - o7;
    float o5 = u11 - o6;
    float o4 = u10 + o5;
    p[0] = e0 + o7;
    p[7 * step] = e0 - o7;
    p[step] = e1 + o6;
    p[6 * step] = e1 - o6;
    p[2 * step] = e2 + o5;
    p[5 * step] = e2 - o5;
    p[4 * step] = e3 + o4;
    p[3 * step] = e3 - o4;
}

// Truncation toward zero, kept defined for values no int holds (they saturate anyway).
int Truncate(float v)
{
    // 2147483648.0f is exactly 2^31, the first value too large for int; the largest int itself has
    // no exact float form.
    if (v >= 2147483648.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

// Decodes MCU by MCU, finishing each block down to pixels before reading the next. It does not
// test eof, so a truncated scan still fills the whole picture.
void DecodeScan(State& s)
{
    int factorH[3] = {1, 1, 1}, factorV[3] = {1, 1, 1};
    const bool grey = s.componentCount == 1;
    // A lone component is coded one block per MCU whatever sampling its header declares, so its
    // factors are taken as 1.
    const int h0 = grey ? 1 : s.components[0].hSampling;
    const int v0 = grey ? 1 : s.components[0].vSampling;
    for (int c = 1; c < s.componentCount; ++c) {
        factorH[c] = h0 / s.components[c].hSampling;
        factorV[c] = v0 / s.components[c].vSampling;
    }
    s.dcPredictors[0] = s.dcPredictors[1] = s.dcPredictors[2] = 0;
    float coefficients[64], block[64];
    long mcu = 0;
    for (int y0 = 0; y0 < s.height; y0 += 8 * v0) {
        for (int x0 = 0; x0 < s.width; x0 += 8 * h0, ++mcu) {
            // Drops the padding bits left in the last byte of an interval; the next NextBit then
            // fetches a new byte and steps over the restart marker.
            if (s.restartInterval != 0 && mcu % s.restartInterval == 0) s.bitPosition = 0;
            for (int c = 0; c < s.componentCount; ++c) {
                const Component& k = s.components[c];
                const int hs = grey ? 1 : k.hSampling, vs = grey ? 1 : k.vSampling;
                for (int v = 0; v < vs; ++v) {
                    for (int h = 0; h < hs; ++h) {
                        const int size = DecodeHuffman(s, s.dcTables[k.dcTable]) & 15;
                        const int diff = ExtendSign(size, ReceiveBits(s, size));
                        // Added as unsigned so that damaged data wraps instead of overflowing a
                        // signed int.
                        s.dcPredictors[c] = static_cast<int>(static_cast<unsigned>(s.dcPredictors[c]) +
                                                             static_cast<unsigned>(diff));
                        coefficients[0] = static_cast<float>(s.dcPredictors[c]);
                        for (int z = 1; z < 64; ++z) coefficients[z] = 0.0f;
                        // Each symbol holds a run of zeros in its high nibble and a value size in
                        // its low one; 0 ends the block. 0xF0 needs no special case: it skips 15,
                        // stores a zero and steps once more, 16 positions in all.
                        for (int z = 1; z < 64;) {
                            const int r = DecodeHuffman(s, s.acTables[k.acTable]);
                            if (r == 0) break;
                            z += (r >> 4) & 15;
                            const int n = r & 15;
                            const int value = ExtendSign(n, ReceiveBits(s, n));
                            // A run can carry z past 63. The value's bits are still consumed to
                            // keep the stream in step, but nothing is stored.
                            if (z < 64) coefficients[z] = static_cast<float>(value);
                            ++z;
                        }
                        for (int i = 0; i < 8; ++i)
                            for (int j = 0; j < 8; ++j) {
                                const int z = kZigzag[i * 8 + j];
                                block[i * 8 + j] = ReferenceDequantise(s.quantTables[k.quantTable][z],
                                                                       coefficients[z], i, j);
                            }
                        // Columns before rows: the other order rounds differently in float.
                        for (int j = 0; j < 8; ++j) InverseDct1D(block + j, 8);
                        for (int i = 0; i < 8; ++i) InverseDct1D(block + i * 8, 1);
                        for (int i = 0; i < 8; ++i) {
                            for (int j = 0; j < 8; ++j) {
                                // Truncates toward zero first, then the shift rounds down: -9.7
                                // becomes -9, then -2, giving sample 126. The shift supplies the
                                // division by 8 that the transform leaves out.
                                int sample = (Truncate(block[i * 8 + j]) >> 3) + 128;
                                sample = sample < 0 ? 0 : (sample > 255 ? 255 : sample);
                                const int a = factorH[c], b = factorV[c];
                                // Subsampled components are enlarged by repeating each sample over
                                // a x b pixels, without interpolation. Samples beyond the right or
                                // bottom edge, from partly covered MCUs, are dropped.
                                for (int dy = 0; dy < b; ++dy)
                                    for (int dx = 0; dx < a; ++dx) {
                                        const int x = x0 + (h * 8 + j) * a + dx;
                                        const int y = y0 + (v * 8 + i) * b + dy;
                                        if (x < s.width && y < s.height)
                                            s.samples[(static_cast<std::size_t>(y) * s.width + x) * 4 + c] =
                                                static_cast<std::uint8_t>(sample);
                                    }
                            }
                        }
                    }
                }
            }
        }
    }
}

int ClampTruncate(double v)
{
    const int t = static_cast<int>(v);
    return t < 0 ? 0 : (t > 255 ? 255 : t);
}

}  // namespace

// Takes input already scaled as by ReferenceDequantise and follows the same steps as DecodeScan.
// It works on a copy because the transform overwrites its block.
void ReferenceInverseDctToSamples(const float* in, std::uint8_t* samples)
{
    float block[64];
    std::memcpy(block, in, sizeof block);
    for (int j = 0; j < 8; ++j) InverseDct1D(block + j, 8);
    for (int i = 0; i < 8; ++i) InverseDct1D(block + i * 8, 1);
    for (int n = 0; n < 64; ++n) {
        const int sample = (Truncate(block[n]) >> 3) + 128;
        samples[n] = static_cast<std::uint8_t>(sample < 0 ? 0 : (sample > 255 ? 255 : sample));
    }
}

// The inputs are passed by value, so rgb may point at the very bytes they came from. With y = 100,
// cb = 128 and cr = 228, red is 240.2 and green 28.586, stored as 240 and 28.
void ReferenceYCbCrToRgb(int y, int cb, int cr, std::uint8_t* rgb)
{
    rgb[0] = static_cast<std::uint8_t>(ClampTruncate(y + 1.402 * (cr - 128)));
    rgb[1] = static_cast<std::uint8_t>(ClampTruncate(y - 0.34414 * (cb - 128) - 0.71414 * (cr - 128)));
    rgb[2] = static_cast<std::uint8_t>(ClampTruncate(y + 1.772 * (cb - 128)));
}

// Returns a picture of zero size with no pixels when the headers are refused. The state is static
// and cleared on entry, so calls must not overlap.
ReferencePicture ReferenceDecodeJpeg(const std::uint8_t* data, std::size_t size, int maxSide)
{
    static State s;
    std::memset(&s, 0, sizeof s);
    s.data = data;
    s.size = size;
    ReferencePicture picture;
    if (!ReadMarkers(s, maxSide)) return picture;
    picture.width = s.width;
    picture.height = s.height;
    picture.rgba.assign(static_cast<std::size_t>(s.width) * s.height * 4, 0);
    // DecodeScan writes through this pointer, so rgba must not be resized from here on.
    s.samples = picture.rgba.data();
    DecodeScan(s);
    const std::size_t pixels = static_cast<std::size_t>(s.width) * s.height;
    // Until this pass each pixel holds Y, Cb and Cr in its first three bytes; a grey picture has
    // only the first filled.
    for (std::size_t p = 0; p < pixels; ++p) {
        std::uint8_t* px = s.samples + p * 4;
        if (s.componentCount == 1) {
            px[1] = px[2] = px[0];
        } else {
            ReferenceYCbCrToRgb(px[0], px[1], px[2], px);
        }
        px[3] = 255;
    }
    return picture;
}

// The multiplications run left to right in float, and that order is part of the exact result.
// Quantiser 16 with DC coefficient 2 gives 32, which alone in a block becomes 32 / 8 + 128 = 132
// in every sample.
float ReferenceDequantise(int quant, float coefficient, int row, int column)
{
    return static_cast<float>(quant) * coefficient * kScale[row] * kScale[column];
}
