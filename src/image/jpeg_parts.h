// jpeg_parts.h: what the sequential and the progressive scan decoders of the JPEG decoder share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "image/image.h"
#include "image/jpeg_transform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jpeg {

// The bytes of the file, from memory or read from disk in chunks. Past the end a read
// yields the last byte read again and sets `eof`.
class ByteSource {
public:
    ByteSource(const std::uint8_t* data, std::size_t size) : next_(data), end_(data + size) {}
    explicit ByteSource(std::FILE* file) : file_(file), chunk_(kChunkBytes) {}

    int Read()
    {
        if (next_ < end_)
            return last_ = *next_++;
        return ReadSlow();
    }

    int ReadWord()
    {
        const int high = Read();
        return high << 8 | Read();
    }

    // Moves forward without reading; the byte last read stays what it was.
    void Skip(std::size_t count)
    {
        while (count > 0) {
            if (next_ == end_ && !Refill()) {
                eof = true;
                return;
            }
            const std::size_t step = std::min(count, static_cast<std::size_t>(end_ - next_));
            next_ += step;
            count -= step;
        }
    }

    // The next 8 bytes as one word, first byte in the low bits, when they are all in
    // memory already; false otherwise.
    bool PeekWord(std::uint64_t& word) const
    {
        if (end_ - next_ < 8)
            return false;
        std::memcpy(&word, next_, 8);
        return true;
    }

    // Consumes `count` (1..8) bytes seen through PeekWord; `lastByte` is the last of them.
    void Consume(int count, int lastByte)
    {
        next_ += count;
        last_ = lastByte;
    }

    // Reads what is left of a file into memory, so that the rest can be walked by
    // position (a progressive file's scans end where the next marker starts).
    void LoadRest()
    {
        if (!file_)
            return;
        std::vector<std::uint8_t> rest(next_, end_);
        std::uint8_t buffer[1 << 14];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            rest.insert(rest.end(), buffer, buffer + got);
        chunk_ = std::move(rest);
        next_ = chunk_.data();
        end_ = next_ + chunk_.size();
        file_ = nullptr;
    }

    // After LoadRest (or on memory): the unread bytes, and moving to a place among them.
    const std::uint8_t* Position() const { return next_; }
    const std::uint8_t* End() const { return end_; }
    void MoveTo(const std::uint8_t* position) { next_ = position; }

    bool eof = false;

private:
    static constexpr std::size_t kChunkBytes = 1 << 16;

    int ReadSlow()
    {
        if (Refill())
            return last_ = *next_++;
        eof = true;
        return last_;
    }

    bool Refill()
    {
        if (!file_)
            return false;
        const std::size_t got = std::fread(chunk_.data(), 1, chunk_.size(), file_);
        next_ = chunk_.data();
        end_ = next_ + got;
        return got > 0;
    }

    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::FILE* file_ = nullptr;
    std::vector<std::uint8_t> chunk_;
    int last_ = 0;
};

constexpr int kLookupBits = 9;

// The standard's EXTEND: an n-bit magnitude whose top bit is clear stands for a
// negative value.
inline int ExtendSign(int n, std::uint32_t value)
{
    if (n == 0)
        return 0;
    const int v = static_cast<int>(value);
    const int negative = (v - (1 << (n - 1))) >> 31;  // all ones when the top bit is clear
    return v + (negative & (1 - (1 << n)));
}

// A Huffman table as the file gives it, plus what fast decoding needs. A code of L bits
// matches the first symbol (in file order) of length L whose code, cut to 16 bits, is
// equal; codes are assigned canonically (JPEG standard, annex C), whatever the counts.
struct HuffmanTable {
    std::uint8_t counts[16] = {};
    std::uint8_t symbols[256] = {};
    int symbolCount = 0;
    int firstIndex[17] = {};          // position of the first symbol of each length
    std::uint32_t firstCode[17] = {}; // its running code before the 16-bit cut
    // For the next kLookupBits bits: (length << 8) | symbol, or 0 when no code that
    // short matches.
    // Both lookups are left unset until Build: clearing eight tables per picture, most of
    // them never used, was a visible cost on small pictures.
    std::uint16_t lookup[1 << kLookupBits];
    // For AC tables: when the code and the value bits it announces both fit in the next
    // kLookupBits bits, (value << 16) | (run << 8) | bits used; 0 otherwise. The
    // end-of-block symbol is a run of 63 zeros, which carries any block past its end.
    std::int32_t fastAc[1 << kLookupBits];
    bool built = false;

    // `ac`: also fill fastAc, which only AC tables use.
    void Build(bool ac);

    // The symbol of an L-bit code, or -1.
    int Match(int length, std::uint32_t code) const
    {
        const std::uint32_t i = (code - firstCode[length]) & 0xFFFF;
        return i < counts[length - 1] ? symbols[firstIndex[length] + i] : -1;
    }
};

// One symbol from a bit buffer that holds at least 16 bits. `Reader` has Peek(n) and
// Drop(n). A code that matches nothing after 16 bits is its own symbol.
template <class Reader>
int DecodeHuffman(Reader& bits, const HuffmanTable& table)
{
    const std::uint16_t entry = table.lookup[bits.Peek(kLookupBits)];
    if (entry != 0) {
        bits.Drop(entry >> 8);
        return entry & 0xFF;
    }
    const std::uint32_t window = bits.Peek(16);
    for (int length = kLookupBits + 1; length <= 16; ++length) {
        const int symbol = table.Match(length, window >> (16 - length));
        if (symbol >= 0) {
            bits.Drop(length);
            return symbol;
        }
    }
    bits.Drop(16);
    return static_cast<int>(window);
}

