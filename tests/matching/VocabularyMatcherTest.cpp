/*
 * Exercises scanVocabularyFile and consolidateGoldenChara. scanVocabularyFile scores each record
 * of a vocabulary file against the utterance's valley bins and ranks the scored candidates into
 * one set of charaOfNo and charaProbabilityOfNo. After the last of several files,
 * consolidateGoldenChara picks the golden character. The fixture writes the state a scan reads
 * (bins, tolerance steps, count window) before each scan, and rank reads back rank k of a set.
 * Further tests cover one-by-one mode, notices for empty, missing or unopenable files, the
 * 4000-candidate limit, garbage files and speech echo, checking that scanned files keep their
 * bytes and no handle stays open.
 */
#include <random>

#include "RecordFixtures.h"
#include "matching/VocabularyMatcher.h"

namespace parlomat::testing {

class VocabularyScan : public SimFixture {
 protected:
  ControlState& s = engine->state;

  void setUtterance(const std::vector<double>& bins) {
    s.valleyCount = static_cast<int16_t>(bins.size());
    // Bins are stored as int32, so any fraction in the given values is dropped.
    for (size_t i = 0; i < bins.size(); ++i) s.valleyBins[i] = static_cast<int32_t>(bins[i]);
  }
  void setTolerance(int upTo) {
    // Turns on tolerance steps 1..upTo and turns off the rest. With 0 all are off and a record one
    // off in each valley scores 0; with 1 it scores 99, and with 2 a record two off scores 99.
    for (int k = 1; k <= 4; ++k) s.entryTolerance[static_cast<size_t>(k)] = k <= upTo ? 1 : 0;
  }
  void setWindow(int w) {
    // A symmetric window on the difference between the record's and the utterance's valley counts.
    // With w 2, a record two valleys longer or shorter is scored, and one three longer is not.
    s.scanToleranceUp = static_cast<int16_t>(w);
    s.scanToleranceDown = static_cast<int16_t>(-w);
  }
  std::string vocabulary(const std::string& name, const std::vector<VocabularyRecord>& records) {
    std::string p = path(name);
    writeRecords(p, records);
    return p;
  }
  void scan(const std::string& file, bool notFirstFile = false) {
    s.currentMatchFile = file;
    scanVocabularyFile(*engine, file, notFirstFile);
  }
  // Rank k of ranked set `set` as "name percent".
  std::string rank(int k, int set) {
    // Ranks are indexed by set number, so set 1 is the first scan's ranking. An empty rank reads
    // as " 0": an empty name with percent 0.
    return s.charaOfNo[static_cast<size_t>(k)].at(static_cast<size_t>(set)) + " " +
           s.charaProbabilityOfNo[static_cast<size_t>(k)].at(static_cast<size_t>(set));
  }
};

TEST_F(VocabularyScan, ScoresTheRecordsInsideTheScanWindow) {
  struct Case {
    const char* what;
    std::vector<double> utterance, record;
    int tolerance, window;
    int percent;  // -1: not scored
  } cases[] = {
      {"identical ten at VERY HIGH", ladder(10), ladder(10), 0, 0, 99},
      {"one off at VERY HIGH", {10, 20, 30}, {11, 21, 31}, 0, 0, 0},
      {"one off at HIGHER", {10, 20, 30}, {11, 21, 31}, 1, 0, 99},
      {"two off at HIGH", {10, 20, 30}, {12, 22, 28}, 2, 0, 99},
      {"W 0, same count", ladder(5), ladder(5), 0, 0, 99},
      {"W 0, one more", ladder(5), ladder(6), 0, 0, -1},
      {"W 0, one fewer", ladder(5), ladder(4), 0, 0, -1},
      {"W 2, two more", ladder(5), ladder(7), 0, 2, 71},   // 5 x 100 / 7
      {"W 2, two fewer", ladder(5), ladder(3), 0, 2, 60},  // 3 x 100 / 5
      {"W 2, three more", ladder(5), ladder(8), 0, 2, -1},
      {"empty record", ladder(5), {}, 0, 128, -1},
  };
  // Each scan opens a new set, so set tracks processingSetCount across the cases. A record outside
  // the window gives no candidate at all, while one scored 0 is a candidate but is not ranked.
  int set = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setUtterance(c.utterance);
    setTolerance(c.tolerance);
    setWindow(c.window);
    scan(vocabulary("case.SAY", {vocabularyRecord(1, "ka", c.record)}));
    ++set;
    EXPECT_EQ(s.processingSetCount, set);
    EXPECT_EQ(s.matching.vocabularyCandidateCount, c.percent < 0 ? 0 : 1);
    if (c.percent >= 0) {
      EXPECT_EQ(s.matching.vocabularyCandidates[1].percent, c.percent);
    }
    // A candidate with 0 is never ranked.
    EXPECT_EQ(rank(1, set), c.percent > 0 ? "ka " + std::to_string(c.percent) : " 0");
  }
  EXPECT_EQ(sim.files.openCount(), 0);
}

