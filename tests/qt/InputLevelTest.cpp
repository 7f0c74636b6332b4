#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/qt/InputLevel.h"

namespace parlomat {
namespace {

constexpr int kRate = 8000;
constexpr int64_t kMs = 1000;  // microseconds

// `ms` of a sine at `amplitude` of full scale, as unsigned 8-bit or signed 16-bit samples.
std::vector<uint8_t> sine(int bits, double amplitude, int ms, int channels = 1) {
  std::vector<uint8_t> out;
  const int n = kRate * ms / 1000;
  for (int i = 0; i < n; ++i) {
    const double v = amplitude * std::sin(2 * M_PI * 500.0 * i / kRate);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        out.push_back(static_cast<uint8_t>(std::lround(128 + 127 * v)));
      } else {
        const auto s = static_cast<int16_t>(std::lround(32767 * v));
        out.push_back(static_cast<uint8_t>(s & 0xFF));
        out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
      }
    }
  }
  return out;
}

WaveFormat pcm(int bits, int channels = 1) {
  const auto block = static_cast<int16_t>(bits / 8 * channels);
  return WaveFormat{1,     static_cast<int16_t>(channels), kRate, kRate * block,
                    block, static_cast<int16_t>(bits)};
}

// The peak and the root mean square of a sine, in both sample formats, whole or in pieces that
// split samples; a stereo sound counts every channel.
TEST(InputLevel, MeasuresPeakAndRootMeanSquareOfTheLastFiftyMilliseconds) {
  struct Case {
    int bits;
    int channels;
    double amplitude;
    size_t piece;  // bytes handed over at a time; 0 for all at once
  };
  const Case cases[] = {
      {8, 1, 0.5, 0},   {8, 1, 1.0, 0},  {16, 1, 0.5, 0},
      {16, 1, 0.25, 7}, {16, 2, 0.5, 3}, {8, 1, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " ch, " +
                 std::to_string(c.amplitude) + ", pieces of " + std::to_string(c.piece));
    InputLevel level;
    level.setFormat(pcm(c.bits, c.channels));
    const std::vector<uint8_t> sound = sine(c.bits, c.amplitude, 100, c.channels);
    const size_t piece = c.piece ? c.piece : sound.size();
    for (size_t at = 0; at < sound.size(); at += piece) {
      level.hear(sound.data() + at, std::min(piece, sound.size() - at), 100 * kMs);
    }
    const LevelReading r = level.reading(100 * kMs);
    EXPECT_TRUE(r.live);
    const double quantum = c.bits == 8 ? 1.0 / 128 : 1.0 / 32768;
    EXPECT_NEAR(r.peak, c.amplitude, 2 * quantum);
    EXPECT_NEAR(r.rms, c.amplitude / std::sqrt(2.0), 2 * quantum + 0.002);
    if (c.amplitude > 0) {
      EXPECT_NEAR(r.rmsDbfs(), 20 * std::log10(c.amplitude / std::sqrt(2.0)), 0.2);
    } else {
      EXPECT_EQ(r.rmsDbfs(), LevelReading::kFloorDb);
      EXPECT_EQ(r.peakDbfs(), LevelReading::kFloorDb);
    }
  }
}

// A loud start followed by 50 ms of quiet reads quiet: only the last moments count. Sound that
// stopped coming reads silent and not live; a format not measured reads silent.
TEST(InputLevel, ForgetsWhatIsOlderThanItsWindowAndWhatStoppedComing) {
  InputLevel level;
  level.setFormat(pcm(8));
  EXPECT_EQ(level.reading(0), LevelReading{});
  const auto loud = sine(8, 1.0, 200);
  const auto quiet = sine(8, 0.1, InputLevel::kWindowMs);
  level.hear(loud.data(), loud.size(), 200 * kMs);
  EXPECT_GT(level.reading(200 * kMs).peak, 0.95);
  level.hear(quiet.data(), quiet.size(), 250 * kMs);
  EXPECT_LT(level.reading(250 * kMs).peak, 0.12);
  EXPECT_TRUE(level.reading((250 + InputLevel::kStaleMs) * kMs).live);
  EXPECT_EQ(level.reading((251 + InputLevel::kStaleMs) * kMs), LevelReading{});
  level.hear(loud.data(), loud.size(), 300 * kMs);
  level.clear();
  EXPECT_EQ(level.reading(300 * kMs), LevelReading{});

  for (const WaveFormat& f : {WaveFormat{3, 1, kRate, kRate * 4, 4, 32}, WaveFormat{}}) {
    level.setFormat(f);
    level.hear(loud.data(), loud.size(), 400 * kMs);
    EXPECT_EQ(level.reading(400 * kMs), LevelReading{});
  }
}

}  // namespace
}  // namespace parlomat
