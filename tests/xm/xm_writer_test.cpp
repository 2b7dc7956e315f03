// The module writer: packed pattern cells, header fields, limits, and libxmp reading it back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "xm_test_support.h"
#include "xm_writer.h"

namespace norvex::xm {
namespace {

// Checks the module writer from three sides: the exact bytes of packed patterns, the offsets of
// fields in a whole written module, and what libxmp reports after loading it. The tests of whole
// modules start from one small valid module, built afresh for each use, so a change made for one
// case cannot reach the next. The layout test follows the file as a reader would, deriving each
// later position from sizes stored earlier. The rejection test spoils the module in one place at a
// time and matches the exception text. Two small readers fetch little-endian values for the layout
// checks.
Module TinyModule() {
  Module m;
  m.name = "tiny";
  m.channels = 2;
  m.speed = 3;
  m.bpm = 140;
  m.restartPosition = 1;
  m.patterns = {Pattern(4, 2), Pattern(2, 2)};
  // Cell values are note, instrument, volume, effect and effect parameter, in that order; 0 means
  // the field is absent.
  m.patterns[0].At(0, 0) = {49, 1, 0x40, 0, 0};
  m.patterns[0].At(2, 1) = {kKeyOff, 0, 0, 0, 0};
  m.patterns[1].At(1, 1) = {61, 1, 0, 0x0C, 0x20};
  m.order = {0, 1, 0};
  Instrument ins;
  ins.name = "ramp";
  Sample s;
  s.name = "ramp";
  // The step from 32767 to -32768 is there to make the 16-bit delta coding wrap. The loop below
  // covers frames 2 to 4, which leaves frame 5 behind its end.
  s.data = {0, 1000, -1000, 32767, -32768, 5};
  s.loop = LoopType::Forward;
  s.loopStart = 2;
  s.loopLength = 3;
  s.volume = 50;
  s.finetune = -5;
  s.panning = 64;
  s.relativeNote = 3;
  ins.samples = {s};
  ins.volumeEnvelope.enabled = true;
  ins.volumeEnvelope.points = {{0, 64}, {10, 32}, {20, 0}};
  // An index into the points, not a tick: 1 selects the point at tick 10.
  ins.volumeEnvelope.sustain = 1;
  ins.fadeout = 256;
  m.instruments = {ins};
  return m;
}

// Reads with at(), so output that is too short throws and fails the test instead of being read
// past its end.
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
// The upper half is widened before the shift, because a 16-bit value would otherwise be promoted
// to signed int. Bytes 14 01 00 00 in hex give 0x0114, or 276.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

TEST(XmPackPattern, EncodesEachCellWithOnlyTheFieldsItHas) {
  struct Case {
    const char* what;
    Cell cell;
    std::vector<std::uint8_t> bytes;
  };
  // The leading byte has 0x80 set and one bit per field that follows: 1 note, 2 instrument, 4
  // volume, 8 effect, 0x10 parameter. All but the volume gives 0x80 + 1 + 2 + 8 + 0x10 = 0x9B. A
  // full cell needs no such byte, since its note is below 0x80 and cannot be taken for one, so it
  // takes five bytes instead of six.
  const Case cases[] = {
      {"empty", {}, {0x80}},
      {"note only", {49, 0, 0, 0, 0}, {0x81, 49}},
      {"key-off", {kKeyOff, 0, 0, 0, 0}, {0x81, 97}},
      {"instrument and volume", {0, 3, 0x40, 0, 0}, {0x86, 3, 0x40}},
      {"parameter of effect 0 (arpeggio)", {0, 0, 0, 0, 0x37}, {0x90, 0x37}},
      {"effect without parameter", {0, 0, 0, 0x0A, 0}, {0x88, 0x0A}},
      {"effect and parameter", {0, 0, 0, 0x0C, 0x20}, {0x98, 0x0C, 0x20}},
      {"all but the volume", {50, 2, 0, 0x0F, 0x05}, {0x9B, 50, 2, 0x0F, 0x05}},
      {"full cell, stored unpacked", {49, 1, 0x40, 0x0C, 0x20}, {49, 1, 0x40, 0x0C, 0x20}},
  };
  for (const Case& c : cases) {
    Pattern p(1, 1);
    p.At(0, 0) = c.cell;
    EXPECT_EQ(PackPattern(p), c.bytes) << c.what;
  }
}

// Empty cells still cost one byte, 0x80, because a reader finds a cell's row and channel only by
// counting the cells before it.
TEST(XmPackPattern, WritesRowsInOrderWithEveryChannelOfARow) {
  Pattern p(2, 2);
  p.At(0, 1) = {13, 0, 0, 0, 0};
  p.At(1, 0) = {25, 0, 0, 0, 0};
  EXPECT_EQ(PackPattern(p), (std::vector<std::uint8_t>{0x80, 0x81, 13, 0x81, 25, 0x80}));
}

TEST(XmWriteModule, HeaderFields) {
  const std::vector<std::uint8_t> b = WriteModule(TinyModule());
  EXPECT_EQ(std::string(b.begin(), b.begin() + 17), "Extended Module: ");
  // Reading as a C string stops at the first zero, so this also requires a zero right after the
  // four letters. The name field is 20 bytes long, which puts the next field at 17 + 20 = 37.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[17])), "tiny");
  EXPECT_EQ(b[37], 0x1A);
  EXPECT_EQ(std::string(b.begin() + 38, b.begin() + 58), "norvex-compose      ");
  EXPECT_EQ(U16(b, 58), 0x0104);
  // This size is counted from its own offset: 60 + 276 = 336 is where the first pattern starts. It
  // covers 20 bytes of fields and a 256-byte order table from offset 80.
  EXPECT_EQ(U32(b, 60), 276u);
  EXPECT_EQ(U16(b, 64), 3);    // song length
  EXPECT_EQ(U16(b, 66), 1);    // restart position
  EXPECT_EQ(U16(b, 68), 2);    // channels
  EXPECT_EQ(U16(b, 70), 2);    // patterns
  EXPECT_EQ(U16(b, 72), 1);    // instruments
  EXPECT_EQ(U16(b, 74), 1);    // linear frequencies
  EXPECT_EQ(U16(b, 76), 3);    // speed
  EXPECT_EQ(U16(b, 78), 140);  // bpm
  // The three orders, then the first unused table entry, which must be zero.
  EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 80, b.begin() + 84)), (std::vector<std::uint8_t>{0, 1, 0, 0}));

  // First pattern right after the order table.
  EXPECT_EQ(U32(b, 336), 9u);
  EXPECT_EQ(b[340], 0);
  EXPECT_EQ(U16(b, 341), 4);
  // The pattern header takes 9 bytes, 336 to 344, so the cells start at 345. Pattern 0 packs into
  // 12 bytes: 4 for the note with instrument and volume, 2 for the key-off, and 1 for each of six
  // empty cells. Pattern 1 therefore starts at 357.
  const std::size_t packed0 = U16(b, 343);
  EXPECT_EQ(packed0, PackPattern(TinyModule().patterns[0]).size());
  const std::size_t pattern1 = 345 + packed0;
  EXPECT_EQ(U16(b, pattern1 + 5), 2);

  // The instrument, its sample header and its delta-coded data.
  const std::size_t ins = pattern1 + 9 + U16(b, pattern1 + 7);
  EXPECT_EQ(U32(b, ins), 263u);
  EXPECT_EQ(U16(b, ins + 27), 1);    // samples
  EXPECT_EQ(U32(b, ins + 29), 40u);  // sample header size
  EXPECT_EQ(b[ins + 225], 3);        // volume envelope points
  EXPECT_EQ(b[ins + 227], 1);        // sustain point
  // Bit 1 switches the envelope on and bit 2 its sustain; a loop bit would show up here as a
  // larger value.
  EXPECT_EQ(b[ins + 233], 3);        // envelope on, with sustain
  EXPECT_EQ(U16(b, ins + 239), 256); // fadeout
  const std::size_t smp = ins + 263;
  EXPECT_EQ(U32(b, smp), 12u);      // length in bytes
  // The module counts loops in frames, the file in bytes: at two bytes a frame, start 2 becomes 4
  // and length 3 becomes 6.
  EXPECT_EQ(U32(b, smp + 4), 4u);   // loop start in bytes
  EXPECT_EQ(U32(b, smp + 8), 6u);   // loop length in bytes
  EXPECT_EQ(b[smp + 12], 50);
  EXPECT_EQ(static_cast<std::int8_t>(b[smp + 13]), -5);
  EXPECT_EQ(b[smp + 14], 0x11);  // forward loop, 16-bit
  EXPECT_EQ(b[smp + 15], 64);
  EXPECT_EQ(b[smp + 16], 3);
  const std::size_t data = smp + 40;
  EXPECT_EQ(static_cast<std::int16_t>(U16(b, data + 2)), 1000);
  // Each stored value is the difference from the previous frame: -1000 - 1000 = -2000.
  EXPECT_EQ(static_cast<std::int16_t>(U16(b, data + 4)), -2000);
  EXPECT_EQ(static_cast<std::int16_t>(U16(b, data + 8)), 1);  // -32768 after 32767 wraps to +1
  // Nothing may follow the last sample: six frames of two bytes end the file.
  EXPECT_EQ(b.size(), data + 12);
}

