/*
 * Checks the whole-sample driver and its piece chooser on synthetic samples built from loud bursts
 * over silence. Each test loads a sample into the engine, sets switches in the control state, runs
 * ProcessWholeSample or AnalysePieces, and reads back what happened. It checks the stretches a
 * RecordingObserver saw analysed, the per-Word memory arrays, the status and graph logs, and the
 * boxes shown. Between cases a test only reloads the sample and resets the switches it varies, so
 * every case starts from the driver's own clearing of its counters.
 */
#include "control/WholeSampleDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/DivisionPieces.h"
#include "support/TestSupport.h"

namespace parlomat {
namespace {

using testing::burstSample;
using testing::RecordingObserver;
using testing::useSample;
using Stretches = std::vector<std::pair<int32_t, int32_t>>;

class WholeSampleDriverTest : public testing::SimFixture {
 protected:
  ControlState& s() { return engine->state; }
  // Setting all three "only" switches to kNo makes the piece chooser take every piece, as the
  // {"NO", "NO", "NO"} rows of PieceSwitchesChooseThePieces show.
  void allPieces() { s().processStartOnly = s().processMiddleOnly = s().processEndOnly = kNo; }
};

// A sample whose Word 1 starts at 5000 and is `length` long, and whose Word 2 (20000 to about
// 26000) brings the activity. Word 1 ends where its last loud visited position lies, less 50,
// plus N mod 25: N is chosen to make the length exact.
void useWordOfLength(Engine& e, int32_t length) {
  // steps is the ceiling of (length + 26) / 25, so 25 * steps falls between length + 26 and length
  // + 50 and rest stays in 0..24. With N = size - 1 = 40000 + rest, N mod 25 equals rest. Example:
  // length 100 gives steps 6 and rest 0 (burst 5000 to 5150, size 40001). Length 101 gives the
  // same burst with rest 1 and size 40002.
  const int32_t steps = (length + 26 + 24) / 25;
  const int32_t rest = length + 50 - 25 * steps;
  useSample(e, burstSample(40001 + rest, {{5000, 5000 + 25 * steps}, {20000, 26000}}));
}

// Keeps only the stretches that begin inside Word 1 (5000 up to Word 2's start at 20000), so Word
// 2's analysis does not disturb the comparison.
Stretches inWordOne(const RecordingObserver& seen) {
  Stretches out;
  for (const auto& [a, b] : seen.stretches()) {
    if (a >= 5000 && a < 20000) out.emplace_back(a, b);
  }
  return out;
}

// Each row gives a resolution r, a Word 1 length and the stretches expected inside Word 1. For
// example, r = 100 with length 260 gives the whole Word and then three 100-long pieces, the last
// running to 5300, past the Word's end at 5260. Length 250 gives the whole Word and only two
// pieces.
TEST_F(WholeSampleDriverTest, RulesPickWholeStretchesAndPieces) {
  const struct {
    int32_t resolution, length;
    Stretches analysed;
  } cases[] = {
      {0, 100, {}},
      {0, 101, {{5000, 5101}}},
      {0, 2000, {{5000, 7000}}},
      {0, 2001, {{5000, 7001}}},
      {0, 14000, {{5000, 19000}}},
      {500, 1000, {{5000, 6000}, {5000, 5500}, {5500, 6000}}},
      {500, 300, {{5000, 5300}, {5000, 5300}}},
      {100, 260, {{5000, 5260}, {5000, 5100}, {5100, 5200}, {5200, 5300}}},
      {100, 250, {{5000, 5250}, {5000, 5100}, {5100, 5200}}},
      {3000, 2500, {{5000, 7500}}},
      {1000, 2500, {{5000, 6000}, {6000, 7000}}},
      {1000, 100, {{5000, 5100}}},
  };
  for (const auto& c : cases) {
    useWordOfLength(*engine, c.length);
    s().processingResolution = c.resolution;
    allPieces();
    RecordingObserver seen(*engine);
    ProcessWholeSample(*engine);
    // These guards prove the built sample really produced Word 1 at 5000 with the exact length, so
    // a mismatch below points at the rules, not at useWordOfLength.
    ASSERT_GE(s().probableWordCount, 2);
    ASSERT_EQ(s().analysis.divisionStart[1], 5000);
    ASSERT_EQ(s().wordTimelength[1], c.length);
    EXPECT_EQ(inWordOne(seen), c.analysed) << "r " << c.resolution << " length " << c.length;
  }
}

// Two bursts give four probable Words. Words 1 and 2 are 48 positions shorter than their bursts,
// and Words 3 and 4 have length 0.
TEST_F(WholeSampleDriverTest, EveryWordIsRecordedInTheMemory) {
  useSample(*engine, burstSample(40128, {{5000, 10000}, {20000, 26000}}));
  RecordingObserver seen(*engine);
  ProcessWholeSample(*engine);
  ASSERT_EQ(s().probableWordCount, 4);
  // Index 0 is padding, so lengths[k] lines up with the 1-based Word number k.
  const int32_t lengths[] = {0, 4952, 5952, 0, 0};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(s().wordTimelength[k], lengths[k]);
    EXPECT_EQ(s().memoryDivisionCount[k], 4);
    EXPECT_EQ(s().memoryDivisionNo[k], k);
    EXPECT_EQ(s().memoryDivisionTime[k], lengths[k]);
  }
  EXPECT_EQ(s().wordNo, 4);
  // The two empty Words are analysed once each as empty stretches.
  EXPECT_EQ(seen.stretches(), (Stretches{{5000, 9952}, {20000, 25952}, {0, 0}, {0, 0}}));
  EXPECT_EQ(s().analysis.listDivisor, 10);
  EXPECT_EQ(s().wordTimelength.size(), 4014u);
  EXPECT_EQ(s().charaOfNo[7].size(), 4014u);
}

// A sampleCount of 9952 is exactly Word 1's end (5000 + 4952). Both Words still get their memory
// entries, but only the two empty Words reach analysis.
TEST_F(WholeSampleDriverTest, AWordEndingAtTheSampleCountIsRecordedButNotAnalysed) {
  useSample(*engine, burstSample(40128, {{5000, 10000}, {20000, 26000}}));
  s().sampleCount = 9952;
  RecordingObserver seen(*engine);
  ProcessWholeSample(*engine);
  EXPECT_EQ(s().memoryDivisionTime[1], 4952);
  EXPECT_EQ(s().wordTimelength[2], 5952);
  EXPECT_EQ(seen.stretches(), (Stretches{{0, 0}, {0, 0}}));
}

// The box is shown for N = 10 and N = 999 but not for N = 9 or N = 1000. N is size - 1, as the
// failure message prints. An "OK" answer is queued only when a box is expected.
TEST_F(WholeSampleDriverTest, ShortSamplesGiveNothingOrThePABox) {
  const struct {
    int32_t size;
    bool box;
  } cases[] = {{10, false}, {11, true}, {1000, true}, {1001, false}};
  for (const auto& c : cases) {
    useSample(*engine, burstSample(c.size, {}));
    if (c.box) answer("OK");
    ProcessWholeSample(*engine);
    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << "N = " << c.size - 1;
    if (c.box) {
      EXPECT_EQ(boxes[0].text, "'CANNOT PROCESS' Code : PA");
      EXPECT_EQ(boxes[0].title, "Parlomat FATAL ERROR");
      EXPECT_EQ(boxes[0].icon, Icon::Critical);
    }
  }
}

TEST_F(WholeSampleDriverTest, StartsFromClearedCountersAndEndsWithTheStatusPicture) {
  // Each counter is set to a non-zero value first, so the checks below prove the driver clears it
  // rather than finding it already zero.
  useSample(*engine, burstSample(40128, {{5000, 10000}, {20000, 26000}}));
  s().statusAnimation = kYes;
  s().memoryClean = kYes;
  s().probableChars[3] = "ka";
  s().platinumSetCount = 5;
  s().processingSetCount = 6;
  s().processingNo = 7;
  ProcessWholeSample(*engine);
  EXPECT_EQ(s().probableChars[3], "");
  EXPECT_EQ(s().platinumSetCount, 0);
  EXPECT_EQ(s().processingSetCount, 0);
  EXPECT_EQ(s().processingNo, 0);
  EXPECT_EQ(sim.status.log.back(), "builtin listening");
}

// Silence yields no Words and no status log entry even with statusAnimation on. A stop request set
// beforehand keeps a sample with speech from counting any Word.
TEST_F(WholeSampleDriverTest, SilenceAndStopProcessNothing) {
  useSample(*engine, burstSample(40128, {}));
  s().statusAnimation = kYes;
  ProcessWholeSample(*engine);
  EXPECT_EQ(s().probableWordCount, 0);
  EXPECT_TRUE(sim.status.log.empty());

  useSample(*engine, burstSample(40128, {{5000, 10000}, {20000, 26000}}));
  s().stopEverything = kYes;
  ProcessWholeSample(*engine);
  EXPECT_EQ(s().probableWordCount, 0);
}

// Draws the whole sample on the graph; the fixed opening commands are followed by one line command
// per x step.
TEST_F(WholeSampleDriverTest, DrawsTheAudioGraph) {
  useSample(*engine, burstSample(40128, {{5000, 10000}, {20000, 26000}}));
  s().audioGraph = kYes;
  ProcessWholeSample(*engine);
  const auto& log = sim.graph.log;
  const std::vector<std::string> opening = {
      "show",
      "clear",
      "scale 0 128 1606 -128",
      "clear",
      "box 200 128 398.08 -128 255",
      "box 800 128 1038.08 -128 65535",
      "box 0 128 0 -128 255",
      "box 0 128 0 -128 65535",
      "point 0 128 0",
      "line 1 0 0",
  };
  ASSERT_GT(log.size(), opening.size());
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + opening.size()), opening);
  // Within the opening only the "line" command starts with 'l', so this counts the line commands:
  // x runs 1..1606, matching the scale's width.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& l) { return l[0] == 'l'; }), 1606);
  EXPECT_EQ(log[8 + 200], "line 200 60 0");
  EXPECT_EQ(log.back(), "line 1606 0 0");
}

