/*
 * Splits the sound into whole 10 ms frames, leaving out a trailing part frame. Each frame's power
 * is its variance about its own mean, and the loudest fifth of the frames, at least one, is
 * averaged and turned into dB.
 */
#include "templates/SoundLevel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace parlomat::templates {

float soundLevelDb(std::span<const uint8_t> samples, int rate) {
  // Samples per 10 ms: 8000 Hz gives 80; rates under 100 Hz get one-sample frames.
  const size_t frame = static_cast<size_t>(std::max(1, rate / 100));
  std::vector<double> powers;
  powers.reserve(samples.size() / frame + 1);
  for (size_t at = 0; at + frame <= samples.size(); at += frame) {
    double sum = 0, squares = 0;
    for (size_t i = at; i < at + frame; ++i) {
      const double x = (static_cast<double>(samples[i]) - 128.0) / 128.0;
      sum += x;
      squares += x * x;
    }
    powers.push_back(std::max(0.0, squares - sum * sum / frame) / frame);
  }
  if (powers.empty()) return kSilentDb;
  // 12 frames average their 2 loudest; 4 frames still average 1.
  const size_t loudest = std::max<size_t>(1, powers.size() / 5);
  // Partially sorts in descending order, so the first `loudest` entries are the largest powers.
  std::nth_element(powers.begin(), powers.begin() + (loudest - 1), powers.end(), std::greater<>());
  double mean = 0;
  for (size_t i = 0; i < loudest; ++i) mean += powers[i];
  mean /= loudest;
  return mean <= 0 ? kSilentDb : std::max(kSilentDb, static_cast<float>(10.0 * std::log10(mean)));
}

}  // namespace parlomat::templates
