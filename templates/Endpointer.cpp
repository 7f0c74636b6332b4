#include "templates/Endpointer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace parlomat::templates {

namespace {

constexpr int kFrameMs = 10;

int framesOf(int ms) {
  return std::max(1, (ms + kFrameMs / 2) / kFrameMs);
}

}  // namespace

Endpointer::Endpointer(int rate, const EndpointerOptions& options)
    : rate_(rate),
      options_(options),
      splitFrames_(framesOf(options.splitMs)),
      minWordFrames_(framesOf(options.minWordMs)),
      minLoudFrames_(framesOf(options.minLoudMs)),
      floorFrames_(framesOf(options.floorWindowMs)),
      marginFrames_(options.marginMs <= 0 ? 0 : framesOf(options.marginMs)),
      maxPending_(std::max(framesOf(options.maxPendingMs), 4 * framesOf(options.splitMs))) {
  if (rate < 1000 || rate > 384000) throw std::invalid_argument("Endpointer: bad rate");
  if (options.onDb < options.offDb) throw std::invalid_argument("Endpointer: onDb below offDb");
  pending_.assign(static_cast<size_t>(maxPending_), 0.0f);
  minFrames_.assign(static_cast<size_t>(floorFrames_ + 1), 0);
  minEnergies_.assign(static_cast<size_t>(floorFrames_ + 1), 0.0f);
  reset();
}

void Endpointer::reset() {
  position_ = 0;
  frame_ = 0;
  frameEnd_ = frameStartSample(1);
  sum_ = sumSquares_ = 0;
  count_ = 0;
  pendingStart_ = 0;
  lastLoud_ = -1;
  lastFloor_ = static_cast<float>(options_.lowestFloorDb);
  lastWordEnd_ = 0;
  // Before the stream, the lowest floor: a take cut close to its word, with no quiet of its own,
  // is still heard against a floor.
  minHead_ = 0;
  minSize_ = 1;
  minFrames_[0] = -1;
  minEnergies_[0] = static_cast<float>(options_.lowestFloorDb);
}

int64_t Endpointer::frameStartSample(int64_t frame) const {
  return frame * rate_ * kFrameMs / 1000;
}

void Endpointer::feed(std::span<const uint8_t> chunk, std::vector<WordSpan>& words) {
  for (uint8_t v : chunk) {
    const double x = static_cast<double>(v) - 128.0;
    sum_ += x;
    sumSquares_ += x * x;
    ++count_;
    if (++position_ == frameEnd_) endFrame(words);
  }
}

void Endpointer::flush(std::vector<WordSpan>& words) {
  if (count_ > 0) endFrame(words);
  if (lastLoud_ >= 0) judgePending(frame_ - 1, words);
  reset();
}

void Endpointer::pushFloor(int64_t frame, float energy) {
  const int capacity = floorFrames_ + 1;
  auto at = [&](int i) { return static_cast<size_t>((minHead_ + i) % capacity); };
  while (minSize_ > 0 && minEnergies_[at(minSize_ - 1)] >= energy) --minSize_;
  minFrames_[at(minSize_)] = frame;
  minEnergies_[at(minSize_)] = energy;
  ++minSize_;
  while (minFrames_[at(0)] <= frame - floorFrames_) {
    minHead_ = (minHead_ + 1) % capacity;
    --minSize_;
  }
}

float Endpointer::floor() const {
  return std::max(static_cast<float>(options_.lowestFloorDb),
                  minEnergies_[static_cast<size_t>(minHead_)]);
}

float Endpointer::pendingEnergy(int64_t frame) const {
  return pending_[static_cast<size_t>(frame % maxPending_)];
}

