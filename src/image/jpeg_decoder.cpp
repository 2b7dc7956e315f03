// jpeg_decoder.cpp: segment reading, the entropy decoder and the MCU walk of the JPEG decoder.
#include "image/jpeg_decoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "image/jpeg_transform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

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
    void Build(bool ac)
    {
        built = true;
        std::uint32_t code = 0;
        int index = 0;
        for (int length = 1; length <= 16; ++length) {
            firstIndex[length] = index;
            firstCode[length] = code;
            code += counts[length - 1];
            index += counts[length - 1];
            code <<= 1;
        }
        std::fill(std::begin(lookup), std::end(lookup), 0);
        for (int length = 1; length <= kLookupBits; ++length) {
            for (int i = 0; i < counts[length - 1]; ++i) {
                const std::uint32_t stored = (firstCode[length] + i) & 0xFFFF;
                if (stored >= (1u << length))
                    continue;
                const int shift = kLookupBits - length;
                const std::uint16_t entry = static_cast<std::uint16_t>(
                    length << 8 | symbols[firstIndex[length] + i]);
                for (std::uint32_t fill = stored << shift; fill < (stored + 1) << shift; ++fill) {
                    if (lookup[fill] == 0)
                        lookup[fill] = entry;
                }
            }
        }
        if (!ac)
            return;
        for (std::uint32_t peek = 0; peek < (1u << kLookupBits); ++peek) {
            fastAc[peek] = 0;
            const int entry = lookup[peek];
            const int symbol = entry & 0xFF, length = entry >> 8;
            const int size = symbol & 15;
            if (entry == 0 || length + size > kLookupBits)
                continue;
            if (symbol == 0) {
                fastAc[peek] = 63 << 8 | length;
                continue;
            }
            const std::uint32_t raw = (peek >> (kLookupBits - length - size)) & ((1u << size) - 1);
            const int value = ExtendSign(size, raw);
            fastAc[peek] = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 16) |
                           ((symbol >> 4) << 8) | (length + size);
        }
    }

    // The symbol of an L-bit code, or -1.
    int Match(int length, std::uint32_t code) const
    {
        const std::uint32_t i = (code - firstCode[length]) & 0xFFFF;
        return i < counts[length - 1] ? symbols[firstIndex[length] + i] : -1;
    }
};

struct JpegComponent {
    int id = 0;
    int hSampling = 0;
    int vSampling = 0;
    int quantTable = 0;
    int dcTable = 0;
    int acTable = 0;
};

struct JpegDecoderState {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int componentCount = 0;
    int scanComponentCount = 0;
    std::int32_t restartInterval = 0;
    bool unsupported = false;
    JpegComponent components[3];
    HuffmanTable acTables[4];
    HuffmanTable dcTables[4];
    std::int32_t quantTables[4][64] = {};
};

