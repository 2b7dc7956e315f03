// Serialises a Module into the little-endian extended-module layout, checking every limit.
#include "xm_writer.h"

#include <stdexcept>

namespace norvex::xm {

namespace {

// Turns a Module into the bytes of an extended-module file, or throws std::invalid_argument at the
// first limit it breaks. WriteModule checks the song-wide values, writes the header and order
// table, then checks, packs and appends the patterns, and finally hands the instruments to
// WriteInstrument. Everything goes through one ByteWriter, strictly front to back, so the order of
// the write calls is the file layout. Pattern and instrument checks run after earlier parts are
// already in the buffer, but a failure discards that buffer and the caller gets no partial file.
constexpr std::uint32_t kSongHeaderSize = 276;        // counted from the size field itself
// 4 bytes of size, 1 of packing type, 2 of row count and 2 of packed size; the packed cells are
// not counted.
constexpr std::uint32_t kPatternHeaderSize = 9;
constexpr std::uint32_t kInstrumentHeaderSize = 263;  // with samples; 29 without
constexpr std::uint32_t kSampleHeaderSize = 40;

// Grows a byte buffer. Wider values are split with shifts, low byte first, so the result does not
// depend on the host's byte order.
class ByteWriter {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v & 0xFF));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v & 0xFFFF));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  // A fixed-width text field, padded with `pad`.
  void Text(const std::string& s, std::size_t width, char pad = '\0') {
    // Cuts longer text without a word, so CheckText has to run beforehand. Text that fills the
    // width gets no terminator.
    for (std::size_t i = 0; i < width; ++i) U8(static_cast<std::uint8_t>(i < s.size() ? s[i] : pad));
  }
  void Bytes(const std::vector<std::uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  void Zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  std::size_t Size() const { return bytes_.size(); }
  // Moves the buffer out, so it belongs after the last write.
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument(what); }

void CheckText(const std::string& s, std::size_t width, const std::string& what) {
  if (s.size() > width) Fail(what + " is longer than " + std::to_string(width) + " characters");
}

// Negative sustain and loop indices mean unset. Apart from the two-point minimum, the limits hold
// for disabled envelopes too, since their points are written as well.
void CheckEnvelope(const Envelope& e, const std::string& what) {
  if (e.points.size() > 12) Fail(what + " has more than 12 points");
  if (e.enabled && e.points.size() < 2) Fail(what + " is enabled with fewer than 2 points");
  const int n = static_cast<int>(e.points.size());
  for (int i = 0; i < n; ++i) {
    if (e.points[i].value > 64) Fail(what + " point " + std::to_string(i) + " is above 64");
    if (i > 0 && e.points[i].tick <= e.points[i - 1].tick)
      Fail(what + " point " + std::to_string(i) + " does not come after the one before");
  }
  if (e.sustain >= n) Fail(what + " sustain point is past the last point");
  // The loop ends are set together or not at all; the next check also allows both on the same
  // point.
  if ((e.loopStart < 0) != (e.loopEnd < 0)) Fail(what + " loop has only one end");
  if (e.loopStart >= 0 && (e.loopStart > e.loopEnd || e.loopEnd >= n))
    Fail(what + " loop is outside its points");
}

// Fills 12 slots of 4 bytes whatever the number of points, which keeps the fields after them at
// fixed offsets. The real count is written separately.
void WriteEnvelopePoints(ByteWriter& w, const Envelope& e) {
  for (std::size_t i = 0; i < 12; ++i) {
    if (i < e.points.size()) {
      w.U16(e.points[i].tick);
      w.U16(e.points[i].value);
    } else {
      w.U32(0);
    }
  }
}

// Bit 0 is on, bit 1 sustain, bit 2 loop. An enabled envelope with sustain at point 0 and no loop
// gives 3; a disabled one gives 0 whatever its indices say.
std::uint8_t EnvelopeFlags(const Envelope& e) {
  std::uint8_t f = 0;
  if (e.enabled) f |= 1;
  if (e.enabled && e.sustain >= 0) f |= 2;
  if (e.enabled && e.loopStart >= 0) f |= 4;
  return f;
}

// An unset index is stored as 0, the same as the first point; the flag bits tell the two apart.
std::uint8_t PointIndex(int i) { return static_cast<std::uint8_t>(i < 0 ? 0 : i); }

void CheckSample(const Sample& s, const std::string& what) {
  CheckText(s.name, 22, what + " name");
  if (s.volume > 64) Fail(what + " volume is above 64");
  // The limit is in frames of two bytes, so the byte length written later stays below 2^31.
  if (s.data.size() > 0x7FFFFFFF / 2) Fail(what + " is too long");
  if (s.loop != LoopType::None) {
    if (s.loopLength == 0) Fail(what + " loops over no frames");
    // Added in 64 bits, so that a huge start plus a length cannot wrap round and pass.
    if (static_cast<std::uint64_t>(s.loopStart) + s.loopLength > s.data.size())
      Fail(what + " loop runs past its end");
  }
}