TEST_F(VocabularyScan, RanksTiesToTheLowerRecordAndLeavesEmptyRanks) {
  setUtterance(ladder(5));
  scan(vocabulary("v.SAY", {vocabularyRecord(1, "ga", ladder(5, 1000)),        // 0: never ranked
                            vocabularyRecord(2, "ka", {10, 20, 30, 40, 55}),   // 80
                            vocabularyRecord(3, "kha", {10, 20, 30, 45, 50}),  // 80
                            vocabularyRecord(4, "  gha ", ladder(5))}));       // 99
  // 99 beats the two 80s, and the tie between ka and kha keeps record order. Because ga scored 0,
  // ranks 4 to 7 stay empty.
  const std::vector<std::string> expected = {"gha 99", "ka 80", "kha 80", " 0", " 0", " 0", " 0"};
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(rank(k, 1), expected[static_cast<size_t>(k - 1)]) << k;
  // The ranks 2 and 3 hold 2 and 3, the record numbers of ka and kha.
  EXPECT_EQ(s.matching.rankSlot[2], 2);
  EXPECT_EQ(s.matching.rankSlot[3], 3);
  // The candidate keeps the name as stored; the ranks trim it.
  EXPECT_EQ(s.matching.vocabularyCandidates[4].name, "gha" + std::string(17, ' '));
  // Without the one-by-one switch the probable characters are left alone.
  EXPECT_EQ(s.probableChars[1], "");
}

TEST_F(VocabularyScan, OneByOneExtendsTheProbableCharactersAndRestartsTheSets) {
  setUtterance(ladder(5));
  const std::string file = vocabulary("v.SAY", {vocabularyRecord(1, "ka", ladder(5))});
  s.wordsOneByOne = kYes;
  s.wordSeparator = " ";
  s.processingSetCount = 5;
  s.probableChars[1] = "ga ";
  s.probableCharsPercent[1] = "40";
  scan(file);
  // In one-by-one mode the scan restarts the sets, so a count of 5 becomes 1, and it appends rank
  // 1's name and percent to the first probable characters. The second probable slot gets an empty
  // rank's blank and 0.
  EXPECT_EQ(s.processingSetCount, 1);
  EXPECT_EQ(s.probableChars[1], "ga ka");
  EXPECT_EQ(s.probableCharsPercent[1], "40 99");
  EXPECT_EQ(s.probableChars[2], " ");
  EXPECT_EQ(s.probableCharsPercent[2], " 0");
  s.wordSeparator = "";
  // A later file (notFirstFile true) adds a set instead of restarting, and with an empty separator
  // the name is appended directly.
  scan(file, true);
  EXPECT_EQ(s.processingSetCount, 2);
  EXPECT_EQ(s.probableChars[1], "ga kaka");
  EXPECT_EQ(rank(1, 2), "ka 99");
}