// Reads the segments up to and including the scan header. True when a scan of a
// supported frame follows.
bool ReadMarkers(ByteSource& in, JpegDecoderState& s, std::int32_t maxSide)
{
    for (;;) {
        if (in.Read() != 0xFF || in.eof)
            return false;
        const int code = in.Read();
        if (in.eof)
            return false;
        if (code == 0xD8)
            continue;
        int left = in.ReadWord() - 2;
        if (in.eof || left < 0)
            return false;

        if (code == 0xC0) {
            in.Read();  // precision: 8 bits assumed
            s.height = in.ReadWord();
            s.width = in.ReadWord();
            s.componentCount = in.Read();
            if (left + 2 != 8 + 3 * s.componentCount)
                return false;
            for (int c = 0; c < s.componentCount; ++c) {
                JpegComponent dummy;
                JpegComponent& comp = c < 3 ? s.components[c] : dummy;
                comp.id = in.Read();
                const int sampling = in.Read();
                comp.hSampling = sampling >> 4;
                comp.vSampling = sampling & 15;
                comp.quantTable = in.Read();
            }
            if (s.componentCount != 1 && s.componentCount != 3)
                return false;
            const JpegComponent& first = s.components[0];
            for (int c = 0; c < s.componentCount; ++c) {
                const JpegComponent& comp = s.components[c];
                if (comp.quantTable > 3 || comp.hSampling < 1 || comp.hSampling > 4 ||
                    comp.vSampling < 1 || comp.vSampling > 4 || first.hSampling % comp.hSampling ||
                    first.vSampling % comp.vSampling)
                    return false;
            }
            if (s.width < 1 || s.height < 1 || s.width > maxSide || s.height > maxSide)
                return false;
        } else if (code == 0xC4) {
            while (left > 0 && !in.eof) {
                const int tc = in.Read();
                const int number = tc & 15;
                if (number > 3)
                    return false;
                HuffmanTable& table = (tc & 16) ? s.acTables[number] : s.dcTables[number];
                int total = 0;
                for (int i = 0; i < 16; ++i) {
                    table.counts[i] = static_cast<std::uint8_t>(in.Read());
                    total += table.counts[i];
                }
                if (total > 256)
                    return false;
                for (int i = 0; i < total; ++i)
                    table.symbols[i] = static_cast<std::uint8_t>(in.Read());
                table.symbolCount = total;
                table.Build((tc & 16) != 0);
                left -= 17 + total;
            }
        } else if (code == 0xDB) {
            while (left > 0 && !in.eof) {
                const int pq = in.Read();
                const int number = pq & 15;
                if (number > 3)
                    return false;
                const bool wide = (pq >> 4) != 0;
                for (int i = 0; i < 64; ++i)
                    s.quantTables[number][i] = wide ? in.ReadWord() : in.Read();
                left -= wide ? 129 : 65;
            }
        } else if (code == 0xDD) {
            s.restartInterval = in.ReadWord();
        } else if (code == 0xDA) {
            if (s.componentCount == 0)
                return false;  // a scan before any frame
            s.scanComponentCount = in.Read();
            for (int i = 0; i < s.scanComponentCount; ++i) {
                const int id = in.Read();
                const int tables = in.Read();
                for (int c = 0; c < s.componentCount; ++c) {
                    if (s.components[c].id == id) {
                        s.components[c].dcTable = tables >> 4;
                        s.components[c].acTable = tables & 15;
                    }
                }
            }
            in.Read();  // spectral selection start
            in.Read();  // spectral selection end
            in.Read();  // successive approximation
            if (in.eof || s.scanComponentCount != s.componentCount)
                return false;
            for (int c = 0; c < s.componentCount; ++c) {
                if (s.components[c].dcTable > 3 || s.components[c].acTable > 3)
                    return false;
            }
            return true;
        } else if (code == 0xCC || (code >= 0xD0 && code <= 0xD7) || code == 0xDC ||
                   code < 0xC0 || code > 0xDD) {
            in.Skip(static_cast<std::size_t>(left));
        } else {
            return false;  // other coding processes, end of image
        }
        if (in.eof)
            return false;
    }
}

// The entropy-coded data as a bit stream. Stuffed 0xFF 0x00 pairs give 0xFF, other
// markers are dropped; a restart marker zeroes the DC predictors when the first bit of
// the data byte after it is used. Past the end of the file the last byte repeats as data.
class BitReader {
public:
    explicit BitReader(ByteSource& in) : in_(in) {}

