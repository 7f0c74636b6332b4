#include "platform/InputGain.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace parlomat {

InputGain::InputGain(int rate, Options options)
    : options_(options),
      blockSamples_(std::max<int64_t>(1, rate / 100)),
      memoryBlocks_(std::max<int64_t>(1, std::llround(options.memorySeconds * 100))),
      maxGain_(std::pow(10.0, options.maxGainDb / 20)),
      quietRatio_(std::pow(10.0, -options.quietDb / 20)) {
  if (rate <= 0) throw std::invalid_argument("InputGain: the rate must be positive");
}

float InputGain::loudest() const {
  return std::max(peaks_.empty() ? 0.0f : peaks_.front().second, blockPeak_);
}

double InputGain::wanted(float loudest) const {
  if (loudest <= 0) return maxGain_;
  return std::clamp(options_.targetPeak / loudest, 1.0, maxGain_);
}

void InputGain::endBlock() {
  while (!peaks_.empty() && peaks_.back().second <= blockPeak_) peaks_.pop_back();
  peaks_.emplace_back(block_, blockPeak_);
  while (peaks_.front().first <= block_ - memoryBlocks_) peaks_.pop_front();
  // A quiet moment after louder sound: the gain may rise to what that sound asks for.
  const float top = peaks_.front().second;
  if (blockPeak_ < top * quietRatio_) gain_ = std::max(gain_, wanted(top));
  ++block_;
  inBlock_ = 0;
  blockPeak_ = 0;
}

void InputGain::settleOn(std::span<const float> sound) {
  // A recording read whole is taken for something said with quiet around it, as a take cut
  // close to its word is: its loudest moment sets the gain.
  const size_t length = std::min(sound.size(), static_cast<size_t>(memoryBlocks_ * blockSamples_));
  float top = 0;
  for (size_t i = 0; i < length; ++i) top = std::max(top, std::abs(sound[i]));
  if (top <= 0) return;
  gain_ = wanted(top);
  // Remembered as if heard just now, so the gain holds through the sound itself.
  peaks_.clear();
  peaks_.emplace_back(block_ - 1, top);
}

void InputGain::convert(std::span<const float> in, uint8_t* out) {
  for (size_t i = 0; i < in.size(); ++i) {
    const float x = in[i];
    const float a = std::abs(x);
    if (a > blockPeak_) {
      blockPeak_ = a;
      gain_ = std::min(gain_, wanted(loudest()));
    }
    const double v = std::nearbyint(128.0 + 128.0 * gain_ * x);
    out[i] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    if (++inBlock_ == blockSamples_) endBlock();
  }
}

}  // namespace parlomat
