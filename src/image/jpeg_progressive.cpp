// jpeg_progressive.cpp: JPEG frames decoded scan by scan into coefficient buffers (progressive
// frames, and sequential ones whose components come in separate scans).
#include <memory>

#include "image/image_readers.h"
#include "image/jpeg_parts.h"

namespace jpeg {
namespace {

// The entropy-coded data of one scan, read from memory. The data ends at the first
// marker that is not a restart marker (or at the end of the file); from there on the
// reader delivers zero bits and stays put, so the marker is there for the segment
// reader afterwards.
class ScanBits {
public:
    // Starts reading a scan's data.
    void Start(const std::uint8_t* data, const std::uint8_t* end)
    {
        *this = ScanBits();
        next_ = data;
        end_ = end;
    }

    std::uint32_t Peek(int n) const { return static_cast<std::uint32_t>(bits_ >> (64 - n)); }
    void Drop(int n)
    {
        bits_ <<= n;
        count_ -= n;
    }

    // Makes sure at least 32 bits are buffered: one Huffman code and its value bits.
    void Need32()
    {
        if (count_ < 32)
            Fill();
    }

    // n in 0..16, after Need32.
    std::uint32_t Take(int n)
    {
        if (n == 0)
            return 0;
        const std::uint32_t v = Peek(n);
        Drop(n);
        return v;
    }

    // One bit, filling the buffer itself when it is empty.
    int Bit()
    {
        if (count_ == 0)
            Fill();
        const int bit = static_cast<int>(bits_ >> 63);
        Drop(1);
        return bit;
    }

    // At the end of a restart interval: drops the padding of the last byte and steps
    // over the restart marker. Data that should not be there is skipped up to it; a
    // marker of another kind stays and ends the data.
    void Restart()
    {
        bits_ = 0;
        count_ = 0;
        next_ = NextMarker(next_);
        stopped_ = false;
        if (end_ - next_ >= 2 && next_[1] >= 0xD0 && next_[1] <= 0xD7)
            next_ += 2;
        else
            stopped_ = true;
    }

    // Where the data of the scan stopped being read.
    const std::uint8_t* Position() const { return next_; }

    // The first marker other than a stuffed zero at or after `p`; fill bytes (0xFF
    // before a marker's 0xFF) belong to it. The end of the data when there is none.
    const std::uint8_t* NextMarker(const std::uint8_t* p) const
    {
        for (; end_ - p >= 2; ++p) {
            if (p[0] == 0xFF && p[1] != 0x00 && p[1] != 0xFF)
                return p;
        }
        return end_;
    }

private:
    void Fill()
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Most of the time the next 8 bytes hold no 0xFF and can be appended at once.
        if (!stopped_ && count_ <= 56 && end_ - next_ >= 8) {
            std::uint64_t word;
            std::memcpy(&word, next_, 8);
            constexpr std::uint64_t kOnes = 0x0101010101010101ull;
            const std::uint64_t inverted = ~word;
            if (((inverted - kOnes) & ~inverted & (kOnes << 7)) == 0) {
                const int bytes = (64 - count_) >> 3;
                const std::uint64_t ordered = __builtin_bswap64(word);
                bits_ |= (ordered >> (64 - 8 * bytes)) << (64 - 8 * bytes - count_);
                next_ += bytes;
                count_ += 8 * bytes;
                return;
            }
        }
#endif
        while (count_ <= 56) {
            int byte = 0;
            if (!stopped_ && next_ < end_) {
                if (*next_ != 0xFF) {
                    byte = *next_++;
                } else if (end_ - next_ >= 2 && next_[1] == 0x00) {
                    byte = 0xFF;
                    next_ += 2;
                } else {
                    stopped_ = true;
                }
            }
            bits_ |= static_cast<std::uint64_t>(byte) << (56 - count_);
            count_ += 8;
        }
    }

    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::uint64_t bits_ = 0;
    int count_ = 0;
    bool stopped_ = false;
};

// The coefficients of one component, 64 per block in zigzag order, over its blocks
// padded to whole MCUs.
struct CoefficientGrid {
    int blocksWide = 0;  // whole MCUs
    int blocksHigh = 0;
    int scanBlocksWide = 0;  // the blocks a scan of this component alone covers
    int scanBlocksHigh = 0;
    std::vector<std::int16_t> coefficients;  // empty until a scan reaches the component