    void Fill()
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Most of the time the next 8 bytes hold no 0xFF (so no stuffing and no marker)
        // and can be appended at once.
        std::uint64_t word;
        if (count_ <= 56 && in_.PeekWord(word)) {
            constexpr std::uint64_t kOnes = 0x0101010101010101ull;
            const std::uint64_t inverted = ~word;
            if (((inverted - kOnes) & ~inverted & (kOnes << 7)) == 0) {
                const int bytes = (64 - count_) >> 3;
                const std::uint64_t ordered = __builtin_bswap64(word);
                bits_ |= (ordered >> (64 - 8 * bytes)) << (64 - 8 * bytes - count_);
                in_.Consume(bytes, static_cast<int>((word >> (8 * (bytes - 1))) & 0xFF));
                count_ += 8 * bytes;
                appended_ += bytes;
                return;
            }
        }
#endif
        while (count_ <= 56) {
            bits_ |= static_cast<std::uint64_t>(NextDataByte()) << (56 - count_);
            count_ += 8;
            ++appended_;
        }
    }

    std::uint32_t Peek(int n) const { return static_cast<std::uint32_t>(bits_ >> (64 - n)); }
    void Drop(int n)
    {
        bits_ <<= n;
        count_ -= n;
    }

    // n in 0..16; the buffer must hold them (Fill first).
    std::uint32_t Take(int n)
    {
        if (n == 0)
            return 0;
        const std::uint32_t v = Peek(n);
        Drop(n);
        return v;
    }

    // Drops what is left of the current byte.
    void AlignToByte() { Drop(count_ & 7); }

    // Makes sure at least 32 bits are buffered: one Huffman code and its value bits.
    void Need32()
    {
        if (count_ < 32)
            Fill();
    }

    // Buffer must hold 16 bits (Need32 first).
    int DecodeHuffman(const HuffmanTable& table)
    {
        const std::uint16_t entry = table.lookup[Peek(kLookupBits)];
        if (entry != 0) {
            Drop(entry >> 8);
            return entry & 0xFF;
        }
        const std::uint32_t window = Peek(16);
        for (int length = kLookupBits + 1; length <= 16; ++length) {
            const int symbol = table.Match(length, window >> (16 - length));
            if (symbol >= 0) {
                Drop(length);
                return symbol;
            }
        }
        Drop(16);
        return static_cast<int>(window);
    }

    // True when a restart marker has been passed since the last call (the first bit of
    // the data byte following it has been used).
    // The buffer itself, for loops that keep it in registers: Load, work on the
    // copies, Store before calling anything else.
    void Load(std::uint64_t& bits, int& count) const
    {
        bits = bits_;
        count = count_;
    }
    void Store(std::uint64_t bits, int count)
    {
        bits_ = bits;
        count_ = count;
    }

    bool RestartPassed()
    {
        const std::int64_t used = appended_ * 8 - count_;
        bool passed = false;
        while (resetHead_ != resetTail_ && used > resetAt_[resetHead_ & kResetMask] * 8) {
            passed = true;
            ++resetHead_;
        }
        return passed;
    }

private:
    static constexpr unsigned kResetMask = 15;

    int NextDataByte()
    {
        for (;;) {
            int b = in_.Read();
            if (b != 0xFF || in_.eof)
                return b;
            do
                b = in_.Read();
            while (b == 0xFF && !in_.eof);
            if (in_.eof || b == 0)
                return 0xFF;
            if (b >= 0xD0 && b <= 0xD7) {
                // Marks are kept per data byte and at most 8 data bytes sit in the
                // buffer, so the ring never holds more than 9.
                if (resetHead_ == resetTail_ || resetAt_[(resetTail_ - 1) & kResetMask] != appended_)
                    resetAt_[resetTail_++ & kResetMask] = appended_;
            }
        }
    }

    ByteSource& in_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
    std::int64_t appended_ = 0;  // data bytes put into the buffer so far
    std::int64_t resetAt_[kResetMask + 1] = {};
    unsigned resetHead_ = 0;
    unsigned resetTail_ = 0;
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

struct ScanDecoder {
    JpegDecoderState& s;
    BitReader bits;
    const JpegKernels& kernels = SelectedJpegKernels();

    ScanDecoder(JpegDecoderState& state, ByteSource& in) : s(state), bits(in) {}

