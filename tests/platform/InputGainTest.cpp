// The automatic gain in front of the 8-bit conversion: generated "words" (tone bursts) with
// pauses between them, heard as a stream or read whole.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "platform/InputGain.h"
#include "platform/SoundFile.h"

namespace parlomat::testing {
namespace {

constexpr int kRate = 8000;

// A sound built piece by piece: tone bursts of a given peak and pauses of faint noise.
class Sound {
 public:
  Sound& word(double peak, double seconds) {
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i)
      samples.push_back(
          static_cast<float>(peak * std::sin(2 * std::numbers::pi * 300.0 * i / kRate)));
    return *this;
  }
  Sound& pause(double seconds, double noise = 1e-4) {
    std::uniform_real_distribution<float> d(static_cast<float>(-noise), static_cast<float>(noise));
    for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) samples.push_back(d(rng_));
    return *this;
  }
  std::vector<float> samples;

 private:
  std::mt19937 rng_{7};
};

// The gain after each sample, heard through `g` in 1 ms pieces.
std::vector<double> gains(InputGain& g, const std::vector<float>& s, std::vector<uint8_t>* out) {
  std::vector<double> result;
  std::vector<uint8_t> bytes(s.size());
  const size_t piece = kRate / 1000;
  for (size_t at = 0; at < s.size(); at += piece) {
    const size_t n = std::min(piece, s.size() - at);
    g.convert(std::span<const float>(s.data() + at, n), bytes.data() + at);
    result.insert(result.end(), n, g.gain());
  }
  if (out) *out = bytes;
  return result;
}

int peakSteps(const std::vector<uint8_t>& s, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(s[i] - 128));
  return peak;
}

TEST(InputGain, QuietSpeechIsLiftedAfterItsFirstWordAndHeldStillInsideWords) {
  // Words peaking 36 dB under full scale, about two steps of the 8-bit scale.
  Sound s;
  s.pause(0.5).word(0.016, 0.4).pause(0.5).word(0.016, 0.15).pause(0.1, 0).word(0.016, 0.15);
  const size_t secondWord = static_cast<size_t>(1.4 * kRate);
  s.pause(0.5);
  InputGain g(kRate);
  std::vector<uint8_t> bytes;
  const std::vector<double> gain = gains(g, s.samples, &bytes);
  // The first word comes as it is: nothing is known of the speaker yet.
  EXPECT_EQ(gain[static_cast<size_t>(0.8 * kRate)], 1.0);
  EXPECT_LE(peakSteps(bytes, 0, static_cast<size_t>(0.9 * kRate)), 3);
  // After it, its loudest moment is put at half of full scale: the second word has 64 steps.
  EXPECT_NEAR(gain[secondWord], 0.5 / 0.016, 0.01);
  EXPECT_NEAR(peakSteps(bytes, secondWord, secondWord + kRate / 10), 64, 1);
  // The short silence inside the second word is no reason to move.
  for (size_t i = secondWord; i < static_cast<size_t>(1.8 * kRate); ++i)
    ASSERT_EQ(gain[i], gain[secondWord]) << "at sample " << i;
}

TEST(InputGain, NeitherLowersLoudSoundNorLiftsNoiseNorClips) {
  struct Case {
    const char* name;
    Sound sound;
    double gainAtEnd;
  };
  Case cases[] = {
      {"loud words stay as recorded", Sound().word(0.9, 0.3).pause(0.5).word(0.7, 0.3), 1.0},
      {"noise alone is not lifted", Sound().pause(5.0, 3e-3), 1.0},
      // Lifted by the quiet word, then a word 30 dB louder: the gain falls back at once.
      {"a louder word is not clipped",
       Sound().word(0.02, 0.3).pause(0.5).word(0.63, 0.3).pause(0.2), 1.0},
      // At most 30 dB.
      {"a whisper is lifted by 30 dB at most", Sound().word(0.001, 0.3).pause(0.5, 1e-5),
       std::pow(10.0, 1.5)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputGain g(kRate);
    std::vector<uint8_t> bytes;
    gains(g, c.sound.samples, &bytes);
    EXPECT_NEAR(g.gain(), c.gainAtEnd, 1e-3);
    for (uint8_t b : bytes) ASSERT_TRUE(b > 0 && b < 255);
  }
  // Loud sound is made 8-bit exactly as without the gain.
  const Sound loud = Sound().word(0.9, 0.3).pause(0.5).word(0.7, 0.3);
  InputGain g(kRate);
  std::vector<uint8_t> bytes(loud.samples.size());
  g.convert(loud.samples, bytes.data());
  EXPECT_EQ(bytes, quantiseTo8Bit(loud.samples));
}

TEST(InputGain, ARecordingReadWholeIsLiftedFromItsStart) {
  // A quiet take cut close to its word: no quiet moment of its own.
  const Sound take = Sound().word(0.02, 0.4);
  InputGain g(kRate);
  g.settleOn(take.samples);
  EXPECT_NEAR(g.gain(), 25.0, 1e-3);
  std::vector<uint8_t> bytes;
  const std::vector<double> gain = gains(g, take.samples, &bytes);
  for (double v : gain) ASSERT_EQ(v, gain.front());
  EXPECT_NEAR(peakSteps(bytes, 0, bytes.size()), 64, 1);
  // Silence leaves the gain as it was.
  InputGain quiet(kRate);
  quiet.settleOn(std::vector<float>(kRate, 0.0f));
  EXPECT_EQ(quiet.gain(), 1.0);
}

}  // namespace
}  // namespace parlomat::testing
