// The game's module as libxmp plays it: length, loudness, loops, tuning, reproducibility.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "xm_dsp.h"
#include "xm_module.h"
#include "xm_test_support.h"

namespace norvex::xm {
namespace {

constexpr int kRate = 44100;

// The song rendered once for every test of this file.
class SongTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bytes_ = new std::vector<std::uint8_t>(ComposeNorvexModule());
    testing::XmpPlayer player;
    loadResult_ = player.Load(*bytes_);
    if (loadResult_ != 0) return;
    channels_ = player.Module()->chn;
    sequenceMs_ = player.SequenceDurationMs();
    pcm_ = new std::vector<std::int16_t>(player.RenderUntilLoop(400.0, &looped_));
  }
  static void TearDownTestSuite() {
    delete bytes_;
    delete pcm_;
  }

  static double Seconds() { return pcm_ ? pcm_->size() / 2.0 / kRate : 0.0; }

  static std::vector<std::uint8_t>* bytes_;
  static std::vector<std::int16_t>* pcm_;
  static int loadResult_;
  static int channels_;
  static int sequenceMs_;
  static bool looped_;
};

std::vector<std::uint8_t>* SongTest::bytes_ = nullptr;
std::vector<std::int16_t>* SongTest::pcm_ = nullptr;
int SongTest::loadResult_ = -1;
int SongTest::channels_ = 0;
int SongTest::sequenceMs_ = 0;
bool SongTest::looped_ = false;

TEST_F(SongTest, LoadsWithEnoughChannelsAndPlaysAMinuteBeforeLooping) {
  ASSERT_EQ(loadResult_, 0);
  EXPECT_GE(channels_, 6);
  EXPECT_GE(sequenceMs_, 60000);
  EXPECT_TRUE(looped_) << "the song never came back to its start";
  EXPECT_GE(Seconds(), 60.0);
  EXPECT_NEAR(Seconds() * 1000.0, sequenceMs_, 1000.0);
}

TEST_F(SongTest, NeverClipsNorFallsSilentNorDrifts) {
  ASSERT_NE(pcm_, nullptr);
  ASSERT_FALSE(pcm_->empty());
  int peak = 0;
  double sum = 0;
  for (std::int16_t v : *pcm_) {
    peak = std::max(peak, std::abs(static_cast<int>(v)));
    sum += v;
  }
  EXPECT_LT(peak, 32000) << "the mix reaches full scale";
  EXPECT_LT(std::fabs(sum / pcm_->size()), 100.0) << "DC offset";

  // Every five seconds has something to hear: no section of the song is left empty.
  const std::size_t window = 5 * kRate * 2;
  for (std::size_t start = 0; start + window <= pcm_->size(); start += window) {
    double energy = 0;
    for (std::size_t i = start; i < start + window; ++i) energy += double((*pcm_)[i]) * (*pcm_)[i];
    const double rms = std::sqrt(energy / window);
    EXPECT_GT(rms, 1000.0) << "quiet from " << start / 2.0 / kRate << " s";
  }
}

// The groove swings by alternating long and short sixteenths; a row that loses its speed
// command drags the beat and shifts every later section.
TEST(SongTiming, EveryRowKeepsTheSwing) {
  testing::XmpPlayer player;
  ASSERT_EQ(player.Load(ComposeNorvexModule()), 0);
  ASSERT_EQ(xmp_start_player(player.Context(), kRate, 0), 0);
  xmp_frame_info fi;
  int rows = 0, dragging = 0;
  int firstSpeed = -1;
  while (xmp_play_frame(player.Context()) == 0) {
    xmp_get_frame_info(player.Context(), &fi);
    if (fi.loop_count > 0) break;
    if (fi.frame != 0) continue;
    ++rows;
    if (firstSpeed < 0) firstSpeed = fi.speed;
    const int expected = fi.row % 2 == 0 ? firstSpeed : 12 - firstSpeed;
    if (fi.speed != expected && dragging++ < 5)
      ADD_FAILURE() << "order " << fi.pos << " row " << fi.row << " runs at speed " << fi.speed;
  }
  xmp_end_player(player.Context());
  EXPECT_GT(rows, 64 * 6);
  EXPECT_EQ(dragging, 0);
  EXPECT_GT(firstSpeed, 6) << "the first sixteenth of a pair is the long one";
}

TEST_F(SongTest, SameBytesEveryTime) {
  ASSERT_NE(bytes_, nullptr);
  EXPECT_TRUE(ComposeNorvexModule() == *bytes_);
}

// A looped sample that jumps at its loop seam clicks on every pass, so the step from the
// loop's last frame back to its first must be no bigger than the steps within the loop.
TEST(SongSamples, LoopSeamsAreAsSmoothAsTheLoop) {
  const Module song = ComposeNorvexSong();
  int looped = 0;
  for (const Instrument& ins : song.instruments) {
    for (const Sample& s : ins.samples) {
      if (s.loop == LoopType::None) {
        // One-shots must end in silence rather than stop on a cliff.
        EXPECT_LT(std::abs(static_cast<int>(s.data.back())), 64) << ins.name;
        continue;
      }
      ++looped;
      int largest = 0;
      for (std::uint32_t i = s.loopStart + 1; i < s.loopStart + s.loopLength; ++i)
        largest = std::max(largest, std::abs(s.data[i] - s.data[i - 1]));
      const int seam = std::abs(s.data[s.loopStart] - s.data[s.loopStart + s.loopLength - 1]);
      EXPECT_LE(seam, largest + 2) << ins.name;
    }
  }
  EXPECT_GT(looped, 0);
}