    void DecodeBlock(const JpegComponent& comp, ComponentPlane& plane, ComponentPlane* planes,
                     std::uint8_t* out)
    {
        const HuffmanTable& dc = s.dcTables[comp.dcTable];
        const HuffmanTable& ac = s.acTables[comp.acTable];
        const float* quant = plane.quant;

        bits.Need32();
        const int size = bits.DecodeHuffman(dc) & 15;
        const int diff = ExtendSign(size, bits.Take(size));
        if (bits.RestartPassed()) {
            for (int c = 0; c < s.componentCount; ++c)
                planes[c].predictor = 0;
        }
        plane.predictor = static_cast<std::int32_t>(static_cast<std::uint32_t>(plane.predictor) +
                                                    static_cast<std::uint32_t>(diff));
        const float dcValue = quant[0] * static_cast<float>(plane.predictor);

        // Position 64 takes what runs past the end of the block and is never read, so
        // only the first 64 start at zero (Q x 0 x s x s is +0 as well).
        alignas(32) float block[64 + 8];
        ZeroBlock(block);
        int anyAc = 0;
        std::uint64_t buffer;
        int count;
        bits.Load(buffer, count);
        for (int k = 1; k < 64;) {
            if (count < 32) {
                bits.Store(buffer, count);
                bits.Fill();
                bits.Load(buffer, count);
            }
            int value, run;
            const std::int32_t entry = ac.fastAc[buffer >> (64 - kLookupBits)];
            if (entry != 0) {
                const int used = entry & 0xFF;
                buffer <<= used;
                count -= used;
                run = (entry >> 8) & 0xFF;
                value = entry >> 16;
            } else {
                bits.Store(buffer, count);
                const int r = bits.DecodeHuffman(ac);
                if (r == 0) {
                    bits.Load(buffer, count);
                    break;
                }
                run = (r >> 4) & 15;
                const int n = r & 15;
                value = ExtendSign(n, bits.Take(n));
                bits.Load(buffer, count);
            }
            k += run;
            // Zeros (end of block, sixteen zeros) store +0 where +0 already is.
            const ComponentPlane::Factor& f = plane.factors[k];
            block[f.natural] = DequantiseCoefficient(f.quant, value, f.rowScale, f.columnScale);
            anyAc |= value;
            ++k;
        }
        bits.Store(buffer, count);
        if (!anyAc) {
            const std::uint8_t sample = FlatSample(dcValue);
            for (int i = 0; i < 8; ++i)
                std::memset(out + i * plane.stride, sample, 8);
            return;
        }
        block[0] = dcValue;  // s(0) = 1: the two scale factors change nothing
        kernels.inverseDct(block, out, plane.stride);
    }
};

// Each chroma sample twice, for `count` pixels.
void WidenTwice(const std::uint8_t* row, std::uint8_t* out, int count)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 32 <= count; x += 32) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x / 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi8(v, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 16), _mm_unpackhi_epi8(v, v));
    }
#endif
    for (; x < count; ++x)
        out[x] = row[x >> 1];
}