// The first ranks are weighed after every file that agrees, each agreement that keeps its name
// ahead adding its own percentage. Weighing once per round instead, with the percentage of the
// round's last agreeing file, gives the same for the first case but not for the marked ones.
TEST_F(VocabularyScan, GoldenCharacterTakesTheMostAgreedFirstRank) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> firstRanks;  // files 1..N
    int filesToScan;
    std::string golden, points;
  } cases[] = {
      {"two of three agree", {{"ka", "50"}, {"kha", "90"}, {"kha", "80"}}, 3, "old kha", "7 130"},
      {"a later name needs more agreeing files than the best so far",
       {{"ka", "50"}, {"kha", "90"}, {"kha", "80"}},
       2,
       "old ka",
       "7 50"},
      {"nothing ranked anywhere", {{"", "0"}, {"", "0"}}, 2, "old ", "7 "},
      // Once per round: 99.
      {"every file agrees",
       {{"ka", "99"}, {"ka", "99"}, {"ka", "99"}, {"ka", "99"}},
       4,
       "old ka",
       "7 396"},
      // Names are matched as protocols: "k?a" of file 2 takes in "kha" of file 1. Once per
      // round: 30.
      {"a protocol agrees", {{"kha", "60"}, {"k?a", "30"}}, 2, "old kha", "7 90"},
      // Three files found nothing; the empty name agrees with more files but brings no points
      // past the two that agree on "a". Once per round: the empty name with 99.
      {"files without a character",
       {{"", "0"}, {"", "0"}, {"a", "20"}, {"", "0"}, {"a", "99"}},
       5,
       "old a",
       "7 119"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Slot 0 is a placeholder, so file i's first rank sits at index i.
    s.charaOfNo[1] = {""};
    s.charaProbabilityOfNo[1] = {""};
    for (const auto& [name, percent] : c.firstRanks) {
      s.charaOfNo[1].push_back(name);
      s.charaProbabilityOfNo[1].push_back(percent);
    }
    s.filesToScan = static_cast<int16_t>(c.filesToScan);
    // The result joins the existing text, trimmed, to the new name through the separator, so " old
    // " becomes "old kha" and "7" becomes "7 130".
    s.goldenChara = " old ";
    s.goldenCharaPoints = "7";
    s.wordSeparator = " ";
    s.wordNo = 2;
    consolidateGoldenChara(*engine);
    EXPECT_EQ(s.goldenChara, c.golden);
    EXPECT_EQ(s.goldenCharaPoints, c.points);
    // The division's characters for wordNo take the golden character with its outer spaces
    // removed.
    EXPECT_EQ(s.memoryDivisionChars[2], trimSpaces(c.golden));
  }
}

TEST_F(VocabularyScan, TwelveFilesToScanAreLoweredToTen) {
  for (int i = 0; i < 11; ++i) {
    s.charaOfNo[1].push_back("ka");
    s.charaProbabilityOfNo[1].push_back("10");
  }
  // Twelve exceeds the limit, so consolidation lowers the count to 10 before weighing.
  s.filesToScan = 12;
  consolidateGoldenChara(*engine);
  EXPECT_EQ(s.filesToScan, 10);
  EXPECT_EQ(s.goldenChara, "ka");
  EXPECT_EQ(s.goldenCharaPoints, "100");  // ten agreeing files of 10, the eleventh not counted
}

TEST_F(VocabularyScan, TheLastOfSeveralFilesMakesTheGoldenCharacter) {
  setUtterance(ladder(5));
  s.multipleFiles = kYes;
  s.filesToScan = 3;
  s.wordNo = 1;
  const std::string files[] = {
      vocabulary("1.SAY", {vocabularyRecord(1, "ka", {10, 20, 30, 45, 55})}),   // 60
      vocabulary("2.SAY", {vocabularyRecord(1, "kha", ladder(5))}),             // 99
      vocabulary("3.SAY", {vocabularyRecord(1, "kha", {10, 20, 30, 40, 55})}),  // 80
  };
  for (int i = 0; i < 3; ++i) {
    // Later files pass notFirstFile true, and the golden character stays empty until the third
    // because filesToScan is 3. 1.SAY's record has two of five valleys off, hence 60.
    scan(files[i], i > 0);
    EXPECT_EQ(s.goldenChara, i < 2 ? "" : "kha");
  }
  EXPECT_EQ(s.goldenCharaPoints, "140");  // 60 for "ka", then 80 more for "kha"
  EXPECT_EQ(s.memoryDivisionChars[1], "kha");
}

