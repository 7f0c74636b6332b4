#include "control/UtteranceProcessing.h"

#include <algorithm>

#include "control/ListeningCycle.h"
#include "engine/Delayer.h"
#include "engine/Recording.h"
#include "engine/ResultList.h"
#include "engine/StatusSignals.h"
#include "matching/LanguageMatcher.h"
#include "platform/Numbers.h"

namespace parlomat {

namespace {

// A pass that hears word by word keeps at least this much of the stream in sampleBuffer.
constexpr int64_t kKeptMs = 4000;

// A fresh start for the finder, the spectral lists, the division memory and the counters.
void clearForUtterance(Engine& e) {
  ControlState& s = e.state;
  ActiveMethod(e).clearWords(e);
  // The whole Current Memory goes, character strings included, so no string of an earlier
  // utterance is matched as part of this one.
  std::fill(s.memoryDivisionCount.begin(), s.memoryDivisionCount.end(), int16_t{0});
  std::fill(s.memoryDivisionNo.begin(), s.memoryDivisionNo.end(), int16_t{0});
  std::fill(s.memoryDivisionTime.begin(), s.memoryDivisionTime.end(), 0);
  for (std::string& chars : s.memoryDivisionChars) chars.clear();
  s.probableWordCount = 0;
  s.wordNo = s.deepWordNo = s.tooDeepWordNo = 0;
  s.processingNo = s.vyanjanaNo = 0;
}

// Sizes the per-division lists (and with `resultLists` the 28 ranked-set lists) to entries
// 0..round(N / 10), keeping their contents.
void sizeLists(ControlState& s, int32_t n, bool resultLists) {
  AnalysisState& st = s.analysis;
  st.listDivisor = 10;
  const int64_t last = roundToInt64(static_cast<double>(n) / st.listDivisor);
  SizeList(s.wordTimelength, last);
  SizeList(st.divisionStart, last);
  SizeList(st.divisionEnd, last);
  if (!resultLists) return;
  for (int r = 1; r <= 7; ++r) {
    SizeList(s.wordOfNo[r], last);
    SizeList(s.wordProbabilityOfNo[r], last);
    SizeList(s.charaOfNo[r], last);
    SizeList(s.charaProbabilityOfNo[r], last);
  }
}

// Finds the Word divisions of the buffer being captured. False, with chunkBusy cleared, when the
// buffer is too short or too quiet to divide.
bool divideBuffer(Engine& e, bool resultLists) {
  ControlState& s = e.state;
  const int32_t n = s.waveHeader.bufferLength - 1;
  if (n < 10) {
    s.chunkBusy = 0;
    return false;
  }
  sizeLists(s, n, resultLists);
  if (n < 1000) {
    e.message("'CANNOT PROCESS' Code : PA", "Parlomat FATAL ERROR", Buttons::Ok, Icon::Critical);
    s.chunkBusy = 0;
    return false;
  }
  if (!ActiveMethod(e).findWords(e, Driver::Listening, n)) {
    s.chunkBusy = 0;
    return false;
  }
  return true;
}

void endChunkProcessing(Engine& e) {
  e.state.chunkBusy = 0;
  e.timer3->setEnabled(false);
}

// The start of an utterance's processing: the results of the utterance before go.
void beginUtterance(Engine& e) {
  ControlState& s = e.state;
  ShowStatusPicture(e, 1);
  e.platform.loop->pumpOnce();
  s.utteranceDone = 0;
  s.chunkBusy = 1;
  clearForUtterance(e);
  s.matching.languageCandidateCount = 0;
  s.matching.languageCandidates.resize(1);
  s.platinumSetCount = 0;
}

// Recognises the Word divisions found (the first five at most, as the method takes them), each
// with its time length and division memory.
void recogniseDivisions(Engine& e) {
  ControlState& s = e.state;
  AnalysisState& st = s.analysis;
  SpeechMethod& method = ActiveMethod(e);
  if (isYes(s.audioGraph)) method.showWordsOnGraph(e);
  if (isYes(s.memoryClean)) {
    CleanResults(s);
    s.languageMatchRecord = 0;
  }
  if (isYes(s.wordsOneByOne)) s.processingSetCount = 0;

  if (!isNo(s.audioProcess)) {
    if (s.wordTimelength.size() < static_cast<size_t>(s.probableWordCount) + 1) {
      SizeList(s.wordTimelength, s.probableWordCount);
    }
    for (int32_t k = 1; k <= s.probableWordCount; ++k) {
      const size_t i = static_cast<size_t>(k);
      const int32_t start = st.divisionStart[i];
      const int32_t end = st.divisionEnd[i];
      const int32_t length = end - start;
      s.wordNo = static_cast<int16_t>(k);
      s.wordTimelength[i] = length;
      s.utteranceDone = 1;
      s.chunkBusy = 1;
      if (k <= ControlState::kMemoryDivisions) {
        s.memoryDivisionCount[i] = static_cast<int16_t>(s.probableWordCount);
        s.memoryDivisionNo[i] = static_cast<int16_t>(k);
        s.memoryDivisionTime[i] = length;
      }
      if (!method.takesWord(e, Driver::Listening, k, start, end)) continue;
      if (isYes(s.multipleFiles)) {
        ClearProbableChars(s);
        s.processingSetCount = 0;
      }
      s.wordSeparator.assign(1, ' ');
      if (isNo(s.multipleFiles) && isYes(s.wordsOneByOne)) ClearProbableChars(s);
      if (isYes(s.wordsOneByOne) && isYes(s.multipleFiles)) {
        ClearProbableChars(s);
        s.wordSeparator.clear();
      }
      if (isYes(s.speechEcho)) EchoDivision(e, start, end);
      method.recogniseWord(e, Driver::Listening, start, end);
      if (e.wordRecognised) e.wordRecognised(start, end);
    }
  }
  ShowStatusPicture(e, 1);
}

}  // namespace

void DetectUtterance(Engine& e) {
  ControlState& s = e.state;
  if (isYes(s.stopEverything)) return;
  ShowStatusPicture(e, 2);
  s.utteranceDone = 0;
  s.chunkBusy = 1;
  clearForUtterance(e);
  // Too little yet: the chunk timer stays enabled and looks again at its next tick.
  if (!divideBuffer(e, false)) return;
  if (s.probableWordCount > 0) {
    // The device goes on recording the rest of the utterance during the voice-grab delay.
    PumpMessages(e, s.voiceGrabDelay);
    ShowStatusPicture(e, 1);
    e.platform.loop->pumpOnce();
    endChunkProcessing(e);
    ProcessUtterance(e);
  }
  ShowStatusPicture(e, 2);
  endChunkProcessing(e);
}

void ProcessUtterance(Engine& e) {
  ControlState& s = e.state;
  if (isYes(s.stopEverything)) return;
  beginUtterance(e);
  if (!divideBuffer(e, true)) return;
  recogniseDivisions(e);
  endChunkProcessing(e);
}

void HearWords(Engine& e) {
  ControlState& s = e.state;
  Engine::Hearing& h = e.hearing;
  if (h.method == nullptr || !h.queued || isYes(s.stopEverything)) return;
  // Only while the device captures: playback borrows the wave header once it has stopped.
  if (s.captureOpen != 1 || s.captureClosed == 1) return;
  if (&ActiveMethod(e) != h.method) {
    // The method was changed while listening: the next pass hears with the new one.
    EndRunningPass(e);
    e.timer5->setEnabled(true);
    return;
  }
  const WaveHeader& front = h.headers[static_cast<size_t>(h.front)];
  // The state's header mirrors the buffer being filled, as in any pass.
  s.waveHeader.data = front.data;
  s.waveHeader.bufferLength = front.bufferLength;
  s.waveHeader.bytesRecorded = front.bytesRecorded;
  const int32_t recorded = std::clamp(front.bytesRecorded, 0, front.bufferLength);
  if (recorded <= h.copied) return;
  const std::span<const uint8_t> heard(front.data + h.copied,
                                       static_cast<size_t>(recorded - h.copied));
  h.copied = recorded;
  // The window keeps at least kKeptMs of the stream: a word that began in the buffer before is
  // whole in it.
  const int64_t rate = s.recordingFrequency > 0 ? s.recordingFrequency : 22050;
  const size_t keep = static_cast<size_t>(rate * kKeptMs / 1000);
  if (s.sampleBuffer.size() + heard.size() > 2 * keep) {
    const size_t drop =
        std::min(s.sampleBuffer.size(), s.sampleBuffer.size() + heard.size() - keep);
    s.sampleBuffer.erase(s.sampleBuffer.begin(),
                         s.sampleBuffer.begin() + static_cast<ptrdiff_t>(drop));
    h.bufferStart += static_cast<int64_t>(drop);
  }
  s.sampleBuffer.insert(s.sampleBuffer.end(), heard.begin(), heard.end());

  std::vector<HeardWord> words;
  s.chunkBusy = 1;
  h.method->hear(e, heard, words);
  const uint64_t generation = e.passGeneration;
  const int64_t size = static_cast<int64_t>(s.sampleBuffer.size());
  for (const HeardWord& w : words) {
    // A word longer than the window is heard from the window's start.
    const int64_t a = std::clamp<int64_t>(w.start - h.bufferStart, 0, size);
    const int64_t b = std::clamp<int64_t>(w.end - h.bufferStart, a, size);
    ProcessHeardWord(e, static_cast<int32_t>(a), static_cast<int32_t>(b));
    if (e.passGeneration != generation || s.stopRequested == 1 || s.captureOpen != 1) break;
  }
  s.chunkBusy = 0;
}

void ProcessHeardWord(Engine& e, int32_t start, int32_t end) {
  ControlState& s = e.state;
  AnalysisState& st = s.analysis;
  if (isYes(s.stopEverything)) return;
  beginUtterance(e);
  sizeLists(s, std::max(s.dspLevel + s.sampleCount - 1, 10), true);
  st.divisionStart[1] = start;
  st.divisionEnd[1] = end;
  s.probableWordCount = 1;
  recogniseDivisions(e);
  if (!isYes(s.artificialIntelligence) || s.utteranceDone != 1) return;
  // The word is published at once; the language step hands back without closing the device.
  ShowStatusPicture(e, 1);
  const uint64_t generation = e.passGeneration;
  matchLanguageUtterance(e);
  if (e.passGeneration != generation || s.stopRequested == 1) return;
  if (s.utteranceDone == 1) {
    // Not handed back (the Language Editor is open, or the step ended otherwise): the cycle
    // waits, as after an utterance, until it is handed back or stopped and started again.
    EndRunningPass(e);
    e.timer5->setEnabled(false);
    e.timer3->setEnabled(false);
  } else if (s.captureOpen != 1) {
    // An echo or a training closed the device: the next pass opens it again.
    EndRunningPass(e);
    e.timer5->setEnabled(true);
  }
}

void EchoDivision(Engine& e, int32_t a, int32_t b) {
  if (isYes(e.state.stopEverything)) return;
  StopCapture(e);
  PlaySegment(e, a, b);
}

}  // namespace parlomat
