// Matching only reads the files it matches. Trained data the user may only read (installed,
// shared, on a read-only mount, another user's) is recognised as any other; no match file is
// made, grown or rewritten, wherever its name points.
#include <chrono>
#include <filesystem>
#include <optional>

#include "RecordFixtures.h"
#include "matching/LanguageMatcher.h"
#include "matching/VocabularyMatcher.h"
#include "support/RecordFileFaults.h"
#include "support/SmallDisk.h"

namespace parlomat::testing {

class MatchingOnlyReads : public SimFixture {
 protected:
  ControlState& s = engine->state;

  void SetUp() override {
    s.multipleFiles = kYes;
    s.filesToScan = 1;
    s.onDemandMode = 1;
    s.probableWordCount = 1;
    s.wordNo = 1;
    s.memoryDivisionCount[1] = 1;
    s.memoryDivisionTime[1] = 800;
    s.valleyCount = 6;
    for (int i = 0; i < 6; ++i) s.valleyBins[static_cast<size_t>(i)] = 10 + 10 * i;
  }

  // A stored recording's one division: the vocabulary scan, the Golden character and the
  // division's language match.
  void recognise(const std::string& vocabulary, const std::string& language) {
    s.languageFileToMatch = language;
    s.currentMatchFile = vocabulary;
    scanVocabularyFile(*engine, vocabulary, false);
  }

  // Each file's bytes and time stamp, dated back so that a rewrite of the same bytes shows.
  struct Snapshot {
    std::vector<uint8_t> bytes;
    std::filesystem::file_time_type stamp;
  };
  static Snapshot snapshot(const std::string& file) {
    return {readFile(file), std::filesystem::last_write_time(file)};
  }
  static void dateBack(const std::string& file) {
    std::filesystem::last_write_time(
        file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
};

// The files could not be opened for writing, so they could not be used at all: the BVMTD and
// AIMFW boxes and no word. Once with opening for writing refused, once on a read-only mount.
class OnlyReadableFiles : public MatchingOnlyReads, public ::testing::WithParamInterface<bool> {};

TEST_P(OnlyReadableFiles, AreRecognisedAndLeftAlone) {
  const bool realMount = GetParam();
  std::optional<SmallDisk> disk;
  Faults faults{.onlyReadable = true};
  FaultyRecordFiles onlyReadable(sim.files, faults);
  std::string vocabulary = path("v.SAY"), language = path("words.Lang");
  if (realMount) {
    disk.emplace();
    if (!disk->mounted()) GTEST_SKIP() << disk->reason();
    vocabulary = *disk / "v.SAY";
    language = *disk / "words.Lang";
  }
  writeRecords(vocabulary, std::vector{vocabularyRecord(1, "ka", ladder(6)),
                                       vocabularyRecord(2, "kha", ladder(6, 13))});
  writeRecords(language, std::vector{languageRecord(1, "KA", 800, {{"ka", 100}}),
                                     languageRecord(2, "KHA", 800, {{"kh*", 100}})});
  dateBack(vocabulary);
  dateBack(language);
  if (realMount) {
    ASSERT_TRUE(disk->makeReadOnly());
  } else {
    sim.platform().files = &onlyReadable;
  }
  const Snapshot v = snapshot(vocabulary), l = snapshot(language);

  recognise(vocabulary, language);
  EXPECT_TRUE(takeBoxes().empty());
  EXPECT_EQ(s.goldenChara, "ka");
  EXPECT_EQ(s.platinumWord[1], "KA");
  EXPECT_EQ(s.platinumPercent[1], 95);

  // The listening cycle's match of a whole utterance reads the file on the shared handle.
  s.onDemandMode = 0;
  s.artificialIntelligence = kYes;
  s.addToLanguage = kNo;
  s.memoryDivisionChars[1] = "kha";
  matchLanguageUtterance(*engine);
  EXPECT_TRUE(takeBoxes().empty());
  EXPECT_EQ(s.platinumWord[1], "KHA");

  for (const auto& [file, before] : {std::pair{vocabulary, v}, std::pair{language, l}}) {
    EXPECT_EQ(readFile(file), before.bytes) << file;
    EXPECT_EQ(std::filesystem::last_write_time(file), before.stamp) << file;
  }
  EXPECT_EQ(sim.files.openCount(), 0);
  sim.platform().files = &sim.files;
}

INSTANTIATE_TEST_SUITE_P(Matching, OnlyReadableFiles, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "OnAReadOnlyMount" : "WhenWritingIsRefused");
});

// A short last record was completed to a whole one, and every other file rewritten with its own
// bytes; missing files were made with a blank record, wherever the name pointed.
TEST_F(MatchingOnlyReads, NoMatchFileIsMadeGrownOrRewritten) {
  std::filesystem::create_directories(dir / "deep" / "er");
  const std::string outside = (dir / "deep" / "er" / ".." / ".." / "outside").string();
  auto cut = fileBytes(
      std::vector{vocabularyRecord(1, "ka", ladder(6)), vocabularyRecord(2, "kha", ladder(6, 13))});
  cut.resize(9634 + 3000);  // 1.3 records: record 2 cut short
  auto cutWords = fileBytes(std::vector{languageRecord(1, "KA", 800, {{"ka", 100}}),
                                        languageRecord(2, "KHA", 800, {{"kh*", 100}})});
  cutWords.resize(4292 + 1000);
  struct Case {
    const char* what;
    std::string vocabulary, language;
    std::vector<uint8_t> vocabularyBytes, languageBytes;  // empty: no file
    std::string word;
  } cases[] = {
      {"cut short", path("cut.SAY"), path("cut.Lang"), cut, cutWords, "KA"},
      {"missing", path("nx.SAY"), path("nx.Lang"), {}, {}, ""},
      {"missing, named through ..", outside + ".SAY", outside + ".Lang", {}, {}, ""},
  };
  sim.dialogs.setStrict(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.vocabularyBytes.empty()) writeFile(c.vocabulary, c.vocabularyBytes);
    if (!c.languageBytes.empty()) writeFile(c.language, c.languageBytes);
    s.goldenChara.clear();
    s.processingSetCount = 0;
    recognise(c.vocabulary, c.language);
    EXPECT_EQ(s.platinumWord[1], c.word);
    for (const auto& [file, bytes] :
         {std::pair{c.vocabulary, c.vocabularyBytes}, std::pair{c.language, c.languageBytes}}) {
      EXPECT_EQ(std::filesystem::exists(file), !bytes.empty()) << file;
      if (!bytes.empty()) {
        EXPECT_EQ(readFile(file), bytes) << file;
      }
    }
    for (const auto& box : takeBoxes()) {
      EXPECT_EQ(box.text.find("File I/O"), std::string::npos) << box.text;
    }
  }
}

}  // namespace parlomat::testing
