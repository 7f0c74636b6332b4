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
  // To the word's nearest take; TimeWarp::kInfinite when none compares, or when the word is
  // farther than TemplateSetOptions::pruneFactor x the second word's distance (not measured).
  float distance = 0;
  int confidence = 0;  // 0..100
  int take = -1;       // index of that nearest take in the set
};

// The acceptance for a vocabulary that must refuse words it was not trained on: on the spoken
// digits (5 takes a word) it rejected under 5 in 100 trained words said again while accepting
// about 1 in 10 never trained ones; up to it the false rejections stay flat, above it they climb.
constexpr int kDefaultAcceptance = 40;

struct Recognition {
  std::vector<WordScore> ranked;  // nearest word first

  // Whether the nearest word is accepted at `acceptance` 0..100: 0 accepts any nearest word.
  bool accepted(int acceptance) const {
    return !ranked.empty() && ranked.front().distance < TimeWarp::kInfinite &&
           (acceptance <= 0 || ranked.front().confidence >= acceptance);
  }
};

// The confidence that the nearest word is right, and a word the user trained, stands on two
// measures, each scaled by what this user's own takes show rather than by a bare distance:
//   closeness z = distance / spread, where spread is how far a take of this set typically is
//     from its nearest fellow take of the same word (the median over the words of each word's
//     median); z = 1 is as close as the user's repetitions are to one another;
//   separation r = distance / distance of the next word; r near 1 means two words fit as well.
// closeness scores 1 at z <= zAccept falling to 0 at zReject; separation 1 at r <= rAccept
// falling to 0 at r = 1; the confidence is 100 x their geometric mean. A word never trained is
// far from every take (z large) or about as near to two words (r near 1). Words after the first
// are compared with the first, so their r >= 1 and their confidence is 0 unless tied.
// With one take of every word there is no spread to measure: it is then estimated as
// kSpreadOfSingleTakes x the median distance from a take to the nearest take of another word.
struct TemplateSetOptions {
  TimeWarpOptions timeWarp;
  double zAccept = 1.0;
  double zReject = 2.0;
  double rAccept = 0.5;
  // Words farther than this x the second nearest word are not measured to the end (0: all are).
  double pruneFactor = 1.5;
  static constexpr double kSpreadOfSingleTakes = 0.7;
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
  const LevelLadder& takeFeatures(int take) const {
    return takes_.at(static_cast<size_t>(take)).features;
  }
  // How far a take of `word` typically is from the word's nearest other take; -1 for a word
  // with fewer than two takes.
  float spread(const std::string& word) const;
  // The spread the confidence uses for every word of the set (see TemplateSetOptions); -1 for
  // a set with fewer than two takes.
  float typicalSpread() const;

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
  int confidenceOf(float distance, float spread, float rival) const;

  TemplateSetOptions options_;
  std::vector<Take> takes_;
  std::vector<Word> words_;
  mutable TimeWarp warp_;
  mutable float typicalSpread_ = -1;  // cached; -1 until computed after the last add
};

}  // namespace parlomat::templates