struct JpegComponent {
    int id = 0;
    int hSampling = 0;
    int vSampling = 0;
    int quantTable = 0;
    int dcTable = 0;
    int acTable = 0;
};

// The coding process the frame header names.
enum class FrameProcess { None, Baseline, Extended, Progressive };

struct JpegDecoderState {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int componentCount = 0;
    FrameProcess process = FrameProcess::None;
    std::int32_t restartInterval = 0;
    int adobeTransform = -1;  // from an Adobe APP14 segment: 0 none, 1 YCbCr, 2 YCCK
    JpegComponent components[3];
    HuffmanTable acTables[4];
    HuffmanTable dcTables[4];
    std::int32_t quantTables[4][64] = {};
    // The current scan header: its components (frame positions, -1 for an identifier
    // the frame lacks, in the scan's order), spectral selection and approximation.
    int scanComponentCount = 0;
    int scanComponents[4] = {};
    int scanStart = 0;
    int scanEnd = 0;
    int approxHigh = 0;
    int approxLow = 0;
    // Set once the first scan of a buffered frame is decoded: from then on the file
    // must go on to its end-of-image marker, with no other frame.
    bool betweenScans = false;
    // Why no picture (or a changed one) came out; null when the file read as it is.
    const char* reason = nullptr;
};

// Per component: dequantisation factors in zigzag order and the samples of one MCU row.
struct ComponentPlane {
    float quant[64];  // zigzag order
    // By zigzag position: the factor and the block position, for dequantising each
    // coefficient as it is decoded.
    struct Factor {
        float quant;
        float rowScale;
        float columnScale;
        int natural;
    } factors[128];  // past 63: runs beyond the end, sent to block position 64
    int blocksWide = 0;  // per MCU
    int blocksHigh = 0;
    int stride = 0;
    std::vector<std::uint8_t> samples;
    int hFactor = 1;  // pixels per sample
    int vFactor = 1;
    std::int32_t predictor = 0;
};

// The MCU grid of a frame and the planes of its components, ready for sample rows.
struct FrameLayout {
    int mcuWidth = 0;
    int mcuHeight = 0;
    int mcusWide = 0;
    int mcusHigh = 0;
    ComponentPlane planes[3];
};
void SetUpFrame(const JpegDecoderState& s, FrameLayout& frame);

// Stores instead of a library call: the call's own overhead was a visible part of
// decoding a small picture, one block at a time.
inline void ZeroBlock(float* block)
{
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    _mm_store_ps(block + 0, zero);
    _mm_store_ps(block + 4, zero);
    _mm_store_ps(block + 8, zero);
    _mm_store_ps(block + 12, zero);
    _mm_store_ps(block + 16, zero);
    _mm_store_ps(block + 20, zero);
    _mm_store_ps(block + 24, zero);
    _mm_store_ps(block + 28, zero);
    _mm_store_ps(block + 32, zero);
    _mm_store_ps(block + 36, zero);
    _mm_store_ps(block + 40, zero);
    _mm_store_ps(block + 44, zero);
    _mm_store_ps(block + 48, zero);
    _mm_store_ps(block + 52, zero);
    _mm_store_ps(block + 56, zero);
    _mm_store_ps(block + 60, zero);
#else
    std::memset(block, 0, 64 * sizeof(float));
#endif
}

// Dequantises a block of coefficients (zigzag order), transforms it and stores its
// samples at `out`, row i at out + i * plane.stride: the same bytes the sequential scan
// stores for the same coefficients.
void StoreCoefficientBlock(const std::int16_t* coefficients, const ComponentPlane& plane,
                           const JpegKernels& kernels, std::uint8_t* out);

// Turns the sample rows of MCU row `mcuRow`, held in the planes, into RGBA pixel rows.
class RowWriter {
public:
    RowWriter(const JpegDecoderState& s, Image& image, const JpegKernels& kernels);
    void Write(const FrameLayout& frame, int mcuRow);

private:
    const JpegDecoderState& s_;
    Image& image_;
    const JpegKernels& kernels_;
    std::vector<std::uint8_t> wideCb_;
    std::vector<std::uint8_t> wideCr_;
};

// Decodes every scan of a frame whose scans are not one interleaved sequential scan
// (progressive frames, sequential ones coded component by component) into coefficient
// buffers, from the scan header just read to the end of the image, then writes the
// picture. A file that ends before its end-of-image marker gives no picture.
void DecodeBufferedFrame(ByteSource& in, JpegDecoderState& s, Image& image);

// Reads segments up to and including the next scan header.
enum class SegmentEnd { Scan, EndOfImage, Stop };
SegmentEnd ReadSegments(ByteSource& in, JpegDecoderState& s, std::int32_t maxSide);

// Lines for `reason`, saying why and what to re-save the file as.
namespace reasons {
extern const char* const kArithmetic;
extern const char* const kLossless;
extern const char* const kHierarchical;
extern const char* const kPrecision;
extern const char* const kCmyk;
extern const char* const kYcck;
extern const char* const kComponents;
extern const char* const kTooLarge;
extern const char* const kCutShort;
extern const char* const kBroken;
}  // namespace reasons

}  // namespace jpeg
