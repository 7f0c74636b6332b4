#include "templates/LevelLadder.h"

#include <algorithm>
#include <cmath>

#include "templates/SoundLevel.h"

namespace parlomat::templates {

LevelLadder::LevelLadder(FeatureMatrix features) {
  versions_.push_back(Version{kUnknownLevelDb, std::move(features)});
}

LevelLadder::LevelLadder(std::span<const uint8_t> samples, FeatureExtractor& extractor,
                         const LevelLadderOptions& options) {
  const int rate = extractor.rate();
  versions_.push_back(Version{soundLevelDb(samples, rate), extractor.compute(samples)});
  std::vector<uint8_t> quiet(samples.size());
  for (int step = 1; step <= options.steps; ++step) {
    const double gain = std::pow(10.0, -step * options.stepDb / 20.0);
    if (versions_.front().levelDb - step * options.stepDb < options.quietestDb) break;
    for (size_t i = 0; i < samples.size(); ++i)
      quiet[i] = static_cast<uint8_t>(std::nearbyint(128.0 + (samples[i] - 128.0) * gain));
    const std::vector<WordSpan> words = findWords(quiet, rate, options.endpointer);
    if (words.empty()) break;
    const std::span<const uint8_t> word(
        quiet.data() + words.front().start,
        static_cast<size_t>(words.back().end - words.front().start));
    FeatureMatrix features = extractor.compute(word);
    if (features.empty()) break;
    versions_.push_back(Version{soundLevelDb(word, rate), std::move(features)});
  }
}

const FeatureMatrix& LevelLadder::versionFor(float levelDb) const {
  const Version* best = &versions_.front();
  for (const Version& v : versions_)
    if (std::abs(v.levelDb - levelDb) < std::abs(best->levelDb - levelDb)) best = &v;
  return best->features;
}

const FeatureMatrix& LevelLadder::sharedWith(const LevelLadder& other) const {
  return versionFor(std::min(levelDb(), other.levelDb()));
}

}  // namespace parlomat::templates
