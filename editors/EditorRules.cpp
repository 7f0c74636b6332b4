/*
 * Checks and shapes what is typed into the editors: clamps entries into their ranges, tests file
 * names against wildcard patterns, builds and reads the lines of the record lists, and narrows
 * numbers to the widths records store.
 */
#include "editors/EditorRules.h"

#include <algorithm>
#include <limits>

#include "engine/Engine.h"
#include "matching/StringProtocol.h"
#include "platform/Numbers.h"

namespace parlomat::editors {

// Any text longer than one character becomes 5, a single character of 6 or more also becomes 5,
// and 0 becomes 1, so "12" gives 5 and "3" stays 3.
std::string divisionCountRule(const std::string& text) {
  std::string t = text;
  if (t.size() > 1) t = "5";
  if (leadingNumber(t) >= 6) t = "5";
  if (leadingNumber(t) == 0) t = "1";
  return t;
}

std::string timeLengthRule(const std::string& text) {
  std::string t = text;
  if (leadingNumber(t) >= 100000) t = "100000";
  // Zero or a negative length is replaced by the request text, not by a number.
  if (leadingNumber(t) <= 0) t = kNonzeroRequest;
  return t;
}

std::string ratingRule(const std::string& text) {
  std::string t = text;
  // More than three characters once spaces are trimmed is taken as the top rating, so "1000" gives
  // 100 and "250" reaches 100 only at the last step.
  if (trimSpaces(t).size() > 3) t = "100";
  // Below 1 as stored, not only 0: a negative or tiny rating would leave the 1 to 100 a rating has.
  if (roundToInt64(leadingNumber(t)) < 1) t = "2";
  if (leadingNumber(t) > 100) t = "100";
  return t;
}

bool validLanguageDialogName(const std::string& n) {
  return protocolMatches(n, "*.l???") || (protocolMatches(n, "*.L???") && n.size() > 6);
}

bool validLanguageTypedName(const std::string& n) {
  return protocolMatches(n, "*.lang") || protocolMatches(n, "*.Lang");
}

bool validVocabularyDialogName(const std::string& n) {
  // The upper-case pattern is accepted only on names longer than five characters.
  return protocolMatches(n, "*.s??") || (protocolMatches(n, "*.S??") && n.size() > 5);
}

bool validVocabularyTypedName(const std::string& n) {
  return protocolMatches(n, "*.SAY") || protocolMatches(n, "*.say");
}

std::string fileTitle(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the first four characters are read: for vocabularyListLine(12, name) they are " 12 ",
// giving 12.
int64_t listLineNumber(const std::string& line) {
  return roundToInt64(leadingNumber(line.substr(0, 4)));
}

std::string languageListLine(int32_t refNo, const std::string& trimmedName, int16_t divisionCount) {
  return std::to_string(refNo) + "   " + trimmedName + "  (" + std::to_string(divisionCount) + ") ";
}

std::string vocabularyListLine(int32_t refNo, const std::string& storedName) {
  return " " + std::to_string(refNo) + std::string(11, ' ') + storedName;
}

// Rounded first, then held to the 16-bit range, so 40000.4 gives 32767.
int16_t toInt16(double v) {
  return static_cast<int16_t>(std::clamp<int64_t>(
      roundToInt64(v), std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

int32_t toInt32(double v) {
  return static_cast<int32_t>(std::clamp<int64_t>(
      roundToInt64(v), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace parlomat::editors
