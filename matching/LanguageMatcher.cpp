/*
 * Matches a recognised character string against the protocols stored in a language file, turns
 * each fitting protocol into a scored candidate, and ranks the candidates into seven Platinum
 * words. matchLanguageDivision takes one division of the current memory and reads the file on a
 * handle of its own. matchLanguageUtterance takes the whole utterance, summing the division times,
 * and uses the shared handle. Both reset the candidate list, score through scoreLanguageFile, may
 * offer to add to the language when nothing fitted, and then call rankWords. rankWords stores the
 * ranked set and, in the automatic cycle, resumes listening.
 */
#include "matching/LanguageMatcher.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>

#include "engine/Delayer.h"
#include "engine/Recording.h"
#include "engine/StatusSignals.h"
#include "matching/MatchingSupport.h"
#include "matching/Ranking.h"
#include "matching/StringProtocol.h"
#include "matching/WorkingRecords.h"
#include "platform/Numbers.h"

namespace parlomat {

namespace {

constexpr const char* kNoLanguageFile = "Please specify your language files location";

void reportLanguageFileProblem(Engine& e) {
  e.message(
      "Problems in  File I/O, Code AIMFW, Check the Location of your disk files of language "
      "database and their states",
      "Parlomat Info", Buttons::Ok, Icon::Information);
}

// The bonus grows as the spoken duration nears the record's. A difference of -700 has magnitude
// 700, which falls in the 1000 band and gives 15; a difference beyond 2000 gives nothing.
int32_t timeBonus(int64_t d) {
  int64_t a = std::llabs(d);
  if (a == 0) return 25;
  if (a <= 500) return 20;
  if (a <= 1000) return 15;
  if (a <= 2000) return 5;
  return 0;
}

// Scores the working record just read into the candidate list.
void scoreRecord(ControlState& s, const std::string& chars, int64_t timeLength) {
  MatchingState& m = s.matching;
  const LanguageRecord& r = m.languageRecord;
  // Protocols are numbered from 1. An entry count above kEntries counts as a damaged record and
  // raises before any index past the arrays is used.
  for (int i = 1; i <= r.entryCount; ++i) {
    if (i > LanguageRecord::kEntries) throw MatchingError("protocol index above 100");
    if (!protocolMatches(chars, LanguageRecord::trimmed(r.protocols[static_cast<size_t>(i)]))) {
      continue;
    }
    // The limit is checked before each push, so the list never holds more than kMaxCandidates
    // entries after the placeholder at index 0.
    if (m.languageCandidateCount >= MatchingState::kMaxCandidates) {
      throw MatchingError("more than 4000 language candidates");
    }
    m.languageCandidates.push_back(
        {LanguageRecord::stored(r.name), LanguageRecord::stored(r.fontName),
         languageScore(r.ratings[static_cast<size_t>(i)], timeLength, r.totalTimeLength)});
    ++m.languageCandidateCount;
    m.languageFound = true;
    // Each fitting protocol overwrites languageMatchRecord, so it ends on the last record that
    // fitted.
    s.languageMatchRecord = r.refNo;
  }
}

void resetLanguageCandidates(MatchingState& m) {
  m.languageFound = false;
  m.languageCandidateCount = 0;
  // Index 0 stays as a placeholder; rankWords points empty slots at it.
  m.languageCandidates.resize(1);
}

// Closes the shared file, stops the capture and lets the listening cycle go on. A pass that hears
// word by word goes on hearing with its device open.
void resumeListening(Engine& e) {
  closeRecordFile(e);
  e.state.utteranceDone = 0;
  // When hearing word by word with the capture still open, the device keeps running and timer5 is
  // not re-enabled.
  if (e.hearing.method && e.state.captureOpen == 1) return;
  StopCapture(e);
  e.timer5->setEnabled(true);
}

// A language file that cannot be read or holds a damaged record (an entry count above 100, more
// candidates than the list holds) is told by its own message, not as a sound card problem; the
// capture loop then halts the cycle as for any failure inside a pass.
[[noreturn]] void languageFileFailed(Engine& e, const std::exception& cause) {
  closeRecordFile(e);
  reportLanguageFileProblem(e);
  throw LanguageFileFailure(cause.what());
}

}  // namespace

// With rating 31 and a time difference of 300, the score is 15.5 + 20 + 20 = 55.5, which rounds
// half to even to 56. Rating 29 gives 54.5, which rounds to 54.
int32_t languageScore(int16_t rating, int64_t timeLength, int32_t recordTimeLength) {
  double score = rating / 2.0 + timeBonus(timeLength - recordTimeLength) + 20;
  return static_cast<int32_t>(roundHalfEven(score));
}

void scoreLanguageFile(Engine& e, const std::string& chars, int64_t timeLength, bool ownHandle) {
  ControlState& s = e.state;
  MatchingState& m = s.matching;
  const std::string& path = s.languageFileToMatch;
  // Matching reads: the file is opened read-only, and a missing file has no records.
  if (!ownHandle) {
    // The shared-handle path relies on openLanguageFileToMatch to set recordCount. It hands the
    // last working record to writeBackLanguageRecord before closing.
    openLanguageFileToMatch(e, path);
    for (int64_t r = 1; r <= s.recordCount; ++r) {
      readLanguageRecord(e, r);
      scoreRecord(s, chars, timeLength);
    }
    writeBackLanguageRecord(e);
    closeRecordFile(e);
    return;
  }
  std::unique_ptr<RecordFile> file;
  try {
    file = e.platform.files->openReadOnly(path, LanguageRecord::kLength);
  } catch (const RecordFileError& error) {
    // Only a missing file is tolerated: it leaves a blank working record numbered 1 and no
    // candidates. Any other open error propagates.
    if (!error.missingFile()) throw;
    m.languageRecord = LanguageRecord::blank(1);
    return;
  }
  const int64_t count = recordCountOf(file->length(), LanguageRecord::kLength);
  m.languageRecord = file->length() == 0 ? LanguageRecord::blank() : LanguageRecord::read(*file, 1);
  // An empty file ends like a missing one, with a blank working record whose refNo is 1.
  if (count == 0) m.languageRecord.refNo = 1;
  for (int64_t r = 1; r <= count; ++r) {
    m.languageRecord = LanguageRecord::read(*file, r);
    scoreRecord(s, chars, timeLength);
  }
  // The record last read is unchanged: nothing goes back to the file.
}

bool askNoMatchQuestion(Engine& e) {
  return e.message(
             "You have enabled Artificial Intelligence matching. And no match was found in the "
             "specified Lang file : " +
                 e.state.languageFileToAdd +
                 "  Do you want to add the characters to Parlomat Language Database ? ",
             "Parlomat Language Development", Buttons::YesNo, Icon::None) == Answer::Yes;
}

void matchLanguageDivision(Engine& e) {
  ControlState& s = e.state;
  e.platform.loop->pumpOnce();
  if (isYes(s.stopEverything)) return;
  resetLanguageCandidates(s.matching);
  // With no divisions there is nothing to match; the candidate list has already been emptied for
  // rankWords callers.
  if (s.memoryDivisionCount[1] < 1) return;
  try {
    // wordNo picks the division and must lie within the memory's slots before it indexes the
    // arrays.
    if (s.wordNo < 1 || s.wordNo > ControlState::kMemoryDivisions) {
      throw MatchingError("division number outside the Current Memory");
    }
    const std::string chars = s.memoryDivisionChars[static_cast<size_t>(s.wordNo)];
    const int64_t time = s.memoryDivisionTime[static_cast<size_t>(s.wordNo)];
    if (s.languageFileToMatch.empty()) {
      e.message(kNoLanguageFile, "Parlomat Info", Buttons::Ok, Icon::Information);
      return;
    }
    // Passing true keeps the shared fileNumber and recordCount untouched for whoever holds them.
    scoreLanguageFile(e, chars, time, true);
    if (!s.matching.languageFound) {
      s.languageMatchRecord = 0;
      // The add question comes only when this division is the last probable word, and only while
      // adding is off and notification is on.
      if (isYes(s.notifyIfNoLanguageMatch) && isNo(s.addToLanguage) &&
          s.wordNo == s.probableWordCount && askNoMatchQuestion(e)) {
        e.platform.windows->showLanguageEditor();
        return;
      }
    }
    rankWords(e);
    if (isYes(s.addToLanguage)) openLanguageForAddition(e);
    e.platform.loop->pumpOnce();
  } catch (const std::exception&) {
    reportLanguageFileProblem(e);
  }
}

void matchLanguageUtterance(Engine& e) {
  ControlState& s = e.state;
  e.platform.loop->pumpOnce();
  if (isYes(s.stopEverything)) return;
  resetLanguageCandidates(s.matching);
  // memoryDivisionCount[1] is the division count. Zero means nothing to match, so listening
  // resumes at once.
  const int n = s.memoryDivisionCount[1];
  if (n == 0) {
    resumeListening(e);
    return;
  }
  if (n < 0 || n > ControlState::kMemoryDivisions) {
    throw MatchingError("division count outside the Current Memory");
  }
  int64_t time = 0;
  // The time is summed over all divisions, while the characters come from division n alone. For
  // example, times of 400, 350 and 500 give 1250.
  for (int k = 1; k <= n; ++k) time += s.memoryDivisionTime[static_cast<size_t>(k)];
  const std::string chars = s.memoryDivisionChars[static_cast<size_t>(n)];
  if (s.languageFileToMatch.empty()) {
    e.message(kNoLanguageFile, "Parlomat Info", Buttons::Ok, Icon::Information);
    return;
  }
  try {
    scoreLanguageFile(e, chars, time, false);
  } catch (const RecordFileError& cause) {
    languageFileFailed(e, cause);
  } catch (const MatchingError& cause) {
    languageFileFailed(e, cause);
  }
  if (!s.matching.languageFound) {
    s.languageMatchRecord = 0;
    if (isNo(s.addToLanguage) && isYes(s.notifyIfNoLanguageMatch) && askNoMatchQuestion(e)) {
      e.platform.windows->showLanguageEditor();
      return;
    }
  }
  rankWords(e);
  // Unlike the division path, opening for addition here also needs artificialIntelligence.
  if (isYes(s.artificialIntelligence) && isYes(s.addToLanguage)) openLanguageForAddition(e);
  e.platform.loop->pumpOnce();
}

void rankWords(Engine& e) {
  ControlState& s = e.state;
  MatchingState& m = s.matching;
  ++s.platinumSetCount;
  e.platform.loop->pumpOnce();
  if (isYes(s.stopEverything)) return;
  ShowStatusPicture(e, 1);
  // The count is capped by the list's real entries, so a counter that ran ahead of the list cannot
  // index past it.
  const int32_t count = std::min<int32_t>(m.languageCandidateCount,
                                          static_cast<int32_t>(m.languageCandidates.size()) - 1);
  const auto slot = rankSevenSlots(
      count, [&m](int32_t i) { return m.languageCandidates[static_cast<size_t>(i)].score; });
  for (size_t k = 1; k <= 7; ++k) {
    const LanguageCandidate& c = m.languageCandidates[static_cast<size_t>(slot[k])];
    // An empty slot points at placeholder 0, and its score is forced to 0 whatever the placeholder
    // holds.
    const int32_t score = slot[k] == 0 ? 0 : c.score;
    s.candidateWord[k] = trimSpaces(c.name);
    s.platinumWord[k] = s.candidateWord[k];
    // platinumSetCount was raised on entry, so each call writes a new ranked set at the next
    // index.
    storeRankedEntry(s.wordOfNo[k], s.platinumSetCount, s.candidateWord[k]);
    storeRankedEntry(s.wordProbabilityOfNo[k], s.platinumSetCount, std::to_string(score));
    s.platinumFont[k] = trimSpaces(c.font);
    s.platinumPercent[k] = static_cast<int16_t>(score);
  }
  if (e.wordsRanked) e.wordsRanked();
  // Only the automatic cycle (onDemandMode 0) with adding off resumes listening here. Otherwise
  // the loop is pumped once and the capture is left as it is.
  if (isNo(s.addToLanguage) && isYes(s.artificialIntelligence) && s.onDemandMode == 0) {
    resumeListening(e);
  } else {
    e.platform.loop->pumpOnce();
  }
}

void openLanguageForAddition(Engine& e) {
  ControlState& s = e.state;
  if (isYes(s.stopEverything)) return;
  // Nothing happens without a file to add to or with adding off. A failure to show the editor is
  // reported, not raised.
  if (s.languageFileToAdd.empty() || !isYes(s.addToLanguage)) return;
  try {
    e.platform.windows->showLanguageEditor();
  } catch (const std::exception&) {
    e.message(
        "Problem in File I/O,Code AIAD, Check the Location of your disk files of language database "
        "and their states",
        "Parlomat Info", Buttons::Ok, Icon::Information);
  }
}

}  // namespace parlomat
