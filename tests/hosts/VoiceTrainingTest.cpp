// The voice training window on the simulated platform: takes recorded from the simulated
// microphone on the virtual clock, judged, kept or redone, stored as parlomat-cli train stores
// them, and tried through the control's listening cycle. A microphone that is missing or goes
// away and files that cannot take the takes are told, and nothing kept is lost.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <regex>

#include "hosts/common/LevelMeter.h"
#include "hosts/common/VoiceTrainingWaveform.h"
#include "hosts/common/VoiceTrainingWindow.h"
#include "platform/SoundFile.h"
#include "support/RecordFileFaults.h"
#include "support/SmallDisk.h"
#include "templates/TakeStore.h"
#include "templates/TakeTraining.h"
#include "tests/hosts/HostTestSupport.h"

namespace parlomat::testing {
namespace {

namespace fs = std::filesystem;
using hosts::VoiceTrainingRequest;
using hosts::VoiceTrainingWindow;
using Phase = VoiceTrainingWindow::Phase;
constexpr int kRate = hosts::kTrainingRate;

std::vector<uint8_t> silence(int ms) {
  return std::vector<uint8_t>(static_cast<size_t>(kRate / 1000 * ms), 128);
}

// A word-like sound: a 180 Hz tone with two harmonics under a smooth rise and fall, `peak` steps
// of the 8-bit range at its loudest (clipped past the range).
std::vector<uint8_t> burst(int ms, double peak) {
  const size_t n = static_cast<size_t>(kRate / 1000 * ms);
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double envelope = std::sin(M_PI * static_cast<double>(i) / static_cast<double>(n));
    const double tone = 0.6 * std::sin(2 * M_PI * 180 * t) + 0.3 * std::sin(2 * M_PI * 360 * t) +
                        0.1 * std::sin(2 * M_PI * 540 * t);
    out[i] = static_cast<uint8_t>(std::clamp(std::lround(128 + peak * envelope * tone), 0L, 255L));
  }
  return out;
}

std::vector<uint8_t> digit(const std::string& name) {
  return readSoundAs8BitMono(
      std::string(PARLOMAT_SOURCE_DIR) + "/tests/data/spoken-digits/" + name + ".wav", kRate);
}

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// An input device that goes away on request, as an unplugged microphone does: the buffer it
// fills comes back unfinished and it takes no more until it is back.
class VanishingWaveIn : public SimWaveIn {
 public:
  using SimWaveIn::SimWaveIn;
  void vanish() {
    gone = true;
    SimWaveIn::reset();
  }
  int addBuffer(WaveHeader& h) override { return gone ? kWaveError : SimWaveIn::addBuffer(h); }
  int start() override { return gone ? kWaveError : SimWaveIn::start(); }
  bool gone = false;
};

class VoiceTraining : public SimFixture {
 protected:
  VoiceTraining()
      : files(sim.files, faults), services{sim.registry, sim.dialogs,  files,
                                           dir.string(), [] {},        nullptr,
                                           &sim.waveIn,  &sim.waveOut, &sim.loop} {
    sim.registry.registerFactory(Parlomat::kProgId,
                                 [this] { return std::make_unique<Parlomat>(engine); });
  }
  ~VoiceTraining() override {
    // Whatever still plays or records ends on the clock before the window goes.
    if (window) {
      if (window->phase() == Phase::Trying) window->stopTrying();
      if (window->phase() == Phase::Recording) window->stopRecording();
      sim.loop.runForMs(3000);
    }
    window.reset();
  }

