// The set of takes: generated words trained and recognised, the confidence of trained and never
// trained words, sets of one take per word, and real takes of three digits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "templates/FeatureExtractor.h"
#include "templates/GeneratedSpeech.h"
#include "templates/TemplateSet.h"

namespace parlomat::testing {
namespace {

using templates::FeatureExtractor;
using templates::LevelLadder;
using templates::Recognition;
using templates::TemplateSet;

const char* const kNames[] = {"ai", "six", "ou", "ea", "ui"};

// Take `take` of generated word `which`: each take a little longer or shorter, higher or lower.
LevelLadder takeOf(FeatureExtractor& fx, int which, int take, double level = 0.4) {
  SpeechSynth synth(fx.rate(), static_cast<uint64_t>(100 * which + take));
  std::vector<float> sound;
  synth.pause(sound, 0.1, 0.001);
  sayWord(synth, sound, which, level, 1.0 + 0.07 * ((take % 3) - 1),
          1.0 + 0.05 * ((take % 4) - 1.5));
  synth.pause(sound, 0.1, 0.001);
  return LevelLadder(to8Bit(sound), fx);
}

TEST(TemplateSet, RecognisesGeneratedWordsAtAnotherLevel) {
  FeatureExtractor fx(16000);
  for (int perWord : {1, 3}) {
    SCOPED_TRACE(perWord);
    TemplateSet set;
    for (int take = 0; take < perWord; ++take)
      for (int which = 0; which < 4; ++which)
        EXPECT_GE(set.add(kNames[which], takeOf(fx, which, take)), 0);
    EXPECT_EQ(set.wordCount(), 4);
    EXPECT_EQ(set.takeCount(), 4 * perWord);
    EXPECT_GT(set.typicalSpread(), 0);
    for (int which = 0; which < 4; ++which) {
      const Recognition r = set.recognise(takeOf(fx, which, 7, 0.1));
      ASSERT_EQ(r.ranked.size(), 4u);
      EXPECT_EQ(r.ranked[0].word, kNames[which]);
      EXPECT_EQ(set.wordOfTake(r.ranked[0].take), kNames[which]);
      for (size_t i = 1; i < r.ranked.size(); ++i) {
        EXPECT_LE(r.ranked[i - 1].distance, r.ranked[i].distance);
        EXPECT_LE(r.ranked[i].confidence, r.ranked[0].confidence);
      }
    }
  }
}

// Words of hand-made features: word A sits at +1 in every dimension, word B at -1, each take with
// a little noise. A new take of A is confident; a word halfway between A and B, or far from both,
// is not.
TEST(TemplateSet, ConfidenceFromClosenessAndSeparation) {
  std::mt19937 rng(4);
  std::normal_distribution<float> noise(0, 0.3f);
  auto word = [&](float centre, int frames = 30) {
    templates::FeatureMatrix m;
    m.resize(frames, 39);
    for (int t = 0; t < frames; ++t)
      for (int d = 0; d < 39; ++d) m.row(t)[d] = centre + noise(rng);
    return m;
  };
  TemplateSet set;
  for (int take = 0; take < 4; ++take) {
    set.add("A", word(1));
    set.add("B", word(-1));
  }
  struct Case {
    const char* name;
    float centre;
    int atLeast, atMost;
  };
  const Case cases[] = {
      {"a take of A", 1, 60, 100}, {"halfway", 0, 0, 10}, {"far from both", 12, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Recognition r = set.recognise(word(c.centre));
    EXPECT_GE(r.ranked[0].confidence, c.atLeast);
    EXPECT_LE(r.ranked[0].confidence, c.atMost);
    EXPECT_EQ(r.ranked[1].confidence, 0);
    EXPECT_TRUE(r.accepted(0));
    EXPECT_EQ(r.accepted(35), r.ranked[0].confidence >= 35);
  }
  EXPECT_EQ(set.recognise(word(1)).ranked[0].word, "A");
}

TEST(TemplateSet, EmptySetsAndEmptyTakes) {
  FeatureExtractor fx(8000);
  TemplateSet set;
  const Recognition none = set.recognise(takeOf(fx, 0, 0));
  EXPECT_TRUE(none.ranked.empty());
  EXPECT_FALSE(none.accepted(0));
  EXPECT_EQ(set.add("x", templates::FeatureMatrix{}), -1);
  EXPECT_EQ(set.takeCount(), 0);
  // One take alone: recognised, but there is no spread to judge it by.
  set.add("ai", takeOf(fx, 0, 0));
  const Recognition one = set.recognise(takeOf(fx, 0, 1));
  ASSERT_EQ(one.ranked.size(), 1u);
  EXPECT_TRUE(one.accepted(0));
  EXPECT_EQ(set.typicalSpread(), -1);
  // A word of no frames is never accepted.
  EXPECT_FALSE(set.recognise(templates::FeatureMatrix{}).accepted(0));
}

TEST(TemplateSet, RealTakesOfThreeDigits) {
  const int rate = 11025;
  const std::string folder = std::string(PARLOMAT_SOURCE_DIR) + "/tests/data/spoken-digits/";
  FeatureExtractor fx(rate);
  auto take = [&](const std::string& name) {
    return LevelLadder(readSoundAs8BitMono(folder + name + ".wav", rate), fx);
  };
  TemplateSet set;
  for (const char* digit : {"0", "1", "6"}) set.add(digit, take(std::string(digit) + "_jackson_0"));
  for (const char* digit : {"0", "1", "6"}) {
    const Recognition r = set.recognise(take(std::string(digit) + "_jackson_1"));
    EXPECT_EQ(r.ranked[0].word, digit);
    EXPECT_GT(r.ranked[0].confidence, r.ranked[1].confidence);
  }
}

}  // namespace
}  // namespace parlomat::testing
