/*
 * Builds one word's level versions. The endpointer cuts the given sound to its span of words, and
 * that cut's level and features make the first version. Each further step scales the 8-bit samples
 * towards 128 by stepDb, rounds them, cuts them again and adds their level and features. Lookups
 * pick the version nearest a level, and two ladders meet at the lower of their first levels.
 */
#include "templates/LevelLadder.h"

#include <algorithm>
#include <cmath>

#include "templates/SoundLevel.h"

namespace parlomat::templates {

// With only this version, versionFor always returns these features.
LevelLadder::LevelLadder(FeatureMatrix features) {
  versions_.push_back(Version{kUnknownLevelDb, std::move(features)});
}

namespace {

// The stretch of `sound` from its first word to its last, or all of it when none is found.
std::span<const uint8_t> wordsOf(std::span<const uint8_t> sound, int rate,
                                 const EndpointerOptions& options) {
  const std::vector<WordSpan> words = findWords(sound, rate, options);
  if (words.empty()) return sound;
  return sound.subspan(static_cast<size_t>(words.front().start),
                       static_cast<size_t>(words.back().end - words.front().start));
}

}  // namespace

LevelLadder::LevelLadder(std::span<const uint8_t> samples, FeatureExtractor& extractor,
                         const LevelLadderOptions& options) {
  const int rate = extractor.rate();
  // Every version is cut by the endpointer as the microphone's sound would be at its level.
  const std::span<const uint8_t> word = wordsOf(samples, rate, options.endpointer);
  versions_.push_back(Version{soundLevelDb(word, rate), extractor.compute(word)});
  std::vector<uint8_t> quiet(word.size());
  for (int step = 1; step <= options.steps; ++step) {
    // Step 2 at 10 dB gives a gain of 0.1: a sample of 200 becomes 128 + 72 x 0.1 = 135.2, rounded
    // to 135.
    const double gain = std::pow(10.0, -step * options.stepDb / 20.0);
    // Checked against the first version's level: at -20 dB with quietestDb -45, steps at -30 and
    // -40 are made and the step at -50 stops the ladder.
    if (versions_.front().levelDb - step * options.stepDb < options.quietestDb) break;
    for (size_t i = 0; i < word.size(); ++i)
      quiet[i] = static_cast<uint8_t>(std::nearbyint(128.0 + (word[i] - 128.0) * gain));
    const std::vector<WordSpan> found = findWords(quiet, rate, options.endpointer);
    // A step whose scaled sound holds no word ends the ladder; quieter steps would find none
    // either.
    if (found.empty()) break;
    const std::span<const uint8_t> cut(quiet.data() + found.front().start,
                                       static_cast<size_t>(found.back().end - found.front().start));
    FeatureMatrix features = extractor.compute(cut);
    if (features.empty()) break;
    versions_.push_back(Version{soundLevelDb(cut, rate), std::move(features)});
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
