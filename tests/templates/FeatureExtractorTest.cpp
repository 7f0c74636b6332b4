// Features of generated words: frame counts, and the same word at other rates, levels and offsets
// against the distance between different words.
#include <gtest/gtest.h>

#include <vector>

#include "templates/FeatureExtractor.h"
#include "templates/GeneratedSpeech.h"
#include "templates/LevelLadder.h"
#include "templates/TimeWarp.h"

namespace parlomat::testing {
namespace {

using templates::FeatureExtractor;
using templates::FeatureMatrix;
using templates::LevelLadder;
using templates::TimeWarp;

std::vector<uint8_t> word(int rate, int which, double level, double stretch = 1) {
  SpeechSynth synth(rate, 5);
  std::vector<float> sound;
  sayWord(synth, sound, which, level, stretch);
  return to8Bit(sound);
}

TEST(FeatureExtractor, TwentyFiveMillisecondFramesEveryTen) {
  struct Case {
    int rate;
    size_t samples;
    int frames;
  };
  const Case cases[] = {
      {8000, 0, 0},       {8000, 199, 0},     {8000, 200, 1},     {8000, 279, 1},
      {8000, 280, 2},     {8000, 8000, 98},   {22050, 550, 0},    {22050, 551, 1},
      {22050, 22050, 98}, {11025, 11025, 98}, {44100, 44100, 98}, {16000, 4000, 23},
  };
  for (const Case& c : cases) {
    FeatureExtractor fx(c.rate);
    EXPECT_EQ(fx.framesFor(c.samples), c.frames) << c.rate << " Hz, " << c.samples;
    const FeatureMatrix m = fx.compute(std::vector<uint8_t>(c.samples, 128));
    EXPECT_EQ(m.frames, c.frames);
    EXPECT_EQ(m.dims, 26);
    // Even silence gives finite features.
    for (float v : m.values) ASSERT_TRUE(std::isfinite(v));
  }
  EXPECT_THROW(FeatureExtractor(500), std::invalid_argument);
  templates::FeatureOptions tooMany;
  tooMany.cepstra = 30;
  EXPECT_THROW(FeatureExtractor(8000, tooMany), std::invalid_argument);
}

// The same word at another rate, 6 dB quieter or off centre is much nearer to itself than the
// nearest other word is.
TEST(FeatureExtractor, SameWordAtOtherRatesLevelsAndOffsetsStaysNear) {
  TimeWarp warp;
  for (int which = 0; which < 4; ++which) {
    SCOPED_TRACE(which);
    FeatureExtractor at22050(22050);
    const FeatureMatrix reference = at22050.compute(word(22050, which, 0.5));
    float nearestOther = TimeWarp::kInfinite;
    for (int other = 0; other < 5; ++other)
      if (other != which)
        nearestOther = std::min(nearestOther,
                                warp.distance(reference, at22050.compute(word(22050, other, 0.5))));
    for (int rate : {8000, 11025, 16000, 44100}) {
      FeatureExtractor fx(rate);
      EXPECT_LT(warp.distance(reference, fx.compute(word(rate, which, 0.5))), 0.4f * nearestOther)
          << rate << " Hz";
    }
    EXPECT_LT(warp.distance(reference, at22050.compute(word(22050, which, 0.25))),
              0.4f * nearestOther)
        << "6 dB quieter";
    std::vector<uint8_t> shifted = word(22050, which, 0.4);
    for (uint8_t& v : shifted) v = static_cast<uint8_t>(v + 6);
    EXPECT_LT(warp.distance(reference, at22050.compute(shifted)), 0.4f * nearestOther) << "offset";
  }
}

// Said 30 dB under full scale, a word is a few 8-bit steps high. Faint hiss around it (0.3 of a
// step) rounds to a few scattered steps, nothing like the expected rounding noise: the same take
// in digital silence and in that hiss stays much nearer to itself than to any other word.
TEST(FeatureExtractor, QuietWordInSilenceOrRoundedHissStaysNear) {
  const int rate = 22050;
  auto quietTake = [&](int which, double hiss) {
    SpeechSynth synth(rate, 5);
    std::vector<float> sound;
    synth.pause(sound, 0.15, hiss);
    sayWord(synth, sound, which, 0.03);
    synth.pause(sound, 0.15, hiss);
    return to8Bit(sound);
  };
  FeatureExtractor fx(rate);
  TimeWarp warp;
  for (int which = 0; which < 4; ++which) {
    SCOPED_TRACE(which);
    const FeatureMatrix silent = fx.compute(quietTake(which, 0));
    float nearestOther = TimeWarp::kInfinite;
    for (int other = 0; other < 5; ++other)
      if (other != which)
        nearestOther =
            std::min(nearestOther, warp.distance(silent, fx.compute(quietTake(other, 0))));
    EXPECT_LT(warp.distance(silent, fx.compute(quietTake(which, 0.3 / 128))), 0.45f * nearestOther);
  }
}

// 20 dB quieter, a real take's weak sounds drown in 8-bit rounding: the quiet "six" loses its
// hisses and is cut to half its length. Compared at the lower level (the ladder), each take is
// near its loud twin again, and nearer to its own digit than to the others.
TEST(FeatureExtractor, LadderComparesQuietWordsAtTheirLevel) {
  const int rate = 22050;
  const std::string folder = std::string(PARLOMAT_SOURCE_DIR) + "/tests/data/spoken-digits/";
  FeatureExtractor fx(rate);
  TimeWarp warp;
  auto ladder = [&](const std::string& name, double gain) {
    return LevelLadder(readSoundAs8BitMono(folder + name + ".wav", rate, nullptr, gain), fx);
  };
  auto shared = [&](const LevelLadder& a, const LevelLadder& b) {
    return warp.distance(a.sharedWith(b), b.sharedWith(a));
  };
  const char* const digits[] = {"0", "1", "6"};
  std::vector<LevelLadder> loud;
  for (const char* d : digits) loud.push_back(ladder(std::string(d) + "_jackson_0", 1.0));
  for (size_t d = 0; d < 3; ++d) {
    SCOPED_TRACE(digits[d]);
    const LevelLadder& zero = loud[d];
    ASSERT_GE(zero.versions().size(), 3u);
    for (size_t v = 1; v < zero.versions().size(); ++v)
      EXPECT_NEAR(zero.versions()[v].levelDb, zero.versions()[v - 1].levelDb - 10, 1.0);
    // The same take 20 dB quieter meets its version 20 dB down.
    const LevelLadder quietTwin = ladder(std::string(digits[d]) + "_jackson_0", 0.1);
    EXPECT_NEAR(zero.levelDb() - quietTwin.levelDb(), 20, 1.5);
    EXPECT_EQ(&zero.sharedWith(quietTwin), &zero.versions()[2].features);
    EXPECT_EQ(&quietTwin.sharedWith(zero), &quietTwin.versions()[0].features);
    EXPECT_LT(shared(zero, quietTwin),
              warp.distance(zero.versions()[0].features, quietTwin.versions()[0].features));
    // Another take of the digit, said quietly, is nearest to this digit's loud take.
    const LevelLadder quiet = ladder(std::string(digits[d]) + "_jackson_1", 0.1);
    for (size_t other = 0; other < 3; ++other) {
      if (other == d) continue;
      EXPECT_LT(shared(zero, quiet), shared(loud[other], quiet)) << digits[other];
    }
  }
}

}  // namespace
}  // namespace parlomat::testing
