// A listening pass that hears word by word, driven by a method of the test's own: the sound is one
// stream across buffers, each word is published as soon as its end is heard, and the device stays
// open from one word to the next.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "matching/RecordFixtures.h"
#include "support/TestSupport.h"

namespace parlomat::testing {
namespace {

constexpr int kRate = 8000;
constexpr int kPause = 2000;    // a quarter second of quiet ends a word
constexpr int64_t kChunk = 80;  // the simulated microphone delivers 10 ms at a time

// Hears a word where the sound is louder than 20 steps, until kPause quiet positions follow it;
// recognises a word as "a" when it is soft and "b" when it is loud.
class StreamMethod : public SpeechMethod {
 public:
  struct Recognised {
    std::vector<uint8_t> sound;
    std::string name;
  };

  void clearWords(Engine&) override {}
  bool findWords(Engine&, Driver, int32_t) override { return false; }
  void showWordsOnGraph(Engine&) override {}
  bool takesWord(const Engine&, Driver, int32_t, int32_t, int32_t) const override { return true; }
  void recogniseWord(Engine& e, Driver, int32_t start, int32_t end) override {
    ControlState& s = e.state;
    Recognised r{{s.sampleBuffer.begin() + start, s.sampleBuffer.begin() + end}, {}};
    int peak = 0;
    for (uint8_t b : r.sound) peak = std::max(peak, std::abs(b - 128));
    r.name = peak < 60 ? "a" : "b";
    s.goldenChara = r.name;
    s.memoryDivisionChars[static_cast<size_t>(s.wordNo)] = r.name;
    recognised.push_back(std::move(r));
  }
  bool hearsWordByWord() const override { return true; }
  void startHearing(Engine&) override {
    ++streams;
    position_ = 0;
    wordStart_ = lastLoud_ = -1;
  }
  void hear(Engine&, std::span<const uint8_t> bytes, std::vector<HeardWord>& words) override {
    for (uint8_t b : bytes) {
      if (std::abs(b - 128) > 20) {
        if (wordStart_ < 0) wordStart_ = position_;
        lastLoud_ = position_;
      } else if (wordStart_ >= 0 && position_ - lastLoud_ >= kPause) {
        words.push_back({wordStart_, lastLoud_ + 1});
        wordStart_ = lastLoud_ = -1;
      }
      ++position_;
    }
  }

  int64_t heardBytes() const { return position_; }

  std::vector<Recognised> recognised;
  int streams = 0;

 private:
  int64_t position_ = 0, wordStart_ = -1, lastLoud_ = -1;
};

struct Word {
  int64_t start, end;
  int amplitude;
};

std::vector<uint8_t> speech(const std::vector<Word>& words, int64_t length) {
  std::vector<uint8_t> bytes(static_cast<size_t>(length), 128);
  for (const Word& w : words) {
    for (int64_t i = w.start; i < w.end; ++i) {
      bytes[static_cast<size_t>(i)] =
          static_cast<uint8_t>(128 + (i / 10 % 2 ? w.amplitude : -w.amplitude));
    }
  }
  return bytes;
}

struct Published {
  int64_t heard;  // positions the microphone had delivered
  std::string word;
  bool deviceOpen;
};

class WordByWord : public SimFixture {
 public:
  WordByWord() : control(std::make_unique<Parlomat>(engine)) {
    auto owned = std::make_unique<StreamMethod>();
    method = owned.get();
    engine->templateMethod = std::move(owned);
    control->Recognition_Method("TEMPLATES");
    control->Set_Recording_Frequency(kRate);
    control->Speech_sampling_time_in_ms(1000);
    control->Keep_Digital_Signal_Processing_level("Middle");
    control->Multiple_Files("YES");
    control->Memory_Clean("YES");
    writeRecords(dir / "words.Lang", std::vector{languageRecord(1, "alpha", 0, {{"a", 100}}),
                                                 languageRecord(2, "beta", 0, {{"b", 100}})});
    control->Enable_Artificial_Intelligence("YES");
    control->Add_To_Language("NO");
    control->Consider_this_Lang_File_to_match(path("words"));
    engine->wordsRanked = [this] {
      published.push_back(
          {sim.waveIn.position(), engine->state.platinumWord[1], sim.waveIn.isOpen()});
    };
  }
  ~WordByWord() override { engine->wordsRanked = nullptr; }

