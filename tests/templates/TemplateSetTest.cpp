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

// A word of hand-made features: 30 frames at `centre` x `spacing`, each value with a little noise.
templates::FeatureMatrix pointWord(const std::vector<float>& centre, std::mt19937& rng,
                                   float spacing = 1) {
  std::normal_distribution<float> unit(0, 1);
  templates::FeatureMatrix m;
  m.resize(30, static_cast<int>(centre.size()));
  for (int t = 0; t < 30; ++t)
    for (size_t d = 0; d < centre.size(); ++d) m.row(t)[d] = spacing * centre[d] + 0.3f * unit(rng);
  return m;
}

// Points for `words` words in 39 dimensions, each 6 along its own axis.
std::vector<std::vector<float>> pointCentres(size_t words) {
  std::vector<std::vector<float>> centres(words, std::vector<float>(39));
  for (size_t w = 0; w < words; ++w) centres[w][w] = 6;
  return centres;
}

// Words of hand-made features: each word sits at its own point of the feature space, all as far
// from one another (as different words about are in these features), each take with a little
// noise. Whatever the number of words and of takes, and whether the
// words are far apart or nearly as close as two takes of one word, a new take of a trained word is
// confidently accepted at the default acceptance, while a word never trained (another point as far
// from them as they are from one another), a word halfway between two trained words and a word far
// from all are not.
TEST(TemplateSet, ConfidenceIsCalibratedOnTheUsersOwnTakes) {
  constexpr int kDims = 39;
  std::mt19937 rng(4);
  const std::vector<std::vector<float>> centres = pointCentres(7);
  float spacing = 1;
  auto word = [&](const std::vector<float>& centre) { return pointWord(centre, rng, spacing); };
  std::vector<float> halfway(kDims), far(kDims);
  for (int d = 0; d < kDims; ++d) {
    halfway[static_cast<size_t>(d)] =
        (centres[0][static_cast<size_t>(d)] + centres[1][static_cast<size_t>(d)]) / 2;
    far[static_cast<size_t>(d)] = 12;
  }
  struct Case {
    const char* name;
    const std::vector<float>& centre;
    bool accepted;
  };
  const Case cases[] = {{"a take of word 0", centres[0], true},
                        {"a take of word 1", centres[1], true},
                        {"a word never trained", centres[5], false},
                        {"another word never trained", centres[6], false},
                        {"halfway between words 0 and 1", halfway, false},
                        {"far from all", far, false}};
  struct Vocabulary {
    int words, perWord;
    float apart;
  };
  for (const auto& [words, perWord, apart] : {Vocabulary{5, 1, 1.0f},
                                              {5, 3, 1.0f},
                                              {5, 1, 0.4f},
                                              {5, 3, 0.4f},
                                              {2, 1, 1.0f},
                                              {2, 3, 0.4f}}) {
    spacing = apart;
    TemplateSet set;
    for (int take = 0; take < perWord; ++take)
      for (int w = 0; w < words; ++w)
        set.add("w" + std::to_string(w), word(centres[static_cast<size_t>(w)]));
    EXPECT_GT(set.calibration().between, 0);
    for (const Case& c : cases) {
      // Between words nearly as close as two takes, the noise of a take decides which of two
      // words a point halfway is nearer.
      if (&c.centre == &halfway && apart < 1) continue;
      SCOPED_TRACE(::testing::Message() << words << " words of " << perWord << " takes " << apart
                                        << " apart, " << c.name);
      const Recognition r = set.recognise(word(c.centre));
      EXPECT_EQ(r.accepted(templates::kDefaultAcceptance), c.accepted) << r.ranked[0].confidence;
      if (c.accepted) {
        EXPECT_GE(r.ranked[0].confidence, 90);
      }
      EXPECT_TRUE(r.accepted(0));
      EXPECT_EQ(r.ranked[1].confidence, 0);
    }
    EXPECT_EQ(set.recognise(word(far)).ranked[0].confidence, 0);
  }
}

// A user who says the wrong word once while training: one of word 0's five takes is a take of
// word 1. A word is judged by its nearest takes together, so new takes of word 1 are still
// recognised and accepted (judged by one nearest take, word 0 would tie with them and neither
// would be sure), and so are new takes of word 0. Hand-made features as above.
TEST(TemplateSet, OneTakeOfTheWrongWordDoesNotTakeOverAnother) {
  std::mt19937 rng(9);
  const std::vector<std::vector<float>> centres = pointCentres(4);
  auto word = [&](int w) { return pointWord(centres[static_cast<size_t>(w)], rng); };
  TemplateSet set;
  for (int take = 0; take < 5; ++take)
    for (int w = 0; w < 4; ++w) set.add("w" + std::to_string(w), word(w == 0 && take == 2 ? 1 : w));
  for (int w : {0, 1})
    for (int take = 0; take < 10; ++take) {
      SCOPED_TRACE(::testing::Message() << "word " << w << " take " << take);
      const Recognition r = set.recognise(word(w));
      EXPECT_EQ(r.ranked[0].word, "w" + std::to_string(w));
      EXPECT_TRUE(r.accepted(templates::kDefaultAcceptance)) << r.ranked[0].confidence;
    }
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
