#pragma once
// One word's features at its own level and as the microphone would have captured it 10, 20 and
// 30 dB quieter: the 8-bit sound scaled down, rounded to 8 bits again and cut by the endpointer.
// Quiet speech loses its weak sounds in the rounding noise; two words are compared at the lower
// of their two levels (versionFor), so a word said quietly still meets its loud takes.
#include <cstdint>
#include <span>
#include <vector>

#include "templates/Endpointer.h"
#include "templates/FeatureExtractor.h"
#include "templates/FeatureMatrix.h"

namespace parlomat::templates {

struct LevelLadderOptions {
  int steps = 3;
  double stepDb = 10;
  // No quieter version below this level: nothing of the word would be left.
  double quietestDb = -45;
  EndpointerOptions endpointer;
};

class LevelLadder {
 public:
  struct Version {
    float levelDb = 0;
    FeatureMatrix features;
  };

  // The level of features given without their sound: such words are compared as they are.
  static constexpr float kUnknownLevelDb = 1000.0f;

  LevelLadder() = default;
  // Only the features as given, at an unknown level.
  explicit LevelLadder(FeatureMatrix features);
  // `samples` is one word at the extractor's rate, cut again by the endpointer (from its first
  // word to its last) like every quieter version, so all are cut alike.
  LevelLadder(std::span<const uint8_t> samples, FeatureExtractor& extractor,
              const LevelLadderOptions& options = {});

  bool empty() const { return versions_.empty() || versions_.front().features.empty(); }
  float levelDb() const { return versions_.empty() ? 0 : versions_.front().levelDb; }
  const std::vector<Version>& versions() const { return versions_; }
  // The version nearest to `levelDb`, never louder than the word itself was.
  const FeatureMatrix& versionFor(float levelDb) const;
  // The features at the level both words share.
  const FeatureMatrix& sharedWith(const LevelLadder& other) const;

 private:
  std::vector<Version> versions_;
};

}  // namespace parlomat::templates