  void listen(const std::vector<uint8_t>& sound, double stopMs) {
    sim.waveIn.setSource(sound);
    control->Start_Real_Action("YES", 255, 0, 0);
    sim.loop.scheduleAt(std::llround(stopMs * 1000), [this] { control->Stop_Real_Action(); });
    sim.loop.runUntil(std::llround(stopMs * 1000) + 1000);
  }
  int deviceOpens() const {
    const auto& calls = sim.waveIn.calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), "open 8000"));
  }

  std::unique_ptr<Parlomat> control;
  StreamMethod* method = nullptr;
  std::vector<Published> published;
};

// Words 0.3 s apart, one of them across the end of the first buffer (8256 positions) and one
// across the end of the second: each is heard whole, published once the pause after it is heard,
// and the device is opened once for all of them.
TEST_F(WordByWord, EachWordIsPublishedAtItsEndAndNoSoundIsLostBetweenBuffers) {
  const std::vector<Word> words = {
      {800, 2000, 40}, {4400, 5600, 90}, {8000, 9600, 40}, {12000, 13600, 90}, {16000, 17600, 40}};
  const std::vector<uint8_t> sound = speech(words, 40000);
  listen(sound, 4000);

  ASSERT_EQ(method->recognised.size(), words.size());
  ASSERT_EQ(published.size(), words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(i);
    const Word& w = words[i];
    EXPECT_EQ(method->recognised[i].sound,
              std::vector<uint8_t>(sound.begin() + w.start, sound.begin() + w.end));
    EXPECT_EQ(published[i].word, w.amplitude < 60 ? "alpha" : "beta");
    EXPECT_TRUE(published[i].deviceOpen);
    // Published within one chunk of the moment the pause after the word was complete.
    EXPECT_GE(published[i].heard, w.end + kPause);
    EXPECT_LE(published[i].heard, w.end + kPause + kChunk);
  }
  EXPECT_EQ(deviceOpens(), 1);
  EXPECT_EQ(method->streams, 1);
}

// Adding to the language opens the Language Editor after the word: the cycle waits for it as it
// does after an utterance, with the device closed and both timers off.
TEST_F(WordByWord, ALanguageStepThatDoesNotHandBackEndsThePass) {
  control->Consider_this_Lang_File_to_Add(path("words"));
  control->Add_To_Language("YES");
  bool editorOpen = false, deviceOpen = true, timerOn = true;
  sim.loop.scheduleAt(2900 * 1000, [&] {
    editorOpen = sim.windows.languageEditorOpen();
    deviceOpen = sim.waveIn.isOpen();
    timerOn = engine->timer5->enabled() || engine->timer3->enabled();
  });
  listen(speech({{800, 2800, 40}, {6000, 8000, 90}}, 20000), 3000);
  ASSERT_EQ(published.size(), 1u);
  EXPECT_TRUE(editorOpen);
  EXPECT_FALSE(deviceOpen);
  EXPECT_FALSE(timerOn);
  EXPECT_EQ(deviceOpens(), 1);
  EXPECT_EQ(method->recognised.size(), 1u);
}

// The method set while a pass hears word by word takes over at the next pass.
TEST_F(WordByWord, AnotherMethodSetWhileListeningTakesOverAtTheNextPass) {
  int64_t heardAtSwitch = 0;
  sim.loop.scheduleAt(1500 * 1000, [&] {
    control->Recognition_Method("VALLEYS");
    heardAtSwitch = method->heardBytes();
  });
  listen(speech({{800, 2800, 40}, {16000, 18000, 90}}, 30000), 3000);
  EXPECT_EQ(method->recognised.size(), 1u);
  EXPECT_EQ(method->streams, 1);
  // At most the chunk served with the switch reaches the old method.
  EXPECT_LE(method->heardBytes(), heardAtSwitch + kChunk);
  EXPECT_GE(deviceOpens(), 2);
}

}  // namespace
}  // namespace parlomat::testing