void WriteSampleHeader(ByteWriter& w, const Sample& s) {
  const bool loops = s.loop != LoopType::None;
  // The file counts bytes where the Sample counts 16-bit frames, hence the doubling of length,
  // loop start and loop length.
  w.U32(static_cast<std::uint32_t>(s.data.size() * 2));
  w.U32(loops ? s.loopStart * 2 : 0);
  w.U32(loops ? s.loopLength * 2 : 0);
  w.U8(s.volume);
  w.U8(static_cast<std::uint8_t>(s.finetune));
  w.U8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(s.loop) | 0x10));  // 16-bit
  w.U8(s.panning);
  // Negative values keep their two's complement byte: -12 is stored as 244.
  w.U8(static_cast<std::uint8_t>(s.relativeNote));
  w.U8(0);
  w.Text(s.name, 22);
}

// Sample data is stored as differences between neighbours, wrapping in 16 bits.
void WriteSampleData(ByteWriter& w, const Sample& s) {
  // Starts from 0 for each sample, so the first difference is the first value itself. A jump from
  // 30000 to -30000 is -60000, stored as 5536; adding that back to 30000 in 16 bits wraps to
  // -30000 again.
  std::int16_t previous = 0;
  for (std::int16_t v : s.data) {
    w.U16(static_cast<std::uint16_t>(static_cast<std::uint16_t>(v) - static_cast<std::uint16_t>(previous)));
    previous = v;
  }
}

// Checks the whole instrument before writing any of it. `index` counts from 0, while messages,
// like pattern cells, count instruments from 1.
void WriteInstrument(ByteWriter& w, const Instrument& ins, int index) {
  const std::string what = "instrument " + std::to_string(index + 1);
  CheckText(ins.name, 22, what + " name");
  if (ins.samples.size() > 16) Fail(what + " has more than 16 samples");
  CheckEnvelope(ins.volumeEnvelope, what + " volume envelope");
  CheckEnvelope(ins.panningEnvelope, what + " panning envelope");
  for (std::size_t n = 0; n < ins.noteSample.size(); ++n)
    if (!ins.samples.empty() && ins.noteSample[n] >= ins.samples.size())
      Fail(what + " maps note " + std::to_string(n + 1) + " to a missing sample");
  if (ins.vibratoType > 3) Fail(what + " vibrato type is above 3");
  if (ins.fadeout > 0xFFF) Fail(what + " fadeout is above 0xFFF");
  for (std::size_t i = 0; i < ins.samples.size(); ++i)
    CheckSample(ins.samples[i], what + " sample " + std::to_string(i + 1));

  const std::size_t start = w.Size();
  w.U32(ins.samples.empty() ? 29 : kInstrumentHeaderSize);
  w.Text(ins.name, 22);
  w.U8(0);  // type
  w.U16(static_cast<std::uint16_t>(ins.samples.size()));
  // Without samples the short 29-byte header ends here: 4 + 22 + 1 + 2.
  if (ins.samples.empty()) return;

  w.U32(kSampleHeaderSize);
  for (std::uint8_t s : ins.noteSample) w.U8(s);
  WriteEnvelopePoints(w, ins.volumeEnvelope);
  WriteEnvelopePoints(w, ins.panningEnvelope);
  w.U8(static_cast<std::uint8_t>(ins.volumeEnvelope.points.size()));
  w.U8(static_cast<std::uint8_t>(ins.panningEnvelope.points.size()));
  w.U8(PointIndex(ins.volumeEnvelope.sustain));
  w.U8(PointIndex(ins.volumeEnvelope.loopStart));
  w.U8(PointIndex(ins.volumeEnvelope.loopEnd));
  w.U8(PointIndex(ins.panningEnvelope.sustain));
  w.U8(PointIndex(ins.panningEnvelope.loopStart));
  w.U8(PointIndex(ins.panningEnvelope.loopEnd));
  w.U8(EnvelopeFlags(ins.volumeEnvelope));
  w.U8(EnvelopeFlags(ins.panningEnvelope));
  w.U8(ins.vibratoType);
  w.U8(ins.vibratoSweep);
  w.U8(ins.vibratoDepth);
  w.U8(ins.vibratoRate);
  w.U16(ins.fadeout);
  // Pads up to the size announced at `start`. With the format's 96 note entries 241 bytes are
  // written by now, leaving 22 zeros. The subtraction is unsigned, so the fields above must not
  // outgrow 263 bytes.
  w.Zeros(start + kInstrumentHeaderSize - w.Size());  // reserved

  for (const Sample& s : ins.samples) WriteSampleHeader(w, s);
  // The data follows after all the headers, in the same order, because a reader learns each length
  // from its header.
  for (const Sample& s : ins.samples) WriteSampleData(w, s);
}

}  // namespace

// A zero or negative count gives an empty grid instead of a huge allocation. The counts are kept
// as given, so WriteModule can still reject them.
Pattern::Pattern(int rowCount, int channelCount)
    : rows(rowCount), channels(channelCount),
      cells(static_cast<std::size_t>(rowCount > 0 ? rowCount : 0) * (channelCount > 0 ? channelCount : 0)) {}

