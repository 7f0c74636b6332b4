#pragma once
// Cepstral features of a stretch of unsigned 8-bit sound at one sample rate: log energies of a
// mel bank over a fixed band, their cosine transform with the mean over the stretch removed, and
// deltas. Frames of 25 ms every 10 ms at any rate, so takes at different rates compare.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "templates/FeatureMatrix.h"
#include "templates/MelFilterBank.h"

namespace parlomat::templates {

struct FeatureOptions {
  int filters = 24;
  double lowHz = 100;
  double highHz = 3800;
  int cepstra = 13;  // c0 .. c12; c0 is the log energy
  // Mel energies are floored this many dB below the loudest frame's loudest filter, so the
  // quiet parts of a word look alike at any recording level above the 8-bit quantisation noise.
  double dynamicRangeDb = 50;
  // The expected power of 8-bit rounding noise (1/12 of a step squared, white) is taken off each
  // mel energy: quiet sound is not lifted by the noise of its own quantisation.
  double quantisationNoise = 1.0;
  // What is left is floored at this fraction of that noise's power in the filter: below it, a
  // filter may hold rounding alone, whose power is anything from nothing (sound within half a
  // step of silence rounds to silence) to about the expected power, so each take of a quiet word
  // would show it differently. Without this floor, words 20 dB under the spoken digits' level
  // lost 7 in 100 more; the floor measured alike from 1/8 to 1 of the noise at 8 to 22 kHz.
  double noiseFloor = 1.0 / 3.0;
  // Each cepstrum divided by its standard deviation over the stretch (after the mean), but
  // never by less than minDeviation: the cepstra of a steady sound vary by about 0.6-0.8 from
  // the estimate of its spectrum alone, so a cepstrum that varies less carries no more than that
  // noise, and is not blown up. (0.5 lost 2 in 100 of quiet words; 0.75 to 1.5 measured alike.)
  bool varianceNormalise = true;
  bool meanNormaliseAll = true;
  double minDeviation = 0.8;
  // Weight of c0 (the log energy) among the cepstra; 0 keeps only its deltas.
  double energyWeight = 1.0;
  bool deltas = true;
  bool deltaDeltas = false;  // measured no better than deltas alone, and a third slower
};

class FeatureExtractor {
 public:
  static constexpr int kFrameMs = 25;
  static constexpr int kStepMs = 10;

  // Plans the FFT once; plans are made under a lock, so extractors may be created on any thread.
  explicit FeatureExtractor(int rate, const FeatureOptions& options = {});
  ~FeatureExtractor();
  FeatureExtractor(const FeatureExtractor&) = delete;
  FeatureExtractor& operator=(const FeatureExtractor&) = delete;

  int rate() const { return rate_; }
  int dims() const;
  // Frames a stretch of `samples` sound gives: none when it is shorter than one frame.
  int framesFor(std::size_t samples) const;

  // Features of the whole stretch (a word). One extractor is not to be used by two threads at once.
  FeatureMatrix compute(std::span<const uint8_t> samples);
  void compute(std::span<const uint8_t> samples, FeatureMatrix& out);

 private:
  struct Plan;
  int rate_;
  FeatureOptions options_;
  int frameLength_;
  int fftSize_;
  MelFilterBank bank_;
  std::unique_ptr<Plan> plan_;
  std::vector<float> window_;
  std::vector<float> power_;
  std::vector<float> energies_;  // filters x frames of the current stretch
  std::vector<float> dct_;       // cepstra x filters
  std::vector<float> noise_;     // expected rounding noise per filter
  std::vector<float> floor_;     // the least energy kept in each filter
};

}  // namespace parlomat::templates
