// jpeg_decoder.cpp: segment reading, and the one-scan sequential path of the JPEG decoder.
#include "image/jpeg_decoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "image/jpeg_parts.h"
#include "image/jpeg_transform.h"

namespace jpeg {

namespace reasons {
// Decodes a JPEG into four bytes per pixel. Decode runs ReadSegments, which gathers tables and the
// frame header into JpegDecoderState until a scan header ends it. A sequential scan with as many
// components as the frame then goes block by block through BitReader and ScanDecoder; other scans
// take the buffered path. The planes hold one MCU row of samples, which RowWriter turns into
// picture rows before the next one overwrites it. A refused file ends as 0 x 0 with one of these
// texts as its reason.
const char* const kArithmetic = "arithmetic-coded JPEG: re-save as baseline or progressive JPEG";
const char* const kLossless = "lossless JPEG: re-save as baseline or progressive JPEG";
const char* const kHierarchical = "hierarchical JPEG: re-save as baseline or progressive JPEG";
const char* const kPrecision = "12-bit JPEG: re-save with 8-bit samples as baseline or progressive JPEG";
const char* const kCmyk = "CMYK JPEG: re-save as RGB or grey, baseline or progressive";
const char* const kYcck = "YCCK (CMYK) JPEG: re-save as RGB or grey, baseline or progressive";
const char* const kComponents = "JPEG with neither 1 (grey) nor 3 (colour) components: re-save as RGB or grey";
const char* const kTooLarge = "JPEG wider or higher than 16384 pixels: re-save it smaller";
const char* const kCutShort = "JPEG cut short (its scans stop before the end-of-image marker): re-save it whole";
const char* const kBroken = "broken JPEG (its headers or scans make no picture): re-save as baseline or "
                            "progressive JPEG";
}  // namespace reasons

// Derives the canonical codes from counts and symbols, so it must run again whenever those change.
// Codes of one length are consecutive, and the next length starts at the following code with a
// zero appended: two 2-bit codes are 00 and 01, so the 3-bit ones start at (0 + 2) << 1 = 4,
// binary 100.
void HuffmanTable::Build(bool ac)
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
            // Counts can claim more codes than a length has room for; filling for those would run
            // past the end of lookup.
            if (stored >= (1u << length))
                continue;
            const int shift = kLookupBits - length;
            const std::uint16_t entry = static_cast<std::uint16_t>(
                length << 8 | symbols[firstIndex[length] + i]);
            // A code owns all indexes that begin with it, 2^shift of them. Zero marks an index no
            // short code matches; it cannot clash with an entry, whose length is at least 1. Where
            // codes overlap, the one entered first keeps the slot.
            for (std::uint32_t fill = stored << shift; fill < (stored + 1) << shift; ++fill) {
                if (lookup[fill] == 0)
                    lookup[fill] = entry;
            }
        }
    }
    if (!ac)
        return;
    // Joins an AC code and its value bits into one step when both fit in kLookupBits. The entry
    // holds the signed value from bit 16 up, the zero run in bits 8 to 15 and the bits used in the
    // low byte; 0 sends DecodeBlock to its slow path.
    for (std::uint32_t peek = 0; peek < (1u << kLookupBits); ++peek) {
        fastAc[peek] = 0;
        const int entry = lookup[peek];
        const int symbol = entry & 0xFF, length = entry >> 8;
        const int size = symbol & 15;
        if (entry == 0 || length + size > kLookupBits)
            continue;
        // End of block becomes a run of 63 with value 0: from any k of 1 to 63 it carries the
        // index to 64 or beyond, so DecodeBlock's loop ends without a separate test.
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

namespace {

// Start-of-frame codes other than the three the decoder reads: what each one is.
const char* RefusedFrameReason(int code)
{
    if (code == 0xC3)
        return reasons::kLossless;
    if (code >= 0xC9 && code <= 0xCB)
        return reasons::kArithmetic;
    // Differential frames (C5-C7 Huffman, CD-CF arithmetic) only occur in hierarchical files.
    return reasons::kHierarchical;
}

SegmentEnd Stop(JpegDecoderState& s, const char* reason)
{
    // The first reason recorded stays, so a later, more general one cannot replace it.
    if (!s.reason)
        s.reason = reason;
    return SegmentEnd::Stop;
}

// The frame header after its length: false (with a reason) when the decoder takes no
// such frame.
bool ReadFrameHeader(ByteSource& in, JpegDecoderState& s, int code, int left, std::int32_t maxSide)
{
    const int precision = in.Read();
    s.height = in.ReadWord();
    s.width = in.ReadWord();
    s.componentCount = in.Read();
    // Baseline frames have 8-bit samples by definition; their precision byte is not
    // consulted, as it never was.
    if (code != 0xC0 && precision != 8) {
        s.reason = reasons::kPrecision;
        return false;
    }
    // The length field counts itself, hence left + 2: a frame with 3 components must say 8 + 9 =
    // 17.
    if (left + 2 != 8 + 3 * s.componentCount) {
        s.reason = reasons::kBroken;
        return false;
    }
    for (int c = 0; c < s.componentCount; ++c) {
        // Components past the third go into a throwaway, so the array is not overrun and a
        // four-component frame still reaches its own reason below.
        JpegComponent dummy;
        JpegComponent& comp = c < 3 ? s.components[c] : dummy;
        comp.id = in.Read();
        const int sampling = in.Read();
        comp.hSampling = sampling >> 4;
        comp.vSampling = sampling & 15;
        comp.quantTable = in.Read();
    }
    if (s.componentCount == 4) {
        s.reason = s.adobeTransform == 2 ? reasons::kYcck : reasons::kCmyk;
        return false;
    }
    if (s.componentCount != 1 && s.componentCount != 3) {
        s.reason = reasons::kComponents;
        return false;
    }
    const JpegComponent& first = s.components[0];
    // SetUpFrame divides the first component's sampling by each of the others to get whole
    // enlargement factors, so a zero or an uneven ratio is refused: 2 over 1 passes, 3 over 2 does
    // not.
    for (int c = 0; c < s.componentCount; ++c) {
        const JpegComponent& comp = s.components[c];
        if (comp.quantTable > 3 || comp.hSampling < 1 || comp.hSampling > 4 || comp.vSampling < 1 ||
            comp.vSampling > 4 || first.hSampling % comp.hSampling || first.vSampling % comp.vSampling) {
            s.reason = reasons::kBroken;
            return false;
        }
    }
    if (s.width > maxSide || s.height > maxSide) {
        s.reason = reasons::kTooLarge;
        return false;
    }
    if (s.width < 1 || s.height < 1) {
        s.reason = reasons::kBroken;
        return false;
    }
    // Set last, once the header has passed: ReadSegments takes None to mean that there is no
    // usable frame yet and refuses a scan until then.
    s.process = code == 0xC0 ? FrameProcess::Baseline
                             : (code == 0xC1 ? FrameProcess::Extended : FrameProcess::Progressive);
    return true;
}

// An APP14 segment that starts "Adobe" names the colour transform in its 12th byte.
void ReadApp14(ByteSource& in, JpegDecoderState& s, int left)
{
    static const std::uint8_t kAdobe[] = {'A', 'd', 'o', 'b', 'e'};
    int read = 0;
    // The variable read counts the bytes consumed on either path, so the final Skip lands on the
    // segment's end. A match takes 5 name bytes, 6 unused ones and the transform, 12 in all; a
    // mismatch at the third byte leaves left - 3 to skip.
    bool adobe = left >= 12;
    for (; adobe && read < 5; ++read)
        adobe = in.Read() == kAdobe[read];
    if (adobe) {
        for (; read < 11; ++read)
            in.Read();
        s.adobeTransform = in.Read();
        ++read;
    }
    in.Skip(static_cast<std::size_t>(left - read));
}

}  // namespace

// Reads segments until a scan header, the end-of-image marker or a refusal. On Scan the source
// stands just behind the header, where the coded data begins. What was gathered stays in s, so
// tables met between scans replace earlier ones of the same number.
SegmentEnd ReadSegments(ByteSource& in, JpegDecoderState& s, std::int32_t maxSide)
{
    for (;;) {
        if (in.Read() != 0xFF || in.eof)
            return Stop(s, s.betweenScans ? reasons::kCutShort : reasons::kBroken);
        const int code = in.Read();
        if (in.eof)
            return Stop(s, s.betweenScans ? reasons::kCutShort : reasons::kBroken);
        if (code == 0xD8)
            continue;
        if (code == 0xD9)
            return s.process == FrameProcess::None ? Stop(s, reasons::kBroken) : SegmentEnd::EndOfImage;
        // The length counts its own two bytes, so a value below 2 is malformed.
        int left = in.ReadWord() - 2;
        if (in.eof || left < 0)
            return Stop(s, reasons::kBroken);

        if (code == 0xC0 || code == 0xC1 || code == 0xC2) {
            if (s.betweenScans)
                return Stop(s, reasons::kBroken);  // a second frame among the scans
            if (!ReadFrameHeader(in, s, code, left, maxSide))
                return SegmentEnd::Stop;
        } else if (code == 0xC4) {
            while (left > 0 && !in.eof) {
                const int tc = in.Read();
                const int number = tc & 15;
                if (number > 3)
                    return Stop(s, reasons::kBroken);
                HuffmanTable& table = (tc & 16) ? s.acTables[number] : s.dcTables[number];
                int total = 0;
                for (int i = 0; i < 16; ++i) {
                    table.counts[i] = static_cast<std::uint8_t>(in.Read());
                    total += table.counts[i];
                }
                // Sixteen one-byte counts can add up to 4080, so the sum is checked before it
                // bounds the writes into symbols.
                if (total > 256)
                    return Stop(s, reasons::kBroken);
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
                    return Stop(s, reasons::kBroken);
                const bool wide = (pq >> 4) != 0;
                for (int i = 0; i < 64; ++i)
                    s.quantTables[number][i] = wide ? in.ReadWord() : in.Read();
                // One byte for width and number, then 64 entries of two bytes or one: 1 + 128 or 1
                // + 64.
                left -= wide ? 129 : 65;
            }
        } else if (code == 0xDD) {
            s.restartInterval = in.ReadWord();
        } else if (code == 0xDA) {
            if (s.process == FrameProcess::None)
                return Stop(s, reasons::kBroken);  // a scan before any frame
            const int count = in.Read();
            s.scanComponentCount = count;
            // Reads all count entries to stay in step with the bytes but keeps the first four. An
            // unknown id is stored as -1; if components share an id, the first is recorded and all
            // of them take the table numbers.
            for (int i = 0; i < count; ++i) {
                const int id = in.Read();
                const int tables = in.Read();
                int found = -1;
                for (int c = 0; c < s.componentCount; ++c) {
                    if (s.components[c].id == id) {
                        if (found < 0)
                            found = c;
                        s.components[c].dcTable = tables >> 4;
                        s.components[c].acTable = tables & 15;
                    }
                }
                if (i < 4)
                    s.scanComponents[i] = found;
            }
            s.scanStart = in.Read();
            s.scanEnd = in.Read();
            const int approximation = in.Read();
            s.approxHigh = approximation >> 4;
            s.approxLow = approximation & 15;
            if (in.eof)
                return Stop(s, s.betweenScans ? reasons::kCutShort : reasons::kBroken);
            // The numbers come from 4-bit fields and may reach 15, while the tables they index are
            // numbered 0 to 3.
            for (int c = 0; c < s.componentCount; ++c) {
                if (s.components[c].dcTable > 3 || s.components[c].acTable > 3)
                    return Stop(s, reasons::kBroken);
            }
            return SegmentEnd::Scan;
        } else if (code == 0xEE) {
            ReadApp14(in, s, left);
        } else if (code == 0xCC || (code >= 0xD0 && code <= 0xD7) || code == 0xDC || code < 0xC0 ||
                   (code > 0xDE)) {
            in.Skip(static_cast<std::size_t>(left));
        } else if (code == 0xDE) {
            return Stop(s, reasons::kHierarchical);
        } else {
            return Stop(s, RefusedFrameReason(code));
        }
        if (in.eof)
            return Stop(s, s.betweenScans ? reasons::kCutShort : reasons::kBroken);
    }
}

namespace {

// The entropy-coded data as a bit stream. Stuffed 0xFF 0x00 pairs give 0xFF, other
// markers are dropped; a restart marker zeroes the DC predictors when the first bit of
// the data byte after it is used. Past the end of the file the last byte repeats as data.
class BitReader {
public:
    explicit BitReader(ByteSource& in) : in_(in) {}

    // Tops the buffer up to at least 57 bits. Valid bits sit at the top of bits_ and the rest stay
    // zero, which is what lets new bytes be ORed in.
    void Fill()
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Most of the time the next 8 bytes hold no 0xFF (so no stuffing and no marker)
        // and can be appended at once.
        std::uint64_t word;
        if (count_ <= 56 && in_.PeekWord(word)) {
            constexpr std::uint64_t kOnes = 0x0101010101010101ull;
            const std::uint64_t inverted = ~word;
            // A byte is 0xFF exactly when its inverse is 0, which this test for a zero byte
            // detects. Any 0xFF sends the word to the byte loop, which tells stuffing from
            // markers.
            if (((inverted - kOnes) & ~inverted & (kOnes << 7)) == 0) {
                // With 20 bits held, 44 are free, so 5 bytes fit. The swap puts the first file
                // byte on top; shifting down by 24 sheds the 3 bytes that do not fit, and up by 64
                // - 40 - 20 = 4 lands the rest right below the held bits, giving 60.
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
        // Peek(0) would shift by 64, which is undefined, so zero bits are answered here.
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
    int DecodeHuffman(const HuffmanTable& table) { return jpeg::DecodeHuffman(*this, table); }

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
        // Counts the bits handed out so far. A mark holds the number of data bytes before its
        // marker, so one set after 10 bytes counts as passed from the 81st bit on, even though
        // Fill ran over the marker earlier.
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

    // Gives the next byte of coded data. After 0xFF, further 0xFF bytes are skipped as fill; a 0
    // then means the data byte 0xFF, a restart marker leaves a mark at the current data position,
    // and after any other marker the search goes on.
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

// Pairs the decoder state with the bit stream of one scan. The stream reads ahead, so nothing else
// may read the source while blocks are being decoded.
struct ScanDecoder {
    JpegDecoderState& s;
    BitReader bits;
    const JpegKernels& kernels = SelectedJpegKernels();

    ScanDecoder(JpegDecoderState& state, ByteSource& in) : s(state), bits(in) {}

    // Writes the block's 8 x 8 samples to out, rows plane.stride apart. It takes all planes
    // because a restart resets the predictor of each component, not just this one's.
    void DecodeBlock(const JpegComponent& comp, ComponentPlane& plane, ComponentPlane* planes,
                     std::uint8_t* out)
    {
        const HuffmanTable& dc = s.dcTables[comp.dcTable];
        const HuffmanTable& ac = s.acTables[comp.acTable];
        const float* quant = plane.quant;

        bits.Need32();
        const int size = bits.DecodeHuffman(dc) & 15;
        const int diff = ExtendSign(size, bits.Take(size));
        // Asked after the DC bits are taken and before the predictor is used: by then the first
        // bit behind a restart marker has been consumed, so diff is added to 0 and not to a value
        // from the previous interval.
        if (bits.RestartPassed()) {
            for (int c = 0; c < s.componentCount; ++c)
                planes[c].predictor = 0;
        }
        // Added as unsigned so that a sum out of range in a damaged file wraps round instead of
        // being signed overflow.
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
            // An entry of 0xFFFF0205 uses 5 bits, skips 2 zeros and gives the value -1, as the
            // right shift of a signed number keeps its sign.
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
            // Before this, k is at most 63 and a run adds at most 63, so the index stays within
            // the 128 factors SetUpFrame fills; those from 64 on all lead to the spare position.
            k += run;
            // Zeros (end of block, sixteen zeros) store +0 where +0 already is.
            const ComponentPlane::Factor& f = plane.factors[k];
            block[f.natural] = DequantiseCoefficient(f.quant, value, f.rowScale, f.columnScale);
            anyAc |= value;
            ++k;
        }
        bits.Store(buffer, count);
        // Without AC values the block is one flat shade, so the transform can be skipped.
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
    // Interleaving a register with itself turns samples 5, 9 into 5, 5, 9, 9, so 16 samples give
    // 32 pixels. The plain loop finishes what is left.
    for (; x + 32 <= count; x += 32) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x / 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi8(v, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 16), _mm_unpackhi_epi8(v, v));
    }
#endif
    for (; x < count; ++x)
        out[x] = row[x >> 1];
}

// The one interleaved scan of a sequential frame, decoded MCU row by MCU row straight
// into the picture.
void DecodeSequentialFrame(ByteSource& in, JpegDecoderState& s, Image& image)
{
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
    FrameLayout frame;
    SetUpFrame(s, frame);
    ComponentPlane* planes = frame.planes;

    image.width = s.width;
    image.height = s.height;
    image.pixels.resize(static_cast<std::size_t>(s.width) * s.height * 4);

    ScanDecoder scan(s, in);
    RowWriter rows(s, image, scan.kernels);
    std::int64_t mcuIndex = 0;
    for (int my = 0; my < frame.mcusHigh; ++my) {
        for (int mx = 0; mx < frame.mcusWide; ++mx, ++mcuIndex) {
            // Drops the padding bits before a restart interval begins; the marker itself is dealt
            // with in BitReader. With an interval of 4 this happens before MCUs 0, 4 and 8, and at
            // 0 nothing is buffered yet.
            if (s.restartInterval != 0 && mcuIndex % s.restartInterval == 0)
                scan.bits.AlignToByte();
            for (int c = 0; c < count; ++c) {
                ComponentPlane& p = planes[c];
                for (int v = 0; v < p.blocksHigh; ++v) {
                    for (int h = 0; h < p.blocksWide; ++h) {
                        // The address leaves out my because the plane holds a single MCU row. With
                        // 2 blocks across, the second block of MCU 3 starts at column (3 * 2 + 1)
                        // * 8 = 56.
                        std::uint8_t* out = p.samples.data() +
                                            static_cast<std::size_t>(v * 8) * p.stride +
                                            (mx * p.blocksWide + h) * 8;
                        scan.DecodeBlock(s.components[c], p, planes, out);
                    }
                }
            }
        }
        // Must come before the next MCU row, which decodes over the same samples.
        rows.Write(frame, my);
    }
}

void Decode(ByteSource& in, Image& image, std::int32_t maxSide)
{
    auto state = std::make_unique<JpegDecoderState>();
    JpegDecoderState& s = *state;
    // Cleared first, so a file refused before its pixels are decoded leaves 0 x 0, no pixels and
    // no stale reason.
    image.width = 0;
    image.height = 0;
    image.channels = 4;
    image.pixels.clear();
    image.reason.clear();
    const SegmentEnd end = ReadSegments(in, s, maxSide);
    if (end == SegmentEnd::Scan) {
        // Progressive coefficients are completed over several scans, and a scan with fewer
        // components leaves the others to later ones, so neither can become pixels block by block.
        if (s.process == FrameProcess::Progressive || s.scanComponentCount != s.componentCount)
            DecodeBufferedFrame(in, s, image);
        else
            DecodeSequentialFrame(in, s, image);
    } else if (!s.reason) {
        // Reached when the end-of-image marker follows a frame header without any scan, for which
        // ReadSegments records no reason.
        s.reason = reasons::kBroken;
    }
    if (s.reason)
        image.reason = s.reason;
}

}  // namespace

// Works out the MCU grid and each component's plane. Width 100 with 2 x 1 luma and 1 x 1 chroma
// gives 16-pixel MCUs, (100 + 15) / 16 = 7 across, strides of 7 * 2 * 8 = 112 and 7 * 1 * 8 = 56,
// and a chroma hFactor of 2.
void SetUpFrame(const JpegDecoderState& s, FrameLayout& frame)
{
    const int count = s.componentCount;
    // A single-component frame is not interleaved: its MCU is one block.
    const int mcuBlocksWide = count == 1 ? 1 : s.components[0].hSampling;
    const int mcuBlocksHigh = count == 1 ? 1 : s.components[0].vSampling;
    frame.mcuWidth = 8 * mcuBlocksWide;
    frame.mcuHeight = 8 * mcuBlocksHigh;
    frame.mcusWide = (s.width + frame.mcuWidth - 1) / frame.mcuWidth;
    frame.mcusHigh = (s.height + frame.mcuHeight - 1) / frame.mcuHeight;
    for (int c = 0; c < count; ++c) {
        const JpegComponent& comp = s.components[c];
        ComponentPlane& p = frame.planes[c];
        p.blocksWide = count == 1 ? 1 : comp.hSampling;
        p.blocksHigh = count == 1 ? 1 : comp.vSampling;
        p.hFactor = mcuBlocksWide / p.blocksWide;
        p.vFactor = mcuBlocksHigh / p.blocksHigh;
        p.stride = frame.mcusWide * p.blocksWide * 8;
        p.samples.assign(static_cast<std::size_t>(p.stride) * p.blocksHigh * 8, 0);
        for (int z = 0; z < 64; ++z) {
            p.quant[z] = static_cast<float>(s.quantTables[comp.quantTable][z]);
            // Here z counts in file order and n in row order, with n >> 3 the row and n & 7 the
            // column: z = 2 is natural position 8 and takes the scales of row 1 and column 0.
            const int n = kZigzagToNatural[z];
            p.factors[z] = {p.quant[z], kIdctScale[n >> 3], kIdctScale[n & 7], n};
            // Takes up a run that passes the end of the block: quantiser 0, and the spare position
            // 64 of DecodeBlock's array.
            p.factors[64 + z] = {0.0f, 0.0f, 0.0f, 64};
        }
    }
}

// Does the second half of ScanDecoder::DecodeBlock for coefficients decoded beforehand, given in
// zigzag order. A bit mask of the non-zero ones lets it visit just those.
void StoreCoefficientBlock(const std::int16_t* coefficients, const ComponentPlane& plane,
                           const JpegKernels& kernels, std::uint8_t* out)
{
    // Which coefficients are non-zero, one bit each: most blocks hold a handful.
    std::uint64_t nonZero = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 64; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + i + 8));
        // A zero compares as -1, which saturated packing keeps as 0xFF, so movemask gives a 1 for
        // each zero and has to be inverted.
        const __m128i isZero = _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
        nonZero |= static_cast<std::uint64_t>(~_mm_movemask_epi8(isZero) & 0xFFFF) << i;
    }
