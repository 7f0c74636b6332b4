/*
 * Tests training on a scanned utterance. Training plays the current segment, asks whether to add
 * it and asks for a name, then appends a fixed-size record to the add file. The record holds a
 * reference number, a padded name, the valley count and the valley values. The fixture points the
 * engine state at a scratch add file and fills in a five-valley utterance, a sample buffer and the
 * counters shown in the name prompt's title. Each test queues answers with answer() before calling
 * trainAfterScan, trainAndRescan or scanVocabularyFile, then checks the boxes shown and the file
 * read back as 9634-byte records.
 */
#include "RecordFixtures.h"
#include "matching/VocabularyMatcher.h"
#include "matching/VocabularyTrainer.h"

namespace parlomat::testing {

class VocabularyTraining : public SimFixture {
 protected:
  // A reference into the engine's state, so what SetUp and the tests assign is exactly what
  // training reads and what the assertions inspect afterwards.
  ControlState& s = engine->state;
  std::string addFile = path("add.SAY");

  void SetUp() override {
    s.vocabularyFileToAdd = addFile;
    // Five valleys starting at 12 and rising by 7 (12, 19, 26, 33, 40), as the first test checks
    // entry by entry; setUtterance stores the count and truncates each value into valleyBins.
    setUtterance(ladder(5, 12, 7));
    s.sampleBuffer = std::vector<uint8_t>(200, 128);
    s.segmentStart = 20;
    s.segmentEnd = 120;
    // These four counters are what the name prompt's title is built from: 3, 2, 1 and 0 appear
    // there in that order with no space before Vyan or Deepvyan.
    s.wordNo = 3;
    s.processingNo = 2;
    s.deepWordNo = 1;
    s.tooDeepWordNo = 0;
  }
  void setUtterance(const std::vector<double>& bins) {
    s.valleyCount = static_cast<int16_t>(bins.size());
    for (size_t i = 0; i < bins.size(); ++i) s.valleyBins[i] = static_cast<int32_t>(bins[i]);
  }
  std::vector<VocabularyRecord> records() {
    auto bytes = readFile(addFile);
    std::vector<VocabularyRecord> out;
    // Records sit back to back at a stride of 9634 bytes, record i starting at byte i * 9634.
    for (size_t at = 0; at < bytes.size(); at += 9634) {
      out.push_back(VocabularyRecord::fromBytes(std::span(bytes).subspan(at)));
    }
    return out;
  }
};

TEST_F(VocabularyTraining, TheFirstCharacterOfAnEmptyFileIsRecordOne) {
  writeFile(addFile, {});
  answer("Yes");
  // Leading and trailing spaces are dropped from the typed name and the rest is padded with spaces
  // to 20 characters, as the stored name below shows.
  answer("  ka ");
  trainAfterScan(*engine);
  auto boxes = takeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Add playback to file ?");
  EXPECT_EQ(boxes[0].title, "Parlomat Vocabulary Development");
  EXPECT_EQ(boxes[0].buttons, Buttons::YesNo);
  EXPECT_EQ(boxes[1].kind, DialogRecord::Kind::Input);
  EXPECT_EQ(boxes[1].text, "Enter the Vyanjana name : ");
  EXPECT_EQ(boxes[1].title, "Wordno:3 Proc.no:2Vyan.no:1Deepvyan.no:0");
  EXPECT_EQ(boxes[1].defaultText, "");
  EXPECT_EQ(sim.waveOut.played().size(), 1u);  // heard before the question

  // An empty file grows by exactly one record length, and its first record gets reference number
  // 1.
  EXPECT_EQ(readFile(addFile).size(), 9634u);
  auto r = records();
  EXPECT_EQ(r[0].refNo, 1);
  EXPECT_EQ(r[0].storedName(), "ka" + std::string(18, ' '));
  EXPECT_EQ(r[0].valleyCount, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r[0].valleys[static_cast<size_t>(i)], 12 + 7 * i);
  // No file handle is left open once training returns.
  EXPECT_EQ(sim.files.openCount(), 0);
}

TEST_F(VocabularyTraining, ACharacterIsAppendedAfterFourRecords) {
  std::vector<VocabularyRecord> four;
  for (int i = 1; i <= 4; ++i)
    four.push_back(vocabularyRecord(i, "c" + std::to_string(i), {1.0 * i}));
  writeRecords(addFile, four);
  const auto before = readFile(addFile);
  answer("Yes");
  answer("abcdefghijklmnopqrstuvwxyz1234");  // 30 characters
  trainAfterScan(*engine);
  auto after = readFile(addFile);
  ASSERT_EQ(after.size(), 5u * 9634);
  // The four existing records are left byte for byte; only the fifth is added after them.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  auto r = records();
  EXPECT_EQ(r[4].refNo, 5);
  // A 30-character name keeps only its first 20 characters.
  EXPECT_EQ(r[4].storedName(), "abcdefghijklmnopqrst");
  // The engine's record count follows the file: the four present before plus the new one.
  EXPECT_EQ(s.recordCount, 5);
}

TEST_F(VocabularyTraining, AnEmptyNameAppendsNothing) {
  struct Case {
    int existing;
    const char* typed;  // "" is also what a cancel gives
    size_t length;      // an empty file stays empty: nothing is written before the name
  } cases[] = {{2, "", 2 * 9634}, {2, "   ", 2 * 9634}, {0, "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.existing) + " '" + c.typed + "'");
    std::vector<VocabularyRecord> existing;
    for (int i = 1; i <= c.existing; ++i) existing.push_back(vocabularyRecord(i, "c", {1, 2}));
    writeRecords(addFile, existing);
    const auto before = readFile(addFile);
    answer("Yes");
    answer(c.typed);
    trainAfterScan(*engine);
    auto after = readFile(addFile);
    EXPECT_EQ(after.size(), c.length);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    // After a refused name the working record holds no valleys.
    EXPECT_EQ(s.matching.vocabularyRecord.valleyCount, 0);
    EXPECT_EQ(sim.files.openCount(), 0);
  }
}

TEST_F(VocabularyTraining, AnsweringNoLeavesTheFileUntouched) {
  answer("No");
  trainAfterScan(*engine);
  // Answering No means the add file is never created, on either path.
  EXPECT_FALSE(std::filesystem::exists(addFile));
  answer("No");
  trainAndRescan(*engine);
  EXPECT_FALSE(std::filesystem::exists(addFile));
}

TEST_F(VocabularyTraining, NothingHappensWhenStoppedOrWithoutAFileToAdd) {
  // stopEverything blocks the train-and-rescan path and an empty add-file path blocks the
  // train-after-scan path; neither shows a box nor plays the segment.
  s.stopEverything = kYes;
  trainAndRescan(*engine);
  s.stopEverything = kNo;
  s.vocabularyFileToAdd.clear();
  trainAfterScan(*engine);
  EXPECT_TRUE(takeBoxes().empty());
  EXPECT_TRUE(sim.waveOut.played().empty());
}

// Training copied valley entries 0 to dspLevel only; before the processing level is first set
// dspLevel is 0, which kept one valley while storing the full count.
TEST_F(VocabularyTraining, EveryValidValleyIsCopiedWhateverTheProcessingLevel) {
  struct Case {
    int16_t dspLevel;
    int count;
    int lastCopied;
  } cases[] = {{0, 5, 4}, {0, 300, 299}, {128, 5, 128}, {128, 200, 199}, {1024, 40, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dspLevel) + " / " + std::to_string(c.count));
    // Record 1, which the open reads into the working record, holds -1 everywhere.
    VocabularyRecord base = vocabularyRecord(1, "base", {});
    base.valleys.fill(-1);
    base.valleyCount = 1;
    writeRecords(addFile, std::vector{base});
    s.dspLevel = c.dspLevel;
    s.valleyCount = static_cast<int16_t>(c.count);
    // Each bin gets its own value, 1000 + i, so a copied entry is told apart from an untouched -1
    // and from its neighbours.
    for (int i = 0; i < 1201; ++i) s.valleyBins[static_cast<size_t>(i)] = 1000 + i;
    answer("Yes");
    answer("ka");
    trainAfterScan(*engine);
    auto r = records();
    ASSERT_EQ(r.size(), 2u);
    // The stored count is the utterance's count, whatever number of entries was copied.
    EXPECT_EQ(r[1].valleyCount, c.count);
    for (int i = 0; i < 1201; ++i) {
      const double expected = i <= c.lastCopied ? 1000 + i : -1;
      ASSERT_EQ(r[1].valleys[static_cast<size_t>(i)], expected) << "entry " << i;
    }
  }
}

TEST_F(VocabularyTraining, TrainingModeScansEveryConfiguredFileAfterwards) {
  const std::string other = path("other.SAY");
  writeRecords(other, std::vector{vocabularyRecord(1, "ga", ladder(5, 12, 7))});
  // Only slots 1 and 3 are set; the rescan scans both, so two processing sets result and the last
  // file scanned stays current.
  s.matchVocabularyFile[1] = addFile;
  s.matchVocabularyFile[3] = other;
  answer("Yes");
  answer("ka");
  trainAndRescan(*engine);
  EXPECT_EQ(s.processingSetCount, 2);
  // The utterance just added ranks first against itself with probability text 99; the other file's
  // ga, built from the same ladder, comes second.
  EXPECT_EQ(s.charaOfNo[1][1], "ka");
  EXPECT_EQ(s.charaProbabilityOfNo[1][1], "99");
  EXPECT_EQ(s.charaOfNo[1][2], "ga");
  EXPECT_EQ(s.currentMatchFile, other);
}

TEST_F(VocabularyTraining, FileErrorsShowTheMessageOfEachWay) {
  struct Case {
    void (*train)(Engine&);
    const char* text;
  } cases[] = {
      {trainAndRescan,
       "Problem in File I/O,Code BVATD, Check the Location of your disk files of vyanjana or "
       "vocabulary database and their states"},
      {trainAfterScan,
       "Problem in File I/O, Check the Location of your disk files of vyanjana or vocabulary "
       "database and their states"},
  };
  // A path inside folders that do not exist leaves the add file unopenable on both paths.
  s.vocabularyFileToAdd = path("missing/folder/add.SAY");
  for (const auto& c : cases) {
    // Yes answers the playback question and OK the information box; only two boxes appear, so the
    // name is never asked for.
    answer("Yes");
    answer("OK");
    c.train(*engine);
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, c.text);
    EXPECT_EQ(boxes[1].title, "Parlomat Info");
    EXPECT_EQ(boxes[1].icon, Icon::Information);
    EXPECT_EQ(sim.files.openCount(), 0);
  }
}