// Share of `n` frames' energy that lies above the output's Nyquist frequency when they
// are played back at `rate`: the partials a player folds back into the audible range as
// whistles. A whole loop is exactly periodic; other stretches get a Hann window.
double FoldedShare(const std::int16_t* frames, std::size_t n, double rate, bool periodic) {
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i)
    x[i] = frames[i] * (periodic ? 1.0 : 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(n)));
  double total = 0, folded = 0;
  for (std::size_t bin = 1; bin <= n / 2; ++bin) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double a = 2.0 * kPi * double(bin * i % n) / double(n);
      re += x[i] * std::cos(a);
      im -= x[i] * std::sin(a);
    }
    const double energy = re * re + im * im;
    total += energy;
    if (bin * rate / n > kRate / 2.0) folded += energy;
  }
  return total > 0 ? folded / total : 0.0;
}

// The sample rate at which a player plays `s` for pattern note `note`.
double PlaybackRate(const Sample& s, int note) {
  return 8363.0 * std::pow(2.0, (note - 49 + s.relativeNote + s.finetune / 128.0) / 12.0);
}

TEST(SongSamples, HighestNotesStayBelowNyquist) {
  const Module song = ComposeNorvexSong();
  // The highest note each instrument plays, following instruments through glides.
  std::vector<int> highest(song.instruments.size() + 1, 0);
  for (const Pattern& p : song.patterns) {
    std::vector<int> current(p.channels, 0);
    for (int row = 0; row < p.rows; ++row) {
      for (int ch = 0; ch < p.channels; ++ch) {
        const Cell& c = p.At(row, ch);
        if (c.instrument) current[ch] = c.instrument;
        if (c.note && c.note < kKeyOff && current[ch]) highest[current[ch]] = std::max(highest[current[ch]], int(c.note));
      }
    }
  }
  for (std::size_t i = 0; i < song.instruments.size(); ++i) {
    const Instrument& ins = song.instruments[i];
    const int note = highest[i + 1];
    if (note == 0) continue;
    const Sample& s = ins.samples[ins.noteSample[note - 1]];
    if (s.loop == LoopType::None) continue;
    const double rate = PlaybackRate(s, note);
    constexpr std::size_t kAttack = 1024;  // the brightest moment of a struck sound
    EXPECT_LT(FoldedShare(&s.data[0], std::min(kAttack, s.data.size()), rate, false), 1e-4)
        << ins.name << " strikes note " << note;
    EXPECT_LT(FoldedShare(&s.data[s.loopStart], s.loopLength, rate, true), 1e-4)
        << ins.name << " holds note " << note;
  }
}

// Frequency of a rendered tone from its rising zero crossings, left channel.
double MeasureHz(const std::vector<std::int16_t>& pcm, std::size_t skipFrames) {
  int crossings = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t f = skipFrames + 1; f < pcm.size() / 2; ++f) {
    if (pcm[2 * (f - 1)] < 0 && pcm[2 * f] >= 0) {
      if (crossings == 0) first = f;
      last = f;
      ++crossings;
    }
  }
  return crossings > 1 ? (crossings - 1) * double(kRate) / double(last - first) : 0.0;
}

// Pitched samples carry a tuning that makes each pattern note sound at its pitch, drums
// one that plays them at the rate they were made at.
TEST(SongSamples, TuningPutsNotesOnPitch) {
  struct Case {
    const char* what;
    int period;  // frames per cycle of the test tone
    bool native;
    std::uint8_t note;
    double hz;
  };
  const Case cases[] = {
      {"A-4 from a 220.5 Hz tone", 200, false, 58, 440.0},
      {"A-3 from a 220.5 Hz tone", 200, false, 46, 220.0},
      {"E-2 from a low tone", 535, false, 29, 82.407},
      {"C-5 from a high tone", 100, false, 61, 523.25},
      {"C-4 plays a drum at its own rate", 100, true, 49, 441.0},
  };
  for (const Case& c : cases) {
    Sample tone = LoopedTone("sine", c.period, 0, 1, 0.5,
                             [&](int, int phase) { return std::sin(2.0 * kPi * phase / c.period); });
    if (c.native) {
      const Tuning t = NativeTuning();
      tone.relativeNote = t.relativeNote;
      tone.finetune = t.finetune;
    }
    Module m;
    m.channels = 2;
    m.speed = 6;
    m.bpm = 125;
    m.order = {0};
    m.patterns = {Pattern(64, 2)};
    m.patterns[0].At(0, 0) = {c.note, 1, 0, 0, 0};
    Instrument ins;
    ins.samples = {tone};
    m.instruments = {ins};
    testing::XmpPlayer player;
    ASSERT_EQ(player.Load(WriteModule(m)), 0) << c.what;
    bool looped = false;
    const std::vector<std::int16_t> pcm = player.RenderUntilLoop(2.0, &looped);
    EXPECT_NEAR(MeasureHz(pcm, kRate / 10), c.hz, c.hz * 0.002) << c.what;
  }
}

}  // namespace
}  // namespace norvex::xm
