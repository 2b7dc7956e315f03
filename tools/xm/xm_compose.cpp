// The arrangement: intro, two grooves, a bridge, a breakdown and the return, in E dorian.
#include "xm_instruments.h"
#include "xm_module.h"
#include "xm_score.h"

namespace norvex::xm {

namespace {

using namespace score;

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