// Matching only reads: an empty file stays empty (it was given a blank record 1) and a missing one
// is not made (it was made with a blank record 1); both give the notice and empty ranks.
TEST_F(VocabularyScan, AnEmptyOrMissingFileGivesTheNoticeAndEmptyRanksAndStaysAsItWas) {
  setUtterance(ladder(5));
  s.unrecognizableNotification = kYes;
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "empty" : "missing");
    const std::string file = path(exists ? "empty.SAY" : "missing.SAY");
    if (exists) writeFile(file, {});
    s.processingSetCount = 0;
    // A notice is expected, so its OK answer is queued before the scan.
    answer("OK");
    scan(file);
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "File is empty or the speech sample was not matched. Also check the number of "
              "files you have specified and the number you have opted for the "
              "Number_of_files_to_scan");
    EXPECT_EQ(boxes[0].title, "Parlomat Vocabulary Development");
    EXPECT_EQ(boxes[0].buttons, Buttons::Ok);
    EXPECT_EQ(std::filesystem::exists(file), exists);
    if (exists) {
      EXPECT_EQ(std::filesystem::file_size(file), 0u);
    }
    // No record was scored, so all seven ranks of set 1 read as an empty name with 0.
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(rank(k, 1), " 0");
    EXPECT_EQ(sim.files.openCount(), 0);
  }
}

TEST_F(VocabularyScan, AnUtteranceWithoutValleysLeavesFileAndResultsAlone) {
  const std::string file = vocabulary("v.SAY", {vocabularyRecord(1, "ka", ladder(5))});
  const auto before = readFile(file);
  s.unrecognizableNotification = kYes;
  s.valleyCount = 0;
  s.processingSetCount = 4;
  scan(file);
  // With no valleys the scan does nothing visible: the set count stays 4 and the file keeps its
  // bytes.
  EXPECT_EQ(s.processingSetCount, 4);
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(sim.files.openCount(), 0);
}

TEST_F(VocabularyScan, FileErrorsShowTheBVMTDMessageAndCloseTheFile) {
  setUtterance(ladder(5));
  std::filesystem::create_directory(dir / "folder.SAY");
  // One path's folder does not exist, and the other names a directory. Both fail as record files
  // and show the same BVMTD notice, with no set counted and fileNumber left false.
  for (const std::string& file : {path("no/such/folder/v.SAY"), path("folder.SAY")}) {
    SCOPED_TRACE(file);
    answer("OK");
    scan(file);
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Problems in  File I/O, Code BVMTD, Check the Location of your disk files of "
              "vyanjana or vocabulary database and their states");
    EXPECT_EQ(boxes[0].title, "Parlomat Info");
    EXPECT_EQ(boxes[0].icon, Icon::Information);
    EXPECT_EQ(s.processingSetCount, 0);
    EXPECT_FALSE(s.fileNumber);
  }
}

TEST_F(VocabularyScan, A4001stCandidateShowsBVMTDInsteadOfOverrunning) {
  setUtterance({5});
  // 4001 identical one-valley records each score against the one-bin utterance, so the 4001st
  // candidate exceeds the 4000 the table holds. The scan shows BVMTD, keeps 4000 candidates and
  // counts no set.
  const std::string file =
      vocabulary("full.SAY", std::vector<VocabularyRecord>(4001, vocabularyRecord(1, "ka", {5})));
  const auto before = readFile(file);
  answer("OK");
  scan(file);
  auto boxes = takeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Code BVMTD"), std::string::npos);
  EXPECT_EQ(s.matching.vocabularyCandidateCount, 4000);
  EXPECT_EQ(s.processingSetCount, 0);
  EXPECT_EQ(sim.files.openCount(), 0);
  EXPECT_EQ(readFile(file), before);
}