TEST_F(VocabularyTraining, AnytimeAdditionTrainsInsteadOfRanking) {
  const std::string file = path("match.SAY");
  writeRecords(file, std::vector{vocabularyRecord(1, "ga", ladder(5, 12, 7))});
  // With anytime addition on, a scan first asks whether to add the utterance, and a Yes there
  // takes the training path instead of ranking.
  s.anytimeVocabularyAddition = kYes;
  answer("Yes");  // Add this to vocabulary ?
  answer("Yes");  // Add playback to file ?
  answer("kha");
  s.currentMatchFile = file;
  scanVocabularyFile(*engine, file, false);
  auto boxes = takeBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Add this to vocabulary ?");
  EXPECT_EQ(boxes[0].title, "Parlomat Vocabulary Development");
  EXPECT_EQ(boxes[0].buttons, Buttons::YesNo);
  // The add file, absent before, now starts with the new record, and no processing set was
  // produced.
  EXPECT_EQ(records().at(0).trimmedName(), "kha");
  EXPECT_EQ(s.processingSetCount, 0);

  answer("No");
  // Answering No to the first question lets the scan rank as usual, giving one processing set.
  scanVocabularyFile(*engine, file, false);
  EXPECT_EQ(s.processingSetCount, 1);
}

}  // namespace parlomat::testing
