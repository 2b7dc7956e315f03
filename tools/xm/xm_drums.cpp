// Synthesised drum kit: kick, snare, hats, clap, toms, congas and a shaker.
#include <algorithm>
#include <cmath>
#include <string>

#include "xm_dsp.h"
#include "xm_instruments.h"

namespace norvex::xm {

namespace {

// Computes each drum frame by frame as a float signal of decaying tones, filtered noise or both,
// then passes it to OneShot for the fade, the 16-bit conversion and native tuning. Tom and Conga
// replace that tuning through UsePitch, which therefore has to run after OneShot. Most drums end
// in Wrap, while Crash fills in its instrument itself. Noise and filters carry state from frame to
// frame, so frames must be computed in order, and the fixed seeds make the result repeatable.
int Frames(double seconds) { return static_cast<int>(seconds * kSampleRate); }

double Time(int frame) { return frame / kSampleRate; }

// The volume set here is provisional for the song: ComposeNorvexSong overwrites it with the
// instrument's kMix entry.
Instrument Wrap(const char* name, Sample sample, std::uint8_t panning, std::uint8_t volume) {
  Instrument ins;
  ins.name = name;
  sample.panning = panning;
  sample.volume = volume;
  ins.samples.push_back(std::move(sample));
  return ins;
}

void UsePitch(Sample& s, double hz) {
  const Tuning t = PitchedTuning(hz);
  s.relativeNote = t.relativeNote;
  s.finetune = t.finetune;
}

// Six detuned square waves, the classic metallic source for hats.
double Metal(double t) {
  static const double kHz[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  double sum = 0;
  for (double hz : kHz) sum += std::sin(2.0 * kPi * hz * 1.4 * t) >= 0 ? 1.0 : -1.0;
  // Each square wave is plus or minus one, so dividing by their number keeps the result between -1
  // and 1.
  return sum / 6.0;
}

std::vector<float> HatSignal(double seconds, double decay, std::uint32_t seed) {
  Noise noise(seed);
  // Two equal high-pass stages in series cut the lows twice as steeply as one. Each needs its own
  // object because a filter remembers its past input and output.
  Biquad hp1 = Biquad::HighPass(7000, 0.7), hp2 = Biquad::HighPass(7000, 0.7);
  Biquad air = Biquad::LowPass(15000, 0.7);
  std::vector<float> out(Frames(seconds));
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    const double t = Time(i);
    // The ramp lifts the level from zero over the first half millisecond, so the sound does not
    // begin with a jump; at 0.25 ms it stands at one half.
    const double env = std::exp(-t / decay) * std::min(1.0, t / 0.0005);
    const double src = 0.55 * noise.Next() + 0.45 * Metal(t);
    out[i] = static_cast<float>(air.Process(hp2.Process(hp1.Process(static_cast<float>(src)))) * env);
  }
  return out;
}

}  // namespace

Instrument Kick() {
  Noise noise(101);
  Biquad clickTone = Biquad::LowPass(3500, 0.7);
  std::vector<float> out(Frames(0.5));
  double phase = 0;
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    const double t = Time(i);
    const double hz = 47.0 + 115.0 * std::exp(-t / 0.028) + 30.0 * std::exp(-t / 0.12);
    // The pitch falls from 192 Hz (47 + 115 + 30) towards 47 Hz, so the phase is summed step by
    // step. Multiplying the current pitch by the time would bend the sweep wrongly.
    phase += 2.0 * kPi * hz / kSampleRate;
    const double body = std::sin(phase) * std::exp(-t / 0.30);
    // The beater's knock: what small speakers, which drop the boom, still play.
    const double knock = std::sin(2.0 * phase) * 0.35 * std::exp(-t / 0.04);
    const double click = clickTone.Process(noise.Next()) * std::exp(-t / 0.005) * 0.9;
    // tanh rounds off the peaks where body, knock and click add up, which thickens the tone;
    // OneShot then scales the loudest frame to 0.92 of full scale.
    out[i] = static_cast<float>(std::tanh(1.8 * (body + knock + click)));
  }
  return Wrap("kick", OneShot("kick", out, Frames(0.05), 0.92), 128, 64);
}

Instrument Snare() {
  Noise noise(202);
  Biquad hp = Biquad::HighPass(1400, 0.7), lp = Biquad::LowPass(9500, 0.7);
  std::vector<float> out(Frames(0.32));
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    const double t = Time(i);
    const double attack = std::min(1.0, t / 0.0004);
    // Two steady tones form the drum's body. The higher one dies sooner, and both fade faster than
    // the noise, which is left as the tail.
    const double tone = 0.75 * std::sin(2.0 * kPi * 182.0 * t) * std::exp(-t / 0.055) +
                        0.35 * std::sin(2.0 * kPi * 334.0 * t) * std::exp(-t / 0.035);
    const double rattle = lp.Process(hp.Process(noise.Next())) * std::exp(-t / 0.10);
    out[i] = static_cast<float>(attack * (tone + 1.15 * rattle));
  }
  return Wrap("snare", OneShot("snare", out, Frames(0.04), 0.92), 124, 64);
}

Instrument ClosedHat() {
  // By the start of the fade at 0.10 s the decay of 0.022 s has already brought the level down to
  // about 1 percent, so a short fade is enough.
  return Wrap("closed hat", OneShot("closed hat", HatSignal(0.12, 0.022, 303), Frames(0.02), 0.9), 160,
              64);
}

