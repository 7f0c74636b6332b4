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

int TemplateSet::confidenceOf(float distance, float spread, float rival) const {
  if (!std::isfinite(distance)) return 0;
  double closeness = 1;
  if (spread > 0) {
    const double z = distance / spread;
    closeness =
        std::clamp((options_.zReject - z) / (options_.zReject - options_.zAccept), 0.0, 1.0);
  }
  double separation = 1;
  if (std::isfinite(rival) && rival > 0) {
    const double r = distance / rival;
    separation = std::clamp((1.0 - r) / (1.0 - options_.rAccept), 0.0, 1.0);
  }
  return static_cast<int>(std::lround(100.0 * std::sqrt(closeness * separation)));
}

Recognition TemplateSet::recognise(const LevelLadder& features) const {
  Recognition r;
  r.ranked.reserve(words_.size());
  // The two nearest word distances so far: a take farther than pruneFactor x the second is
  // abandoned, which never changes the first two words, the only ones the confidence uses.
  float first = TimeWarp::kInfinite, second = TimeWarp::kInfinite;
  const float prune =
      options_.pruneFactor > 0 ? static_cast<float>(options_.pruneFactor) : TimeWarp::kInfinite;
  for (const Word& word : words_) {
    WordScore score{word.name, TimeWarp::kInfinite, 0, -1};
    for (int t : word.takes) {
      const LevelLadder& take = takes_[static_cast<size_t>(t)].features;
      const float limit = std::min(score.distance, prune * second);
      const float d = warp_.distance(features.sharedWith(take), take.sharedWith(features), limit);
      if (d < score.distance) {
        score.distance = d;
        score.take = t;
      }
    }
    if (score.distance < first) {
      second = first;
      first = score.distance;
    } else if (score.distance < second) {
      second = score.distance;
    }
    r.ranked.push_back(std::move(score));
  }
  std::stable_sort(r.ranked.begin(), r.ranked.end(),
                   [](const WordScore& a, const WordScore& b) { return a.distance < b.distance; });
  const float spread = typicalSpread();
  for (size_t i = 0; i < r.ranked.size(); ++i) {
    WordScore& s = r.ranked[i];
    const float rival = i == 0 ? (r.ranked.size() > 1 ? r.ranked[1].distance : TimeWarp::kInfinite)
                               : r.ranked[0].distance;
    s.confidence = confidenceOf(s.distance, spread, rival);
  }
  return r;
}

}  // namespace parlomat::templates
