// The arrangement: intro, two grooves, a bridge, a breakdown and the return, in E dorian.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "xm_dsp.h"
#include "xm_instruments.h"
#include "xm_module.h"

namespace norvex::xm {

namespace {

enum Ins : std::uint8_t {
  kKick = 1, kSnare, kClosedHat, kOpenHat, kClap, kTom, kConga, kShaker, kCrash,
  kBass, kPiano, kOrgan, kLead, kClav, kBrass, kPop,
};

enum Channel : int {
  kChKick, kChSnare, kChHat, kChPerc, kChShaker, kChCrash, kChBass,
  kChKeys1, kChKeys2, kChKeys3, kChLead, kChEcho, kChHarmony, kChClav, kChHorn1, kChHorn2, kChannelCount,
};

constexpr int kSteps = 16;  // one row per sixteenth note
constexpr int kBars = 4;
constexpr int kRows = kSteps * kBars;
// Sixteenths alternate long and short: the swing. Their average of 6 ticks makes the
// module's BPM the song's tempo in quarter notes.
constexpr std::uint8_t kLongTicks = 7;
constexpr std::uint8_t kShortTicks = 5;
constexpr std::uint16_t kTempo = 104;

// The mix: each instrument's level (by Ins), scaling every note it plays, so that the
// whole band stays below full scale.
constexpr int kMix[] = {0, 60, 54, 34, 30, 40, 44, 36, 24, 30, 56, 34, 30, 40, 30, 30, 50};

constexpr std::uint8_t kFxPorta = 0x03;
constexpr std::uint8_t kFxTremolo = 0x07;
constexpr std::uint8_t kFxPan = 0x08;
constexpr std::uint8_t kFxExtended = 0x0E;
constexpr std::uint8_t kFxSpeed = 0x0F;

// "C-4", "F#3": the pattern note number.
std::uint8_t NoteOf(const char* name) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  const std::string n(name);
  if (n.size() != 3 || n[0] < 'A' || n[0] > 'G' || n[2] < '0' || n[2] > '7')
    throw std::logic_error("bad note name " + n);
  int semitone = kSemitone[n[0] - 'A'] + (n[1] == '#' ? 1 : 0);
  return static_cast<std::uint8_t>(1 + (n[2] - '0') * 12 + semitone);
}

std::uint8_t Transpose(std::uint8_t note, int semitones) {
  return static_cast<std::uint8_t>(note + semitones);
}

enum class Quality { Minor, Dominant, Major, Altered };

struct Chord {
  const char* root;  // in the bass register
  std::array<const char*, 3> voicing;
  std::array<const char*, 2> horns;
  Quality quality;
};

const Chord kEm9{"E-2", {"G-3", "D-4", "F#4"}, {"B-4", "D-5"}, Quality::Minor};
const Chord kA13{"A-1", {"G-3", "C#4", "F#4"}, {"C#5", "E-5"}, Quality::Dominant};
const Chord kCmaj7{"C-2", {"G-3", "B-3", "E-4"}, {"B-4", "E-5"}, Quality::Major};
const Chord kB7s9{"B-1", {"A-3", "D#4", "D-5"}, {"A-4", "D#5"}, Quality::Altered};
const Chord kBm7{"B-1", {"A-3", "D-4", "F#4"}, {"A-4", "D-5"}, Quality::Minor};
const Chord kAm7{"A-1", {"G-3", "C-4", "E-4"}, {"G-4", "C-5"}, Quality::Minor};
const Chord kD9{"D-2", {"F#3", "C-4", "E-4"}, {"F#4", "C-5"}, Quality::Dominant};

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

// Parts that join a section on top of its drums, bass, keys and tune.
enum Layer : unsigned {
  kNone = 0,
  kWithClav = 1,
  kWithShaker = 2,
  kWithCrash = 4,     // on the section's first beat
  kWithHarmony = 8,   // the tune doubled an octave below
  kWithHorns = 16,
};

struct Section {
  std::array<const Chord*, 4> chords;
  Drums drums;
  Bass bass;
  Keys keys;
  const Phrase* lead;
  unsigned layers;
  Fill fill;
};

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

// ---- drums ----

void DrumBar(Sheet& sh, Drums style, int bar, int section) {
  const bool odd = bar % 2 == 1;
  switch (style) {
    case Drums::None:
      break;
    case Drums::Intro:
      sh.Hats(bar, "x.hgx.hgx.hgx.hg");
      sh.Grid(kChPerc, bar, odd ? "x.....h...h..x.h" : "x.....h...h.....", kConga, 0.9, NoteOf("G-3"));
      if (odd) sh.Grid(kChPerc, bar, "...h.........h..", kConga, 0.8, NoteOf("C-4"));
      break;
    case Drums::Light:
      sh.Grid(kChKick, bar, odd ? "X......x..X....." : "X.........X.....", kKick);
      sh.Grid(kChSnare, bar, "....x.......x...", kSnare, 0.9);
      sh.Hats(bar, "x.hgx.hgx.hgx.hg");
      break;
    case Drums::GrooveA:
      sh.Grid(kChKick, bar, odd ? "X......x..X.x..." : "X..x......X..x..", kKick);
      sh.Grid(kChSnare, bar, odd ? "..g.X..g.g..X.g." : "....X..g.g..X..g", kSnare);
      // The backbeat sits a tick behind the grid: laid back.
      sh.Effect(kChSnare, Sheet::Row(bar, 4), kFxExtended, 0xD1);
      sh.Effect(kChSnare, Sheet::Row(bar, 12), kFxExtended, 0xD1);
      sh.Hats(bar, odd ? "xgxgxgxgxgxgxgOg" : "xgxgxgxgxgxgxgxg");
      if (section % 2 == 1)
        sh.Grid(kChPerc, bar, odd ? "......h..x....h." : "..h.....h..x....", kConga, 0.8,
                NoteOf(odd ? "C-4" : "G-3"));
      break;
    case Drums::GrooveB:
      sh.Grid(kChKick, bar, odd ? "X...X...X..xX..." : "X...X...X...X...", kKick);
      sh.Grid(kChSnare, bar, "....X..g....X...", kSnare, 0.85);
      sh.Grid(kChShaker, bar, "....X.......X...", kClap, 0.9);
      sh.Hats(bar, "xgogxgogxgogxgog");
      sh.Grid(kChPerc, bar, "x..h..x...h.x...", kConga, 0.75, NoteOf(odd ? "D-4" : "A-3"));
      break;
    case Drums::Break:
      sh.Hats(bar, "x.h.x.h.x.h.x.ho", 0.75);
      sh.Grid(kChPerc, bar, odd ? "x..h..x...h.h.x." : "x..h..x...h.....", kConga, 0.85, NoteOf("G-3"));
      sh.Grid(kChPerc, bar, odd ? "...............x" : "", kConga, 0.6, NoteOf("C-4"));
      break;
    case Drums::Build: {
      const double rise = 0.55 + 0.15 * bar;
      sh.Grid(kChKick, bar, "X...X...X...X...", kKick, rise);
      sh.Hats(bar, bar < 2 ? "x.h.x.h.x.h.x.h." : "xgxgxgxgxgxgxgxg", rise);
      if (bar == 2) sh.Grid(kChSnare, bar, "....x.......x...", kSnare, 0.8);
      sh.Grid(kChPerc, bar, "x..h..x...h.....", kConga, 0.7, NoteOf("G-3"));
      break;
    }
  }
}

void Tom(Sheet& sh, int bar, int step, const char* note, int volume) {
  sh.Play(kChPerc, Sheet::Row(bar, step), NoteOf(note), kTom, volume);
}

void FillBar(Sheet& sh, Fill fill, int bar) {
  // Clears the notes only: the kick channel's effect column carries the swing.
  const auto clearFrom = [&](int channel, int step) {
    for (int s = step; s < kSteps; ++s) {
      Cell& c = sh.At(channel, Sheet::Row(bar, s));
      c.note = c.instrument = c.volume = 0;
    }
  };
  switch (fill) {
    case Fill::None:
      break;
    case Fill::Small:
      clearFrom(kChSnare, 12);
      clearFrom(kChPerc, 12);
      sh.Grid(kChSnare, bar, "............xg..", kSnare);
      Tom(sh, bar, 14, "D-3", 54);
      Tom(sh, bar, 15, "A-2", 58);
      break;
    case Fill::Big:
      clearFrom(kChSnare, 8);
      clearFrom(kChPerc, 8);
      clearFrom(kChKick, 9);
      sh.Grid(kChSnare, bar, "........xgxgX...", kSnare);
      Tom(sh, bar, 12, "D-3", 56);
      Tom(sh, bar, 13, "A-2", 56);
      Tom(sh, bar, 14, "E-2", 60);
      Tom(sh, bar, 15, "C-2", 62);
      sh.Grid(kChKick, bar, "...............x", kKick);
      break;
    case Fill::Roll:
      clearFrom(kChSnare, 0);
      for (int s = 0; s < kSteps; ++s) {
        sh.Play(kChSnare, Sheet::Row(bar, s), 49, kSnare, 14 + s * 3);
        // The last beat doubles into thirty-seconds.
        if (s >= 12) sh.Effect(kChSnare, Sheet::Row(bar, s), kFxExtended, 0x93);
      }
      break;
  }
}

// ---- bass ----

struct BassNote {
  int step;
  int interval;  // semitones above the chord's root
  int length;
  int volume;
};

const std::vector<BassNote>& BassRiff(Quality q, int variant) {
  static const std::vector<BassNote> kMinor[2] = {
      {{0, 0, 3, 64}, {3, 0, 1, 34}, {4, 12, 1, 58}, {6, 0, 1, 24}, {7, 10, 2, 50}, {10, 0, 2, 60},
       {12, 3, 1, 48}, {13, 5, 1, 46}, {14, 7, 1, 50}, {15, 10, 1, 52}},
      {{0, 0, 2, 64}, {2, 12, 1, 54}, {3, 0, 1, 28}, {5, 0, 1, 40}, {6, 7, 1, 50}, {7, 10, 1, 50},
       {8, 12, 1, 56}, {10, 0, 3, 62}, {14, 10, 1, 46}, {15, 12, 1, 54}}};
  static const std::vector<BassNote> kDominant[2] = {
      {{0, 0, 3, 64}, {3, 0, 1, 34}, {4, 12, 1, 58}, {6, 0, 1, 24}, {7, 10, 2, 50}, {10, 0, 2, 60},
       {12, 4, 1, 48}, {13, 7, 1, 46}, {14, 9, 1, 50}, {15, 10, 1, 52}},
      {{0, 0, 2, 64}, {2, 12, 1, 54}, {3, 0, 1, 28}, {5, 0, 1, 40}, {6, 7, 1, 50}, {7, 10, 1, 50},
       {8, 12, 1, 56}, {10, 0, 3, 62}, {14, 4, 1, 46}, {15, 7, 1, 54}}};
  static const std::vector<BassNote> kMajor[2] = {
      {{0, 0, 3, 64}, {3, 0, 1, 34}, {4, 12, 1, 56}, {6, 7, 1, 40}, {7, 11, 2, 50}, {10, 0, 2, 58},
       {12, 4, 1, 48}, {14, 7, 1, 50}, {15, 11, 1, 50}},
      {{0, 0, 2, 64}, {2, 12, 1, 52}, {3, 0, 1, 28}, {6, 7, 1, 48}, {7, 11, 1, 48}, {8, 12, 1, 54},
       {10, 0, 3, 60}, {14, 7, 1, 46}, {15, 4, 1, 50}}};
  static const std::vector<BassNote> kAltered[2] = {
      {{0, 0, 3, 64}, {3, 0, 1, 34}, {4, 12, 1, 56}, {6, 10, 1, 44}, {7, 7, 2, 50}, {10, 0, 1, 58},
       {11, 4, 1, 50}, {12, 7, 1, 52}, {13, 10, 1, 52}, {14, 12, 1, 54}, {15, 16, 1, 56}},
      {{0, 0, 2, 64}, {2, 12, 1, 54}, {3, 0, 1, 28}, {6, 10, 1, 46}, {7, 12, 1, 50}, {8, 0, 2, 58},
       {10, 4, 1, 50}, {11, 7, 1, 50}, {12, 10, 1, 52}, {13, 12, 1, 52}, {14, 15, 1, 54}, {15, 16, 1, 56}}};
  static const std::vector<BassNote> kOctaves = {
      {0, 0, 1, 62}, {2, 12, 1, 54}, {3, 0, 1, 30}, {4, 0, 1, 58}, {6, 12, 1, 54}, {7, 10, 1, 44},
      {8, 0, 1, 60}, {10, 12, 1, 54}, {11, 0, 1, 30}, {12, 0, 1, 58}, {14, 12, 1, 54}, {15, 7, 1, 46}};
  static const std::vector<BassNote> kSparse = {{0, 0, 7, 60}, {8, 0, 2, 48}, {10, 7, 2, 44},
                                                {12, 10, 2, 46}, {14, 12, 2, 50}};
  if (variant == 2) return kOctaves;
  switch (q) {
    case Quality::Minor: return variant < 0 ? kSparse : kMinor[variant % 2];
    case Quality::Dominant: return variant < 0 ? kSparse : kDominant[variant % 2];
    case Quality::Major: return variant < 0 ? kSparse : kMajor[variant % 2];
    case Quality::Altered: return variant < 0 ? kSparse : kAltered[variant % 2];
  }
  return kSparse;
}

void BassBar(Sheet& sh, Bass style, const Chord& chord, int bar, int section) {
  if (style == Bass::None) return;
  const int variant = style == Bass::Sparse ? -1 : style == Bass::Octaves ? 2 : (bar + section) % 2;
  const std::uint8_t root = NoteOf(chord.root);
  for (const BassNote& n : BassRiff(chord.quality, variant)) {
    // The figures shared by every chord use the minor seventh; a major chord has its own.
    const int interval = chord.quality == Quality::Major && n.interval == 10 ? 11 : n.interval;
    // Notes an octave up and above are popped, the rest thumbed.
    const std::uint8_t instrument = interval >= 12 && n.volume >= 40 ? kPop : kBass;
    sh.Play(kChBass, Sheet::Row(bar, n.step), Transpose(root, interval), instrument, n.volume, n.length);
  }
}

// ---- keys ----

struct Hit {
  int step, length, volume;
};

// `previous` and `next` are the chords of the neighbouring bars (null at the pattern's
// edges): a held chord that does not change is tied over instead of struck again.
void KeysBar(Sheet& sh, Keys style, const Chord& chord, const Chord* previous, const Chord* next,
             int bar, int section) {
  static const std::vector<Hit> kPad = {{0, 16, 58}};
  static const std::vector<Hit> kStabs[3][2] = {
      {{{2, 2, 46}, {6, 1, 34}, {10, 3, 44}}, {{0, 1, 36}, {3, 2, 46}, {8, 1, 32}, {11, 3, 44}}},
      {{{2, 1, 44}, {3, 2, 40}, {7, 1, 36}, {10, 2, 46}}, {{2, 2, 44}, {6, 2, 40}, {11, 1, 38}, {14, 2, 44}}},
      {{{0, 2, 42}, {6, 1, 38}, {7, 2, 44}, {12, 1, 34}}, {{2, 2, 46}, {5, 1, 32}, {10, 1, 40}, {11, 3, 46}}},
  };
  static const std::vector<Hit> kHalf = {{0, 7, 42}, {7, 3, 34}, {10, 6, 40}};
  const std::vector<Hit>* hits = nullptr;
  std::uint8_t instrument = kPiano;
  bool pad = false;
  switch (style) {
    case Keys::None: return;
    case Keys::PianoPad: hits = &kPad; pad = true; break;
    case Keys::PianoStabs: hits = &kStabs[section % 3][bar % 2]; break;
    case Keys::PianoHalf: hits = &kHalf; break;
    case Keys::OrganPad: hits = &kPad; instrument = kOrgan; pad = true; break;
  }
  const int channels[3] = {kChKeys1, kChKeys2, kChKeys3};
  static const std::uint8_t kVoicePan[3] = {0x58, 0x80, 0xA8};
  const bool tiedIn = pad && previous == &chord;
  const bool tiedOut = pad && next == &chord;
  for (const Hit& h : *hits) {
    for (int v = 0; v < 3; ++v) {
      const int row = Sheet::Row(bar, h.step);
      if (!tiedIn) {
        sh.Play(channels[v], row, NoteOf(chord.voicing[v]), instrument, h.volume - 2 * v,
                tiedOut ? 0 : h.length);
        // The chord's voices spread across the stereo field, low on the left.
        if (style != Keys::PianoPad) sh.Effect(channels[v], row, kFxPan, kVoicePan[v]);
      }
      else if (!tiedOut)
        sh.Release(channels[v], std::min(row + h.length, kRows - 1));
    }
  }
  // The piano's held chords shimmer: tremolo continued on every row they sound.
  if (style == Keys::PianoPad)
    for (int step = 0; step < kSteps; ++step)
      for (int v = 0; v < 3; ++v) sh.Effect(channels[v], Sheet::Row(bar, step), kFxTremolo, step == 0 ? 0x52 : 0);
}

// A muted sixteenth riff on the chord's tones, an octave above the piano.
void ClavBar(Sheet& sh, const Chord& chord, int bar) {
  static const struct {
    int step, voice, volume;
  } kRiff[] = {{0, 1, 46}, {2, 0, 30}, {3, 1, 40}, {6, 2, 46}, {8, 1, 30}, {10, 0, 40}, {11, 1, 44}, {14, 2, 38}};
  for (const auto& r : kRiff)
    sh.Play(kChClav, Sheet::Row(bar, r.step), Transpose(NoteOf(chord.voicing[r.voice]), 12), kClav,
            r.volume, 1);
}

// Two-part horn hits: punches in the gaps of the tune.
void HornBar(Sheet& sh, const Chord& chord, int bar) {
  static const std::vector<Hit> kPunches[2] = {{{6, 1, 48}, {12, 2, 56}},
                                               {{2, 1, 44}, {3, 3, 52}, {10, 1, 40}, {11, 1, 48}}};
  static const std::vector<Hit> kTurnaround = {{0, 1, 52}, {2, 1, 50}, {4, 1, 54}, {6, 5, 58}};
  const std::vector<Hit>& hits = chord.quality == Quality::Altered ? kTurnaround : kPunches[bar % 2];
  for (const Hit& h : hits) {
    sh.Play(kChHorn1, Sheet::Row(bar, h.step), NoteOf(chord.horns[0]), kBrass, h.volume, h.length);
    sh.Play(kChHorn2, Sheet::Row(bar, h.step), NoteOf(chord.horns[1]), kBrass, h.volume - 4, h.length);
  }
}

// ---- lead ----

void LeadLine(Sheet& sh, const Phrase& phrase, int channel, int semitones, double scale, int delay,
              std::uint8_t pan) {
  for (const LeadNote& n : phrase) {
    const int row = Sheet::Row(n.bar, n.step) + delay;
    if (row >= kRows) continue;
    const int volume = static_cast<int>(n.volume * scale + 0.5);
    if (n.slide) {
      Cell& c = sh.At(channel, row);
      c.note = Transpose(NoteOf(n.note), semitones);
      c.volume = Sheet::Volume(kLead, volume);
      sh.Effect(channel, row, kFxPorta, 0x0C);
      sh.Release(channel, std::min(row + n.length, kRows - 1));
    } else {
      sh.Play(channel, row, Transpose(NoteOf(n.note), semitones), kLead, volume, n.length);
      if (pan) sh.Effect(channel, row, kFxPan, pan);
    }
  }
}

const Phrase kPhraseA1 = {
    {0, 2, "B-4", 2, 50}, {0, 4, "D-5", 2, 52}, {0, 6, "E-5", 4, 56, true}, {0, 11, "D-5", 1, 44},
    {0, 12, "B-4", 2, 48}, {0, 14, "A-4", 2, 46},
    {1, 0, "B-4", 3, 52}, {1, 3, "A-4", 1, 40}, {1, 4, "G-4", 2, 46}, {1, 6, "E-4", 7, 50},
    {1, 14, "F#4", 1, 40}, {1, 15, "G-4", 1, 44},
    {2, 0, "A-4", 2, 50}, {2, 2, "B-4", 2, 52}, {2, 4, "D-5", 1, 50}, {2, 5, "E-5", 1, 52},
    {2, 6, "G-5", 4, 56}, {2, 10, "F#5", 2, 50}, {2, 12, "E-5", 2, 48}, {2, 14, "D-5", 2, 46},
    {3, 0, "C#5", 4, 52}, {3, 4, "B-4", 2, 46}, {3, 6, "A-4", 6, 48},
};

const Phrase kPhraseA2 = {
    {0, 0, "E-5", 3, 54}, {0, 3, "G-5", 1, 50}, {0, 4, "A-5", 4, 56}, {0, 8, "G-5", 1, 46},
    {0, 9, "E-5", 1, 46}, {0, 10, "D-5", 2, 50}, {0, 12, "E-5", 4, 52},
    {1, 2, "C#5", 1, 46}, {1, 3, "E-5", 1, 48}, {1, 4, "F#5", 6, 54, true}, {1, 10, "E-5", 2, 48},
    {1, 12, "C#5", 2, 46}, {1, 14, "A-4", 2, 44},
    {2, 0, "B-4", 6, 52}, {2, 6, "G-4", 2, 46}, {2, 8, "E-4", 2, 44}, {2, 10, "G-4", 2, 46},
    {2, 12, "B-4", 2, 48}, {2, 14, "D-5", 2, 50},
    {3, 0, "D#5", 4, 54}, {3, 4, "F#5", 2, 50}, {3, 6, "A-5", 4, 54}, {3, 10, "F#5", 2, 48},
    {3, 12, "D#5", 2, 46}, {3, 14, "B-4", 2, 44},
};

const Phrase kPhraseA3 = {
    {0, 0, "E-5", 2, 54}, {0, 2, "F#5", 1, 48}, {0, 3, "G-5", 3, 56}, {0, 6, "F#5", 1, 48},
    {0, 7, "E-5", 1, 48}, {0, 8, "D-5", 2, 50}, {0, 10, "B-4", 2, 48}, {0, 12, "D-5", 1, 46},
    {0, 13, "E-5", 3, 54},
    {1, 0, "G-5", 2, 54}, {1, 2, "F#5", 2, 50}, {1, 4, "E-5", 1, 48}, {1, 5, "C#5", 3, 50},
    {1, 8, "E-5", 4, 54}, {1, 12, "A-4", 4, 48},
    {2, 0, "B-4", 1, 46}, {2, 1, "D-5", 1, 48}, {2, 2, "E-5", 2, 52}, {2, 4, "B-5", 6, 58, true},
    {2, 10, "A-5", 2, 52}, {2, 12, "G-5", 2, 50}, {2, 14, "E-5", 2, 48},
    {3, 0, "F#5", 6, 54}, {3, 6, "E-5", 2, 48}, {3, 8, "C#5", 4, 50}, {3, 12, "E-5", 4, 50},
};

const Phrase kPhraseA4 = {
    {0, 0, "A-5", 1, 54}, {0, 1, "B-5", 5, 58, true}, {0, 6, "A-5", 2, 52}, {0, 8, "G-5", 2, 50},
    {0, 10, "E-5", 2, 50}, {0, 12, "G-5", 2, 52}, {0, 14, "A-5", 2, 54},
    {1, 0, "B-5", 3, 58}, {1, 3, "A-5", 1, 50}, {1, 4, "F#5", 4, 54}, {1, 8, "E-5", 2, 50},
    {1, 10, "C#5", 2, 48}, {1, 12, "E-5", 4, 52},
    {2, 0, "G-5", 4, 54}, {2, 4, "E-5", 2, 50}, {2, 6, "B-4", 2, 48}, {2, 8, "D-5", 2, 50},
    {2, 10, "E-5", 2, 52}, {2, 12, "G-5", 4, 54},
    {3, 0, "F#5", 2, 54}, {3, 2, "A-5", 2, 54}, {3, 4, "D#5", 4, 56}, {3, 8, "F#5", 2, 50},
    {3, 10, "D#5", 2, 48}, {3, 12, "B-4", 4, 46},
};

const Phrase kPhraseB1 = {
    {0, 0, "E-5", 6, 52}, {0, 6, "D-5", 1, 44}, {0, 7, "E-5", 1, 46}, {0, 8, "G-5", 6, 52},
    {0, 14, "A-5", 2, 48},
    {1, 0, "F#5", 6, 52}, {1, 6, "E-5", 1, 44}, {1, 7, "D-5", 1, 44}, {1, 8, "B-4", 6, 48},
    {1, 14, "C-5", 2, 44},
    {2, 0, "E-5", 6, 50}, {2, 6, "D-5", 1, 44}, {2, 7, "C-5", 1, 44}, {2, 8, "A-4", 6, 48},
    {2, 14, "C-5", 2, 44},
    {3, 0, "D-5", 2, 46}, {3, 2, "E-5", 2, 48}, {3, 4, "F#5", 8, 54, true}, {3, 12, "A-5", 4, 50},
};

const Phrase kPhraseB2 = {
    {0, 0, "G-5", 6, 54}, {0, 6, "E-5", 2, 48}, {0, 8, "B-5", 6, 56}, {0, 14, "A-5", 2, 50},
    {1, 0, "F#5", 6, 54}, {1, 6, "D-5", 2, 48}, {1, 8, "A-5", 6, 54}, {1, 14, "G-5", 2, 48},
    {2, 0, "E-5", 6, 52}, {2, 6, "C-5", 2, 46}, {2, 8, "G-5", 4, 52}, {2, 12, "E-5", 4, 48},
    {3, 0, "F#5", 4, 52}, {3, 4, "D#5", 4, 50}, {3, 8, "A-4", 2, 44}, {3, 10, "B-4", 2, 46},
    {3, 12, "D-5", 2, 48}, {3, 14, "D#5", 2, 50},
};

const Phrase kSolo1 = {
    {0, 0, "E-5", 1, 50}, {0, 1, "G-5", 1, 46}, {0, 2, "A-5", 1, 50}, {0, 3, "A#5", 1, 44},
    {0, 4, "B-5", 4, 58}, {0, 8, "A-5", 1, 46}, {0, 9, "G-5", 1, 46}, {0, 10, "E-5", 2, 50},
    {0, 12, "D-5", 1, 46}, {0, 13, "E-5", 3, 54},
    {1, 2, "C#5", 1, 46}, {1, 3, "E-5", 1, 48}, {1, 4, "G-5", 2, 52}, {1, 6, "F#5", 4, 56, true},
    {1, 10, "E-5", 1, 46}, {1, 11, "C#5", 1, 46}, {1, 12, "A-4", 4, 50},
    {2, 0, "B-4", 1, 46}, {2, 1, "D-5", 1, 48}, {2, 2, "E-5", 1, 50}, {2, 3, "G-5", 1, 52},
    {2, 4, "B-5", 1, 54}, {2, 5, "D-6", 3, 58}, {2, 8, "B-5", 2, 52}, {2, 10, "A-5", 1, 48},
    {2, 11, "G-5", 1, 48}, {2, 12, "E-5", 4, 54},
    {3, 0, "E-5", 1, 48}, {3, 1, "F#5", 1, 48}, {3, 2, "G-5", 2, 52}, {3, 4, "F#5", 2, 50},
    {3, 6, "E-5", 2, 48}, {3, 8, "C#5", 2, 48}, {3, 10, "B-4", 2, 46}, {3, 12, "A-4", 4, 48},
};

const Phrase kSolo2 = {
    {0, 0, "G-5", 6, 58}, {0, 6, "F#5", 1, 48}, {0, 7, "E-5", 1, 48}, {0, 8, "D-5", 1, 48},
    {0, 9, "E-5", 1, 50}, {0, 10, "G-5", 2, 54}, {0, 12, "A-5", 4, 56, true},
    {1, 0, "B-5", 2, 58}, {1, 2, "A-5", 1, 50}, {1, 3, "F#5", 1, 50}, {1, 4, "E-5", 2, 52},
    {1, 6, "C#5", 2, 50}, {1, 8, "E-5", 1, 50}, {1, 9, "F#5", 1, 50}, {1, 10, "A-5", 2, 54},
    {1, 12, "G-5", 2, 52}, {1, 14, "F#5", 2, 50},
    {2, 0, "E-5", 4, 54}, {2, 4, "G-5", 2, 52}, {2, 6, "B-5", 4, 58}, {2, 10, "A-5", 1, 50},
    {2, 11, "G-5", 1, 50}, {2, 12, "E-5", 2, 50}, {2, 14, "G-5", 2, 52},
    {3, 0, "F#5", 1, 52}, {3, 1, "A-5", 1, 52}, {3, 2, "B-5", 2, 56}, {3, 4, "A-5", 1, 50},
    {3, 5, "F#5", 1, 50}, {3, 6, "D#5", 2, 52}, {3, 8, "D-5", 1, 48}, {3, 9, "D#5", 3, 54, true},
    {3, 12, "F#5", 2, 52}, {3, 14, "D#5", 2, 50},
};

const Phrase kPhraseBreak = {
    {0, 4, "A-4", 2, 40}, {0, 6, "C-5", 2, 42}, {0, 8, "E-5", 8, 46},
    {1, 4, "G-4", 2, 40}, {1, 6, "B-4", 2, 42}, {1, 8, "D-5", 8, 46},
};

void WriteSection(Pattern& pattern, const Section& s, int index) {
  Sheet sh(pattern, 0x5EED0000u + static_cast<std::uint32_t>(index));
  for (int row = 0; row < kRows; ++row)
    sh.Effect(kChKick, row, kFxSpeed, row % 2 == 0 ? kLongTicks : kShortTicks);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = *s.chords[bar];
    DrumBar(sh, s.drums, bar, index);
    BassBar(sh, s.bass, chord, bar, index);
    KeysBar(sh, s.keys, chord, bar > 0 ? s.chords[bar - 1] : nullptr,
            bar + 1 < kBars ? s.chords[bar + 1] : nullptr, bar, index);
    if (s.layers & kWithClav) ClavBar(sh, chord, bar);
    if (s.layers & kWithHorns) HornBar(sh, chord, bar);
    if (s.layers & kWithShaker) sh.Grid(kChShaker, bar, "hghghghghghghghg", kShaker, 0.9);
  }
  if (s.layers & kWithCrash) sh.Play(kChCrash, 0, 49, kCrash, 44);
  FillBar(sh, s.fill, kBars - 1);
  if (s.lead) {
    LeadLine(sh, *s.lead, kChLead, 0, 1.0, 0, 0);
    LeadLine(sh, *s.lead, kChEcho, 0, 0.38, 3, 0x40);
    if (s.layers & kWithHarmony) LeadLine(sh, *s.lead, kChHarmony, -12, 0.6, 0, 0xB0);
  }
}

