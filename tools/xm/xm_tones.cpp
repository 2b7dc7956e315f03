// Synthesised pitched instruments: slap bass, electric piano, organ, lead, clav and brass.
#include <algorithm>
#include <cmath>
#include <vector>

#include "xm_dsp.h"
#include "xm_instruments.h"

namespace norvex::xm {

namespace {

int Frames(double seconds) { return static_cast<int>(seconds * kSampleRate); }

// sin(2 pi j / period) for every j, so harmonic k of phase p is table[(k * p) % period].
std::vector<double> SineTable(int period) {
  std::vector<double> table(static_cast<std::size_t>(period));
  for (int j = 0; j < period; ++j) table[j] = std::sin(2.0 * kPi * j / period);
  return table;
}

// Held until key-off, then gone within `releaseTicks`.
Envelope HoldAndRelease(std::uint16_t releaseTicks) {
  Envelope e;
  e.enabled = true;
  e.points = {{0, 64}, {releaseTicks, 0}};
  e.sustain = 0;
  return e;
}

Instrument Wrap(const char* name, Sample sample, std::uint8_t panning, std::uint8_t volume,
                std::uint16_t releaseTicks) {
  Instrument ins;
  ins.name = name;
  sample.panning = panning;
  sample.volume = volume;
  ins.samples.push_back(std::move(sample));
  ins.volumeEnvelope = HoldAndRelease(releaseTicks);
  return ins;
}

// Gain of a gentle low-pass of order 2 at `hz` with corner `corner`.
double Rolloff(double hz, double corner) {
  const double r = hz / corner;
  return 1.0 / std::sqrt(1.0 + r * r * r * r);
}

}  // namespace

namespace {

// A bass string struck with the thumb or snapped by a finger: the strike is bright and
// darkens, the level sinks to a held tone, a noise burst gives the hit its body.
struct BassVoice {
  const char* name;
  double pluckPosition;  // along the string: nearer the bridge is brighter
  double brightSeconds;  // how long the attack's brightness takes to fade
  double brightCorner;   // extra filter opening at the strike, Hz
  double heldLevel;      // level once the attack is over
  double decaySeconds;
  double hitHz;          // centre of the strike noise
  double hitLevel;
};

Instrument PluckedBass(const BassVoice& voice) {
  constexpr int kPeriod = 535;  // about E-2
  constexpr int kHarmonics = 60;
  const double hz = kSampleRate / kPeriod;
  const int attack = Frames(voice.decaySeconds);
  const int hitFrames = Frames(0.02);
  const std::vector<double> table = SineTable(kPeriod);
  std::vector<double> pluck(kHarmonics + 1);
  for (int k = 1; k <= kHarmonics; ++k) pluck[k] = std::fabs(std::sin(kPi * k * voice.pluckPosition)) / k;
  Noise noise(909);
  Biquad hit = Biquad::BandPass(voice.hitHz, 0.7);
  // Pops play an octave up: keep the strike's noise low enough to survive that.
  Biquad hitTop = Biquad::LowPass(5000, 0.7), hitTop2 = Biquad::LowPass(5000, 0.7);
  std::vector<double> amps(kHarmonics + 1);
  int ampsKey = -1;
  Sample s = LoopedTone(voice.name, kPeriod, attack, 2, 0.92, [&](int frame, int phase) {
    // Harmonic weights move slowly: refresh them every 32 frames during the attack.
    const int key = std::min(frame, attack) / 32;
    if (key != ampsKey) {
      ampsKey = key;
      const int f = key * 32;
      const double corner = 520.0 + voice.brightCorner * Settle(f, Frames(voice.brightSeconds), 6.0);
      const double level = voice.heldLevel + (1.0 - voice.heldLevel) * Settle(f, attack, 3.2);
      for (int k = 1; k <= kHarmonics; ++k) amps[k] = level * pluck[k] * Rolloff(k * hz, corner);
    }
    double v = 0;
    for (int k = 1; k <= kHarmonics; ++k) v += amps[k] * table[(static_cast<long>(k) * phase) % kPeriod];
    if (frame < hitFrames)
      v += voice.hitLevel * hitTop2.Process(hitTop.Process(hit.Process(noise.Next()))) *
           (1.0 - static_cast<double>(frame) / hitFrames);
    return v;
  });
  return Wrap(voice.name, std::move(s), 128, 64, 2);
}

}  // namespace

Instrument SlapBass() {
  return PluckedBass({"slap bass", 0.16, 0.35, 5200.0, 0.42, 1.1, 900.0, 0.5});
}

// The popped octave notes: snapped near the bridge, brighter and quicker to fade.
Instrument PopBass() {
  return PluckedBass({"pop bass", 0.07, 0.18, 7500.0, 0.3, 0.7, 2600.0, 0.7});
}

// Two-operator FM: a bell-like tine at the strike, settling into a warm, slowly fading tone.
Instrument ElectricPiano() {
  constexpr int kPeriod = 200;  // about A-3
  const int attack = Frames(2.2);
  const std::vector<double> table = SineTable(kPeriod);
  Sample s = LoopedTone("electric piano", kPeriod, attack, 1, 0.9, [&](int frame, int phase) {
    const double theta = 2.0 * kPi * phase / kPeriod;
    const double index = 0.8 + 2.6 * Settle(frame, Frames(0.6), 4.0);
    const double level = 0.32 + 0.68 * Settle(frame, attack, 3.0);
    const double strike = std::min(1.0, frame / 40.0);
    const double tine = 0.22 * Settle(frame, Frames(0.25), 4.0) * table[(14L * phase) % kPeriod];
    return strike * (level * std::sin(theta + index * std::sin(theta)) + tine);
  });
  return Wrap("electric piano", std::move(s), 108, 64, 5);
}

// Drawbar organ with a decaying third-harmonic percussion and a key click.
Instrument Organ() {
  constexpr int kPeriod = 200;
  const int attack = Frames(0.45);
  const std::vector<double> table = SineTable(kPeriod);
  struct Bar {
    int harmonic;
    double level;
  };
  static const Bar kBars[] = {{1, 1.0}, {2, 0.75}, {3, 0.55}, {4, 0.45}, {6, 0.25}, {8, 0.3}};
  Noise noise(1010);
  Biquad click = Biquad::BandPass(2500, 0.8);
  Sample s = LoopedTone("organ", kPeriod, attack, 1, 0.9, [&](int frame, int phase) {
    double v = 0;
    for (const Bar& b : kBars) v += b.level * table[(static_cast<long>(b.harmonic) * phase) % kPeriod];
    v += 0.6 * Settle(frame, attack, 4.0) * table[(3L * phase) % kPeriod];
    if (frame < Frames(0.008)) v += 0.8 * click.Process(noise.Next()) * (1.0 - frame / (0.008 * kSampleRate));
    return v * std::min(1.0, frame / 60.0);
  });
  Instrument ins = Wrap("organ", std::move(s), 148, 64, 3);
  ins.vibratoType = 0;
  ins.vibratoRate = 26;
  ins.vibratoDepth = 3;
  return ins;
}

namespace {

// Between a saw and a square, its filter opening on the attack. `harmonics` keeps every
// partial below the output's Nyquist frequency on the highest note the sample plays.
Sample LeadSample(const char* name, int period, int harmonics) {
  const double hz = kSampleRate / period;
  const int attack = Frames(0.3);
  const std::vector<double> table = SineTable(period);
  return LoopedTone(name, period, attack, 1, 0.9, [&](int frame, int phase) {
    const double corner = 2300.0 + 5000.0 * Settle(frame, attack, 4.0);
    double v = 0;
    for (int k = 1; k <= harmonics; ++k) {
      const double shape = (k % 2 ? 1.0 : 0.5) / k;
      v += shape * Rolloff(k * hz, corner) * table[(static_cast<long>(k) * phase) % period];
    }
    return v * std::min(1.0, frame / 80.0) * (0.85 + 0.15 * Settle(frame, attack, 3.0));
  });
}

}  // namespace

// Two samples: the tune's top notes get one made an octave higher with fewer partials, so
// that playing it faster does not fold partials back into audible whistles. Vibrato
// fades in on held notes.
Instrument Lead() {
  constexpr int kFirstHighNote = 72;  // B-5
  Instrument ins = Wrap("lead", LeadSample("lead", 100, 20), 140, 64, 3);
  Sample high = LeadSample("lead high", 50, 10);
  high.panning = ins.samples[0].panning;
  high.volume = ins.samples[0].volume;
  ins.samples.push_back(std::move(high));
  for (std::size_t n = kFirstHighNote - 1; n < ins.noteSample.size(); ++n) ins.noteSample[n] = 1;
  ins.vibratoType = 0;
  ins.vibratoSweep = 48;
  ins.vibratoDepth = 5;
  ins.vibratoRate = 22;
  return ins;
}

// A narrow-pulse pluck that snaps bright and dies away fast. It plays up to D-6, so its
// partials stop near 7 kHz.
Instrument Clav() {
  constexpr int kPeriod = 100;
  constexpr int kHarmonics = 16;
  const double hz = kSampleRate / kPeriod;
  const int attack = Frames(0.7);
  const std::vector<double> table = SineTable(kPeriod);
  Sample s = LoopedTone("clav", kPeriod, attack, 1, 0.9, [&](int frame, int phase) {
    const double corner = 1400.0 + 6500.0 * Settle(frame, Frames(0.18), 4.0);
    const double level = 0.18 + 0.82 * Settle(frame, attack, 4.5);
    double v = 0;
    for (int k = 1; k <= kHarmonics; ++k)
      v += std::sin(kPi * k * 0.14) / k * Rolloff(k * hz, corner) * table[(static_cast<long>(k) * phase) % kPeriod];
    return level * v * std::min(1.0, frame / 20.0);
  });
  return Wrap("clav", std::move(s), 88, 64, 2);
}

}  // namespace norvex::xm

namespace norvex::xm {

// A brassy saw: it swells in over a few milliseconds with a bright blare, then settles.
Instrument Brass() {
  constexpr int kPeriod = 100;
  constexpr int kHarmonics = 16;
  const double hz = kSampleRate / kPeriod;
  const int attack = Frames(0.25);
  const std::vector<double> table = SineTable(kPeriod);
  Sample s = LoopedTone("brass", kPeriod, attack, 1, 0.9, [&](int frame, int phase) {
    const double swell = std::min(1.0, frame / (0.025 * kSampleRate));
    const double corner = 900.0 + 1300.0 * swell + 2200.0 * Settle(frame, attack, 3.0) * swell;
    double v = 0;
    for (int k = 1; k <= kHarmonics; ++k)
      v += Rolloff(k * hz, corner) / k * table[(static_cast<long>(k) * phase) % kPeriod];
    return v * swell;
  });
  return Wrap("brass", std::move(s), 100, 64, 3);
}

}  // namespace norvex::xm