  VoiceTrainingRequest request(const std::vector<QString>& words, int takes = 3,
                               bool editable = true) const {
    VoiceTrainingRequest r;
    r.vocabulary = QString::fromStdString(path("Voice"));
    r.language = QString::fromStdString(path("Voice"));
    for (const QString& w : words) r.words << w;
    r.takesPerWord = takes;
    r.wordsEditable = editable;
    return r;
  }
  void open(const std::vector<QString>& words, int takes = 3, bool editable = true) {
    window = std::make_unique<VoiceTrainingWindow>(services, request(words, takes, editable));
    window->show();
  }
  // The microphone says `sound` next (it goes on from where it is).
  void speak(const std::vector<uint8_t>& sound) {
    std::vector<uint8_t> source(static_cast<size_t>(sim.waveIn.position()), 128);
    source.insert(source.end(), sound.begin(), sound.end());
    sim.waveIn.setSource(std::move(source));
  }
  // Runs the virtual clock until the window is in `phase`, at most `ms`.
  bool runUntil(Phase phase, double ms = 15000) {
    for (double t = 0; t < ms && window->phase() != phase; t += 10) sim.loop.runForMs(10);
    return window->phase() == phase;
  }
  template <typename W>
  W* child(const char* name) const {
    W* w = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  bool enabled(const char* button) const { return child<QPushButton>(button)->isEnabled(); }
  std::string text(const char* label) const { return child<QLabel>(label)->text().toStdString(); }
  std::vector<std::string> heard() const {
    std::vector<std::string> out;
    auto* list = child<QListWidget>("Heard");
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  std::vector<std::string> boxTexts() {
    std::vector<std::string> out;
    for (const DialogRecord& r : takeBoxes()) out.push_back(r.text);
    return out;
  }
  // Records and keeps `count` takes, the spoken digits `prefix`0, `prefix`1, ...: all the takes
  // the word needs.
  void keepTakes(const std::string& prefix, int count) {
    for (int k = 0; k < count; ++k) {
      speak(joined({silence(300), digit(prefix + std::to_string(k)), silence(1200)}));
      if (window->phase() == Phase::Idle) window->record();
      ASSERT_TRUE(runUntil(Phase::Reviewing)) << prefix << k;
      window->keep();
    }
    ASSERT_EQ(window->phase(), Phase::Idle);
  }

 public:
  Faults faults;
  FaultyRecordFiles files;
  hosts::HostServices services;
  std::unique_ptr<VoiceTrainingWindow> window;
};

// Three real words, three takes each, through Record and Keep: the window says which take comes
// next, stores them exactly as TrainTake and AddOwnWord store the same sounds, and Try it then
// lists a fourth take of each word with its confidence, and a word never trained as rejected.
TEST_F(VoiceTraining, TrainsRealWordsAsTrainingDoesAndTriesThem) {
  const char* words[3][2] = {{"zero", "0"}, {"one", "1"}, {"six", "6"}};
  std::vector<uint8_t> mic = silence(500);
  for (auto& w : words) {
    for (int k = 0; k < 3; ++k) {
      mic =
          joined({mic, digit(std::string(w[1]) + "_jackson_" + std::to_string(k)), silence(1200)});
    }
  }
  const size_t tryFrom = mic.size();
  for (const char* t : {"0_jackson_3", "2_jackson_0", "6_jackson_3", "1_jackson_3"}) {
    mic = joined({mic, digit(t), silence(1200)});
  }
  sim.waveIn.setSource(mic);
  open({"zero", "one", "six"});
  EXPECT_EQ(text("Prompt"), "Next: take 1 of 3 of 'zero'. Press Record, then say the word.");
  EXPECT_FALSE(enabled("Finish"));
  EXPECT_FALSE(enabled("TryIt")) << "nothing stored yet";

  window->record();
  for (int i = 0; i < 9; ++i) {
    const std::string word = words[i / 3][0];
    const std::string take = "take " + std::to_string(i % 3 + 1) + " of 3 of '" + word + "'";
    SCOPED_TRACE(take);
    ASSERT_EQ(window->phase(), Phase::Recording);
    EXPECT_EQ(text("Prompt"), "Recording " + take + ": say '" + word + "' now.");
    EXPECT_TRUE(child<hosts::LevelMeter>("LevelMeter")->isActive());
    ASSERT_TRUE(runUntil(Phase::Reviewing));
    EXPECT_FALSE(child<hosts::LevelMeter>("LevelMeter")->isActive());
    EXPECT_EQ(text("Prompt"), "T" + take.substr(1) + ": play it back, then Keep it or Redo it.");
    EXPECT_TRUE(text("TakeNotes").starts_with("The take sounds right: one word of "))
        << text("TakeNotes");
    EXPECT_GT(child<hosts::TakeWaveform>("Waveform")->sampleCount(), 0u);
    EXPECT_TRUE(enabled("Keep"));
    window->keep();
  }
  EXPECT_EQ(window->phase(), Phase::Idle);
  EXPECT_FALSE(sim.waveIn.isOpen());
  EXPECT_EQ(text("Prompt"), "Every word has its 3 takes. Press Finish to store them.");
  EXPECT_FALSE(enabled("Record"));
  EXPECT_TRUE(boxTexts().empty());

  window->finish();
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_TRUE(window->finished());
  EXPECT_EQ(text("Status"),
            "Stored 9 takes of 3 words in Voice.SAY (their sound in Voice.takes), and 3 words in "
            "Voice.Lang. Press Try it to hear them recognised.");
  EXPECT_EQ(text("Prompt"), "The takes are stored. Press Try it to hear the words recognised.");
  EXPECT_FALSE(enabled("Finish"));
  EXPECT_FALSE(child<QWidget>("VocabularyPath")->isEnabled()) << "the takes went to these files";

  // The same sounds trained without the window make the same files, byte for byte.
  for (const hosts::WordTakes& w : window->words()) {
    ASSERT_EQ(w.takes.size(), 3u);
    for (const hosts::WordTakes::Take& t : w.takes) {
      EXPECT_TRUE(t.trained);
      ASSERT_TRUE(TrainTake(sim.files, path("Same.SAY"), w.name, t.sound, t.rate));
    }
    ASSERT_TRUE(AddOwnWord(sim.files, path("Same.Lang"), w.name));
  }
  for (const char* ext : {".SAY", ".takes", ".Lang"}) {
    EXPECT_EQ(readFile(path(std::string("Voice") + ext)), readFile(path(std::string("Same") + ext)))
        << ext;
  }

  // A file a host left in another place of the shared settings, trained on the very word that
  // must be rejected: trying matches the trained file alone.
  ASSERT_TRUE(TrainTake(sim.files, path("Other.SAY"), "two", digit("2_jackson_0"), kRate));
  engine->state.matchVocabularyFile[2] = path("Other.SAY");
  ASSERT_TRUE(enabled("TryIt"));
  window->startTrying();
  ASSERT_EQ(window->phase(), Phase::Trying);
  EXPECT_EQ(child<QPushButton>("TryIt")->text(), "Stop trying");
  EXPECT_EQ(text("Prompt"), "Say any of the trained words; each word heard is listed below.");
  EXPECT_FALSE(enabled("Record"));
  const int64_t stopAt =
      sim.loop.nowMicros() + static_cast<int64_t>(mic.size() - tryFrom) * 1'000'000 / kRate;
  sim.loop.scheduleAt(stopAt, [this] { window->stopTrying(); });
  sim.loop.runUntil(stopAt + 500'000);
  EXPECT_EQ(window->phase(), Phase::Idle);
  EXPECT_FALSE(sim.waveIn.isOpen());
  const std::vector<std::string> lines = heard();
  ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  const std::regex confident("(zero|one|six)   confidence ([0-9]+)");
  const char* expected[] = {"zero", nullptr, "six", "one"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(lines[i]);
    std::smatch m;
    if (!expected[i]) {
      EXPECT_EQ(lines[i],
                "A word was heard and rejected: it is not close enough to any trained word.");
      continue;
    }
    ASSERT_TRUE(std::regex_match(lines[i], m, confident));
    EXPECT_EQ(m[1], expected[i]);
    EXPECT_GE(std::stoi(m[2]), kDefaultTemplateAcceptance);
  }
  EXPECT_TRUE(boxTexts().empty());
}

// Each cut take is judged as TrainTake will see it; a take without a word cannot be kept.
TEST_F(VoiceTraining, EachTakeIsJudgedBeforeItIsKept) {
  struct Case {
    const char* name;
    std::vector<uint8_t> sound;
    const char* note;  // the start of what the window says of it
    bool keep;
  };
  const Case cases[] = {
      {"a clear word", burst(400, 60), "The take sounds right: one word of 0.", true},
      {"a quiet word", burst(400, 3), "This take is quiet (-", true},
      {"a clipped word", burst(400, 400), "This take is clipped:", true},
      {"two words", joined({burst(300, 60), silence(500), burst(300, 60)}),
       "This take holds 2 words. Redo it saying 'word' alone", true},
      {"no word", silence(500), "No word was heard in 10 seconds. Redo the take and say 'word'",
       false},
  };
  open({"word"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    speak(joined({silence(300), c.sound, silence(1500)}));
    if (window->phase() == Phase::Reviewing) {
      window->redo();
    } else {
      window->record();
    }
    ASSERT_EQ(window->phase(), Phase::Recording);
    ASSERT_TRUE(runUntil(Phase::Reviewing));
    EXPECT_TRUE(text("TakeNotes").starts_with(c.note)) << text("TakeNotes");
    EXPECT_EQ(enabled("Keep"), c.keep);
    EXPECT_TRUE(enabled("Redo"));
    EXPECT_TRUE(enabled("Play"));
    EXPECT_EQ(text("Prompt"), "Take 1 of 3 of 'word': play it back, then Keep it or Redo it.");
    ASSERT_TRUE(window->currentCheck());
    const hosts::TakeCheck& check = *window->currentCheck();
    EXPECT_EQ(check.words.size(), std::string(c.name) == "two words" ? 2u : c.keep ? 1u : 0u);
  }
  EXPECT_TRUE(window->words()[0].takes.empty()) << "redone takes are not kept";
  EXPECT_TRUE(boxTexts().empty());
}

// Play plays the word of the take (with a fifth of a second around it) and comes back to the
// take; Redo drops it and records again at once; Keep keeps it and records the next take.
TEST_F(VoiceTraining, PlayRedoAndKeep) {
  open({"one"}, 2);
  speak(joined({silence(300), burst(400, 60), silence(1500), burst(300, 50), silence(1500),
                burst(350, 40), silence(1500)}));
  window->record();
  ASSERT_TRUE(runUntil(Phase::Reviewing));
  window->play();
  EXPECT_EQ(window->phase(), Phase::Playing);
  EXPECT_TRUE(enabled("Stop"));
  EXPECT_FALSE(enabled("Keep"));
  ASSERT_EQ(sim.waveOut.played().size(), 1u);
  const hosts::TakeCheck& check = *window->currentCheck();
  const int64_t word = check.words[0].end - check.words[0].start;
  EXPECT_EQ(static_cast<int64_t>(sim.waveOut.played()[0].size()), word + 2 * kRate / 5);
  ASSERT_TRUE(runUntil(Phase::Reviewing, 3000));
  EXPECT_EQ(sim.waveOut.calls().back(), "unprepare");

  window->redo();
  EXPECT_EQ(window->phase(), Phase::Recording);
  EXPECT_EQ(text("Prompt"), "Recording take 1 of 2 of 'one': say 'one' now.");
  ASSERT_TRUE(runUntil(Phase::Reviewing));
  window->keep();
  EXPECT_EQ(window->words()[0].keptCount(), 1);
  EXPECT_EQ(window->phase(), Phase::Recording);
  EXPECT_EQ(text("Prompt"), "Recording take 2 of 2 of 'one': say 'one' now.");
  ASSERT_TRUE(runUntil(Phase::Reviewing));
  window->keep();
  EXPECT_EQ(window->phase(), Phase::Idle);
  EXPECT_EQ(window->words()[0].keptCount(), 2);
  EXPECT_EQ(child<QListWidget>("Words")->item(0)->text(), "one   2 of 2 takes");

  // More takes per word: the word needs another.
  child<QSpinBox>("TakesPerWord")->setValue(3);
  EXPECT_EQ(text("Prompt"), "Next: take 3 of 3 of 'one'. Press Record, then say the word.");
  EXPECT_TRUE(boxTexts().empty());
}

// Words are added, renamed and removed as the files can store them; a request may fix them.
TEST_F(VoiceTraining, TheWordListTakesOnlyWordsTheFilesCanStore) {
  open({});
  EXPECT_EQ(text("Prompt"), "Add the words you want to train.");
  EXPECT_FALSE(enabled("Record"));
  struct Case {
    std::string typed;
    const char* told;  // a part of the box, or nothing when the word is added
  };
  const Case cases[] = {
      {"  shutoff ", nullptr},
      {"shutoff", "is in the list already"},
      {std::string(21, 'w'), "is 21 characters long; a trained word holds at most 20"},
      {"go*", "which the language file reads as a pattern"},
      {"", nullptr},
      {"reboot", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    answer(c.typed);
    if (c.told) answer("OK");
    window->addWord();
    const auto told = boxTexts();
    ASSERT_EQ(told.size(), c.told ? 2u : 1u);
    if (c.told) {
      EXPECT_NE(told[1].find(c.told), std::string::npos) << told[1];
    }
  }
  ASSERT_EQ(window->words().size(), 2u);
  EXPECT_EQ(window->words()[0].name, "shutoff");
  EXPECT_EQ(window->words()[1].name, "reboot");
  EXPECT_EQ(text("Prompt"), "Next: take 1 of 3 of 'shutoff'. Press Record, then say the word.");

  child<QListWidget>("Words")->setCurrentRow(1);
  EXPECT_EQ(text("Prompt"), "Next: take 1 of 3 of 'reboot'. Press Record, then say the word.");
  answer("restart");
  window->renameWord();
  takeBoxes();
  EXPECT_EQ(window->words()[1].name, "restart");

  // A word with a kept take is removed only when the user says so. Stop before a word is said
  // calls the take off.
  speak(joined({silence(300), burst(400, 60), silence(1500)}));
  window->record();
  EXPECT_EQ(text("Prompt"), "Recording take 1 of 3 of 'restart': say 'restart' now.");
  ASSERT_TRUE(runUntil(Phase::Reviewing));
  window->keep();
  ASSERT_EQ(window->phase(), Phase::Recording);
  sim.loop.runForMs(500);
  window->stopRecording();
  EXPECT_EQ(window->phase(), Phase::Idle);
  EXPECT_EQ(window->words()[1].keptCount(), 1);
  EXPECT_TRUE(enabled("ClearTakes"));
  answer("No");
  window->removeWord();
  EXPECT_EQ(boxTexts(), std::vector<std::string>{
                            "Remove 'restart' and its 1 kept take not stored yet? Takes already "
                            "stored stay in the vocabulary file."});
  EXPECT_EQ(window->words().size(), 2u);
  answer("Yes");
  window->removeWord();
  takeBoxes();
  ASSERT_EQ(window->words().size(), 1u);
  EXPECT_EQ(window->words()[0].name, "shutoff");

  window.reset();
  open({"windows", "shutoff", "reboot"}, 3, false);
  EXPECT_FALSE(enabled("AddWord"));
  EXPECT_FALSE(enabled("RenameWord"));
  EXPECT_FALSE(enabled("RemoveWord"));
  EXPECT_EQ(text("Prompt"), "Next: take 1 of 3 of 'windows'. Press Record, then say the word.");
}

// No input, an input that cannot open and one that goes away while a take is recorded: each is
// told, the kept takes stay, and Record works again once the input is back.
TEST_F(VoiceTraining, AMissingOrVanishingMicrophoneIsToldAndKeptTakesStay) {
  FakeAudioInputs inputs;
  services.inputs = &inputs;
  open({"zero"});
  answer("OK");
  window->record();
  EXPECT_EQ(boxTexts(), std::vector<std::string>{
                            "No audio input was found: connect a microphone and press Record "
                            "again. The takes kept so far are safe."});
  EXPECT_EQ(window->phase(), Phase::Idle);

  inputs.inputs = {{"card", QStringLiteral("Built-in Audio"), true}};
  sim.waveIn.failOpen(kWaveError);
  answer("OK");
  window->record();
  EXPECT_EQ(boxTexts(),
            std::vector<std::string>{
                "The take could not be recorded: the audio input could not be opened for "
                "recording. Check that a microphone is connected and not in use by another "
                "program, then press Record again. The takes kept so far are safe."});
  EXPECT_EQ(window->phase(), Phase::Idle);
  EXPECT_TRUE(enabled("Record"));

  window.reset();
  VanishingWaveIn vanishing(sim.loop);
  services.waveIn = &vanishing;
  open({"zero"});
  vanishing.setSource(joined({silence(300), digit("0_jackson_0"), silence(1200), silence(500),
                              digit("0_jackson_1"), silence(1200)}));
  window->record();
  ASSERT_TRUE(runUntil(Phase::Reviewing));
  window->keep();
  ASSERT_EQ(window->phase(), Phase::Recording);
  sim.loop.runForMs(400);
  vanishing.vanish();
  answer("OK");
  ASSERT_TRUE(runUntil(Phase::Idle, 1000));
  EXPECT_EQ(boxTexts(),
            std::vector<std::string>{
                "The input device stopped delivering sound while take 2 of 3 of 'zero' was "
                "recorded (unplugged, or its sound server went away). That take is dropped; the "
                "takes kept so far are safe. Check the microphone, then press Record again."});
  EXPECT_FALSE(vanishing.isOpen());
  EXPECT_EQ(window->words()[0].keptCount(), 1);
  EXPECT_EQ(text("Prompt"), "Next: take 2 of 3 of 'zero'. Press Record, then say the word.");

  vanishing.gone = false;
  window->record();
  ASSERT_TRUE(runUntil(Phase::Reviewing));
  EXPECT_EQ(window->currentCheck()->words.size(), 1u);
  EXPECT_TRUE(boxTexts().empty());
}

// Takes that cannot be stored: the user is told what was stored and what was not, nothing is
// lost, and Finish goes on from there once the problem is gone.
TEST_F(VoiceTraining, TakesThatCannotBeStoredAreToldAndStayForAnotherFinish) {
  struct Case {
    const char* name;
    std::function<void(VoiceTraining&)> breakIt, mendIt;
    std::vector<const char*> told;
    int64_t recordsAfter;  // in Voice.SAY once mended and finished
  };
  const std::string takes = path("Voice.takes");
  const Case cases[] = {
      {"a damaged take file",
       [&](VoiceTraining&) {
         std::vector<uint8_t> bytes = templates::TakeStore::headerBytes();
         bytes.resize(bytes.size() + 64, 'X');
         writeFile(takes, bytes);
       },
       [&](VoiceTraining&) { fs::remove(takes); },
       {"The take file ",
        " is damaged from its start, so no take can be added to it. Nothing "
        "was stored.",
        "Not stored yet: 2 takes and the language records of 1 word. They stay here"},
       2},
      {"a full disk",
       [](VoiceTraining& t) { t.faults.failingWrite = t.faults.writes + 1; },
       [](VoiceTraining& t) { t.faults.failingWrite = 0; },
       {"No space left on device", "Nothing was stored. Not stored yet: 2 takes"},
       2},
      {"a take file that cannot be read",
       [&](VoiceTraining&) { fs::create_directory(takes); },
       [&](VoiceTraining&) { fs::remove(takes); },
       {"Voice.takes cannot be read: ", "Nothing was stored."},
       2},
      {"files that may only be read",
       [](VoiceTraining& t) { t.faults.onlyReadable = true; },
       [](VoiceTraining& t) { t.faults.onlyReadable = false; },
       {"Permission denied", "Nothing was stored. Not stored yet: 2 takes"},
       2},
      {"a language file that cannot be written",
       [&](VoiceTraining&) { fs::create_directory(path("Voice.Lang")); },
       [&](VoiceTraining&) { fs::remove(path("Voice.Lang")); },
       {"Stored before it stopped: 2 takes in ",
        "Not stored yet: the language records of 1 word. They stay here"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* ext : {".SAY", ".takes", ".Lang"})
      fs::remove_all(path(std::string("Voice") + ext));
    window.reset();
    open({"zero"}, 2);
    keepTakes("0_jackson_", 2);
    ASSERT_EQ(window->words()[0].keptCount(), 2);
    c.breakIt(*this);
    answer("OK");
    window->finish();
    const auto told = boxTexts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].starts_with("The takes could not all be stored: ")) << told[0];
    for (const char* part : c.told) EXPECT_NE(told[0].find(part), std::string::npos) << told[0];
    EXPECT_FALSE(window->finished());
    EXPECT_EQ(window->words()[0].keptCount(), 2) << "nothing kept is lost";
    EXPECT_TRUE(enabled("Finish"));

    c.mendIt(*this);
    window->finish();
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_TRUE(window->finished());
    const int64_t sayRecords =
        static_cast<int64_t>(fs::file_size(path("Voice.SAY"))) / VocabularyRecord::kLength;
    EXPECT_EQ(sayRecords, c.recordsAfter);
    EXPECT_EQ(templates::TakeStore(takes).read().takes.size(), 2u);
    EXPECT_EQ(fs::file_size(path("Voice.Lang")), static_cast<uintmax_t>(LanguageRecord::kLength));
  }
}

// On a real disk with room for a vocabulary record and not for its take: the record stays
// without a take, and the user is told so; the take is stored afresh once there is room.
TEST_F(VoiceTraining, ARecordWhoseTakeFindsNoRoomIsTold) {
  SmallDisk disk("128k");
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  VoiceTrainingRequest r = request({"zero"}, 2);
  r.vocabulary = QString::fromStdString(disk / "Voice");
  r.language = QString::fromStdString(disk / "Voice");
  window = std::make_unique<VoiceTrainingWindow>(services, r);
  window->show();
  keepTakes("0_jackson_", 2);
  // Three pages left: a record's 9634 bytes fit, a take of half a second does not.
  writeFile(disk / "filler", std::vector<uint8_t>(29 * 4096, 'f'));
  answer("OK");
  window->finish();
  const auto told = boxTexts();
  ASSERT_EQ(told.size(), 1u);
  for (const std::string& part :
       {std::string("No take was stored. Not stored yet: 2 takes and the language records of 1 "
                    "word."),
        "Record 1 of " + disk / "Voice.SAY" +
            " was written but its take could not be kept: it stays without a take"}) {
    EXPECT_NE(told[0].find(part), std::string::npos) << told[0];
  }
  EXPECT_EQ(fs::file_size(disk / "Voice.SAY"), static_cast<uintmax_t>(VocabularyRecord::kLength));

  fs::remove(disk / "filler");
  window->finish();
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_TRUE(window->finished());
  EXPECT_EQ(fs::file_size(disk / "Voice.SAY"),
            static_cast<uintmax_t>(3 * VocabularyRecord::kLength));
  const auto stored = templates::TakeStore(disk / "Voice.takes").read();
  ASSERT_EQ(stored.takes.size(), 2u);
  EXPECT_EQ(stored.takes[0].record, 2u);
  EXPECT_EQ(stored.takes[1].record, 3u);
}

// The window as a host runs it: modal, true only when every kept take was stored.
TEST_F(VoiceTraining, RunVoiceTrainingTellsWhetherTheTakesWereStored) {
  struct Case {
    const char* name;
    int takes;          // kept before closing
    bool finishFirst;   // Finish pressed before closing
    const char* reply;  // the answer to the question on closing, if it is asked
    bool result;
  };
  const Case cases[] = {
      {"closed at once", 0, false, nullptr, false},
      {"finished", 1, true, nullptr, true},
      {"closed with a kept take, not stored", 1, false, "No", false},
      {"closed with a kept take, stored on closing", 1, false, "Yes", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* ext : {".SAY", ".takes", ".Lang"})
      fs::remove_all(path(std::string("Voice") + ext));
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<VoiceTrainingWindow*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      for (int k = 0; k < c.takes; ++k) {
        speak(joined({silence(300), digit("1_jackson_" + std::to_string(k)), silence(1200)}));
        w->record();
        for (int t = 0; t < 1500 && w->phase() != Phase::Reviewing; ++t) sim.loop.runForMs(10);
        w->keep();
      }
      if (c.finishFirst) w->finish();
      if (c.reply) answer(c.reply);
      w->close();
    });
    const bool stored = hosts::RunVoiceTraining(nullptr, services, request({"one"}, 1));
    EXPECT_EQ(stored, c.result);
    EXPECT_EQ(fs::exists(path("Voice.SAY")), c.result);
    takeBoxes();
  }
}

// Lexbench's Voice Training menu stops listening and opens the window on its own folder's
// "Voice" files, modal, with an empty list of words to fill.
class LexbenchVoiceTraining : public LexbenchFixture {};

TEST_F(LexbenchVoiceTraining, TheMenuStopsListeningAndOpensTheWindowOnTheProgramsFolder) {
  makeWindow();
  EXPECT_EQ(caption("mnuVT"), "&Voice Training");
  EXPECT_EQ(caption("mnuVTT"), "&Train Words by Voice...");
  writeSettings({{lexbench::Speech_Capture_Time, "3000"}});
  load();
  click("Command4");
  ASSERT_TRUE(window->findChild<QTimer*>("Timer1")->isActive());
  takeCalls();
  QString vocabulary, language, prompt;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<VoiceTrainingWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Voice Training");
    vocabulary = w->findChild<QLineEdit*>("VocabularyPath")->text();
    language = w->findChild<QLineEdit*>("LanguagePath")->text();
    prompt = w->findChild<QLabel*>("Prompt")->text();
    w->close();
  });
  trigger("mnuVTT");
  EXPECT_EQ(vocabulary.toStdString(), path("Voice.SAY"));
  EXPECT_EQ(language.toStdString(), path("Voice.Lang"));
  EXPECT_EQ(prompt, "Add the words you want to train.");
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"Stop_Real_Action"});
  EXPECT_FALSE(window->findChild<QTimer*>("Timer1")->isActive());
  EXPECT_FALSE(std::filesystem::exists(path("Voice.SAY")));
}

}  // namespace
}  // namespace parlomat::testing
