// The template method through the control, as a host uses it: real takes of three spoken digits
// trained with Recognition_Method set to TEMPLATES and recognised as loaded samples, their words
// reaching the Golden string and the Platinum words as the valleys' characters do.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Delayer.h"
#include "engine/LanguageRecord.h"
#include "engine/VocabularyRecord.h"
#include "matching/RecordFixtures.h"
#include "platform/SoundFile.h"
#include "support/TestSupport.h"
#include "templates/TakeStore.h"
#include "templates/TakeTraining.h"
#include "templates/TemplateMethod.h"

namespace parlomat::testing {
namespace {

constexpr int kRate = 22050;

std::vector<uint8_t> digit(const std::string& name, double gain = 1.0) {
  return readSoundAs8BitMono(
      std::string(PARLOMAT_SOURCE_DIR) + "/tests/data/spoken-digits/" + name + ".wav", kRate,
      nullptr, gain);
}

// The sound made 15 % longer without changing its pitch: every sixth 10 ms block said twice.
std::vector<uint8_t> stretched(const std::vector<uint8_t>& sound) {
  constexpr size_t kBlock = kRate / 100;
  std::vector<uint8_t> out;
  for (size_t at = 0, n = 0; at < sound.size(); at += kBlock, ++n) {
    const auto from = sound.begin() + static_cast<long>(at);
    const auto to = sound.begin() + static_cast<long>(std::min(sound.size(), at + kBlock));
    out.insert(out.end(), from, to);
    if (n % 6 == 5) out.insert(out.end(), from, to);
  }
  return out;
}

int64_t modified(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

class TemplateMethodTest : public SimFixture {
 public:
  TemplateMethodTest() : control(engine) {
    control.Recognition_Method("TEMPLATES");
    control.Multiple_Files("YES");
    control.Number_of_files_to_scan(1);
    control.Send_words_one_by_one("YES");
    writeRecords(dir / "digits.Lang", std::vector{languageRecord(1, "ZERO", 0, {{"zero", 100}}),
                                                  languageRecord(2, "ONE", 0, {{"one", 100}}),
                                                  languageRecord(3, "SIX", 0, {{"six", 100}})});
    control.Consider_this_Lang_File_to_match(path("digits"));
  }

  void train(const std::string& word, const std::vector<std::string>& takes) {
    control.Consider_this_Vocabulary_to_Add(path("voice"));
    control.Add_To_Vocabulary("YES");
    for (const std::string& take : takes) {
      answer("Yes");
      answer(word);
      control.ProcessSound(digit(take), kRate);
    }
    control.Add_To_Vocabulary("NO");
    takeBoxes();
  }

  // The Golden string and the first Platinum word the sound gives.
  std::pair<std::string, std::string> recognise(std::vector<uint8_t> sound) {
    control.Consider_This_Vocabulary_To_Match_Fileno_1(path("voice"));
    CleanResults(engine->state);
    control.ProcessSound(std::move(sound), kRate);
    return {trimSpaces(control.Golden_Chara()), control.Platinum_Word_1()};
  }

  Parlomat control;
};

// Each take is recognised as its own word, the nearest trained word being taken whatever its
// confidence: itself, another take, the same take slower, and a take 20 dB quieter (which the
// endpointer must first find).
TEST_F(TemplateMethodTest, TrainedWordsAreToldApartAtAnyPaceAndLevel) {
  control.Template_Acceptance(0);
  train("zero", {"0_jackson_0"});
  train("one", {"1_jackson_0"});
  train("six", {"6_jackson_0"});
  struct Case {
    const char* name;
    std::vector<uint8_t> sound;
    const char* word;
  };
  const Case cases[] = {
      {"itself", digit("0_jackson_0"), "zero"},
      {"another take", digit("1_jackson_1"), "one"},
      {"another take", digit("6_jackson_1"), "six"},
      {"stretched", stretched(digit("0_jackson_1")), "zero"},
      {"20 dB quieter", digit("1_jackson_1", 0.1), "one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [golden, platinum] = recognise(c.sound);
    EXPECT_EQ(golden, c.word);
    EXPECT_EQ(platinum, std::string(c.word) == "zero"  ? "ZERO"
                        : std::string(c.word) == "one" ? "ONE"
                                                       : "SIX");
    EXPECT_EQ(engine->state.probableWordCount, 1);
  }
  EXPECT_TRUE(takeBoxes().empty());
}

// A word never trained is refused: no character, no Platinum word; with acceptance 0 the nearest
// trained word is taken whatever.
TEST_F(TemplateMethodTest, AWordNeverTrainedIsRefused) {
  train("zero", {"0_jackson_0", "0_jackson_1"});
  train("one", {"1_jackson_0", "1_jackson_1"});
  EXPECT_EQ(recognise(digit("6_jackson_0")), (std::pair<std::string, std::string>{"", ""}));
  control.Template_Acceptance(0);
  EXPECT_NE(recognise(digit("6_jackson_0")).first, "");
}

// Training keeps each take's sound beside its record; recognising only reads both files.
TEST_F(TemplateMethodTest, TrainingKeepsTheTakeAndRecognisingChangesNothing) {
  train("zero", {"0_jackson_0"});
  train("one", {"1_jackson_0", "1_jackson_1"});
  const std::string say = path("voice.SAY"), store = path("voice.takes");
  ASSERT_EQ(readFile(say).size(), 3u * VocabularyRecord::kLength);
  const templates::TakeStoreContents contents = templates::TakeStore(store).read();
  ASSERT_EQ(contents.takes.size(), 3u);
  auto file = sim.platform().files->openReadOnly(say, VocabularyRecord::kLength);
  for (uint32_t n = 1; n <= 3; ++n) {
    const templates::StoredTake& take = contents.takes[n - 1];
    EXPECT_EQ(take.record, n);
    EXPECT_EQ(take.rate, static_cast<uint32_t>(kRate));
    EXPECT_EQ(take.fingerprint, TakeFingerprint(VocabularyRecord::read(*file, n)));
    EXPECT_GT(take.samples.size(), static_cast<size_t>(kRate / 5));
  }
  file.reset();
  const auto sayBytes = readFile(say), storeBytes = readFile(store);
  const int64_t sayTime = modified(say), storeTime = modified(store);
  EXPECT_EQ(recognise(digit("1_jackson_0")).first, "one");
  EXPECT_EQ(readFile(say), sayBytes);
  EXPECT_EQ(readFile(store), storeBytes);
  EXPECT_EQ(modified(say), sayTime);
  EXPECT_EQ(modified(store), storeTime);
}

// A take whose record was blanked (the Vocabulary Editor's way to remove a character) is left
// out; a renamed record keeps its takes under the new name.
TEST_F(TemplateMethodTest, TakesFollowTheirRecords) {
  train("zero", {"0_jackson_0"});
  train("one", {"1_jackson_0"});
  train("six", {"6_jackson_0"});
  auto file = sim.platform().files->open(path("voice.SAY"), VocabularyRecord::kLength);
  VocabularyRecord renamed = VocabularyRecord::read(*file, 1);
  renamed.setName("nought");
  renamed.write(*file, 1);
  VocabularyRecord::blank(3).write(*file, 3);
  file.reset();
  control.Template_Acceptance(0);
  EXPECT_EQ(recognise(digit("0_jackson_1")).first, "nought");
  EXPECT_NE(recognise(digit("6_jackson_1")).first, "six");
}

// A vocabulary trained by its valleys has no takes: it is matched by its valleys, as with the
// valleys' own method.
TEST_F(TemplateMethodTest, AVocabularyWithoutTakesIsMatchedByItsValleys) {
  control.Recognition_Method("VALLEYS");
  control.Keep_Matching_Files_Entries_Scan_Accuracy("SCAN ALL");
  control.Keep_Entry_Matching_Accuracy("HIGHER");
  std::vector<uint8_t> loud = digit("0_jackson_0", 4.0);
  control.Consider_this_Vocabulary_to_Add(path("voice"));
  control.Add_To_Vocabulary("YES");
  sim.dialogs.answerer = [](const DialogRecord& r) -> std::optional<std::string> {
    return r.kind == DialogRecord::Kind::Input ? "zero" : "Yes";
  };
  control.ProcessSound(loud, kRate);
  sim.dialogs.answerer = nullptr;
  takeBoxes();
  control.Add_To_Vocabulary("NO");
  ASSERT_GT(readFile(path("voice.SAY")).size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(path("voice.takes")));
  const std::string byValleys = recognise(loud).first;
  control.Recognition_Method("TEMPLATES");
  EXPECT_EQ(recognise(loud).first, byValleys);
  EXPECT_NE(byValleys, "");
}

// A program's own training makes one record and one take per take, and gives each word a language
// record of its own name once; recognising then gives the word as the Platinum word.
TEST_F(TemplateMethodTest, TakesTrainedWithoutBoxesGiveTheirWords) {
  const std::string say = path("own.SAY"), lang = path("own.Lang");
  for (const auto& [word, take] : {std::pair{"zero", "0_jackson_0"}, {"one", "1_jackson_0"}}) {
    const std::optional<TrainedTake> trained =
        TrainTake(*sim.platform().files, say, word, digit(take), kRate);
    ASSERT_TRUE(trained.has_value());
    EXPECT_EQ(trained->words, 1);
    EXPECT_TRUE(AddOwnWord(*sim.platform().files, lang, word));
    EXPECT_FALSE(AddOwnWord(*sim.platform().files, lang, word));
  }
  EXPECT_EQ(readFile(say).size(), 2u * VocabularyRecord::kLength);
  EXPECT_EQ(readFile(lang).size(), 2u * LanguageRecord::kLength);
  EXPECT_EQ(templates::TakeStore(path("own.takes")).read().takes.size(), 2u);
  EXPECT_FALSE(
      TrainTake(*sim.platform().files, say, "hush", std::vector<uint8_t>(kRate, 128), kRate));

  control.Consider_This_Vocabulary_To_Match_Fileno_1(path("own"));
  control.Consider_this_Lang_File_to_match(path("own"));
  CleanResults(engine->state);
  control.ProcessSound(digit("1_jackson_1"), kRate);
  EXPECT_EQ(control.Platinum_Word_1(), "one");
  EXPECT_TRUE(takeBoxes().empty());
}

// Listening word by word: the takes are made ready when the pass starts, and a take store that
// cannot be read then does not stop the pass: it is reported when a word is matched against it,
// and the device keeps listening.
TEST_F(TemplateMethodTest, ListeningReportsAnUnreadableTakeStoreAtTheWordAndListensOn) {
  const std::string say = path("own.SAY");
  for (const auto& [word, take] : {std::pair{"zero", "0_jackson_0"}, {"one", "1_jackson_0"}}) {
    ASSERT_TRUE(TrainTake(*sim.platform().files, say, word, digit(take), kRate));
    ASSERT_TRUE(AddOwnWord(*sim.platform().files, path("own.Lang"), word));
  }
  control.Consider_This_Vocabulary_To_Match_Fileno_1(path("own"));
  control.Consider_this_Lang_File_to_match(path("own"));
  control.Set_Recording_Frequency(kRate);
  control.Speech_sampling_time_in_ms(5000);
  control.Memory_Clean("YES");
  control.Enable_Artificial_Intelligence("YES");
  control.Add_To_Language("NO");
  std::vector<uint8_t> sound(kRate / 2, 128);
  const std::vector<uint8_t> word = digit("1_jackson_1");
  sound.insert(sound.end(), word.begin(), word.end());
  const int64_t wordEndMs = 1000LL * static_cast<int64_t>(sound.size()) / kRate;
  sound.resize(sound.size() + kRate, 128);

  for (const bool readable : {true, false}) {
    SCOPED_TRACE(readable ? "readable" : "take store unreadable");
    if (!readable) {
      std::filesystem::rename(path("own.takes"), path("own.takes.kept"));
      std::filesystem::create_directory(path("own.takes"));
      answer("OK");
    }
    std::vector<std::string> published;
    engine->wordsRanked = [&] { published.push_back(control.Platinum_Word_1()); };
    size_t boxesBeforeTheWord = 99;
    bool openAfterTheWord = false;
    const int64_t start = sim.loop.nowMicros();
    // The simulated device goes on from where the last pass left its source.
    std::vector<uint8_t> source(static_cast<size_t>(sim.waveIn.position()), 128);
    source.insert(source.end(), sound.begin(), sound.end());
    sim.waveIn.setSource(std::move(source));
    control.Start_Real_Action("YES", 255, 0, 0);
    sim.loop.scheduleAt(start + (wordEndMs - 50) * 1000,
                        [&] { boxesBeforeTheWord = sim.dialogs.shown().size(); });
    sim.loop.scheduleAt(start + (wordEndMs + 700) * 1000,
                        [&] { openAfterTheWord = sim.waveIn.isOpen(); });
    sim.loop.scheduleAt(start + (wordEndMs + 900) * 1000, [&] { control.Stop_Real_Action(); });
    sim.loop.runUntil(start + (wordEndMs + 1500) * 1000);
    engine->wordsRanked = nullptr;

    EXPECT_EQ(boxesBeforeTheWord, 0u);
    EXPECT_TRUE(openAfterTheWord);
    const std::vector<DialogRecord> boxes = takeBoxes();
    if (readable) {
      EXPECT_EQ(published, std::vector<std::string>{"one"});
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find("Code BVMTD"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace parlomat::testing