void Decode(ByteSource& in, Image& image, std::int32_t maxSide)
{
    auto state = std::make_unique<JpegDecoderState>();
    JpegDecoderState& s = *state;
    image.width = 0;
    image.height = 0;
    image.channels = 4;
    image.pixels.clear();
    if (!ReadMarkers(in, s, maxSide))
        return;

    const int count = s.componentCount;
    // A table the scan uses but the file never defined decodes as an empty one.
    for (int c = 0; c < count; ++c) {
        HuffmanTable& dc = s.dcTables[s.components[c].dcTable];
        HuffmanTable& ac = s.acTables[s.components[c].acTable];
        if (!dc.built)
            dc.Build(false);
        if (!ac.built)
            ac.Build(true);
    }
    // A single-component scan is not interleaved: its MCU is one block.
    const int mcuBlocksWide = count == 1 ? 1 : s.components[0].hSampling;
    const int mcuBlocksHigh = count == 1 ? 1 : s.components[0].vSampling;
    const int mcuWidth = 8 * mcuBlocksWide;
    const int mcuHeight = 8 * mcuBlocksHigh;
    const int mcusWide = (s.width + mcuWidth - 1) / mcuWidth;
    const int mcusHigh = (s.height + mcuHeight - 1) / mcuHeight;

    ComponentPlane planes[3];
    for (int c = 0; c < count; ++c) {
        const JpegComponent& comp = s.components[c];
        ComponentPlane& p = planes[c];
        p.blocksWide = count == 1 ? 1 : comp.hSampling;
        p.blocksHigh = count == 1 ? 1 : comp.vSampling;
        p.hFactor = mcuBlocksWide / p.blocksWide;
        p.vFactor = mcuBlocksHigh / p.blocksHigh;
        p.stride = mcusWide * p.blocksWide * 8;
        p.samples.assign(static_cast<std::size_t>(p.stride) * p.blocksHigh * 8, 0);
        for (int z = 0; z < 64; ++z) {
            p.quant[z] = static_cast<float>(s.quantTables[comp.quantTable][z]);
            const int n = kZigzagToNatural[z];
            p.factors[z] = {p.quant[z], kIdctScale[n >> 3], kIdctScale[n & 7], n};
            p.factors[64 + z] = {0.0f, 0.0f, 0.0f, 64};
        }
    }

    image.width = s.width;
    image.height = s.height;
    image.pixels.resize(static_cast<std::size_t>(s.width) * s.height * 4);

    ScanDecoder scan(s, in);
    std::vector<std::uint8_t> wideCb(static_cast<std::size_t>(s.width));
    std::vector<std::uint8_t> wideCr(static_cast<std::size_t>(s.width));
    std::int64_t mcuIndex = 0;
    for (int my = 0; my < mcusHigh; ++my) {
        for (int mx = 0; mx < mcusWide; ++mx, ++mcuIndex) {
            if (s.restartInterval != 0 && mcuIndex % s.restartInterval == 0)
                scan.bits.AlignToByte();
            for (int c = 0; c < count; ++c) {
                ComponentPlane& p = planes[c];
                for (int v = 0; v < p.blocksHigh; ++v) {
                    for (int h = 0; h < p.blocksWide; ++h) {
                        std::uint8_t* out = p.samples.data() +
                                            static_cast<std::size_t>(v * 8) * p.stride +
                                            (mx * p.blocksWide + h) * 8;
                        scan.DecodeBlock(s.components[c], p, planes, out);
                    }
                }
            }
        }

        const int y0 = my * mcuHeight;
        const int rows = std::min(mcuHeight, s.height - y0);
        for (int i = 0; i < rows; ++i) {
            std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y0 + i) * s.width * 4;
            const std::uint8_t* luma = planes[0].samples.data() + static_cast<std::size_t>(i) * planes[0].stride;
            if (count == 1) {
                ExpandGreyRow(luma, out, s.width);
                continue;
            }
            if (scan.kernels.convertRowHalf && planes[1].hFactor == 2 && planes[2].hFactor == 2) {
                const std::uint8_t* cb = planes[1].samples.data() + static_cast<std::size_t>(i / planes[1].vFactor) * planes[1].stride;
                const std::uint8_t* cr = planes[2].samples.data() + static_cast<std::size_t>(i / planes[2].vFactor) * planes[2].stride;
                // Rows i and i + 1 share a chroma row when it is halved both ways.
                if (scan.kernels.convertTwoRowsHalf && planes[1].vFactor == 2 && planes[2].vFactor == 2 &&
                    i % 2 == 0 && i + 1 < rows) {
                    scan.kernels.convertTwoRowsHalf(luma, luma + planes[0].stride, cb, cr, out,
                                                    out + static_cast<std::size_t>(s.width) * 4, s.width);
                    ++i;
                    continue;
                }
                scan.kernels.convertRowHalf(luma, cb, cr, out, s.width);
                continue;
            }
            const std::uint8_t* chroma[2];
            std::uint8_t* wide[2] = {wideCb.data(), wideCr.data()};
            for (int c = 1; c < 3; ++c) {
                const ComponentPlane& p = planes[c];
                const std::uint8_t* row = p.samples.data() + static_cast<std::size_t>(i / p.vFactor) * p.stride;
                if (p.hFactor == 1) {
                    chroma[c - 1] = row;
                    continue;
                }
                std::uint8_t* w = wide[c - 1];
                if (p.hFactor == 2) {
                    WidenTwice(row, w, s.width);
                } else {
                    for (int x = 0; x < s.width; ++x) w[x] = row[x / p.hFactor];
                }
                chroma[c - 1] = w;
            }
            scan.kernels.convertRow(luma, chroma[0], chroma[1], out, s.width);
        }
    }
}

}  // namespace

void DecodeJpegImage(Image& image, const std::uint8_t* data, std::size_t size, std::int32_t maxSide)
{
    ByteSource in(data, size);
    Decode(in, image, maxSide);
}

bool ReadJpegImage(Image& image, const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    ByteSource in(file);
    Decode(in, image, kMaxImageSide);
    std::fclose(file);
    return true;
}
