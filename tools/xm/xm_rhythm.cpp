// The rhythm section's parts: drum grooves, fills and bass lines.
#include "xm_score.h"

namespace norvex::xm::score {

// Writes drum bars, fills and bass lines into a Sheet from step grids and note tables. DrumBar
// lays down the groove; FillBar then blanks the end of the bar on some channels and puts its own
// hits there, so it has to run after DrumBar for the same bar. BassBar has a channel to itself and
// can run before or after them. Grid and hat hits draw their loudness from the Sheet's one noise
// source, so adding, removing or reordering such hits changes the strength of those that follow.
void DrumBar(Sheet& sh, Drums style, int bar, int section) {
  const bool odd = bar % 2 == 1;
  switch (style) {
    case Drums::None:
      break;
    case Drums::Intro:
      sh.Hats(bar, "x.hgx.hgx.hgx.hg");
      sh.Grid(kChPerc, bar, odd ? "x.....h...h..x.h" : "x.....h...h.....", kConga, 0.9, NoteOf("G-3"));
      // A rest in a grid leaves its cell alone, so this adds to the line above. Step 13 is in
      // both, and there the later C-4 replaces the G-3.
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
      // Steps 4 and 12 are the accents of both snare grids above; move an accent and its delay has
      // to move with it.
      sh.Effect(kChSnare, Sheet::Row(bar, 12), kFxExtended, 0xD1);
      sh.Hats(bar, odd ? "xgxgxgxgxgxgxgOg" : "xgxgxgxgxgxgxgxg");
      if (section % 2 == 1)
        sh.Grid(kChPerc, bar, odd ? "......h..x....h." : "..h.....h..x....", kConga, 0.8,
                NoteOf(odd ? "C-4" : "G-3"));
      break;
    case Drums::GrooveB:
      sh.Grid(kChKick, bar, odd ? "X...X...X..xX..." : "X...X...X...X...", kKick);
      sh.Grid(kChSnare, bar, "....X..g....X...", kSnare, 0.85);
      // The clap borrows the shaker channel: a cell holds one note, so it could not share steps 4
      // and 12 with the snare on the snare channel.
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
      // The build gets louder bar by bar: 0.55, 0.70, 0.85, then full strength in bar 3. An accent
      // of 64 thus starts near 35 before the small random variation.
      const double rise = 0.55 + 0.15 * bar;
      sh.Grid(kChKick, bar, "X...X...X...X...", kKick, rise);
      sh.Hats(bar, bar < 2 ? "x.h.x.h.x.h.x.h." : "xgxgxgxgxgxgxgxg", rise);
      if (bar == 2) sh.Grid(kChSnare, bar, "....x.......x...", kSnare, 0.8);
      sh.Grid(kChPerc, bar, "x..h..x...h.....", kConga, 0.7, NoteOf("G-3"));
      break;
    }
  }
}

namespace {

// Goes straight to Play, so the volume is not varied at random; only the mix scales it. 54 becomes
// (54 * 44 + 32) / 64 = 37, stored as 0x35.
void Tom(Sheet& sh, int bar, int step, const char* note, int volume) {
  sh.Play(kChPerc, Sheet::Row(bar, step), NoteOf(note), kTom, volume);
}

}  // namespace

// Rewrites the end of a bar that DrumBar has already filled. Effects set there survive, so a snare
// written on step 12 over GrooveA still sounds a tick late.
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
      // Starts at 9 rather than 8, so a kick on the third beat still lands under the start of the
      // fill.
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
        // Rises evenly from 14 on step 0 to 59 on step 15, before the mix. Kick and percussion are
        // left playing underneath.
        sh.Play(kChSnare, Sheet::Row(bar, s), 49, kSnare, 14 + s * 3);
        // The last beat doubles into thirty-seconds.
        if (s >= 12) sh.Effect(kChSnare, Sheet::Row(bar, s), kFxExtended, 0x93);
      }
      break;
  }
}

// ---- bass ----

namespace {

struct BassNote {
  int step;
  int interval;  // semitones above the chord's root
  int length;
  int volume;
};

// Picks a figure: variant 2 is the octave line and a negative one the sparse line, both shared by
// all chord qualities; 0 and 1 alternate within the quality's own pair. The tables are static, so
// the returned reference stays valid.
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
    // The sign is tested before the remainder is used: -1 % 2 is -1 in C++, which would index
    // before the table.
    case Quality::Minor: return variant < 0 ? kSparse : kMinor[variant % 2];
    case Quality::Dominant: return variant < 0 ? kSparse : kDominant[variant % 2];
    case Quality::Major: return variant < 0 ? kSparse : kMajor[variant % 2];
    case Quality::Altered: return variant < 0 ? kSparse : kAltered[variant % 2];
  }
  return kSparse;
}

}  // namespace

// Groove swaps its two figures from bar to bar, and odd sections start with the other one. For a
// major chord on C-2 (note 25), the octave line's step 7 turns interval 10 into 11 and plays note
// 36, B-2.
void BassBar(Sheet& sh, Bass style, const Chord& chord, int bar, int section) {
  if (style == Bass::None) return;
  const int variant = style == Bass::Sparse ? -1 : style == Bass::Octaves ? 2 : (bar + section) % 2;
  const std::uint8_t root = NoteOf(chord.root);
  for (const BassNote& n : BassRiff(chord.quality, variant)) {
    // The figures shared by every chord use the minor seventh; a major chord has its own.
    const int interval = chord.quality == Quality::Major && n.interval == 10 ? 11 : n.interval;
    // Notes an octave up and above are popped, the rest thumbed.
    const std::uint8_t instrument = interval >= 12 && n.volume >= 40 ? kPop : kBass;
    // The key-off gives way to a note already in its cell, and a later note overwrites it. In bar
    // 3 a note on step 15 would release at row 64, which is clamped to its own row 63, so no
    // key-off is written and it rings on.
    sh.Play(kChBass, Sheet::Row(bar, n.step), Transpose(root, interval), instrument, n.volume, n.length);
  }
}

}  // namespace norvex::xm::score