void Endpointer::endFrame(std::vector<WordSpan>& words) {
  const int64_t f = frame_;
  // Mean power of the frame with its own mean removed, relative to full scale.
  const double n = count_;
  const double power = std::max(0.0, sumSquares_ - sum_ * sum_ / n) / n / (128.0 * 128.0);
  sum_ = sumSquares_ = 0;
  count_ = 0;
  ++frame_;
  frameEnd_ = frameStartSample(frame_ + 1);

  if (f - pendingStart_ + 1 > maxPending_) {
    // Held too long without a pause: judge what is held and start afresh.
    if (lastLoud_ >= 0) judgePending(f - 1, words);
    pendingStart_ = f;
    lastLoud_ = -1;
  }
  // A frame is judged by the mean power of the last 30 ms: one 10 ms frame of faint noise (a few
  // samples a step off silence at 8 kHz) varies too much to be held against the floor alone.
  // The floor follows the quietest 50 ms rather than the quietest frame: a single frame of
  // noise is often well under the noise's mean, and would put the floor too low.
  recentPower_[static_cast<size_t>(f % kFloorFrames)] = power;
  auto meanOfLast = [&](int frames) {
    const int have = static_cast<int>(std::min<int64_t>(f + 1, frames));
    double sum = 0;
    for (int k = 0; k < have; ++k) sum += recentPower_[static_cast<size_t>((f - k) % kFloorFrames)];
    return static_cast<float>(10.0 * std::log10(sum / have + 1e-12));
  };
  const float energy = meanOfLast(kJudgeFrames);
  pending_[static_cast<size_t>(f % maxPending_)] = energy;
  pushFloor(f, meanOfLast(kFloorFrames));
  const float floorNow = floor();
  const float off = floorNow + static_cast<float>(options_.offDb);
  if (floorNow < lastFloor_) {
    // A lower floor can make earlier frames loud: look back for the last one.
    for (int64_t g = f - 1; g > lastLoud_ && g >= pendingStart_; --g)
      if (pendingEnergy(g) >= off) {
        lastLoud_ = g;
        break;
      }
  }
  lastFloor_ = floorNow;
  // Sound that has faded far under the word's loudest (a breath, a fricative dying away) no longer
  // holds the word open: the word would lose it anyway when cut to its range.
  const bool held = lastLoud_ >= 0;
  if (energy >= off &&
      (!held || energy >= pendingPeak_ - static_cast<float>(options_.wordRangeDb))) {
    pendingPeak_ = held ? std::max(pendingPeak_, energy) : energy;
    lastLoud_ = f;
  }

  if (lastLoud_ >= 0 && f - lastLoud_ >= splitFrames_) {
    judgePending(f, words);
    pendingStart_ = f + 1;
    lastLoud_ = -1;
  } else if (lastLoud_ < 0) {
    // Nothing loud held: keep a little quiet sound in case a lower floor makes it loud.
    pendingStart_ = std::max(pendingStart_, f + 1 - 4 * splitFrames_);
  }
}

void Endpointer::judgePending(int64_t lastFrame, std::vector<WordSpan>& words) {
  const float floorNow = floor();
  const float off = floorNow + static_cast<float>(options_.offDb);
  const float on = floorNow + static_cast<float>(options_.onDb);
  int64_t first = -1, last = -1;
  int64_t loudOn = 0;
  float peak = 0;
  auto report = [&] {
    if (first < 0) return;
    const float keep = peak - static_cast<float>(options_.wordRangeDb);
    while (first < last && pendingEnergy(first) < keep) ++first;
    while (last > first && pendingEnergy(last) < keep) --last;
    if (last - first + 1 >= minWordFrames_ && loudOn >= minLoudFrames_) {
      WordSpan w;
      w.start =
          std::max(lastWordEnd_, frameStartSample(std::max<int64_t>(0, first - marginFrames_)));
      w.end = std::min(position_, frameStartSample(last + 1 + marginFrames_));
      if (w.end > w.start) {
        words.push_back(w);
        lastWordEnd_ = w.end;
      }
    }
    first = last = -1;
    loudOn = 0;
  };
  for (int64_t g = pendingStart_; g <= lastFrame; ++g) {
    const float e = pendingEnergy(g);
    if (e < off) continue;
    if (first >= 0 && g - last > splitFrames_) report();
    if (first < 0) {
      first = g;
      peak = e;
    }
    last = g;
    peak = std::max(peak, e);
    if (e >= on) ++loudOn;
  }
  report();
}

std::vector<WordSpan> findWords(std::span<const uint8_t> samples, int rate,
                                const EndpointerOptions& options) {
  Endpointer endpointer(rate, options);
  std::vector<WordSpan> words;
  endpointer.feed(samples, words);
  endpointer.flush(words);
  return words;
}

}  // namespace parlomat::templates