#else
    for (int z = 0; z < 64; ++z)
        nonZero |= static_cast<std::uint64_t>(coefficients[z] != 0) << z;
#endif
    const std::uint64_t acNonZero = nonZero & ~std::uint64_t{1};
    const int anyAc = acNonZero != 0;
    alignas(32) float block[64];
    if (anyAc) {
        ZeroBlock(block);
        // Clearing the lowest set bit steps through the mask: with coefficients 1 and 4 non-zero,
        // rest goes 10010, 10000, 0 and z is 1, then 4.
        for (std::uint64_t rest = acNonZero; rest != 0; rest &= rest - 1) {
            const int z = __builtin_ctzll(rest);
            const ComponentPlane::Factor& f = plane.factors[z];
            block[f.natural] = DequantiseCoefficient(f.quant, coefficients[z], f.rowScale, f.columnScale);
        }
    }
    const float dcValue = plane.quant[0] * static_cast<float>(coefficients[0]);
    if (!anyAc) {
        const std::uint8_t sample = FlatSample(dcValue);
        for (int i = 0; i < 8; ++i)
            std::memset(out + i * plane.stride, sample, 8);
        return;
    }
    block[0] = dcValue;
    kernels.inverseDct(block, out, plane.stride);
}

RowWriter::RowWriter(const JpegDecoderState& s, Image& image, const JpegKernels& kernels)
    : s_(s), image_(image), kernels_(kernels), wideCb_(static_cast<std::size_t>(s.width)),
      wideCr_(static_cast<std::size_t>(s.width))
{
}

