// recognise: stored recordings recognised one after another, each as a loaded sample, with the
// word found in each stretch of speech.
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/BoxEcho.h"
#include "cli/CliContext.h"
#include "cli/Json.h"
#include "engine/Delayer.h"
#include "platform/Numbers.h"

namespace parlomat {

namespace {

// One word the method recognised: its stretch of the recording and what it added to the Golden
// character string (empty for a word it refused).
struct Segment {
  int32_t start = 0, end = 0;
  std::string chara;
  int64_t percent = 0;
};

// What follows `before` in `after`, trimmed: the part of a growing text one word added.
std::string addedTo(const std::string& before, const std::string& after) {
  if (after.compare(0, before.size(), before) == 0) return trimSpaces(after.substr(before.size()));
  return after;
}

int64_t sumOfNumbers(const std::string& numbers) {
  std::istringstream in(numbers);
  int64_t sum = 0;
  for (std::string n; in >> n;) sum += roundToInt64(leadingNumber(n));
  return sum;
}

// Detaches the word hook however the command ends.
struct WordHook {
  Engine& e;
  ~WordHook() { e.wordRecognised = nullptr; }
};

void printJson(std::ostream& out, const std::string& file, const std::vector<Segment>& segments,
               const ControlState& s) {
  out << "{\"file\":" << json::escape(file) << ",\"segments\":[";
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& g = segments[i];
    out << (i ? "," : "") << "{\"start\":" << g.start << ",\"end\":" << g.end
        << ",\"chara\":" << json::quote(g.chara) << ",\"percent\":" << g.percent << "}";
  }
  out << "],\"golden\":{\"chara\":" << json::quote(trimSpaces(s.goldenChara))
      << ",\"points\":" << json::quote(trimSpaces(s.goldenCharaPoints)) << "},\"platinum\":[";
  bool first = true;
  for (size_t k = 1; k <= 7; ++k) {
    if (s.platinumWord[k].empty()) continue;
    out << (first ? "" : ",") << "[" << json::quote(s.platinumWord[k]) << ","
        << s.platinumPercent[k] << "]";
    first = false;
  }
  out << "]}\n";
}

void printPlain(std::ostream& out, const std::string& file, const std::vector<Segment>& segments,
                const ControlState& s) {
  out << file << ":";
  if (segments.empty()) out << " no word heard";
  for (const Segment& g : segments) {
    out << " " << (g.chara.empty() ? "-" : text::localeFromLatin1(g.chara));
  }
  bool first = true;
  for (size_t k = 1; k <= 7; ++k) {
    if (s.platinumWord[k].empty()) continue;
    out << (first ? " | platinum: " : ", ") << text::localeFromLatin1(s.platinumWord[k]) << " "
        << s.platinumPercent[k] << "%";
    first = false;
  }
  out << "\n";
}

}  // namespace

int recogniseCommand(CliContext& c, const Args& args) {
  bool asJson = false;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (a == "--json") {
      asJson = true;
    } else if (a.rfind("--", 0) == 0) {
      throw UsageError{"recognise: unexpected '" + a + "'"};
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) throw UsageError{"recognise needs one or more recordings"};

  Parlomat& control = c.control();
  ControlState& s = c.engine->state;
  int configured = 0;
  for (int i = 1; i <= 10; ++i)
    configured += s.matchVocabularyFile[static_cast<size_t>(i)].empty() ? 0 : 1;
  if (configured == 0) {
    throw UsageError{
        "recognise: no vocabulary to match: --set Consider_This_Vocabulary_To_Match_Fileno_1=PATH"};
  }
  // Each word's best character makes the Golden string, word after word, unless the caller chose
  // otherwise.
  if (s.multipleFiles.empty()) control.Multiple_Files("YES");
  if (s.filesToScan == 0) control.Number_of_files_to_scan(static_cast<int16_t>(configured));
  if (s.wordsOneByOne.empty()) control.Send_words_one_by_one("YES");
  const int32_t rate = recordingRate(s);

  std::vector<Segment> segments;
  std::string golden, points;
  BoxEcho echo(c);
  WordHook hook{*c.engine};
  c.engine->wordRecognised = [&](int32_t start, int32_t end) {
    const std::string nowGolden = trimSpaces(s.goldenChara);
    const std::string nowPoints = trimSpaces(s.goldenCharaPoints);
    Segment g{start, end, addedTo(golden, nowGolden), sumOfNumbers(addedTo(points, nowPoints))};
    if (g.chara.empty()) g.percent = 0;
    segments.push_back(std::move(g));
    golden = nowGolden;
    points = nowPoints;
  };

  int status = kExitOk;
  for (const std::string& file : files) {
    std::optional<std::vector<uint8_t>> sound = readSound(c, "recognise", file, rate);
    if (!sound) {
      status = kExitFailed;
      continue;
    }
    // Every recording is recognised on its own.
    CleanResults(s);
    segments.clear();
    golden.clear();
    points.clear();
    control.ProcessSound(std::move(*sound), rate);
    if (asJson) {
      printJson(c.out, file, segments, s);
    } else {
      printPlain(c.out, file, segments, s);
    }
  }
  return status;
}

}  // namespace parlomat
