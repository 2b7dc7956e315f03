// The chord parts: piano and organ, clav riff and horn hits.
#include "xm_score.h"

namespace norvex::xm::score {

namespace {

struct Hit {
  int step, length, volume;
};

}  // namespace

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

}  // namespace norvex::xm::score