Instrument OpenHat() {
  // The slower decay still leaves about 6 percent at 0.55 s, hence the longer fade over the last
  // 0.15 s.
  return Wrap("open hat", OneShot("open hat", HatSignal(0.7, 0.20, 404), Frames(0.15), 0.9), 160, 64);
}

Instrument Clap() {
  Noise noise(505);
  Biquad band = Biquad::BandPass(1150, 1.1);
  Biquad hp = Biquad::HighPass(500, 0.7);
  std::vector<float> out(Frames(0.4));
  static const double kBursts[] = {0.0, 0.0105, 0.0215};
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    const double t = Time(i);
    double env = 0;
    // Three short bursts about 10 ms apart overlap and add up. A burst counts only once its start
    // has passed, since before that its exponential would be above one.
    for (double b : kBursts)
      if (t >= b) env += std::exp(-(t - b) / 0.0055);
    if (t >= 0.032) env += 0.9 * std::exp(-(t - 0.032) / 0.095);
    env *= std::min(1.0, t / 0.0003);
    out[i] = static_cast<float>(hp.Process(band.Process(noise.Next())) * env);
  }
  return Wrap("clap", OneShot("clap", out, Frames(0.05), 0.9), 136, 64);
}

Instrument Tom() {
  constexpr double kHz = 98.0;  // G-2
  Noise noise(606);
  Biquad skin = Biquad::BandPass(420, 1.0);
  std::vector<float> out(Frames(0.6));
  double phase = 0;
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    const double t = Time(i);
    // The pitch starts 45 percent high, at about 142 Hz, and settles to kHz, the value that
    // UsePitch tunes the sample by.
    phase += 2.0 * kPi * kHz * (1.0 + 0.45 * std::exp(-t / 0.045)) / kSampleRate;
    const double body = std::sin(phase) * std::exp(-t / 0.2);
    const double hit = skin.Process(noise.Next()) * std::exp(-t / 0.015) * 0.6;
    out[i] = static_cast<float>(std::tanh(1.2 * (body + hit)));
  }
  Sample s = OneShot("tom", out, Frames(0.08), 0.9);
  UsePitch(s, kHz);
  return Wrap("tom", std::move(s), 112, 64);
}

Instrument Conga() {
  constexpr double kHz = 196.0;  // G-3
  Noise noise(707);
  Biquad slap = Biquad::BandPass(2200, 1.4);
  std::vector<float> out(Frames(0.35));
  double phase = 0, overtone = 0;
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    const double t = Time(i);
    const double bend = 1.0 + 0.22 * std::exp(-t / 0.012);
    phase += 2.0 * kPi * kHz * bend / kSampleRate;
    // The overtone follows the same bend, but its ratio of 1.53 is no whole number, which gives a
    // drum-like rather than a string-like tone.
    overtone += 2.0 * kPi * kHz * 1.53 * bend / kSampleRate;
    const double body = std::sin(phase) * std::exp(-t / 0.085) + 0.3 * std::sin(overtone) * std::exp(-t / 0.03);
    const double hand = slap.Process(noise.Next()) * std::exp(-t / 0.004) * 0.5;
    out[i] = static_cast<float>(body + hand);
  }
  Sample s = OneShot("conga", out, Frames(0.05), 0.9);
  UsePitch(s, kHz);
  return Wrap("conga", std::move(s), 84, 64);
}

Instrument Shaker() {
  Noise noise(808);
  Biquad hp = Biquad::HighPass(4500, 0.7), band = Biquad::BandPass(8000, 0.9);
  std::vector<float> out(Frames(0.14));
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    const double t = Time(i);
    // The level swells over 12 ms instead of striking at once. Both branches give 1 at 0.012 s, so
    // there is no step where they meet.
    const double env = t < 0.012 ? t / 0.012 : std::exp(-(t - 0.012) / 0.035);
    out[i] = static_cast<float>(band.Process(hp.Process(noise.Next())) * env);
  }
  return Wrap("shaker", OneShot("shaker", out, Frames(0.03), 0.9), 190, 64);
}

}  // namespace norvex::xm

namespace norvex::xm {

Instrument Crash() {
  Noise noise(1111);
  Biquad hp = Biquad::HighPass(3800, 0.7), lp = Biquad::LowPass(13000, 0.7);
  std::vector<float> out(static_cast<std::size_t>(1.6 * kSampleRate));
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    const double t = i / kSampleRate;
    // The two decays start with weights that sum to 1: a quick one for the stroke and one eleven
    // times slower for the wash.
    const double env = std::min(1.0, t / 0.001) * (0.35 * std::exp(-t / 0.05) + 0.65 * std::exp(-t / 0.55));
    // Scaling the time by 1.7 raises all of Metal's frequencies by that factor, so the crash does
    // not share the hats' pitches.
    const double src = 0.7 * noise.Next() + 0.3 * Metal(t * 1.7);
    out[i] = static_cast<float>(lp.Process(hp.Process(static_cast<float>(src))) * env);
  }
  Instrument ins;
  ins.name = "crash";
  Sample s = OneShot("crash", out, static_cast<int>(0.3 * kSampleRate), 0.9);
  s.panning = 100;
  ins.samples.push_back(std::move(s));
  return ins;
}

}  // namespace norvex::xm
