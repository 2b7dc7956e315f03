// The records of an extended module (XM 1.04) and the writer that turns them into a file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace norvex::xm {

// Pattern note numbers: 1 is C-0, 97 releases the playing note.
constexpr std::uint8_t kNoNote = 0;
constexpr std::uint8_t kKeyOff = 97;

// One channel of one row. Zero in a field means "nothing there" and is left out when packed.
struct Cell {
  std::uint8_t note = 0;
  std::uint8_t instrument = 0;
  std::uint8_t volume = 0;  // volume column: 0x10..0x50 sets volume 0..64, higher values are commands
  std::uint8_t effect = 0;
  std::uint8_t param = 0;
  bool Empty() const { return note == 0 && instrument == 0 && volume == 0 && effect == 0 && param == 0; }
};

struct Pattern {
  Pattern(int rowCount, int channelCount);
  Cell& At(int row, int channel);
  const Cell& At(int row, int channel) const;

  int rows;
  int channels;
  std::vector<Cell> cells;  // row-major
};

enum class LoopType : std::uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct Sample {
  std::string name;
  std::vector<std::int16_t> data;  // always stored as 16-bit
  LoopType loop = LoopType::None;
  std::uint32_t loopStart = 0;   // in sample frames, not bytes
  std::uint32_t loopLength = 0;  // in sample frames
  std::uint8_t volume = 64;
  std::int8_t finetune = 0;  // 1/128 semitone
  std::uint8_t panning = 128;
  std::int8_t relativeNote = 0;
};

struct EnvelopePoint {
  std::uint16_t tick;
  std::uint8_t value;  // 0..64
};

struct Envelope {
  bool enabled = false;
  std::vector<EnvelopePoint> points;  // at most 12, ticks rising
  int sustain = -1;                   // point index or -1
  int loopStart = -1;                 // point indices, both -1 or both set
  int loopEnd = -1;
};

struct Instrument {
  std::string name;
  std::vector<Sample> samples;                 // at most 16
  std::array<std::uint8_t, 96> noteSample{};   // sample index for each of the 96 notes
  Envelope volumeEnvelope;
  Envelope panningEnvelope;
  std::uint8_t vibratoType = 0;  // 0 sine, 1 square, 2 ramp down, 3 ramp up
  std::uint8_t vibratoSweep = 0;
  std::uint8_t vibratoDepth = 0;
  std::uint8_t vibratoRate = 0;
  std::uint16_t fadeout = 0;
};

struct Module {
  std::string name;
  std::string trackerName = "norvex-compose";
  int channels = 8;
  std::uint16_t restartPosition = 0;
  bool linearFrequencies = true;
  std::uint16_t speed = 6;  // ticks per row
  std::uint16_t bpm = 125;
  std::vector<std::uint8_t> order;  // pattern indices in play order
  std::vector<Pattern> patterns;
  std::vector<Instrument> instruments;
};

// The packed row data of one pattern as stored in the file.
std::vector<std::uint8_t> PackPattern(const Pattern& pattern);

// The whole file. Throws std::invalid_argument when the module cannot be expressed in the
// format (too many channels, an order entry naming a missing pattern, a loop outside its
// sample, ...), naming the offending part.
std::vector<std::uint8_t> WriteModule(const Module& module);

}  // namespace norvex::xm