// A long sample takes a long Word one level deeper, and with r = 0 also analyses it whole.
TEST_F(WholeSampleDriverTest, LongWordsOfLongSamplesGoDeeper) {
  // Sizes 200001 and 200002 are N = 200000 and N = 200001. Only the larger one crosses into the
  // deeper level for the Word at 50000.
  for (int32_t size : {200001, 200002}) {
    useSample(*engine, burstSample(size, {{50000, 80000}, {150000, 160000}}));
    RecordingObserver seen(*engine);
    ProcessWholeSample(*engine);
    const bool deep = std::any_of(seen.divisions.begin(), seen.divisions.end(), [](const auto& d) {
      return d.level == DivisionLevel::DeepWord && d.start == 50000;
    });
    EXPECT_EQ(deep, size > 200001) << "N = " << size - 1;
    const auto stretches = seen.stretches();
    // A Word taken one level deeper is analysed twice from its start, otherwise once.
    EXPECT_EQ(std::count_if(stretches.begin(), stretches.end(),
                            [](const auto& st) { return st.first == 50000; }),
              deep ? 2 : 1);
    EXPECT_EQ(s().analysis.listDivisor, 20);
  }
}

struct PieceCase {
  int32_t length, resolution;
  const char *startOnly, *middleOnly, *endOnly;
  std::vector<int> pieces;  // the pieces analysed, in order
};

