/*
 * Measures recent input loudness from a ring of per-sample magnitudes, each 0 to 1. setFormat
 * sizes the ring from the sound format and calls clear. hear appends magnitudes and stamps the
 * time. reading computes peak and root mean square over the filled part, but only while the sound
 * is fresh.
 */
#include "platform/qt/InputLevel.h"

#include <algorithm>
#include <cmath>

namespace parlomat {

double LevelReading::toDbfs(double fraction) {
  // Zero, negative and NaN inputs all fail this test, so they read as the floor. For example, 0.5
  // gives 20 log10(0.5), about -6.02 dBFS. Values above 1 read as 0 dBFS.
  if (!(fraction > 0.0)) return kFloorDb;
  return std::max(kFloorDb, 20.0 * std::log10(std::min(fraction, 1.0)));
}

void InputLevel::setFormat(const WaveFormat& format) {
  // A format tag of 1 is WAVE PCM. Any other format, or a zero channel count or rate, leaves the
  // ring empty, so hear ignores the sound.
  const bool pcm = format.formatTag == 1 && format.channels > 0 && format.samplesPerSec > 0;
  bytesPerSample_ = pcm && (format.bitsPerSample == 8 || format.bitsPerSample == 16)
                        ? format.bitsPerSample / 8
                        : 0;
  // All channels share one ring. For example, 16-bit stereo at 44100 Hz gives 44100 × 2 × 50 /
  // 1000 = 4410 magnitudes. At least one slot is kept even at very low rates.
  const int64_t samples = bytesPerSample_ == 0
                              ? 0
                              : std::max<int64_t>(1, int64_t{format.samplesPerSec} *
                                                         format.channels * kWindowMs / 1000);
  window_.assign(static_cast<size_t>(samples), 0.0f);
  clear();
}

void InputLevel::clear() {
  std::fill(window_.begin(), window_.end(), 0.0f);
  next_ = 0;
  filled_ = 0;
  pending_ = false;
  heard_ = false;
}

void InputLevel::keep(double magnitude) {
  window_[next_] = static_cast<float>(magnitude);
  next_ = (next_ + 1) % window_.size();
  filled_ = std::min(filled_ + 1, window_.size());
}

void InputLevel::hear(const uint8_t* bytes, size_t n, int64_t nowMicros) {
  if (bytesPerSample_ == 0 || window_.empty() || n == 0) return;
  // Only the last window's worth matters; older bytes would be overwritten at once.
  if (bytesPerSample_ == 1) {
    const size_t skip = n > window_.size() ? n - window_.size() : 0;
    for (size_t i = skip; i < n; ++i) keep(std::abs(int{bytes[i]} - 128) / 128.0);
  } else {
    size_t i = 0;
    if (pending_ && n > 0) {
      // The held byte is the low half and the new first byte is the high half, as little-endian
      // order requires.
      const auto v = static_cast<int16_t>(pendingByte_ | (bytes[0] << 8));
      keep(std::abs(int{v}) / 32768.0);
      pending_ = false;
      i = 1;
    }
    const size_t whole = (n - i) / 2;
    // This skips whole samples that would only be overwritten. The step stays even, so sample
    // boundaries stay aligned.
    if (whole > window_.size()) i += 2 * (whole - window_.size());
    for (; i + 1 < n; i += 2) {
      const auto v = static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8));
      keep(std::abs(int{v}) / 32768.0);
    }
    // An odd byte left over is held until the next call completes it.
    if (i < n) {
      pendingByte_ = bytes[i];
      pending_ = true;
    }
  }
  lastMicros_ = nowMicros;
  heard_ = true;
}

LevelReading InputLevel::reading(int64_t nowMicros) const {
  LevelReading r;
  // The reading is silent and not live if nothing has been heard, or if the last sound came more
  // than kStaleMs ago.
  if (!heard_ || filled_ == 0 || nowMicros - lastMicros_ > int64_t{kStaleMs} * 1000) return r;
  double peak = 0.0;
  double squares = 0.0;
  // The ring holds the newest `filled_` magnitudes, ending just before next_.
  for (size_t k = 0; k < filled_; ++k) {
    // Adding window_.size() keeps the unsigned index from wrapping below zero when next_ is 0.
    const double m = window_[(next_ + window_.size() - 1 - k) % window_.size()];
    peak = std::max(peak, m);
    squares += m * m;
  }
  r.peak = std::min(peak, 1.0);
  r.rms = std::min(std::sqrt(squares / static_cast<double>(filled_)), 1.0);
  r.live = true;
  return r;
}

}  // namespace parlomat