TEST(XmWriteModule, RejectsWhatTheFormatCannotHold) {
  struct Case {
    const char* what;
    // Makes one change to a valid module; `what` must then occur in the exception's message.
    std::function<void(Module&)> spoil;
  };
  // Most values sit just outside a limit: restart position 3 with three orders, or a loop of 5
  // frames from frame 2 in a sample of 6. Some changes break a second rule too: clearing the
  // orders also strands restart position 1, and cutting the envelope to one point strands sustain
  // point 1. The message expected here must be the one reported.
  const Case cases[] = {
      {"channel count", [](Module& m) { m.channels = 33; }},
      {"channel count", [](Module& m) { m.channels = 0; }},
      {"order list", [](Module& m) { m.order.clear(); }},
      {"missing pattern", [](Module& m) { m.order = {0, 2}; }},
      {"restart position", [](Module& m) { m.restartPosition = 3; }},
      {"speed", [](Module& m) { m.speed = 0; }},
      {"bpm", [](Module& m) { m.bpm = 31; }},
      {"module name", [](Module& m) { m.name = std::string(21, 'x'); }},
      {"different channel count", [](Module& m) { m.patterns[1] = Pattern(2, 3); }},
      {"1..256 rows", [](Module& m) { m.patterns[1] = Pattern(257, 2); }},
      {"1..256 rows", [](Module& m) { m.patterns[1] = Pattern(0, 2); }},
      {"above 97", [](Module& m) { m.patterns[0].At(0, 0).note = 98; }},
      {"missing instrument", [](Module& m) { m.patterns[0].At(0, 0).instrument = 2; }},
      {"loop runs past", [](Module& m) { m.instruments[0].samples[0].loopLength = 5; }},
      {"loops over no frames", [](Module& m) { m.instruments[0].samples[0].loopLength = 0; }},
      {"volume is above 64", [](Module& m) { m.instruments[0].samples[0].volume = 65; }},
      {"more than 12 points",
       [](Module& m) {
         auto& e = m.instruments[0].volumeEnvelope;
         e.points.clear();
         // Ticks 0 to 12 rise steadily, so the number of points is the only thing wrong.
         for (std::uint16_t i = 0; i < 13; ++i) e.points.push_back({i, 10});
       }},
      {"fewer than 2 points", [](Module& m) { m.instruments[0].volumeEnvelope.points.resize(1); }},
      {"does not come after", [](Module& m) { m.instruments[0].volumeEnvelope.points[2].tick = 10; }},
      {"sustain point", [](Module& m) { m.instruments[0].volumeEnvelope.sustain = 3; }},
      {"only one end", [](Module& m) { m.instruments[0].volumeEnvelope.loopStart = 0; }},
      {"fadeout", [](Module& m) { m.instruments[0].fadeout = 0x1000; }},
      {"missing sample", [](Module& m) { m.instruments[0].noteSample[40] = 1; }},
      {"more than 16 samples", [](Module& m) { m.instruments[0].samples.resize(17); }},
  };
  for (const Case& c : cases) {
    Module m = TinyModule();
    c.spoil(m);
    try {
      WriteModule(m);
      // Reached only when the writer did not throw.
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

TEST(XmWriteModule, LibxmpReadsBackWhatWasWritten) {
  const Module m = TinyModule();
  testing::XmpPlayer player;
  ASSERT_EQ(player.Load(WriteModule(m)), 0);
  // Points into the player's context, so it must not be used after the player is gone.
  const xmp_module* mod = player.Module();
  EXPECT_EQ(mod->chn, 2);
  EXPECT_EQ(mod->len, 3);
  EXPECT_EQ(mod->rst, 1);
  EXPECT_EQ(mod->spd, 3);
  EXPECT_EQ(mod->bpm, 140);
  EXPECT_EQ(mod->ins, 1);
  ASSERT_EQ(mod->smp, 1);
  EXPECT_STREQ(mod->name, "tiny");

  const xmp_sample& s = mod->xxs[0];
  EXPECT_EQ(s.len, 6);
  EXPECT_EQ(s.lps, 2);
  // libxmp gives the loop's end, not its length: 2 + 3 = 5, the first frame after the loop.
  EXPECT_EQ(s.lpe, 5);
  EXPECT_TRUE(s.flg & XMP_SAMPLE_16BIT);
  EXPECT_TRUE(s.flg & XMP_SAMPLE_LOOP);
  EXPECT_FALSE(s.flg & XMP_SAMPLE_LOOP_BIDIR);
  // Frames past the loop are never heard; libxmp reuses them for its interpolation.
  std::vector<std::int16_t> decoded(5);
  std::memcpy(decoded.data(), s.data, 10);
  const std::vector<std::int16_t>& written = m.instruments[0].samples[0].data;
  EXPECT_EQ(decoded, std::vector<std::int16_t>(written.begin(), written.begin() + 5));

  const xmp_instrument& ins = mod->xxi[0];
  EXPECT_EQ(ins.aei.npt, 3);
  EXPECT_TRUE(ins.aei.flg & XMP_ENVELOPE_ON);
  EXPECT_TRUE(ins.aei.flg & XMP_ENVELOPE_SUS);
  EXPECT_EQ(ins.aei.sus, 1);
  // The envelope is a flat list of tick and value pairs, so point 1 is at indices 2 and 3.
  EXPECT_EQ(ins.aei.data[2], 10);  // second point: tick 10, value 32
  EXPECT_EQ(ins.aei.data[3], 32);
  EXPECT_EQ(ins.sub[0].vol, 50);
  EXPECT_EQ(ins.sub[0].pan, 64);
  EXPECT_EQ(ins.sub[0].xpo, 3);

  // Notes land on their pattern, row and channel; key-off is understood as such.
  const auto event = [&](int pattern, int row, int channel) {
    // A pattern holds a track number per channel, and the events are stored in the tracks.
    return mod->xxt[mod->xxp[pattern]->index[channel]]->event[row];
  };
  EXPECT_NE(event(0, 0, 0).note, 0);
  EXPECT_EQ(event(0, 0, 0).ins, 1);
  EXPECT_EQ(event(0, 2, 1).note, XMP_KEY_OFF);
  // Notes 61 and 49 are 12 apart; comparing the distance keeps the test independent of how libxmp
  // numbers notes.
  EXPECT_EQ(event(1, 1, 1).note, event(0, 0, 0).note + 12);
  EXPECT_EQ(event(1, 1, 1).fxp, 0x20);
  EXPECT_EQ(event(0, 1, 0).note, 0);
}

}  // namespace
}  // namespace norvex::xm