    std::int16_t* Block(int column, int row)
    {
        return coefficients.data() + (static_cast<std::size_t>(row) * blocksWide + column) * 64;
    }
};

enum class ScanKind { DcFirst, DcRefine, AcFirst, AcRefine, Sequential };

class BufferedFrame {
public:
    explicit BufferedFrame(JpegDecoderState& s);

    // Checks the scan header just read and decodes its data from `in`, leaving `in` at
    // the marker after it. False, with a reason, when the scan makes no sense.
    bool DecodeScan(ByteSource& in);

    // The picture from the coefficients as they stand.
    void Write(Image& image);

private:
    bool CheckScan();
    bool PrepareGrids(std::size_t bytesLeft);
    void DecodeBlock(int component, std::int16_t* block);
    void Restart();

    JpegDecoderState& s_;
    FrameLayout frame_;
    CoefficientGrid grids_[3];
    ScanKind kind_ = ScanKind::Sequential;
    ScanBits bits_;
    std::int32_t predictors_[3] = {};
    int eobRun_ = 0;
};

BufferedFrame::BufferedFrame(JpegDecoderState& s) : s_(s)
{
    SetUpFrame(s, frame_);
    const int hMax = s.componentCount == 1 ? 1 : s.components[0].hSampling;
    const int vMax = s.componentCount == 1 ? 1 : s.components[0].vSampling;
    for (int c = 0; c < s.componentCount; ++c) {
        const ComponentPlane& p = frame_.planes[c];
        CoefficientGrid& g = grids_[c];
        g.blocksWide = frame_.mcusWide * p.blocksWide;
        g.blocksHigh = frame_.mcusHigh * p.blocksHigh;
        // The component's own size, rounded up, in blocks (JPEG standard, A.1.1).
        const std::int64_t columns = (static_cast<std::int64_t>(s.width) * p.blocksWide + hMax - 1) / hMax;
        const std::int64_t rows = (static_cast<std::int64_t>(s.height) * p.blocksHigh + vMax - 1) / vMax;
        g.scanBlocksWide = static_cast<int>((columns + 7) / 8);
        g.scanBlocksHigh = static_cast<int>((rows + 7) / 8);
    }
}

bool BufferedFrame::CheckScan()
{
    const int count = s_.scanComponentCount;
    if (count < 1 || count > s_.componentCount)
        return false;
    for (int i = 0; i < count; ++i) {
        if (s_.scanComponents[i] < 0)
            return false;
        for (int j = 0; j < i; ++j) {
            if (s_.scanComponents[j] == s_.scanComponents[i])
                return false;
        }
    }
    if (s_.process != FrameProcess::Progressive) {
        // Sequential scans carry every coefficient at full precision, whatever the
        // header's selection says.
        kind_ = ScanKind::Sequential;
        return true;
    }
    const int ss = s_.scanStart, se = s_.scanEnd, ah = s_.approxHigh, al = s_.approxLow;
    // The rules of the standard for progressive scans: the DC coefficient alone, or a
    // band of AC coefficients of one component; each refinement adds exactly one bit.
    if (se > 63 || ss > se || al > 13 || (ss == 0 && se != 0) || (ss != 0 && count != 1) ||
        (ah != 0 && ah != al + 1))
        return false;
    if (ss == 0)
        kind_ = ah == 0 ? ScanKind::DcFirst : ScanKind::DcRefine;
    else
        kind_ = ah == 0 ? ScanKind::AcFirst : ScanKind::AcRefine;
    return true;
}

// A component's buffer is made when the first scan reaches it. That scan codes at
// least one bit per block (the first scan of a component in a valid file carries its
// DC values), so a file too short for that is refused before it can claim memory.
bool BufferedFrame::PrepareGrids(std::size_t bytesLeft)
{
    for (int i = 0; i < s_.scanComponentCount; ++i) {
        const int c = s_.scanComponents[i];
        CoefficientGrid& g = grids_[c];
        if (g.coefficients.empty()) {
            const std::size_t blocks = static_cast<std::size_t>(g.scanBlocksWide) * g.scanBlocksHigh;
            if (bytesLeft * 8 < blocks)
                return false;
            g.coefficients.assign(static_cast<std::size_t>(g.blocksWide) * g.blocksHigh * 64, 0);
        }
        const JpegComponent& comp = s_.components[c];
        HuffmanTable& dc = s_.dcTables[comp.dcTable];
        HuffmanTable& ac = s_.acTables[comp.acTable];
        // A table the scan uses but the file never defined decodes as an empty one.
        if (!dc.built)
            dc.Build(false);
        if (!ac.built)
            ac.Build(true);
    }
    return true;
}

void BufferedFrame::Restart()
{
    bits_.Restart();
    for (std::int32_t& p : predictors_)
        p = 0;
    eobRun_ = 0;
}

inline std::int16_t ToCoefficient(std::int32_t value) { return static_cast<std::int16_t>(value); }

void BufferedFrame::DecodeBlock(int component, std::int16_t* block)
{
    ScanBits& bits = bits_;
    const JpegComponent& comp = s_.components[component];
    const int al = s_.approxLow;
    switch (kind_) {
    case ScanKind::DcFirst:
    case ScanKind::Sequential: {
        bits.Need32();
        const int size = DecodeHuffman(bits, s_.dcTables[comp.dcTable]) & 15;
        const int diff = ExtendSign(size, bits.Take(size));
        predictors_[component] = static_cast<std::int32_t>(static_cast<std::uint32_t>(predictors_[component]) +
                                                           static_cast<std::uint32_t>(diff));
        block[0] = ToCoefficient(static_cast<std::int32_t>(static_cast<std::uint32_t>(predictors_[component]) << al));
        if (kind_ == ScanKind::DcFirst)
            return;
        // The rest of a sequential block: runs and values up to the end-of-block code.
        const HuffmanTable& ac = s_.acTables[comp.acTable];
        for (int k = 1; k < 64;) {
            bits.Need32();
            const int rs = DecodeHuffman(bits, ac);
            const int run = (rs >> 4) & 15, n = rs & 15;
            if (n == 0 && run != 15)
                break;
            k += run;
            const int value = ExtendSign(n, bits.Take(n));
            if (k < 64)
                block[k] = ToCoefficient(value);
            ++k;
        }
        return;
    }
    case ScanKind::DcRefine:
        if (bits.Bit())
            block[0] = ToCoefficient(block[0] | (1 << al));
        return;
    case ScanKind::AcFirst: {
        if (eobRun_ > 0) {
            --eobRun_;
            return;
        }
        const HuffmanTable& ac = s_.acTables[comp.acTable];
        for (int k = s_.scanStart; k <= s_.scanEnd;) {
            bits.Need32();
            // A code and the value bits it announces, looked up at once when they fit
            // (the table's entries without a value are the end-of-band and zero-run codes).
            const std::int32_t entry = ac.fastAc[bits.Peek(kLookupBits)];
            if ((entry >> 16) != 0) {
                bits.Drop(entry & 0xFF);
                k += (entry >> 8) & 0xFF;
                if (k > s_.scanEnd)
                    return;
                block[k] = ToCoefficient((entry >> 16) * (1 << al));
                ++k;
                continue;
            }
            const int rs = DecodeHuffman(bits, ac);
            const int run = (rs >> 4) & 15, n = rs & 15;
            if (n == 0) {
                if (run == 15) {
                    k += 16;
                    continue;
                }
                // A run of end-of-bands: this block and the next 2^run + extra - 1.
                eobRun_ = (1 << run) - 1 + static_cast<int>(bits.Take(run));
                return;
            }
            k += run;
            const int value = ExtendSign(n, bits.Take(n));
            if (k > s_.scanEnd)
                return;  // a run past the band: nothing of it is stored
            block[k] = ToCoefficient(value * (1 << al));
            ++k;
        }
        return;
    }
    case ScanKind::AcRefine: {
        // Coefficients already non-zero get one correction bit each wherever the scan
        // passes them; zero ones count toward runs, and a new one becomes +-2^al.
        const HuffmanTable& ac = s_.acTables[comp.acTable];
        const int plus = 1 << al, minus = -plus;
        const auto refine = [&](std::int16_t& c) {
            if (bits.Bit() && (c & plus) == 0)
                c = ToCoefficient(c + (c >= 0 ? plus : minus));
        };
        int k = s_.scanStart;
        const int end = s_.scanEnd;
        if (eobRun_ == 0) {
            for (; k <= end; ++k) {
                bits.Need32();
                const int rs = DecodeHuffman(bits, ac);
                int run = (rs >> 4) & 15;
                const int n = rs & 15;
                int value = 0;
                if (n != 0) {
                    value = bits.Take(1) ? plus : minus;
                } else if (run != 15) {
                    eobRun_ = (1 << run) + static_cast<int>(bits.Take(run));
                    break;
                }
                for (; k <= end; ++k) {
                    if (block[k] != 0) {
                        refine(block[k]);
                    } else {
                        if (run == 0)
                            break;
                        --run;
                    }
                }
                if (value != 0 && k <= end)
                    block[k] = ToCoefficient(value);
            }
        }
        if (eobRun_ > 0) {
            for (; k <= end; ++k) {
                if (block[k] != 0)
                    refine(block[k]);
            }
            --eobRun_;
        }
        return;
    }
    }
}

bool BufferedFrame::DecodeScan(ByteSource& in)
{
    if (!CheckScan() || !PrepareGrids(static_cast<std::size_t>(in.End() - in.Position())))
        return false;
    bits_.Start(in.Position(), in.End());
    for (std::int32_t& p : predictors_)
        p = 0;
    eobRun_ = 0;
    const std::int32_t interval = s_.restartInterval;
    std::int64_t mcu = 0;
    const auto nextMcu = [&] {
        if (interval != 0 && mcu != 0 && mcu % interval == 0)
            Restart();
        ++mcu;
    };
    if (s_.scanComponentCount == 1) {
        // One component alone: its blocks in rows, each block an MCU of its own.
        const int c = s_.scanComponents[0];
        CoefficientGrid& g = grids_[c];
        for (int row = 0; row < g.scanBlocksHigh; ++row) {
            for (int column = 0; column < g.scanBlocksWide; ++column) {
                nextMcu();
                DecodeBlock(c, g.Block(column, row));
            }
        }
    } else {
        for (int my = 0; my < frame_.mcusHigh; ++my) {
            for (int mx = 0; mx < frame_.mcusWide; ++mx) {
                nextMcu();
                for (int i = 0; i < s_.scanComponentCount; ++i) {
                    const int c = s_.scanComponents[i];
                    const ComponentPlane& p = frame_.planes[c];
                    for (int v = 0; v < p.blocksHigh; ++v) {
                        for (int h = 0; h < p.blocksWide; ++h)
                            DecodeBlock(c, grids_[c].Block(mx * p.blocksWide + h, my * p.blocksHigh + v));
                    }
                }
            }
        }
    }
    // Restart markers have no length: one left after the last interval is stepped over
    // rather than read as a segment.
    const std::uint8_t* marker = bits_.NextMarker(bits_.Position());
    while (in.End() - marker >= 2 && marker[1] >= 0xD0 && marker[1] <= 0xD7)
        marker = bits_.NextMarker(marker + 2);
    in.MoveTo(marker);
    return true;
}

void BufferedFrame::Write(Image& image)
{
    image.width = s_.width;
    image.height = s_.height;
    image.pixels.resize(static_cast<std::size_t>(s_.width) * s_.height * 4);
    const JpegKernels& kernels = SelectedJpegKernels();
    RowWriter rows(s_, image, kernels);
    static const std::int16_t kNothing[64] = {};
    for (int my = 0; my < frame_.mcusHigh; ++my) {
        for (int mx = 0; mx < frame_.mcusWide; ++mx) {
            for (int c = 0; c < s_.componentCount; ++c) {
                ComponentPlane& p = frame_.planes[c];
                CoefficientGrid& g = grids_[c];
                for (int v = 0; v < p.blocksHigh; ++v) {
                    for (int h = 0; h < p.blocksWide; ++h) {
                        const int column = mx * p.blocksWide + h;
                        std::uint8_t* out = p.samples.data() + static_cast<std::size_t>(v * 8) * p.stride + column * 8;
                        const std::int16_t* block =
                            g.coefficients.empty() ? kNothing : g.Block(column, my * p.blocksHigh + v);
                        StoreCoefficientBlock(block, p, kernels, out);
                    }
                }
            }
        }
        rows.Write(frame_, my);
    }
}

}  // namespace

void DecodeBufferedFrame(ByteSource& in, JpegDecoderState& s, Image& image)
{
    in.LoadRest();
    BufferedFrame frame(s);
    s.betweenScans = true;
    for (;;) {
        if (!frame.DecodeScan(in)) {
            s.reason = reasons::kBroken;
            return;
        }
        const SegmentEnd end = ReadSegments(in, s, kMaxImageSide);
        if (end == SegmentEnd::EndOfImage)
            break;
        if (end == SegmentEnd::Stop)
            return;
    }
    frame.Write(image);
}

}  // namespace jpeg