std::vector<Section> Arrangement() {
  const std::array<const Chord*, 4> vamp = {&kEm9, &kA13, &kEm9, &kA13};
  const std::array<const Chord*, 4> turn = {&kEm9, &kA13, &kCmaj7, &kB7s9};
  const std::array<const Chord*, 4> bridge1 = {&kCmaj7, &kBm7, &kAm7, &kD9};
  const std::array<const Chord*, 4> bridge2 = {&kCmaj7, &kBm7, &kAm7, &kB7s9};
  const std::array<const Chord*, 4> down1 = {&kAm7, &kAm7, &kEm9, &kEm9};
  const std::array<const Chord*, 4> down2 = {&kAm7, &kAm7, &kCmaj7, &kB7s9};
  using D = Drums;
  using B = Bass;
  using K = Keys;
  using F = Fill;
  return {
      // intro: piano and percussion, then the rhythm section joins
      {vamp, D::Intro, B::None, K::PianoPad, nullptr, kWithShaker, F::None},
      {vamp, D::Light, B::Groove, K::PianoPad, nullptr, kWithShaker, F::Big},
      // groove A with the tune
      {vamp, D::GrooveA, B::Groove, K::PianoStabs, &kPhraseA1, kWithCrash, F::None},
      {turn, D::GrooveA, B::Groove, K::PianoStabs, &kPhraseA2, kNone, F::Small},
      // groove A again: clav and horns answer while the tune rests
      {vamp, D::GrooveA, B::Groove, K::PianoStabs, nullptr, kWithClav | kWithHorns | kWithCrash, F::None},
      {turn, D::GrooveA, B::Groove, K::PianoStabs, nullptr, kWithClav | kWithHorns | kWithShaker, F::Big},
      // bridge: four on the floor, claps, open hats, octave bass
      {bridge1, D::GrooveB, B::Octaves, K::PianoHalf, &kPhraseB1, kWithClav | kWithCrash, F::None},
      {bridge2, D::GrooveB, B::Octaves, K::PianoHalf, &kPhraseB2, kWithClav, F::Big},
      // breakdown on the organ, then the build
      {down1, D::Break, B::Sparse, K::OrganPad, nullptr, kWithShaker | kWithCrash, F::None},
      {down2, D::Build, B::Sparse, K::OrganPad, &kPhraseBreak, kWithShaker, F::Roll},
      // the return, busier and higher
      {vamp, D::GrooveA, B::Groove, K::PianoStabs, &kPhraseA3, kWithShaker | kWithCrash, F::None},
      {turn, D::GrooveA, B::Groove, K::PianoStabs, &kPhraseA4, kWithShaker | kWithHarmony, F::Small},
      // the lead takes a solo over the clav
      {vamp, D::GrooveA, B::Groove, K::PianoStabs, &kSolo1, kWithClav | kWithShaker | kWithCrash, F::None},
      {turn, D::GrooveA, B::Groove, K::PianoStabs, &kSolo2, kWithClav | kWithShaker, F::Big},
      {vamp, D::GrooveA, B::Groove, K::PianoStabs, nullptr, kWithClav | kWithHorns | kWithShaker | kWithCrash, F::None},
      {turn, D::GrooveA, B::Groove, K::PianoStabs, &kPhraseA2, kWithClav | kWithShaker | kWithHarmony, F::Big},
  };
}

}  // namespace

Module ComposeNorvexSong() {
  Module m;
  m.name = "norvex funk";
  m.channels = kChannelCount;
  m.speed = kLongTicks;
  m.bpm = kTempo;
  m.linearFrequencies = true;
  m.instruments = {Kick(), Snare(), ClosedHat(), OpenHat(), Clap(), Tom(), Conga(), Shaker(), Crash(),
                   SlapBass(), ElectricPiano(), Organ(), Lead(), Clav(), Brass(), PopBass()};
  for (std::size_t i = 0; i < m.instruments.size(); ++i)
    for (Sample& s : m.instruments[i].samples) s.volume = kMix[i + 1];
  const std::vector<Section> sections = Arrangement();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    m.patterns.emplace_back(kRows, kChannelCount);
    WriteSection(m.patterns.back(), sections[i], static_cast<int>(i));
    m.order.push_back(static_cast<std::uint8_t>(i));
  }
  m.restartPosition = 2;  // the intro plays once; the loop starts at groove A
  return m;
}

std::vector<std::uint8_t> ComposeNorvexModule() { return WriteModule(ComposeNorvexSong()); }

}  // namespace norvex::xm
