/*
 * Scores the valleys of the last analysis against every record of a vocabulary file and ranks the
 * results. scanVocabularyFile reads the file on the shared handle. For each record whose valley
 * count lies within the scan tolerances, it lists a candidate with a character percentage, then
 * closes the file and calls concludeScan. concludeScan either offers to add the processing, which
 * leads to trainAfterScan, or calls rankCharacters, which stores seven ranked characters as one
 * processing set. After the last of several files, consolidateGoldenChara picks the name the files
 * agree on and, in on-demand mode, moves on to language matching.
 */
#include "matching/VocabularyMatcher.h"

#include <algorithm>
#include <span>

#include "engine/Delayer.h"
#include "engine/Recording.h"
#include "engine/StatusSignals.h"
#include "matching/LanguageMatcher.h"
#include "matching/MatchingSupport.h"
#include "matching/PairCounter.h"
#include "matching/Ranking.h"
#include "matching/StringProtocol.h"
#include "matching/VocabularyTrainer.h"
#include "matching/WorkingRecords.h"
#include "platform/Numbers.h"

namespace parlomat {

namespace {

constexpr const char* kVocabularyTitle = "Parlomat Vocabulary Development";

void reportScanFailure(Engine& e) {
  e.message(
      "Problems in  File I/O, Code BVMTD, Check the Location of your disk files of vyanjana or "
      "vocabulary database and their states",
      "Parlomat Info", Buttons::Ok, Icon::Information);
}

const std::string& entryOr(const ResultList& array, int32_t i) {
  static const std::string kEmpty;
  return i >= 0 && static_cast<size_t>(i) < array.size() ? array[static_cast<size_t>(i)] : kEmpty;
}

}  // namespace

// 7 pairs against counts 12 and 10 give 700 / 12 = 58 remainder 4, below half, so 58. 3 pairs over
// 8 give 37 remainder 4, exactly half with 37 odd, so 38. A zero denominator gives 0, and a full
// match shows as 99.
int32_t characterPercent(int64_t pairs, int recordCount, int utteranceCount) {
  int64_t denominator = std::max(recordCount, utteranceCount);
  if (denominator <= 0) return 0;
  int64_t numerator = pairs * 100;
  int64_t q = numerator / denominator, r = numerator % denominator;
  if (2 * r > denominator || (2 * r == denominator && q % 2 != 0)) ++q;
  return q >= 100 ? 99 : static_cast<int32_t>(q);
}

void scanVocabularyFile(Engine& e, const std::string& path, bool notFirstFile) {
  ControlState& s = e.state;
  MatchingState& m = s.matching;
  if (isYes(s.stopEverything)) return;
  if (path.empty()) return;
  try {
    if (isYes(s.speechEcho) && s.showActivities == 1 && !notFirstFile) {
      StopCapture(e);
      PlaySegment(e, s.segmentStart, s.segmentEnd);
    }
    openVocabularyFileToMatch(e, path);
    m.vocabularyCandidateCount = 0;
    m.vocabularyCandidates.resize(1);
    m.vocabularyFound = false;

    // The utterance count is clamped to the valley slots, so the span never holds a negative size
    // or reads past the slots.
    const int utterance = std::clamp<int>(s.valleyCount, 0, VocabularyRecord::kValleySlots);
    const AgreementCounter counter(
        std::span<const int32_t>(s.valleyBins.data(), static_cast<size_t>(utterance)),
        s.entryTolerance);
    for (int64_t c = 1; c <= s.recordCount; ++c) {
      readVocabularyRecord(e, c);
      // With no valleys and at least one record, the file is closed after the first read and the
      // scan returns without concluding or ranking.
      if (utterance == 0) {
        closeRecordFile(e);
        return;
      }
      const VocabularyRecord& r = m.vocabularyRecord;
      const int count = r.validValleyCount();
      // d is how many more valleys the record has than the utterance. With scanToleranceUp 2 and
      // scanToleranceDown -3, an utterance of 10 scores records of 7 to 12 valleys; a record with
      // no valid valleys is never scored.
      const int d = count - utterance;
      bool scored =
          count > 0 && ((0 < d && d <= s.scanToleranceUp) || (s.scanToleranceDown <= d && d <= 0));
      if (!scored) continue;
      if (m.vocabularyCandidateCount >= MatchingState::kMaxCandidates) {
        throw MatchingError("more than 4000 vocabulary candidates");
      }
      // The counter, built once from the utterance, is reused for every record; only the record's
      // first count valleys are compared.
      int64_t pairs = counter.count(std::span<const double>(r.valleys.data(), count));
      m.vocabularyCandidates.push_back({r.storedName(), characterPercent(pairs, count, utterance)});
      ++m.vocabularyCandidateCount;
      m.vocabularyFound = true;
    }

    // The last record read goes back where it came from only if it changed: matching reads, and
    // a file it matches is never created, grown or rewritten.
    writeBackVocabularyRecord(e);
    closeRecordFile(e);
    // Told once the file is closed: calls served while the box is shown may use the shared handle
    // and the working record.
    if (concludeScan(e, notFirstFile)) trainAfterScan(e);
  } catch (const std::exception&) {
    // Any failure closes the shared file and shows one box; nothing is rethrown to the caller.
    closeRecordFile(e);
    reportScanFailure(e);
  }
}

bool concludeScan(Engine& e, bool notFirstFile) {
  ControlState& s = e.state;
  // vocabularyFound is reset for each scanned file, so the notice reflects this file alone.
  if (isYes(s.unrecognizableNotification) && !s.matching.vocabularyFound) {
    e.message(
        "File is empty or the speech sample was not matched. Also check the number of files you "
        "have specified and the number you have opted for the Number_of_files_to_scan",
        kVocabularyTitle, Buttons::Ok, Icon::None);
  }
  e.platform.loop->pumpOnce();
  bool add = false;
  if (isYes(s.anytimeVocabularyAddition)) {
    PumpMessages(e, 20000);
    add = e.message("Add this to vocabulary ?", kVocabularyTitle, Buttons::YesNo, Icon::None) ==
          Answer::Yes;
  }
  // Choosing to add skips ranking, so this file produces no ranked set.
  if (add) {
    e.platform.loop->pumpOnce();
    return true;
  }
  rankCharacters(e, notFirstFile);
  return false;
}

void rankCharacters(Engine& e, bool notFirstFile) {
  ControlState& s = e.state;
  MatchingState& m = s.matching;
  e.platform.loop->pumpOnce();
  if (isYes(s.stopEverything)) return;
  // Word-by-word hearing with a space separator restarts the set number at 1 on the first file.
  // Every other case takes the next set number.
  if (isYes(s.wordsOneByOne) && s.wordSeparator == " " && !notFirstFile) {
    s.processingSetCount = 1;
  } else {
    ++s.processingSetCount;
  }
  ShowStatusPicture(e, 1);

  const int32_t count = std::min<int32_t>(m.vocabularyCandidateCount,
                                          static_cast<int32_t>(m.vocabularyCandidates.size()) - 1);
  m.rankSlot = rankSevenSlots(
      count, [&m](int32_t i) { return m.vocabularyCandidates[static_cast<size_t>(i)].percent; });
  std::array<int32_t, 8> percent{};
  for (size_t k = 1; k <= 7; ++k) {
    const VocabularyCandidate& c = m.vocabularyCandidates[static_cast<size_t>(m.rankSlot[k])];
    m.rankedChara[k] = trimSpaces(c.name);
    // Empty slots point at placeholder 0 and score 0, while their name is whatever the placeholder
    // holds.
    percent[k] = m.rankSlot[k] == 0 ? 0 : c.percent;
  }

  if (isYes(s.wordsOneByOne)) {
    for (size_t k = 1; k <= 7; ++k) {
      // In word-by-word mode each of the seven strings grows by a separator and the new character,
      // so the words of one utterance line up side by side.
      s.probableChars[k] = trimSpaces(s.probableChars[k]) + s.wordSeparator + m.rankedChara[k];
      s.probableCharsPercent[k] =
          trimSpaces(s.probableCharsPercent[k]) + s.wordSeparator + std::to_string(percent[k]);
    }
    e.platform.loop->pumpOnce();
  }
  for (size_t k = 1; k <= 7; ++k) {
    storeRankedEntry(s.charaOfNo[k], s.processingSetCount, m.rankedChara[k]);
    storeRankedEntry(s.charaProbabilityOfNo[k], s.processingSetCount, std::to_string(percent[k]));
  }
  // Consolidation waits until the set number reaches filesToScan, which is the last file of a
  // multi-file processing.
  if (s.filesToScan == s.processingSetCount && isYes(s.multipleFiles)) consolidateGoldenChara(e);
  e.platform.loop->pumpOnce();
}

void consolidateGoldenChara(Engine& e) {
  ControlState& s = e.state;
  e.platform.loop->pumpOnce();
  if (isYes(s.stopEverything)) return;
  if (s.filesToScan == 0) return;
  // At most ten files take part, and filesToScan itself is lowered to ten.
  if (s.filesToScan > 10) s.filesToScan = 10;
  const int n = s.filesToScan;

  std::string bestName;
  bool found = false;
  int bestCount = 0;
  double bestSum = 0, runningSum = 0;  // runningSum carries over from one round to the next
  for (int i = 1; i <= n; ++i) {
    // Each file's first-ranked name is tested against every file's first-ranked name, its own
    // included.
    const std::string& name = entryOr(s.charaOfNo[1], i);
    int count = 0;
    for (int k = 1; k <= n; ++k) {
      if (!protocolMatches(name, entryOr(s.charaOfNo[1], k))) continue;
      const double agreeing = leadingNumber(entryOr(s.charaProbabilityOfNo[1], k));
      ++count;
      runningSum += agreeing;
      // Weighed after every agreeing file, not once per round: each agreement that keeps the name
      // ahead adds its own percentage to the points. (A file that does not agree changes neither
      // count nor sum, so weighing after it could change nothing.)
      if (count > bestCount && runningSum > bestSum) {
        // Suppose the first-ranked names are A at 60, A at 70 and B at 80, and only equal names
        // agree. Round 1 gives A with points 130 and count 2. Later rounds never pass count 2, so
        // A stays.
        bestName = name;
        bestSum += agreeing;
        bestCount = count;
        found = true;
      }
    }
  }

  s.goldenChara = trimSpaces(s.goldenChara) + s.wordSeparator + bestName;
  s.goldenCharaPoints =
      trimSpaces(s.goldenCharaPoints) + s.wordSeparator + (found ? decimalText(bestSum) : "");
  if (s.wordNo >= 1 && s.wordNo <= ControlState::kMemoryDivisions) {
    // The golden string, holding every name appended so far, replaces the current division's
    // characters for language matching.
    s.memoryDivisionChars[static_cast<size_t>(s.wordNo)] = trimSpaces(s.goldenChara);
  }
  if (s.onDemandMode == 1) matchLanguageDivision(e);
  e.platform.loop->pumpOnce();
}

}  // namespace parlomat
