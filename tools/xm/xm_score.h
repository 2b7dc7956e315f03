// The score's shared vocabulary: instruments, channels, chords, and the Sheet that
// writes notes into a pattern by bar and sixteenth.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "xm_dsp.h"
#include "xm_writer.h"

namespace norvex::xm::score {

enum Ins : std::uint8_t {
  kKick = 1, kSnare, kClosedHat, kOpenHat, kClap, kTom, kConga, kShaker, kCrash,
  kBass, kPiano, kOrgan, kLead, kClav, kBrass, kPop,
};

enum Channel : int {
  kChKick, kChSnare, kChHat, kChPerc, kChShaker, kChCrash, kChBass,
  kChKeys1, kChKeys2, kChKeys3, kChLead, kChEcho, kChHarmony, kChClav, kChHorn1, kChHorn2, kChannelCount,
};

inline constexpr int kSteps = 16;  // one row per sixteenth note
inline constexpr int kBars = 4;
inline constexpr int kRows = kSteps * kBars;
// Sixteenths alternate long and short: the swing. Their average of 6 ticks makes the
// module's BPM the song's tempo in quarter notes.
inline constexpr std::uint8_t kLongTicks = 7;
inline constexpr std::uint8_t kShortTicks = 5;
inline constexpr std::uint16_t kTempo = 104;

// The mix: each instrument's level (by Ins), scaling every note it plays, so that the
// whole band stays below full scale.
inline constexpr int kMix[] = {0, 56, 54, 44, 36, 40, 44, 36, 30, 30, 52, 34, 30, 40, 30, 30, 48};

inline constexpr std::uint8_t kFxPorta = 0x03;
inline constexpr std::uint8_t kFxTremolo = 0x07;
inline constexpr std::uint8_t kFxPan = 0x08;
inline constexpr std::uint8_t kFxExtended = 0x0E;
inline constexpr std::uint8_t kFxSpeed = 0x0F;

// "C-4", "F#3": the pattern note number.
inline std::uint8_t NoteOf(const char* name) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  const std::string n(name);
  if (n.size() != 3 || n[0] < 'A' || n[0] > 'G' || n[2] < '0' || n[2] > '7')
    throw std::logic_error("bad note name " + n);
  int semitone = kSemitone[n[0] - 'A'] + (n[1] == '#' ? 1 : 0);
  return static_cast<std::uint8_t>(1 + (n[2] - '0') * 12 + semitone);
}

inline std::uint8_t Transpose(std::uint8_t note, int semitones) {
  return static_cast<std::uint8_t>(note + semitones);
}

enum class Quality { Minor, Dominant, Major, Altered };

struct Chord {
  const char* root;  // in the bass register
  std::array<const char*, 3> voicing;
  std::array<const char*, 2> horns;
  Quality quality;
};

inline const Chord kEm9{"E-2", {"G-3", "D-4", "F#4"}, {"B-4", "D-5"}, Quality::Minor};
inline const Chord kA13{"A-1", {"G-3", "C#4", "F#4"}, {"C#5", "E-5"}, Quality::Dominant};
inline const Chord kCmaj7{"C-2", {"G-3", "B-3", "E-4"}, {"B-4", "E-5"}, Quality::Major};
inline const Chord kB7s9{"B-1", {"A-3", "D#4", "D-5"}, {"A-4", "D#5"}, Quality::Altered};
inline const Chord kBm7{"B-1", {"A-3", "D-4", "F#4"}, {"A-4", "D-5"}, Quality::Minor};
inline const Chord kAm7{"A-1", {"G-3", "C-4", "E-4"}, {"G-4", "C-5"}, Quality::Minor};
inline const Chord kD9{"D-2", {"F#3", "C-4", "E-4"}, {"F#4", "C-5"}, Quality::Dominant};

enum class Drums { None, Intro, Light, GrooveA, GrooveB, Break, Build };
enum class Bass { None, Groove, Octaves, Sparse };
enum class Keys { None, PianoPad, PianoStabs, PianoHalf, OrganPad };
enum class Fill { None, Small, Big, Roll };

struct LeadNote {
  int bar, step;
  const char* note;
  int length;  // in sixteenths
  int volume;
  bool slide = false;  // glide from the note before instead of striking
};
using Phrase = std::vector<LeadNote>;

