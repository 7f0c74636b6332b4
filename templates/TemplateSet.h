#pragma once
// The trained takes of one vocabulary: each a word name and its features, added one by one,
// several takes per word. Recognises a word's features as a ranked list of the trained words,
// each with its distance (the mean of its nearest takes by time warping) and a confidence 0..100.
#include <string>
#include <vector>

#include "templates/FeatureMatrix.h"
#include "templates/LevelLadder.h"
#include "templates/TimeWarp.h"

namespace parlomat::templates {

struct WordScore {
  std::string word;
  // The mean distance to the word's nearest TemplateSetOptions::nearestTakes takes (those that
  // compare); TimeWarp::kInfinite when none compares, or, with one take averaged, when the word
  // is farther than TemplateSetOptions::pruneFactor x the second word's distance (not measured).
  float distance = 0;
  int confidence = 0;  // 0..100
  int take = -1;       // index of the word's nearest take in the set
  float nearest = 0;   // the distance to that take
};

// The confidence is calibrated on the user's own takes (see TemplateSetOptions): acceptance A
// accepts the nearest word only when its log s is at least A / 400 under the centre of the
// user's own never-trained words, whatever the number of takes. The default asks for 0.1, about
// two deviations of the never-trained words' log s: on the spoken digits with 3 or 5 takes a
// word, about 6 to 8 in 100 never-trained words accepted and 4 to 5 in 100 trained words
// rejected.
constexpr int kDefaultAcceptance = 40;

struct Recognition {
  std::vector<WordScore> ranked;  // nearest word first

  // Whether the nearest word is accepted at `acceptance` 0..100: 0 accepts any nearest word.
  bool accepted(int acceptance) const {
    return !ranked.empty() && ranked.front().distance < TimeWarp::kInfinite &&
           (acceptance <= 0 || ranked.front().confidence >= acceptance);
  }
};

// The confidence that the nearest word is a word the user trained stands on how much nearer it
// is than words are to one another in this vocabulary, in two ways, both free of scale:
//   q = distance / the vocabulary's typical distance between different words (the median, over
//       the user's takes, of the distance to the nearest take of another word);
//   t = distance / the median distance of the other trained words to the word heard.
// Its score is s = sqrt(q t). A word never trained is about as far from its nearest word as
// the others are: q and t near 1. Where the scores of never-trained words lie is learnt from the
// user's own takes: each of up to kCalibrationTakes takes is recognised by the set without its
// word, as if that word had never been trained, for this vocabulary and this number of takes;
// the median of their log s is the centre. The confidence is 100 x (centre - log s) /
// fullConfidenceDrop, from 0 to 100. The log s of these never-trained takes deviate from their
// centre by 0.04 to 0.06 (seven to ten digits, 1 to 5 takes), so the default acceptance asks for
// about two such deviations. It is also at most 100 x (1 - r) / (1 - rClear), r = distance / the
// next word's distance: a word about as near as the next one is not accepted. Words after the
// first have confidence 0 unless tied with the first. In a vocabulary of two words, s is q alone
// (the calibration, a word short, has no other word for t).
// A vocabulary of one word has no other word to judge by: its confidence is its closeness to the
// spread of its own takes (100 at zAccept spreads, 0 at zReject), or 100 with a single take.
struct TemplateSetOptions {
  TimeWarpOptions timeWarp;
  double fullConfidenceDrop = 0.25;
  double rClear = 0.85;
  double zAccept = 1.0;
  double zReject = 2.0;
  // Words farther than this x the second nearest word are not measured to the end (0: all are);
  // they count as that far in the median of t. Only when one take is averaged.
  double pruneFactor = 1.5;
  // A word's distance is the mean of its nearest this many takes (all of them when it has
  // fewer): the k-nearest-neighbour rule of template recognisers, less swayed by one odd take.
  // On the spoken digits at 8, 11 and 22 kHz with 3 or 5 takes (rounded to 8 bits as recorded),
  // 3 against the nearest take alone:
  // never-trained words accepted plus trained words refused at the default acceptance as low or
  // lower every time (22 kHz, 5 takes: 4.4 + 4.8 in 100 against 5.6 + 4.3), and 1 to 3 in 100
  // more words right when all takes are 20 dB quieter.
  int nearestTakes = 3;
  static constexpr int kCalibrationTakes = 64;
  static constexpr double kSpreadOfSingleTakes = 0.7;  // see typicalSpread()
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
  // them abandoned early; the first call after takes were added also calibrates the confidence
  // (see calibration()). Not to be called from two threads at once (shared scratch).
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
  // The median over the words of their spread; for a set of single takes, 0.7 x the median
  // distance from a take to the nearest take of another word; -1 for fewer than two takes.
  float typicalSpread() const;
  // The typical distance between different words (q's scale) and the centre of log s of
  // never-trained words, learnt from the takes; both 0 for a set of fewer than two words.
  // Computed once after the takes change, at the cost of up to kCalibrationTakes recognitions.
  struct Calibration {
    float between = 0;
    float centre = 0;
  };
  const Calibration& calibration() const;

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
  // Each word's distance to `features` (its nearest take, kInfinite when none compares or it was
  // abandoned), leaving out the takes of `skipWord`; into `scores`, in word order.
  void measure(const LevelLadder& features, int skipWord, std::vector<WordScore>& scores) const;
  // The distance the median of t gives for the words of `scores` other than `best`.
  float othersMedian(const std::vector<WordScore>& scores, int best) const;

  TemplateSetOptions options_;
  std::vector<Take> takes_;
  std::vector<Word> words_;
  mutable TimeWarp warp_;
  mutable float typicalSpread_ = -1;  // cached; -1 until computed after the last add
  mutable Calibration calibration_;
  mutable bool calibrated_ = false;  // calibration_ is of the takes as they are
  mutable std::vector<float> scratch_;
  mutable std::vector<float> nearest_;  // a word's nearest distances in measure()
};

}  // namespace parlomat::templates