// Cells lie row by row: with 16 channels, row 2 channel 3 is cell 35. The bounds check covers the
// grid as a whole, so callers keep `channel` below `channels`.
Cell& Pattern::At(int row, int channel) {
  return cells.at(static_cast<std::size_t>(row) * channels + channel);
}

const Cell& Pattern::At(int row, int channel) const {
  return cells.at(static_cast<std::size_t>(row) * channels + channel);
}

// Stores a mask byte and then just the non-zero fields. Note 49, instrument 1, volume 0x48 become
// 0x87, 49, 1, 0x48, and an empty cell is the single byte 0x80. Notes must already be known to be
// at most 97, or an unpacked cell could be taken for a mask.
std::vector<std::uint8_t> PackPattern(const Pattern& pattern) {
  std::vector<std::uint8_t> out;
  out.reserve(pattern.cells.size());
  for (const Cell& c : pattern.cells) {
    std::uint8_t mask = 0;
    if (c.note) mask |= 0x01;
    if (c.instrument) mask |= 0x02;
    if (c.volume) mask |= 0x04;
    if (c.effect) mask |= 0x08;
    if (c.param) mask |= 0x10;
    // A full cell is stored unpacked: its note byte (below 0x80) tells the reader so.
    if (mask != 0x1F) out.push_back(static_cast<std::uint8_t>(0x80 | mask));
    if (c.note) out.push_back(c.note);
    if (c.instrument) out.push_back(c.instrument);
    if (c.volume) out.push_back(c.volume);
    if (c.effect) out.push_back(c.effect);
    if (c.param) out.push_back(c.param);
  }
  return out;
}

// The song-wide checks come first because the header narrows these counts to 16 bits and the order
// entries index the patterns.
std::vector<std::uint8_t> WriteModule(const Module& m) {
  CheckText(m.name, 20, "module name");
  CheckText(m.trackerName, 20, "tracker name");
  if (m.channels < 1 || m.channels > 32) Fail("channel count must be 1..32");
  if (m.order.empty() || m.order.size() > 256) Fail("order list must have 1..256 entries");
  if (m.restartPosition >= m.order.size()) Fail("restart position is past the order list");
  if (m.patterns.empty() || m.patterns.size() > 256) Fail("pattern count must be 1..256");
  if (m.instruments.size() > 128) Fail("more than 128 instruments");
  if (m.speed < 1 || m.speed > 31) Fail("speed must be 1..31");
  if (m.bpm < 32 || m.bpm > 255) Fail("bpm must be 32..255");
  for (std::size_t i = 0; i < m.order.size(); ++i)
    if (m.order[i] >= m.patterns.size())
      Fail("order entry " + std::to_string(i) + " names a missing pattern");

  ByteWriter w;
  w.Text("Extended Module: ", 17);
  w.Text(m.name, 20);
  w.U8(0x1A);
  w.Text(m.trackerName, 20, ' ');
  w.U16(0x0104);
  w.U32(kSongHeaderSize);
  w.U16(static_cast<std::uint16_t>(m.order.size()));
  w.U16(m.restartPosition);
  w.U16(static_cast<std::uint16_t>(m.channels));
  w.U16(static_cast<std::uint16_t>(m.patterns.size()));
  w.U16(static_cast<std::uint16_t>(m.instruments.size()));
  w.U16(m.linearFrequencies ? 1 : 0);
  w.U16(m.speed);
  w.U16(m.bpm);
  // The table takes 256 bytes whatever the song's length; the order count in the header says how
  // many entries are real.
  for (std::size_t i = 0; i < 256; ++i) w.U8(i < m.order.size() ? m.order[i] : 0);

  for (std::size_t p = 0; p < m.patterns.size(); ++p) {
    const Pattern& pat = m.patterns[p];
    const std::string what = "pattern " + std::to_string(p);
    if (pat.rows < 1 || pat.rows > 256) Fail(what + " must have 1..256 rows");
    if (pat.channels != m.channels) Fail(what + " has a different channel count than the module");
    for (const Cell& c : pat.cells) {
      if (c.note > kKeyOff) Fail(what + " has a note above 97");
      // Instruments are numbered from 1 and 0 means none, so a number equal to the count is still
      // valid.
      if (c.instrument > m.instruments.size()) Fail(what + " names a missing instrument");
    }
    const std::vector<std::uint8_t> packed = PackPattern(pat);
    // A cell takes at most 5 bytes, so a full grid of 256 rows by 32 channels packs into 40960,
    // within the 16-bit size field.
    if (packed.size() > 0xFFFF) Fail(what + " packs into more than 65535 bytes");
    w.U32(kPatternHeaderSize);
    w.U8(0);  // packing type
    w.U16(static_cast<std::uint16_t>(pat.rows));
    w.U16(static_cast<std::uint16_t>(packed.size()));
    w.Bytes(packed);
  }

  for (std::size_t i = 0; i < m.instruments.size(); ++i) WriteInstrument(w, m.instruments[i], static_cast<int>(i));
  return w.Take();
}

}  // namespace norvex::xm
