#include "templates/TemplateSet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace parlomat::templates {

TemplateSet::TemplateSet(const TemplateSetOptions& options)
    : options_(options), warp_(options.timeWarp) {}

int TemplateSet::wordIndex(const std::string& name) const {
  for (size_t i = 0; i < words_.size(); ++i)
    if (words_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& TemplateSet::wordOfTake(int take) const {
  return words_.at(static_cast<size_t>(takes_.at(static_cast<size_t>(take)).word)).name;
}

int TemplateSet::add(const std::string& word, LevelLadder features) {
  if (features.empty()) return -1;
  int w = wordIndex(word);
  if (w < 0) {
    w = static_cast<int>(words_.size());
    words_.push_back(Word{word, {}});
  }
  Take take{w, std::move(features), TimeWarp::kInfinite};
  for (int other : words_[static_cast<size_t>(w)].takes) {
    Take& o = takes_[static_cast<size_t>(other)];
    const float d =
        warp_.distance(take.features.sharedWith(o.features), o.features.sharedWith(take.features));
    take.nearestSame = std::min(take.nearestSame, d);
    o.nearestSame = std::min(o.nearestSame, d);
  }
  takes_.push_back(std::move(take));
  typicalSpread_ = -1;
  calibrated_ = false;
  words_[static_cast<size_t>(w)].takes.push_back(static_cast<int>(takes_.size() - 1));
  return static_cast<int>(takes_.size() - 1);
}

float TemplateSet::wordSpread(int word) const {
  // Median over the word's takes of the distance to their nearest fellow take.
  std::vector<float> d;
  for (int t : words_[static_cast<size_t>(word)].takes) {
    const float v = takes_[static_cast<size_t>(t)].nearestSame;
    if (std::isfinite(v)) d.push_back(v);
  }
  if (d.empty()) return -1;
  std::sort(d.begin(), d.end());
  const size_t h = d.size() / 2;
  return d.size() % 2 ? d[h] : (d[h - 1] + d[h]) / 2;
}

float TemplateSet::spread(const std::string& word) const {
  const int w = wordIndex(word);
  return w < 0 ? -1 : wordSpread(w);
}

float TemplateSet::typicalSpread() const {
  if (typicalSpread_ > 0 || takes_.size() < 2) return typicalSpread_;
  std::vector<float> s;
  for (size_t w = 0; w < words_.size(); ++w) {
    const float v = wordSpread(static_cast<int>(w));
    if (v > 0) s.push_back(v);
  }
  if (s.empty()) {
    // One take of each word: scale the distances between different words instead, measured
    // from at most 64 takes spread over the set so the cost stays linear in its size.
    const size_t step = std::max<size_t>(1, takes_.size() / 64);
    for (size_t t = 0; t < takes_.size(); t += step) {
      float nearest = TimeWarp::kInfinite;
      for (size_t u = 0; u < takes_.size(); ++u)
        if (takes_[u].word != takes_[t].word) {
          const LevelLadder& a = takes_[t].features;
          const LevelLadder& b = takes_[u].features;
          nearest = std::min(nearest, warp_.distance(a.sharedWith(b), b.sharedWith(a), nearest));
        }
      if (std::isfinite(nearest))
        s.push_back(static_cast<float>(TemplateSetOptions::kSpreadOfSingleTakes * nearest));
    }
  }
  if (s.empty()) return -1;
  std::sort(s.begin(), s.end());
  typicalSpread_ = s[s.size() / 2];
  return typicalSpread_;
}

void TemplateSet::measure(const LevelLadder& features, int skipWord,
                          std::vector<WordScore>& scores) const {
  scores.clear();
  // The two nearest word distances so far: a take farther than pruneFactor x the second is
  // abandoned, which never changes the first two words.
  float first = TimeWarp::kInfinite, second = TimeWarp::kInfinite;
  const float prune =
      options_.pruneFactor > 0 ? static_cast<float>(options_.pruneFactor) : TimeWarp::kInfinite;
  std::vector<float>& nearest = nearest_;
  for (size_t w = 0; w < words_.size(); ++w) {
    if (static_cast<int>(w) == skipWord) continue;
    const Word& word = words_[w];
    WordScore score{word.name, TimeWarp::kInfinite, 0, -1, TimeWarp::kInfinite};
    // The word's k nearest distances so far, nearest first.
    const size_t k = std::clamp<size_t>(static_cast<size_t>(options_.nearestTakes), 1,
                                        std::max<size_t>(1, word.takes.size()));
    nearest.assign(k, TimeWarp::kInfinite);
    for (int t : word.takes) {
      const LevelLadder& take = takes_[static_cast<size_t>(t)].features;
      // With one take a word, a take farther than the words already nearest is abandoned; with
      // several averaged, an abandoned take would leave the mean unknown, so only takes that
      // cannot be among the word's nearest are.
      const float limit = k == 1 ? std::min(nearest[0], prune * second) : nearest[k - 1];
      const float d = warp_.distance(features.sharedWith(take), take.sharedWith(features), limit);
      if (!(d < nearest[k - 1])) continue;
      if (d < nearest[0]) score.take = t;
      size_t i = k - 1;
      for (; i > 0 && nearest[i - 1] > d; --i) nearest[i] = nearest[i - 1];
      nearest[i] = d;
    }
    float sum = 0;
    size_t n = 0;
    for (; n < k && std::isfinite(nearest[n]); ++n) sum += nearest[n];
    if (n > 0) {
      score.distance = sum / static_cast<float>(n);
      score.nearest = nearest[0];
    }
    if (score.distance < first) {
      second = first;
      first = score.distance;
    } else if (score.distance < second) {
      second = score.distance;
    }
    scores.push_back(std::move(score));
  }
}

float TemplateSet::othersMedian(const std::vector<WordScore>& scores, int best) const {
  // Words not measured to the end are at least pruneFactor x the second distance away; words
  // that do not compare at all (too long or short) count as that far too, or, without pruning,
  // as far as the farthest word measured.
  scratch_.clear();
  float farthest = 0, second = TimeWarp::kInfinite;
  for (size_t i = 0; i < scores.size(); ++i) {
    if (static_cast<int>(i) == best) continue;
    const float d = scores[i].distance;
    if (std::isfinite(d)) farthest = std::max(farthest, d);
    second = std::min(second, d);
  }
  if (!std::isfinite(second)) return TimeWarp::kInfinite;
  const float far = options_.pruneFactor > 0
                        ? std::max(farthest, static_cast<float>(options_.pruneFactor) * second)
                        : farthest;
  for (size_t i = 0; i < scores.size(); ++i)
    if (static_cast<int>(i) != best)
      scratch_.push_back(std::isfinite(scores[i].distance) ? scores[i].distance : far);
  std::sort(scratch_.begin(), scratch_.end());
  const size_t h = scratch_.size() / 2;
  return scratch_.size() % 2 ? scratch_[h] : (scratch_[h - 1] + scratch_[h]) / 2;
}

namespace {

// log s of a distance, from the vocabulary's scale and the others' median (t = 1 without others).
double logScore(float distance, float between, float others) {
  const double q = std::log(distance / between);
  const double t = std::isfinite(others) && others > 0 ? std::log(distance / others) : 0.0;
  return 0.5 * (q + t);
}

float median(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

}  // namespace

const TemplateSet::Calibration& TemplateSet::calibration() const {
  if (calibrated_) return calibration_;
  calibration_ = Calibration{};
  calibrated_ = true;
  if (words_.size() < 2) return calibration_;
  // Takes spread over the set, each recognised as a word never trained: by the set without its
  // word. At most kCalibrationTakes of them, so the cost stays that of as many recognitions.
  const size_t step =
      std::max<size_t>(1, (takes_.size() + TemplateSetOptions::kCalibrationTakes - 1) /
                              TemplateSetOptions::kCalibrationTakes);
  std::vector<float> nearest, others;
  std::vector<WordScore> scores;
  for (size_t t = 0; t < takes_.size(); t += step) {
    measure(takes_[t].features, takes_[t].word, scores);
    int best = -1;
    for (size_t i = 0; i < scores.size(); ++i)
      if (std::isfinite(scores[i].distance) &&
          (best < 0 || scores[i].distance < scores[static_cast<size_t>(best)].distance))
        best = static_cast<int>(i);
    if (best < 0 || scores[static_cast<size_t>(best)].distance <= 0) continue;
    nearest.push_back(scores[static_cast<size_t>(best)].distance);
    others.push_back(othersMedian(scores, best));
  }
  if (nearest.empty()) return calibration_;
  calibration_.between = median(nearest);
  std::vector<float> x(nearest.size());
  for (size_t k = 0; k < x.size(); ++k)
    x[k] = static_cast<float>(logScore(nearest[k], calibration_.between, others[k]));
  calibration_.centre = median(x);
  return calibration_;
}

Recognition TemplateSet::recognise(const LevelLadder& features) const {
  Recognition r;
  measure(features, -1, r.ranked);
  std::stable_sort(r.ranked.begin(), r.ranked.end(),
                   [](const WordScore& a, const WordScore& b) { return a.distance < b.distance; });
  if (r.ranked.empty() || !std::isfinite(r.ranked[0].distance)) return r;
  const float distance = r.ranked[0].distance;
  double confidence;
  const Calibration& c = calibration();
  if (c.between > 0) {
    // t needs two other words: the calibration, a word short, has one fewer.
    const float others = words_.size() >= 3 ? othersMedian(r.ranked, 0) : TimeWarp::kInfinite;
    const double drop = c.centre - logScore(std::max(distance, 1e-6f), c.between, others);
    confidence = std::clamp(drop / options_.fullConfidenceDrop, 0.0, 1.0);
    if (r.ranked.size() > 1 && std::isfinite(r.ranked[1].distance) && r.ranked[1].distance > 0) {
      const double ratio = distance / r.ranked[1].distance;
      confidence = std::min(confidence, std::clamp((1 - ratio) / (1 - options_.rClear), 0.0, 1.0));
    }
  } else {
    // One word: its closeness to the spread of its own takes, which is from take to nearest take.
    const float spread = typicalSpread();
    confidence = spread > 0 ? std::clamp((options_.zReject - r.ranked[0].nearest / spread) /
                                             (options_.zReject - options_.zAccept),
                                         0.0, 1.0)
                            : 1.0;
  }
  r.ranked[0].confidence = static_cast<int>(std::lround(100.0 * confidence));
  for (size_t i = 1; i < r.ranked.size(); ++i)
    r.ranked[i].confidence = r.ranked[i].distance <= distance ? r.ranked[0].confidence : 0;
  return r;
}

}  // namespace parlomat::templates
