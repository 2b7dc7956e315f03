// Noise, filters, tuning and the two ways a synthesised sound becomes a module sample.
#include "xm_dsp.h"

#include <algorithm>
#include <cmath>

namespace norvex::xm {

// Provides the sound sources, filters and tuning that instruments are built from, and turns
// finished signals into samples. Noise and Biquad change with each call, so one object serves one
// signal, in frame order. OneShot and LoopedTone both convert through ToPcm, but OneShot takes the
// fixed native tuning, while LoopedTone derives its tuning from the period and adds a forward
// loop.
float Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(static_cast<double>(state_) / 2147483648.0 - 1.0);
}

namespace {

struct Shape {
  double cosw, alpha;
};

// Expects hz between zero and half of kSampleRate and q above zero; outside that, alpha is not
// positive and the filters built from it are not stable.
Shape ShapeFor(double hz, double q) {
  const double w0 = 2.0 * kPi * hz / kSampleRate;
  return {std::cos(w0), std::sin(w0) / (2.0 * q)};
}

}  // namespace

Biquad Biquad::LowPass(double hz, double q) {
  const Shape s = ShapeFor(hz, q);
  Biquad f;
  // Dividing every coefficient by a0 here spares Process that division on each frame.
  const double a0 = 1.0 + s.alpha;
  f.b0_ = (1.0 - s.cosw) / 2.0 / a0;
  f.b1_ = (1.0 - s.cosw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2.0 * s.cosw / a0;
  f.a2_ = (1.0 - s.alpha) / a0;
  return f;
}

Biquad Biquad::HighPass(double hz, double q) {
  const Shape s = ShapeFor(hz, q);
  Biquad f;
  const double a0 = 1.0 + s.alpha;
  // The three input coefficients sum to zero, so a constant offset is removed completely; in
  // LowPass they match the feedback side, so it passes at gain 1.
  f.b0_ = (1.0 + s.cosw) / 2.0 / a0;
  f.b1_ = -(1.0 + s.cosw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2.0 * s.cosw / a0;
  f.a2_ = (1.0 - s.alpha) / a0;
  return f;
}

Biquad Biquad::BandPass(double hz, double q) {
  const Shape s = ShapeFor(hz, q);
  Biquad f;
  const double a0 = 1.0 + s.alpha;
  f.b0_ = s.alpha / a0;
  f.b1_ = 0.0;
  f.b2_ = -s.alpha / a0;
  f.a1_ = -2.0 * s.cosw / a0;
  f.a2_ = (1.0 - s.alpha) / a0;
  return f;
}

float Biquad::Process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older values must move along before the newer ones are overwritten. The output is kept as
  // a double, so rounding to float does not feed back.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

namespace {

Tuning TuningForSemitones(double semitones) {
  long whole = std::lround(semitones);
  // The remainder is counted in 128ths of a semitone and may be negative: NativeTuning's 28.784
  // becomes note 29 with finetune -28.
  long fine = std::lround((semitones - static_cast<double>(whole)) * 128.0);
  if (fine > 127) {
    fine -= 128;
    ++whole;
  }
  if (fine < -128) {
    fine += 128;
    --whole;
  }
  whole = std::clamp(whole, -96L, 95L);
  return {static_cast<std::int8_t>(whole), static_cast<std::int8_t>(fine)};
}

}  // namespace

// With linear frequencies the player plays C-4 at 8363 Hz times 2^((relative + fine/128)/12);
// A-4 sits 9 semitones above C-4.
Tuning PitchedTuning(double hz) {
  // A 98 Hz sample gives 45.784, so 46 and -28. That is 17 semitones above the native tuning, so
  // G-2, 17 below C-4, plays it at its own rate.
  return TuningForSemitones(12.0 * std::log2(kSampleRate * 440.0 / (hz * 8363.0)) - 9.0);
}

Tuning NativeTuning() { return TuningForSemitones(12.0 * std::log2(kSampleRate / 8363.0)); }

double Settle(int frame, int frames, double steepness) {
  if (frame >= frames || frames <= 0) return 0.0;
  const double u = static_cast<double>(frame) / frames;
  const double floor = std::exp(-steepness);
  // Subtracting the floor and rescaling makes the curve hit exactly 1 and 0 at its ends. A
  // steepness of zero would divide zero by zero.
  return (std::exp(-steepness * u) - floor) / (1.0 - floor);
}

std::vector<std::int16_t> ToPcm(const std::vector<float>& signal, double peak) {
  float loudest = 0.0f;
  for (float v : signal) loudest = std::max(loudest, std::fabs(v));
  // A silent or empty signal gets gain 0 instead of a division by zero.
  const double gain = loudest > 0.0f ? peak * 32767.0 / loudest : 0.0;
  std::vector<std::int16_t> pcm(signal.size());
  for (std::size_t i = 0; i < signal.size(); ++i) {
    const long v = std::lround(signal[i] * gain);
    pcm[i] = static_cast<std::int16_t>(std::clamp(v, -32767L, 32767L));
  }
  return pcm;
}

Sample OneShot(const char* name, std::vector<float> signal, int fadeFrames, double peak) {
  const int n = static_cast<int>(signal.size());
  fadeFrames = std::min(fadeFrames, n);
  for (int i = 0; i < fadeFrames; ++i) {
    // The gain is squared and reaches exactly zero on the last frame: four fade frames get 0.5625,
    // 0.25, 0.0625 and 0.
    const double g = static_cast<double>(fadeFrames - 1 - i) / fadeFrames;
    signal[n - fadeFrames + i] = static_cast<float>(signal[n - fadeFrames + i] * g * g);
  }
  Sample s;
  s.name = name;
  s.data = ToPcm(signal, peak);
  const Tuning t = NativeTuning();
  s.relativeNote = t.relativeNote;
  s.finetune = t.finetune;
  return s;
}

Sample LoopedTone(const char* name, int period, int attackFrames, int loopPeriods, double peak,
                  const std::function<double(int frame, int phase)>& voice) {
  // Rounds the attack up to whole periods so that the loop begins at phase 0: a period of 100 and
  // an attack of 250 start it at frame 300. The period must be above zero.
  const int loopStart = (attackFrames + period - 1) / period * period;
  const int length = loopStart + loopPeriods * period;
  std::vector<float> signal(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) signal[i] = static_cast<float>(voice(i, i % period));
  Sample s;
  s.name = name;
  s.data = ToPcm(signal, peak);
  s.loop = LoopType::Forward;
  s.loopStart = static_cast<std::uint32_t>(loopStart);
  s.loopLength = static_cast<std::uint32_t>(loopPeriods * period);
  const Tuning t = PitchedTuning(kSampleRate / period);
  s.relativeNote = t.relativeNote;
  s.finetune = t.finetune;
  return s;
}

}  // namespace norvex::xm
