#pragma once
// The trained takes of one vocabulary: each a word name and its features, added one by one,
// several takes per word. Recognises a word's features as a ranked list of the trained words,
// each with its distance (the nearest of its takes by time warping) and a confidence 0..100.
#include <string>
#include <vector>

#include "templates/FeatureMatrix.h"
#include "templates/LevelLadder.h"
#include "templates/TimeWarp.h"

namespace parlomat::templates {

struct WordScore {
  std::string word;
  float distance = 0;  // to the word's nearest take; TimeWarp::kInfinite when none compares
  int confidence = 0;  // 0..100
  int take = -1;       // index of that nearest take in the set
};

struct Recognition {
  std::vector<WordScore> ranked;  // nearest word first

  // Whether the nearest word is accepted at `acceptance` 0..100: 0 accepts any nearest word.
  bool accepted(int acceptance) const {
    return !ranked.empty() && ranked.front().distance < TimeWarp::kInfinite &&
           (acceptance <= 0 || ranked.front().confidence >= acceptance);
  }
};

struct TemplateSetOptions {
  TimeWarpOptions timeWarp;
};

class TemplateSet {
 public:
  explicit TemplateSet(const TemplateSetOptions& options = {});

  // Adds one take of `word`; takes with no frames are refused (returns -1). Returns the take's
  // index. Costs one time warp per take the word already has.
  int add(const std::string& word, LevelLadder take);
  int add(const std::string& word, FeatureMatrix features) {
    return add(word, LevelLadder(std::move(features)));
  }

  // Ranks every trained word against a word. Costs at most one time warp per take, most of
  // them abandoned early. Not to be called from two threads at once (shared scratch).
  Recognition recognise(const LevelLadder& word) const;
  Recognition recognise(const FeatureMatrix& features) const {
    return recognise(LevelLadder(features));
  }

  int takeCount() const { return static_cast<int>(takes_.size()); }
  int wordCount() const { return static_cast<int>(words_.size()); }
  const std::string& wordOfTake(int take) const;
  // How far a take of `word` typically is from the word's nearest other take; -1 for a word
  // with fewer than two takes.
  float spread(const std::string& word) const;

 private:
  struct Take {
    int word;
    LevelLadder features;
    float nearestSame;  // distance to the nearest other take of its word, kInfinite if none
  };
  struct Word {
    std::string name;
    std::vector<int> takes;
  };
  int wordIndex(const std::string& name) const;
  float wordSpread(int word) const;
  float typicalSpread() const;
  int confidenceOf(float best, float spread, float second) const;

  TemplateSetOptions options_;
  std::vector<Take> takes_;
  std::vector<Word> words_;
  mutable TimeWarp warp_;
};

}  // namespace parlomat::templates