void RowWriter::Write(const FrameLayout& frame, int mcuRow)
{
    const ComponentPlane* planes = frame.planes;
    const int width = s_.width;
    const int y0 = mcuRow * frame.mcuHeight;
    // The last MCU row may reach below the picture: height 100 with 16-pixel MCUs leaves 100 - 96
    // = 4 rows.
    const int rows = std::min(frame.mcuHeight, s_.height - y0);
    for (int i = 0; i < rows; ++i) {
        std::uint8_t* out = image_.pixels.data() + static_cast<std::size_t>(y0 + i) * width * 4;
        const std::uint8_t* luma = planes[0].samples.data() + static_cast<std::size_t>(i) * planes[0].stride;
        if (s_.componentCount == 1) {
            ExpandGreyRow(luma, out, width);
            continue;
        }
        // Takes halved chroma unwidened if the selected kernels offer that; the pointer may be
        // null. Dividing i by vFactor repeats a chroma row for all the picture rows it covers.
        if (kernels_.convertRowHalf && planes[1].hFactor == 2 && planes[2].hFactor == 2) {
            const std::uint8_t* cb = planes[1].samples.data() + static_cast<std::size_t>(i / planes[1].vFactor) * planes[1].stride;
            const std::uint8_t* cr = planes[2].samples.data() + static_cast<std::size_t>(i / planes[2].vFactor) * planes[2].stride;
            // Rows i and i + 1 share a chroma row when it is halved both ways.
            if (kernels_.convertTwoRowsHalf && planes[1].vFactor == 2 && planes[2].vFactor == 2 && i % 2 == 0 &&
                i + 1 < rows) {
                kernels_.convertTwoRowsHalf(luma, luma + planes[0].stride, cb, cr, out,
                                            out + static_cast<std::size_t>(width) * 4, width);
                // The pair wrote row i + 1 as well, so it is stepped over. With 5 rows, the last
                // has no partner and goes to convertRowHalf.
                ++i;
                continue;
            }
            kernels_.convertRowHalf(luma, cb, cr, out, width);
            continue;
        }
        // In the general case convertRow needs a chroma sample per pixel, so full-width rows are
        // used in place and others are stretched into the wide buffers: at factor 4, pixels 0 to 3
        // take sample 0.
        const std::uint8_t* chroma[2];
        std::uint8_t* wide[2] = {wideCb_.data(), wideCr_.data()};
        for (int c = 1; c < 3; ++c) {
            const ComponentPlane& p = planes[c];
            const std::uint8_t* row = p.samples.data() + static_cast<std::size_t>(i / p.vFactor) * p.stride;
            if (p.hFactor == 1) {
                chroma[c - 1] = row;
                continue;
            }
            std::uint8_t* w = wide[c - 1];
            if (p.hFactor == 2) {
                WidenTwice(row, w, width);
            } else {
                for (int x = 0; x < width; ++x) w[x] = row[x / p.hFactor];
            }
            chroma[c - 1] = w;
        }
        kernels_.convertRow(luma, chroma[0], chroma[1], out, width);
    }
}

}  // namespace jpeg

void DecodeJpegImage(Image& image, const std::uint8_t* data, std::size_t size, std::int32_t maxSide)
{
    jpeg::ByteSource in(data, size);
    jpeg::Decode(in, image, maxSide);
}

// True means that the file could be opened, not that it held a picture: a refused JPEG also
// returns true, with 0 x 0 and the reason set.
bool ReadJpegImage(Image& image, const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    jpeg::ByteSource in(file);
    jpeg::Decode(in, image, kMaxImageSide);
    std::fclose(file);
    return true;
}
