// The endpointer on generated recordings: words at several levels and rates, closures inside a
// word, pauses that split, clicks, silence and hiss, trimmed takes, and the same words whether a
// stream is fed whole or in chunks of any size.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "templates/Endpointer.h"
#include "templates/GeneratedSpeech.h"

namespace parlomat::testing {
namespace {

using templates::Endpointer;
using templates::findWords;
using templates::WordSpan;

struct Recording {
  std::vector<uint8_t> sound;
  std::vector<WordSpan> truth;  // where the words were put
};

// `count` words at `level` with `pause` seconds between them (and before and after), faint noise.
// Without `weakOnsets`, no word starts with a hiss, which very quiet recordings lose in rounding.
Recording wordsWithPauses(int rate, int count, double level, double pause, double noise = 0.001,
                          uint64_t seed = 1, bool weakOnsets = true) {
  SpeechSynth synth(rate, seed);
  synth.background = noise;
  std::vector<float> sound;
  std::vector<WordSpan> truth;
  synth.pause(sound, pause, noise);
  for (int k = 0; k < count; ++k) {
    const int64_t start = static_cast<int64_t>(sound.size());
    const int which = weakOnsets || k % 5 != 1 ? k : k + 1;
    sayWord(synth, sound, which, level);
    truth.push_back({start, static_cast<int64_t>(sound.size())});
    synth.pause(sound, pause, noise);
  }
  return {to8Bit(sound), truth};
}

// Each found word covers its true word to within 60 ms at either end.
void expectWords(const std::vector<WordSpan>& found, const std::vector<WordSpan>& truth, int rate) {
  ASSERT_EQ(found.size(), truth.size());
  const int64_t slack = rate * 60 / 1000;
  for (size_t i = 0; i < truth.size(); ++i) {
    EXPECT_NEAR(found[i].start, truth[i].start, slack) << "word " << i;
    EXPECT_NEAR(found[i].end, truth[i].end, slack) << "word " << i;
  }
}

TEST(Endpointer, FindsEveryWordAtAnyLevelAndRate) {
  struct Case {
    int rate;
    double level;
  };
  // Peaks at -6, -20 and -30 dB of full scale.
  const Case cases[] = {{8000, 0.5},  {11025, 0.1},    {22050, 0.5},
                        {22050, 0.1}, {22050, 0.0316}, {44100, 0.0316}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " Hz, level " << c.level);
    const Recording r = wordsWithPauses(c.rate, 8, c.level, 1.0, 0.001, 1, c.level > 0.05);
    expectWords(findWords(r.sound, c.rate), r.truth, c.rate);
  }
}

TEST(Endpointer, ShortPausesStayInsideAWordLongOnesSplit) {
  const int rate = 16000;
  struct Case {
    double gap;
    size_t words;
  };
  const Case cases[] = {{0.05, 1}, {0.15, 1}, {0.2, 1}, {0.3, 2}, {0.5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    SpeechSynth synth(rate);
    std::vector<float> sound;
    synth.pause(sound, 0.5, 0.001);
    synth.vowel(sound, {0.25, 700, 700, 1100, 1100}, 0.4);
    synth.pause(sound, c.gap, 0.001);
    synth.vowel(sound, {0.25, 300, 300, 2300, 2300}, 0.4);
    synth.pause(sound, 0.5, 0.001);
    EXPECT_EQ(findWords(to8Bit(sound), rate).size(), c.words);
  }
  // The "six"-like word, with its closure and weak hisses, is one word.
  const Recording six = wordsWithPauses(rate, 1, 0.4, 0.5);
  SpeechSynth synth(rate);
  std::vector<float> sound;
  synth.pause(sound, 0.5, 0.001);
  sayWord(synth, sound, 1, 0.4);
  synth.pause(sound, 0.5, 0.001);
  EXPECT_EQ(findWords(to8Bit(sound), rate).size(), 1u);
}

TEST(Endpointer, NoWordsInSilenceHissOrClicks) {
  const int rate = 22050;
  std::mt19937 rng(2);
  std::normal_distribution<double> hiss(0, 1);
  struct Case {
    const char* name;
    double hissLsb;  // RMS of the hiss in 8-bit steps
    bool clicks;
  };
  const Case cases[] = {{"digital silence", 0, false},
                        {"faint hiss", 0.6, false},
                        {"hiss", 3, false},
                        {"clicks in silence", 0, true},
                        {"clicks in hiss", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> sound(static_cast<size_t>(rate * 5));
    for (auto& v : sound)
      v = static_cast<uint8_t>(std::clamp(std::lround(128 + c.hissLsb * hiss(rng)), 0L, 255L));
    if (c.clicks)
      for (int k = 1; k < 5; ++k)
        for (int i = 0; i < 30; ++i) sound[static_cast<size_t>(k * rate + i)] = i % 2 ? 250 : 5;
    EXPECT_TRUE(findWords(sound, rate).empty());
  }
}

TEST(Endpointer, TrimmedTakeIsOneWordCoveringIt) {
  for (int rate : {8000, 22050}) {
    for (int word = 0; word < 4; ++word) {
      for (double level : {0.5, 0.05}) {
        SCOPED_TRACE(::testing::Message() << rate << " Hz, word " << word << ", level " << level);
        SpeechSynth synth(rate, static_cast<uint64_t>(word));
        std::vector<float> sound;
        sayWord(synth, sound, word, level);
        const std::vector<uint8_t> take = to8Bit(sound);
        const std::vector<WordSpan> words = findWords(take, rate);
        ASSERT_EQ(words.size(), 1u);
        EXPECT_LE(words[0].start, rate / 20);
        EXPECT_GE(words[0].end, static_cast<int64_t>(take.size()) - rate / 20);
      }
    }
  }
}

// Said quietly, a word may keep no more than its vowel over the rounding of 8-bit sound: a take
// of 70 ms of vowel a few steps high in digital silence is still one word, while a click is none.
TEST(Endpointer, QuietTakeOfOnlyAShortVowelIsAWord) {
  for (int rate : {8000, 22050}) {
    SCOPED_TRACE(rate);
    SpeechSynth synth(rate, 3);
    std::vector<float> sound;
    synth.pause(sound, 0.15, 0);
    synth.vowel(sound, Vowel{0.07, 300, 280, 2300, 2200}, 0.03);
    synth.pause(sound, 0.3, 0);
    const std::vector<uint8_t> take = to8Bit(sound);
    const std::vector<WordSpan> words = findWords(take, rate);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_NEAR(words[0].start, rate * 15 / 100, rate / 25);
    EXPECT_NEAR(words[0].end, rate * 22 / 100, rate / 25);
  }
}

TEST(Endpointer, LongRecordingOfFortyWords) {
  const int rate = 11025;
  const Recording r = wordsWithPauses(rate, 40, 0.3, 1.0, 0.003, 9);
  ASSERT_GT(r.sound.size(), static_cast<size_t>(rate * 50));
  expectWords(findWords(r.sound, rate), r.truth, rate);
}

// Fed in chunks of any size, the endpointer reports the same words as for the whole recording,
// each once the pause after it reached the split length, at most one chunk later.
TEST(Endpointer, StreamingGivesTheSameWordsSoonAfterTheirEnd) {
  const int rate = 22050;
  Recording r = wordsWithPauses(rate, 10, 0.2, 0.6, 0.002, 4);
  // The first floor window of a stream, whose noise is near the lowest floor, may hold a word
  // back until the window has passed: the words come after it.
  const std::vector<uint8_t> lead(r.sound.begin(), r.sound.begin() + rate / 2);
  for (int k = 0; k < 7; ++k) r.sound.insert(r.sound.begin(), lead.begin(), lead.end());
  const std::vector<WordSpan> whole = findWords(r.sound, rate);
  ASSERT_EQ(whole.size(), 10u);
  std::mt19937 rng(11);
  const int split = rate * Endpointer(rate).options().splitMs / 1000;
  for (int chunk : {1, rate / 200, 37, 4410, rate, 0}) {
    SCOPED_TRACE(chunk);
    Endpointer endpointer(rate);
    std::vector<WordSpan> words;
    size_t at = 0;
    while (at < r.sound.size()) {
      const size_t n = std::min(
          r.sound.size() - at,
          static_cast<size_t>(chunk ? chunk : std::uniform_int_distribution<int>(1, 9000)(rng)));
      const size_t before = words.size();
      endpointer.feed(std::span<const uint8_t>(r.sound.data() + at, n), words);
      at += n;
      for (size_t w = before; w < words.size(); ++w) {
        EXPECT_LE(static_cast<int64_t>(at), words[w].end + split + static_cast<int64_t>(n))
            << "word " << w << " reported late";
        EXPECT_GE(static_cast<int64_t>(at), words[w].end) << "word " << w << " reported early";
      }
    }
    endpointer.flush(words);
    EXPECT_EQ(words, whole);
  }
}

TEST(Endpointer, FlushReportsTheOpenWordAndStartsANewStream) {
  const int rate = 8000;
  SpeechSynth synth(rate);
  std::vector<float> sound;
  synth.pause(sound, 0.5, 0.001);
  sayWord(synth, sound, 0, 0.3);
  const std::vector<uint8_t> bytes = to8Bit(sound);
  Endpointer endpointer(rate);
  std::vector<WordSpan> words;
  endpointer.feed(bytes, words);
  EXPECT_TRUE(words.empty());  // no pause after it yet
  endpointer.flush(words);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(endpointer.position(), 0);
  endpointer.feed(bytes, words);
  endpointer.flush(words);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[1], words[0]);  // positions count from the new stream's start
}

}  // namespace
}  // namespace parlomat::testing
