#pragma once
// Word-like sounds made in the test: voiced stretches (harmonics of a gliding pitch shaped by two
// moving resonances), noise bursts like fricatives, and pauses, at any rate and level.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "platform/SoundFile.h"

namespace parlomat::testing {

struct Vowel {
  double seconds;
  double f1From, f1To, f2From, f2To;  // resonances in hertz
  double pitchFrom = 120, pitchTo = 100;
};

class SpeechSynth {
 public:
  SpeechSynth(int rate, uint64_t seed = 1) : rate_(rate), rng_(seed) {}

  // A voiced stretch of peak amplitude `level` (full scale 1), with short fades.
  void vowel(std::vector<float>& out, const Vowel& v, double level) {
    const int n = static_cast<int>(v.seconds * rate_);
    double phase = 0;
    std::vector<float> part(static_cast<size_t>(n));
    float peak = 1e-9f;
    for (int i = 0; i < n; ++i) {
      const double x = static_cast<double>(i) / n;
      const double f0 = v.pitchFrom + (v.pitchTo - v.pitchFrom) * x;
      const double f1 = v.f1From + (v.f1To - v.f1From) * x;
      const double f2 = v.f2From + (v.f2To - v.f2From) * x;
      phase += 2 * std::numbers::pi * f0 / rate_;
      double s = 0;
      for (int h = 1; h * f0 < std::min(3800.0, rate_ / 2.0); ++h) {
        const double f = h * f0;
        const double gain = 1.0 / (1.0 + std::pow((f - f1) / 90.0, 2)) +
                            0.5 / (1.0 + std::pow((f - f2) / 120.0, 2)) + 0.01;
        s += gain * std::sin(h * phase);
      }
      part[static_cast<size_t>(i)] = static_cast<float>(s * fade(i, n));
      peak = std::max(peak, std::abs(part[static_cast<size_t>(i)]));
    }
    for (float s : part) out.push_back(static_cast<float>(s / peak * level));
  }

  // A noise-like burst between 2.5 and 3.7 kHz at any rate, like an "s": many partials of random
  // frequency and phase.
  void hiss(std::vector<float>& out, double seconds, double level) {
    const int n = static_cast<int>(seconds * rate_);
    std::uniform_real_distribution<double> hz(2500, 3700), phase(0, 2 * std::numbers::pi);
    double f[40], p[40];
    for (int k = 0; k < 40; ++k) {
      f[k] = hz(rng_);
      p[k] = phase(rng_);
    }
    for (int i = 0; i < n; ++i) {
      double s = 0;
      for (int k = 0; k < 40; ++k) s += std::sin(2 * std::numbers::pi * f[k] * i / rate_ + p[k]);
      out.push_back(static_cast<float>(s / 12 * level * fade(i, n)));
    }
  }

  // Silence with white noise of `noise` RMS (0: exact silence; by default the background's).
  void pause(std::vector<float>& out, double seconds, double noise = -1) {
    if (noise < 0) noise = background;
    std::normal_distribution<double> g(0, noise);
    for (int i = 0; i < static_cast<int>(seconds * rate_); ++i)
      out.push_back(noise > 0 ? static_cast<float>(g(rng_)) : 0.0f);
  }

  int rate() const { return rate_; }
  // The noise of pauses inside words and of pauses given no noise of their own.
  double background = 0;

 private:
  double fade(int i, int n) const {
    const int ramp = std::max(1, rate_ / 100);
    return std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(n - 1 - i) / ramp});
  }
  int rate_;
  std::mt19937_64 rng_;
};

// Five distinct words at `level`, said `stretch` times as long and `pitch` times as high as
// usual, so takes of one word differ a little.
inline void sayWord(SpeechSynth& s, std::vector<float>& out, int word, double level,
                    double stretch = 1, double pitch = 1) {
  auto v = [&](double seconds, double f1a, double f1b, double f2a, double f2b, double p0 = 120,
               double p1 = 100) {
    s.vowel(out, {seconds * stretch, f1a, f1b, f2a, f2b, p0 * pitch, p1 * pitch}, level);
  };
  switch (word % 5) {
    case 0:  // "ai" glide
      v(0.35, 700, 350, 1200, 2200);
      break;
    case 1:  // "s" + "i", a closure, "ks": one word with a pause inside
      s.hiss(out, 0.08 * stretch, level * 0.3);
      v(0.15, 300, 300, 2300, 2300);
      s.pause(out, 0.1 * stretch);
      s.hiss(out, 0.06 * stretch, level * 0.4);
      break;
    case 2:  // "ou" glide
      v(0.4, 450, 300, 900, 700, 140, 110);
      break;
    case 3:  // "e" then "a"
      v(0.2, 500, 500, 1800, 1800);
      v(0.2, 750, 750, 1200, 1200);
      break;
    default:  // "u" to "i" glide, never trained in the tests
      v(0.35, 300, 300, 800, 2400);
      break;
  }
}

inline std::vector<uint8_t> to8Bit(const std::vector<float>& sound) {
  return quantiseTo8Bit(sound);
}

}  // namespace parlomat::testing