TEST_F(WholeSampleDriverTest, PieceSwitchesChooseThePieces) {
  const PieceCase cases[] = {
      {100, 100, "YES", "YES", "YES", {1, 1}}, {300, 100, "NO", "YES", "NO", {2}},
      {500, 100, "NO", "YES", "NO", {2}},      {700, 100, "NO", "YES", "NO", {4}},
      {300, 100, "NO", "NO", "NO", {1, 2, 3}}, {300, 100, "", "", "", {}},
      {300, 100, "YES", "NO", "YES", {1, 3}},  {260, 100, "NO", "NO", "NO", {1, 2, 3}},
      {250, 100, "NO", "NO", "NO", {1, 2}},
  };
  // A silent 5000-position sample only gives the buffer room for pieces starting at 1000; no Word
  // detection is involved, since AnalysePieces is called directly.
  useSample(*engine, burstSample(5000, {}));
  for (const auto& c : cases) {
    s().processingResolution = c.resolution;
    s().processStartOnly = c.startOnly;
    s().processMiddleOnly = c.middleOnly;
    s().processEndOnly = c.endOnly;
    s().wordSeparator = " ";
    RecordingObserver seen(*engine);
    std::vector<int32_t> numbers;
    AnalysePieces(*engine, 1000, c.length, AnalysisVariant::WholeSample,
                  [&] { numbers.push_back(s().vyanjanaNo); });
    Stretches expected;
    // Piece m of a stretch starting at 1000 with resolution 100 spans 1000 + 100 * (m - 1) to 1000
    // + 100 * m. For example, piece 2 is 1100 to 1200.
    for (int m : c.pieces) expected.emplace_back(1000 + 100 * (m - 1), 1000 + 100 * m);
    EXPECT_EQ(seen.stretches(), expected)
        << c.length << " " << c.startOnly << c.middleOnly << c.endOnly;
    const int32_t count = static_cast<int32_t>(numbers.size());
    EXPECT_EQ(s().processingNo, count);
    EXPECT_EQ(s().vyanjanaNo, count + 1);
    // The driver leaves wordSeparator empty after the pieces, whatever it held before.
    EXPECT_EQ(s().wordSeparator, "");
  }
}

}  // namespace
}  // namespace parlomat
