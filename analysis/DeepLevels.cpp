/*
 * Takes one long span of sampleBuffer down to its DeepWord divisions and, for a long DeepWord
 * inside a long span, down again to TooDeepWord divisions, then analyses each division whole or in
 * pieces. The two Level records hold what differs between the levels: the finder variant, the
 * error box, the graph colours and member pointers to that level's division and time-length lists.
 * findLevelDivisions runs the shared clamp, list sizing, finder and graph steps for either level.
 * ProcessDeepWord calls ProcessTooDeepWord from inside its loop, and both read and write the
 * engine's ControlState.
 */
#include "analysis/DeepLevels.h"

#include "analysis/AudioGraph.h"
#include "analysis/DivisionFinder.h"
#include "analysis/DivisionPieces.h"
#include "analysis/SegmentAnalysis.h"
#include "engine/Delayer.h"
#include "platform/Numbers.h"

namespace parlomat {

namespace {

// The member pointers let one routine reach a different set of lists per level, in AnalysisState
// for the divisions and in ControlState for the time lengths.
struct Level {
  FinderVariant variant;
  const char* errorText;
  const char* errorTitle;
  int32_t oddColour, evenColour;
  std::vector<int32_t> AnalysisState::*starts;
  std::vector<int32_t> AnalysisState::*ends;
  std::vector<int32_t> ControlState::*timelengths;
};

const Level kDeepWord{FinderVariant::DeepWord,
                      "CANNOT PROCESS : CODE:WD",
                      "Parlomat FATAL ERROR",
                      graphcolour::kBlue,
                      graphcolour::kCyan,
                      &AnalysisState::deepDivisionStart,
                      &AnalysisState::deepDivisionEnd,
                      &ControlState::deepWordTimelength};
const Level kTooDeepWord{FinderVariant::TooDeepWord,
                         "CANNOT PROCESS CODE: WDD",
                         "Parlomat ERROR",
                         graphcolour::kMagenta,
                         graphcolour::kWhite,
                         &AnalysisState::tooDeepDivisionStart,
                         &AnalysisState::tooDeepDivisionEnd,
                         &ControlState::tooDeepWordTimelength};

// The common start of both levels: the span's end clamp, its check, the list sizes, the finder
// and the graph. Returns the division count, or -1 when the span ends before it starts.
int32_t findLevelDivisions(Engine& e, const Level& level, int32_t a, int32_t& b, int32_t& length) {
  ControlState& s = e.state;
  AnalysisState& st = s.analysis;
  // An end at or past sampleCount is pulled back 50 positions from it: with sampleCount 100000 and
  // b 120000, b becomes 99950; b is written back to the caller's copy.
  if (b >= s.sampleCount) b = s.sampleCount - 50;
  length = b - a;
  if (length < 0) {
    e.message(level.errorText, level.errorTitle, Buttons::Ok, Icon::Critical);
    return -1;
  }
  // A listDivisor of zero or less falls back to 10, and each list gets round(length / divisor)
  // entries, so length 25000 with divisor 10 gives 2500.
  const int32_t divisor = st.listDivisor > 0 ? st.listDivisor : 10;
  const int64_t lists = roundToInt64(static_cast<double>(length) / divisor);
  SizeList(st.*level.starts, lists);
  SizeList(st.*level.ends, lists);
  SizeList(s.*level.timelengths, lists);
  const int32_t count = FindDivisions(e, level.variant, {a, b, length}).count;
  // The callers' loops write time lengths 0..count, so the list is sized again from the count when
  // the rounded size left it shorter than count + 1.
  if ((s.*level.timelengths).size() < static_cast<size_t>(count) + 1) {
    SizeList(s.*level.timelengths, count);
  }
  if (isYes(s.audioGraph)) {
    DrawAudioGraph(e, st.*level.starts, st.*level.ends, count, level.oddColour, level.evenColour);
  }
  return count;
}

}  // namespace

// Division j covers a + start[j] to a + end[j]: with a = 50000 and division (3000, 9000) the
// stretch is 53000..59000, length 6000, analysed whole when the resolution is 0 or in round(6000 /
// 1000) = 6 pieces when it is 1000.
void ProcessDeepWord(Engine& e, int32_t a, int32_t b) {
  ControlState& s = e.state;
  AnalysisState& st = s.analysis;
  // Stopping is checked before any list is sized or any division is found.
  if (isYes(s.stopEverything)) return;
  int32_t spanLength = 0;
  // A span that ends before it starts gives -1 after its error box, so the loop below does not
  // run.
  const int32_t count = findLevelDivisions(e, kDeepWord, a, b, spanLength);
  for (int32_t j = 0; j <= count; ++j) {
    const size_t i = static_cast<size_t>(j);
    const int32_t from = a + st.deepDivisionStart[i];
    const int32_t to = a + st.deepDivisionEnd[i];
    const int32_t length = to - from;
    const int32_t r = s.processingResolution;
    s.deepWordNo = static_cast<int16_t>(j);
    s.deepWordTimelength[i] = length;
    // Each division starts with a one-space word separator.
    s.wordSeparator.assign(1, ' ');
    if (isYes(s.wordsOneByOne)) ClearProbableChars(s);
    // Only a division over 10000 positions inside a span over 100000 goes one level deeper, and it
    // is still analysed below when it fits one of the length rules.
    if (length > 10000 && spanLength > 100000) ProcessTooDeepWord(e, from, to);
    if (length > 100 && length <= 2000) AnalyseSegment(e, from, to, AnalysisVariant::WholeSample);
    if (r == 0 && length >= 2000 && length <= 100000) {
      AnalyseSegment(e, from, to, AnalysisVariant::WholeSample);
    }
    if (r > 0 && r < length && length <= 100000) {
      AnalysePieces(e, from, length, AnalysisVariant::WholeSample);
    }
  }
}

// Same steps as ProcessDeepWord one level down, except that a division over 12000 positions is
// only numbered and timed, then skipped, with no further level below it.
void ProcessTooDeepWord(Engine& e, int32_t a, int32_t b) {
  ControlState& s = e.state;
  AnalysisState& st = s.analysis;
  if (isYes(s.stopEverything)) return;
  int32_t spanLength = 0;
  const int32_t count = findLevelDivisions(e, kTooDeepWord, a, b, spanLength);
  for (int32_t j = 0; j <= count; ++j) {
    const size_t i = static_cast<size_t>(j);
    const int32_t from = a + st.tooDeepDivisionStart[i];
    const int32_t to = a + st.tooDeepDivisionEnd[i];
    const int32_t length = to - from;
    const int32_t r = s.processingResolution;
    s.wordSeparator.assign(1, ' ');
    if (isYes(s.wordsOneByOne)) ClearProbableChars(s);
    s.tooDeepWordNo = static_cast<int16_t>(j);
    s.tooDeepWordTimelength[i] = length;
    // The number and time length are stored before this skip, so a skipped division still has its
    // entry.
    if (length > 12000) continue;
    if (length > 100 && length <= 2000) AnalyseSegment(e, from, to, AnalysisVariant::WholeSample);
    if (r == 0 && length > 2000 && length <= 100000) {
      AnalyseSegment(e, from, to, AnalysisVariant::WholeSample);
    }
    if (r > 0 && r < length && length <= 100000) {
      AnalysePieces(e, from, length, AnalysisVariant::WholeSample);
    }
  }
}

}  // namespace parlomat
