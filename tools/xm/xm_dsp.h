// Small signal-processing pieces the instrument synthesisers share: noise, filters, tuning.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "xm_writer.h"

namespace norvex::xm {

// Every sample is made at this rate; the tuning fields map it onto the player's pitch scale.
constexpr double kSampleRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

// A fixed-seed xorshift generator, so the module comes out the same on every build.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  float Next();  // uniform in [-1, 1)

 private:
  std::uint32_t state_;
};

// A second-order filter with the usual cookbook coefficients.
class Biquad {
 public:
  static Biquad LowPass(double hz, double q);
  static Biquad HighPass(double hz, double q);
  static Biquad BandPass(double hz, double q);  // unity gain at the centre
  float Process(float x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

struct Tuning {
  std::int8_t relativeNote;
  std::int8_t finetune;
};

// Tuning for a sample whose fundamental is `hz` when played at kSampleRate: every pattern
// note then sounds at its equal-tempered pitch (A-4 = 440 Hz).
Tuning PitchedTuning(double hz);
// Tuning that plays the sample at kSampleRate on C-4, for drums.
Tuning NativeTuning();

// 1 at the start of an attack of `frames`, sliding to exactly 0 at its end and after it.
double Settle(int frame, int frames, double steepness);

// Converts to 16-bit with the loudest frame at `peak` of full scale.
std::vector<std::int16_t> ToPcm(const std::vector<float>& signal, double peak);

// A one-shot sound: faded to silence over its last `fadeFrames`, converted, tuned natively.
Sample OneShot(const char* name, std::vector<float> signal, int fadeFrames, double peak);

// A tone repeating every `period` frames once its attack is over. `voice(frame, phase)`
// must, from frame `attackFrames` on, depend on `phase` (frame % period) alone: the loop is
// then whole periods of an exactly repeating wave and cannot click.
Sample LoopedTone(const char* name, int period, int attackFrames, int loopPeriods, double peak,
                  const std::function<double(int frame, int phase)>& voice);

}  // namespace norvex::xm
