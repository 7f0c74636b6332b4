/*
 * Runs a whole loaded sample through the active recognition method. The word counters are reset
 * and the per-word lists are sized from the sample length. The method then finds the word
 * divisions. Each division's time length is recorded before the method recognises it. The first
 * divisions are also copied to the memory arrays that the language editor's Current Memory menu
 * shows.
 */
#include "control/WholeSampleDriver.h"

#include "engine/Delayer.h"
#include "engine/ResultList.h"
#include "engine/StatusSignals.h"
#include "platform/Numbers.h"

namespace parlomat {

void ProcessWholeSample(Engine& e) {
  ControlState& s = e.state;
  AnalysisState& st = s.analysis;
  if (isYes(s.stopEverything)) return;
  SpeechMethod& method = ActiveMethod(e);

  method.clearWords(e);
  s.probableWordCount = 0;
  st.deepWordCount = st.tooDeepWordCount = 0;
  s.wordNo = s.deepWordNo = s.tooDeepWordNo = 0;
  s.processingNo = s.vyanjanaNo = 0;
  s.platinumSetCount = 0;

  const int32_t n = s.waveHeader.bufferLength - 1;
  // The divisor sets how many list slots the sample gets: n = 50000 gives 50000 / 10 = 5000 slots,
  // n = 200000 gives 200000 / 20 = 10000.
  st.listDivisor = n <= 100000 ? 10 : 20;
  if (n < st.listDivisor) return;

  const int64_t lists = roundToInt64(static_cast<double>(n) / st.listDivisor);
  SizeList(s.wordTimelength, lists);
  SizeList(st.divisionStart, lists);
  SizeList(st.divisionEnd, lists);
  for (int r = 1; r <= 7; ++r) {
    SizeList(s.wordOfNo[r], lists);
    SizeList(s.wordProbabilityOfNo[r], lists);
    SizeList(s.charaOfNo[r], lists);
    SizeList(s.charaProbabilityOfNo[r], lists);
  }

  // The lists are already sized when this check runs, so a sample under 1000 bytes still leaves
  // them sized for its length.
  if (n < 1000) {
    e.message("'CANNOT PROCESS' Code : PA", "Parlomat FATAL ERROR", Buttons::Ok, Icon::Critical);
    return;
  }

  if (!method.findWords(e, Driver::WholeSample, n)) return;
  // findWords can report more words than the lists were sized for; this makes sure the time-length
  // list has a slot for every index up to probableWordCount that the loop writes.
  if (s.wordTimelength.size() < static_cast<size_t>(s.probableWordCount) + 1) {
    SizeList(s.wordTimelength, s.probableWordCount);
  }
  if (isYes(s.audioGraph)) method.showWordsOnGraph(e);
  if (isYes(s.memoryClean)) {
    ClearProbableChars(s);
    s.platinumSetCount = 0;
  }
  s.processingSetCount = 0;

  for (int32_t k = 1; k <= s.probableWordCount; ++k) {
    const int32_t start = st.divisionStart[static_cast<size_t>(k)];
    const int32_t end = st.divisionEnd[static_cast<size_t>(k)];
    const int32_t length = end - start;
    s.wordNo = static_cast<int16_t>(k);
    s.wordTimelength[static_cast<size_t>(k)] = length;
    if (k <= ControlState::kMemoryDivisions) {
      s.memoryDivisionCount[static_cast<size_t>(k)] = static_cast<int16_t>(s.probableWordCount);
      s.memoryDivisionNo[static_cast<size_t>(k)] = static_cast<int16_t>(k);
      s.memoryDivisionTime[static_cast<size_t>(k)] = length;
    }
    // A word the method declines still has its time length and memory division recorded above;
    // only its recognition and the wordRecognised callback are skipped.
    if (!method.takesWord(e, Driver::WholeSample, k, start, end)) continue;
    s.wordSeparator.assign(1, ' ');
    if (isYes(s.wordsOneByOne)) ClearProbableChars(s);
    method.recogniseWord(e, Driver::WholeSample, start, end);
    if (e.wordRecognised) e.wordRecognised(start, end);
  }
  // Reached only when the loop has run to the end, never after one of the early returns.
  ShowStatusPicture(e, 1);
}

}  // namespace parlomat
