#include "analysis/ValleyMethod.h"

#include "analysis/AudioGraph.h"
#include "analysis/DeepLevels.h"
#include "analysis/DivisionFinder.h"
#include "analysis/DivisionPieces.h"
#include "analysis/SegmentAnalysis.h"
#include "engine/Delayer.h"

namespace parlomat {

namespace {

// The listening cycle analyses the first five Words of an utterance, none longer than this.
constexpr int32_t kAnalysedDivisions = 5;
constexpr int32_t kLongestAnalysedDivision = 30000;

// A Word of a loaded sample: its deeper levels when it is long in a long sample, then whole or in
// pieces as the processing resolution decides.
void analyseLoadedWord(Engine& e, int32_t start, int32_t end) {
  const ControlState& s = e.state;
  const int32_t n = s.waveHeader.bufferLength - 1;
  const int32_t length = end - start;
  const int32_t r = s.processingResolution;
  constexpr AnalysisVariant v = AnalysisVariant::WholeSample;
  if (length > 10000 && n > 200000) ProcessDeepWord(e, start, end);
  if (length > 100 && length <= 2000) AnalyseSegment(e, start, end, v);
  if (r == 0 && length > 2000 && length <= 200000) AnalyseSegment(e, start, end, v);
  if (r > 0 && r < length && length <= 200000) AnalysePieces(e, start, length, v);
  if (r >= length) AnalyseSegment(e, start, end, v);
}

// A Word of the buffer being captured: whole, in pieces, or both, as the resolution decides.
void analyseHeardWord(Engine& e, int32_t start, int32_t end) {
  const ControlState& s = e.state;
  const int32_t length = end - start;
  const int32_t r = s.processingResolution;
  constexpr AnalysisVariant v = AnalysisVariant::Listening;
  if (length > 0 && r == 0) AnalyseSegment(e, start, end, v);
  if (r > 0 && length > r) {
    AnalysePieces(e, start, length, v, [&e] {
      ControlState& st = e.state;
      e.platform.loop->pumpOnce();
      if (isYes(st.multipleFiles)) {
        ClearProbableChars(st);
        st.processingSetCount = 0;
      }
    });
  }
  if (r >= length) AnalyseSegment(e, start, end, v);
}

}  // namespace

void ValleyMethod::clearWords(Engine& e) {
  AnalysisState& st = e.state.analysis;
  ClearDivisionLists(st);
  st.spectral.clear();
}

bool ValleyMethod::findWords(Engine& e, Driver d, int32_t n) {
  const FinderVariant v =
      d == Driver::WholeSample ? FinderVariant::WholeSample : FinderVariant::Listening;
  return FindDivisions(e, v, {0, n, n}).enoughActivity;
}

void ValleyMethod::showWordsOnGraph(Engine& e) {
  const ControlState& s = e.state;
  DrawAudioGraph(e, s.analysis.divisionStart, s.analysis.divisionEnd, s.probableWordCount,
                 graphcolour::kRed, graphcolour::kYellow);
}

bool ValleyMethod::takesWord(const Engine& e, Driver d, int32_t k, int32_t start,
                             int32_t end) const {
  const ControlState& s = e.state;
  if (end >= s.sampleCount) return false;
  if (d == Driver::WholeSample) return true;
  return k <= kAnalysedDivisions && end - start <= kLongestAnalysedDivision;
}

void ValleyMethod::recogniseWord(Engine& e, Driver d, int32_t start, int32_t end) {
  if (d == Driver::WholeSample) {
    analyseLoadedWord(e, start, end);
  } else {
    analyseHeardWord(e, start, end);
  }
}

}  // namespace parlomat
