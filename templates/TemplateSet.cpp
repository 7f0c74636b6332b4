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
  std::vector<float> s;
  for (size_t w = 0; w < words_.size(); ++w) {
    const float v = wordSpread(static_cast<int>(w));
    if (v > 0) s.push_back(v);
  }
  if (s.empty()) return -1;
  std::sort(s.begin(), s.end());
  return s[s.size() / 2];
}

int TemplateSet::confidenceOf(float best, float spread, float second) const {
  if (!std::isfinite(best)) return 0;
  (void)spread;
  if (!std::isfinite(second)) return 100;
  const double ratio = best / second;
  return static_cast<int>(std::lround(std::clamp(100.0 * (1.0 - ratio) / 0.3, 0.0, 100.0)));
}

Recognition TemplateSet::recognise(const LevelLadder& features) const {
  Recognition r;
  r.ranked.reserve(words_.size());
  for (const Word& word : words_) {
    WordScore score{word.name, TimeWarp::kInfinite, 0, -1};
    for (int t : word.takes) {
      const LevelLadder& take = takes_[static_cast<size_t>(t)].features;
      const float d =
          warp_.distance(features.sharedWith(take), take.sharedWith(features), score.distance);
      if (d < score.distance) {
        score.distance = d;
        score.take = t;
      }
    }
    r.ranked.push_back(std::move(score));
  }
  std::stable_sort(r.ranked.begin(), r.ranked.end(),
                   [](const WordScore& a, const WordScore& b) { return a.distance < b.distance; });
  const float typical = typicalSpread();
  for (size_t i = 0; i < r.ranked.size(); ++i) {
    WordScore& s = r.ranked[i];
    const int w = wordIndex(s.word);
    float spread = wordSpread(w);
    if (spread <= 0) spread = typical;
    const float rival = i == 0 ? (r.ranked.size() > 1 ? r.ranked[1].distance : TimeWarp::kInfinite)
                               : r.ranked[0].distance;
    s.confidence = confidenceOf(s.distance, spread, rival);
  }
  return r;
}

}  // namespace parlomat::templates