// Writes notes into one pattern by bar and sixteenth.
class Sheet {
 public:
  Sheet(Pattern& pattern, std::uint32_t seed) : p_(pattern), feel_(seed) {}

  static int Row(int bar, int step) { return bar * kSteps + step; }

  // The volume column for a note of `instrument` at `volume` (0..64) before mixing.
  static std::uint8_t Volume(std::uint8_t instrument, int volume) {
    return static_cast<std::uint8_t>(0x10 + std::clamp((volume * kMix[instrument] + 32) / 64, 0, 64));
  }

  static int Strength(char c) {
    switch (c) {
      case 'X': return 64;
      case 'x': return 46;
      case 'h': return 30;
      case 'g': return 17;
      default: return 0;
    }
  }

  Cell& At(int channel, int row) { return p_.At(row, channel); }

  // Strikes `note`; a positive `length` releases it that many sixteenths later, unless
  // another note is there by then.
  void Play(int channel, int row, std::uint8_t note, std::uint8_t instrument, int volume, int length = 0) {
    if (row < 0 || row >= kRows) return;
    Cell& c = At(channel, row);
    c.note = note;
    c.instrument = instrument;
    c.volume = Volume(instrument, volume);
    if (length > 0) Release(channel, std::min(row + length, kRows - 1));
  }

  void Release(int channel, int row) {
    if (row < 0 || row >= kRows) return;
    Cell& c = At(channel, row);
    if (c.note == 0) c.note = kKeyOff;
  }

  void Effect(int channel, int row, std::uint8_t effect, std::uint8_t param) {
    if (row < 0 || row >= kRows) return;
    At(channel, row).effect = effect;
    At(channel, row).param = param;
  }

  // One bar of a drum from a 16-character grid: 'X' accent, 'x' normal, 'h' soft,
  // 'g' ghost, anything else a rest.
  void Grid(int channel, int bar, const char* grid, std::uint8_t instrument, double scale = 1.0,
            std::uint8_t note = 49) {
    for (int s = 0; s < kSteps && grid[s]; ++s)
      if (const int v = Strength(grid[s]))
        Play(channel, Row(bar, s), note, instrument, Humanise(v * scale));
  }

  // Hats: strengths as in Grid for the closed hat, 'O' and 'o' an open one, loud or soft.
  // The next hat on the channel chokes an open one, as a drummer's foot would.
  void Hats(int bar, const char* grid, double scale = 1.0) {
    for (int s = 0; s < kSteps && grid[s]; ++s) {
      const char c = grid[s];
      const bool open = c == 'o' || c == 'O';
      const int v = open ? (c == 'O' ? 46 : 34) : Strength(c);
      if (v) Play(kChHat, Row(bar, s), 49, open ? kOpenHat : kClosedHat, Humanise(v * scale));
    }
  }

  // A drummer never hits twice alike: strengths wander a little, the same on every build.
  int Humanise(double volume) { return static_cast<int>(volume * (1.0 + 0.08 * feel_.Next()) + 0.5); }

 private:
  Pattern& p_;
  Noise feel_;
};

// One bar of each part; `section` is the pattern's place in the song, for variations.
void DrumBar(Sheet& sh, Drums style, int bar, int section);
void FillBar(Sheet& sh, Fill fill, int bar);
void BassBar(Sheet& sh, Bass style, const Chord& chord, int bar, int section);
void KeysBar(Sheet& sh, Keys style, const Chord& chord, const Chord* previous, const Chord* next,
             int bar, int section);
void ClavBar(Sheet& sh, const Chord& chord, int bar);
void HornBar(Sheet& sh, const Chord& chord, int bar);

// A phrase of the tune on `channel`, moved by `semitones`, its volumes scaled, `delay`
// sixteenths late, each struck note panned to `pan` unless that is 0.
void LeadLine(Sheet& sh, const Phrase& phrase, int channel, int semitones, double scale, int delay,
              std::uint8_t pan);

// The tune's phrases, four bars each.
extern const Phrase kPhraseA1, kPhraseA2, kPhraseA3, kPhraseA4, kPhraseB1, kPhraseB2;
extern const Phrase kSolo1, kSolo2, kPhraseBreak;

}  // namespace norvex::xm::score