TEST_F(VocabularyScan, GarbageFilesAreReadWithinTheirRecordsAndNotRewritten) {
  // A fixed seed makes the random files the same on every run.
  std::mt19937 rng(7);
  auto randomBytes = [&rng](size_t n) {
    std::vector<uint8_t> b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
  };
  // Records whose fields lie: counts below zero and beyond the room, NaN valleys, odd names.
  VocabularyRecord huge = vocabularyRecord(2, "huge", ladder(1201, 0, 1));
  // 30000 exceeds the 1201 valley slots, and -5 is below zero; the scan must read each record
  // within its own room.
  huge.valleyCount = 30000;
  VocabularyRecord negative = vocabularyRecord(3, "neg", ladder(5));
  negative.valleyCount = -5;
  VocabularyRecord strange = vocabularyRecord(99, "", {std::nan(""), 1e308, -3, 0.5});
  std::fill(strange.name.begin(), strange.name.end(), '\xff');
  strange.name[3] = '\0';
  auto lying = fileBytes(
      std::vector{vocabularyRecord(1, "ok", ladder(1200, 0, 1)), huge, negative, strange});
  lying.resize(lying.size() - 3000);  // the last record cut short

  // The sizes sit at rounding edges: 4817 is half a record and rounds to 0, 4818 rounds to 1, 9633
  // and 9635 round to 1, 24085 (2.5 records) rounds to 2, and 33719 (3.5 records) rounds to 4.
  const std::vector<std::vector<uint8_t>> files = {
      randomBytes(1),     randomBytes(100),
      randomBytes(4817),  randomBytes(4818),
      randomBytes(9633),  randomBytes(9634),
      randomBytes(9635),  randomBytes(24085),
      randomBytes(33719), lying,
  };
  setTolerance(4);
  // With every tolerance step on and a window of 128, records whose valley count is within 128 of
  // the 1200-bin utterance are scored.
  setWindow(128);
  setUtterance(ladder(1200, 0, 1));
  for (const auto& bytes : files) {
    SCOPED_TRACE(bytes.size());
    const std::string file = path("garbage.SAY");
    writeFile(file, bytes);
    scan(file);
    const int64_t records = recordCountOf(static_cast<int64_t>(bytes.size()), 9634);
    // A scan can make no more candidates than the rounded record count, and every percent stays
    // within 0..99, even for NaN or huge valleys.
    EXPECT_LE(s.matching.vocabularyCandidateCount, records);
    for (const auto& c : s.matching.vocabularyCandidates) {
      EXPECT_GE(c.percent, 0);
      EXPECT_LE(c.percent, 99);
    }
    // Matching only reads: a short last record is not padded, a file without records gets none.
    EXPECT_EQ(readFile(file), bytes);
  }
}

TEST_F(VocabularyScan, SpeechEchoPlaysTheSegmentBeforeTheFirstFileOnly) {
  setUtterance(ladder(5));
  s.speechEcho = kYes;
  s.showActivities = 1;
  s.sampleBuffer = std::vector<uint8_t>(100, 128);
  s.segmentStart = 10;
  s.segmentEnd = 60;
  const std::string file = vocabulary("v.SAY", {vocabularyRecord(1, "ka", ladder(5))});
  scan(file);
  scan(file, true);
  // Two scans but one playback: only the first file, with notFirstFile false, echoes the segment.
  ASSERT_EQ(sim.waveOut.played().size(), 1u);
  EXPECT_EQ(s.processingSetCount, 2);
}

}  // namespace parlomat::testing
