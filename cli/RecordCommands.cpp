// vocab and lang: list the records of vocabulary and language files. The file is opened read-only:
// listing never creates or changes it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

#include "cli/CliContext.h"
#include "cli/Json.h"
#include "cli/Text.h"
#include "engine/LanguageRecord.h"
#include "engine/VocabularyRecord.h"
#include "platform/Numbers.h"

namespace parlomat {

namespace {

// Options shared by the vocab and lang listings: the one file path and whether to print JSON.
struct ListArgs {
  std::string path;
  bool asJson = false;
};

// Accepts "--json" anywhere and exactly one path. A lone "-" counts as a path, since only
// arguments longer than one character that begin with '-' are taken as options. A second path or
// any other option throws a UsageError that names the command, e.g. "vocab: unexpected 'b.dat'".
ListArgs parseListArgs(const std::string& command, const Args& args) {
  ListArgs l;
  bool havePath = false;
  for (const auto& a : args) {
    if (a == "--json") {
      l.asJson = true;
    } else if (!havePath && !(a.size() > 1 && a[0] == '-')) {
      l.path = a;
      havePath = true;
    } else {
      throw UsageError{command + ": unexpected '" + a + "'"};
    }
  }
  if (!havePath) throw UsageError{command + " needs a file"};
  return l;
}

// A stored valley: whole numbers without a fraction; JSON has no NaN or infinity, so null.
std::string valueText(double v, bool asJson) {
  // A non-finite value prints as null in JSON and through std::to_string in plain text, e.g.
  // "inf".
  if (!std::isfinite(v)) return asJson ? "null" : std::to_string(v);
  char buf[40];
  // An integral value below 1e15 in magnitude prints with no fraction, e.g. 42.0 as "42". Any
  // other value uses %.17g, which reads back as the same double, e.g. 0.1 as
  // "0.10000000000000001". Both forms fit in the 40-byte buffer.
  if (std::nearbyint(v) == v && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else {
    std::snprintf(buf, sizeof buf, "%.17g", v);
  }
  return buf;
}

void listVocabulary(CliContext& c, RecordFile& file, bool asJson) {
  // recordCountOf derives the count from the file length and the fixed record length. Records are
  // read by their number, starting at 1.
  const int64_t count = recordCountOf(file.length(), VocabularyRecord::kLength);
  if (asJson) c.out << "[";
  for (int64_t n = 1; n <= count; ++n) {
    const VocabularyRecord r = VocabularyRecord::read(file, n);
    // Only the first validValleyCount values are printed, from index 0, while valleyCount is
    // reported as stored.
    const int valid = r.validValleyCount();
    if (asJson) {
      // Every record after the first is preceded by a comma and a newline, so each object sits on
      // its own line inside the array.
      c.out << (n > 1 ? ",\n " : "\n ") << "{\"refNo\":" << r.refNo
            << ",\"name\":" << json::quote(r.trimmedName()) << ",\"valleyCount\":" << r.valleyCount
            << ",\"valleys\":[";
      for (int i = 0; i < valid; ++i) {
        c.out << (i ? "," : "") << valueText(r.valleys[static_cast<size_t>(i)], true);
      }
      c.out << "]}";
    } else {
      c.out << r.refNo << "  " << json::quotePlain(r.trimmedName()) << "  " << r.valleyCount << ":";
      for (int i = 0; i < valid; ++i) {
        c.out << " " << valueText(r.valleys[static_cast<size_t>(i)], false);
      }
      c.out << "\n";
    }
  }
  // An empty file gives "[]"; otherwise the closing bracket goes on a line of its own.
  if (asJson) c.out << (count > 0 ? "\n]\n" : "]\n");
}

void listLanguage(CliContext& c, RecordFile& file, bool asJson) {
  const int64_t count = recordCountOf(file.length(), LanguageRecord::kLength);
  if (asJson) c.out << "[";
  for (int64_t n = 1; n <= count; ++n) {
    const LanguageRecord r = LanguageRecord::read(file, n);
    // Language entries are numbered from 1, so protocols and ratings are indexed from 1 to
    // validEntryCount.
    const int entries = r.validEntryCount();
    if (asJson) {
      c.out << (n > 1 ? ",\n " : "\n ") << "{\"refNo\":" << r.refNo
            << ",\"name\":" << json::quote(LanguageRecord::trimmed(r.name))
            << ",\"font\":" << json::quote(LanguageRecord::trimmed(r.fontName))
            << ",\"divisionCount\":" << r.divisionCount
            << ",\"totalTimeLength\":" << r.totalTimeLength << ",\"entries\":[";
      for (int i = 1; i <= entries; ++i) {
        const auto k = static_cast<size_t>(i);
        c.out << (i > 1 ? "," : "")
              << "{\"protocol\":" << json::quote(LanguageRecord::trimmed(r.protocols[k]))
              << ",\"rating\":" << r.ratings[k] << "}";
      }
      c.out << "]}";
    } else {
      // In plain output each record gets one header line, followed by one indented line for each
      // protocol with its rating.
      c.out << r.refNo << "  " << json::quotePlain(LanguageRecord::trimmed(r.name)) << "  font "
            << json::quotePlain(LanguageRecord::trimmed(r.fontName)) << "  divisions "
            << r.divisionCount << "  time " << r.totalTimeLength << "  entries " << entries << "\n";
      for (int i = 1; i <= entries; ++i) {
        const auto k = static_cast<size_t>(i);
        c.out << "    " << json::quotePlain(LanguageRecord::trimmed(r.protocols[k])) << "  rating "
              << r.ratings[k] << "\n";
      }
    }
  }
  if (asJson) c.out << (count > 0 ? "\n]\n" : "]\n");
}

// Shared by both listings. Arguments are parsed outside the try, so usage errors reach the caller.
// The file is then opened read-only with the given record length and handed to `list`. A
// RecordFileError from opening or reading becomes a message on the error stream and kExitFailed,
// and records already printed stay printed.
template <typename List>
int listCommand(CliContext& c, const std::string& command, const Args& args, int recordLength,
                List list) {
  const ListArgs l = parseListArgs(command, args);
  try {
    auto file = c.sim.platform().files->openReadOnly(l.path, recordLength);
    list(c, *file, l.asJson);
  } catch (const RecordFileError& e) {
    c.err << "parlomat-cli: " << command << ": cannot read " << e.what() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

// Lists a vocabulary file, reading it in records of the vocabulary record length.
int vocabCommand(CliContext& c, const Args& args) {
  return listCommand(c, "vocab", args, VocabularyRecord::kLength, listVocabulary);
}

namespace {

// A whole number within [low, high], or a usage error naming the option.
int32_t wholeNumber(const std::string& option, const std::string& text, int32_t low, int32_t high) {
  // Refuses text that parseNumber rejects, a value with a fraction, or a value out of range: for
  // --divisions, "2.5" and "6" both throw. The range is checked on the double, so the cast below
  // only sees values within [low, high].
  double d = 0;
  if (!parseNumber(text, d) || d != std::floor(d) || d < low || d > high) {
    throw UsageError{"lang: " + option + " takes a whole number from " + std::to_string(low) +
                     " to " + std::to_string(high) + ", not '" + text + "'"};
  }
  return static_cast<int32_t>(d);
}

// A text argument as the record stores it: Latin-1, trimmed, and within the field's 40 characters.
// What does not fit is refused rather than cut or mangled: a cut protocol matches other strings.
std::string recordText(const std::string& what, const std::string& given) {
  // Input that is invalid in the locale's encoding, or that holds a character outside Latin-1 such
  // as a Cyrillic letter, is refused here.
  const auto latin1 = text::latin1FromLocale(given);
  if (!latin1) {
    throw UsageError{"lang: the " + what + " '" + given +
                     "' holds a character a language file cannot store: its texts are Latin-1 "
                     "(ISO 8859-1)"};
  }
  std::string stored = trimSpaces(*latin1);
  // The length is checked after conversion and trimming, so it counts Latin-1 bytes: "café" is 5
  // bytes in UTF-8 but 4 here.
  if (stored.size() > static_cast<size_t>(LanguageRecord::kTextLength)) {
    throw UsageError{"lang: the " + what + " '" + trimSpaces(given) + "' is " +
                     std::to_string(stored.size()) +
                     " characters long; a language file holds at most " +
                     std::to_string(LanguageRecord::kTextLength)};
  }
  return stored;
}

// lang FILE --add WORD [--font F] [--time T] [--divisions D] --protocol PATTERN=RATING ...
// Appends one record as the Language Editor's Add does, with the editor's limits on each value.
int addLanguageRecord(CliContext& c, const Args& args) {
  // These defaults apply when an option is absent: font "MS Sans Serif", time 0 and one division.
  std::string path, word, font = "MS Sans Serif";
  bool haveWord = false;
  int32_t time = 0, divisions = 1;
  std::vector<std::pair<std::string, int16_t>> protocols;
  // Returns the argument after position i and moves i onto it, so the loop skips the value. An
  // option that is the last argument throws.
  auto value = [&](size_t& i) -> const std::string& {
    if (i + 1 >= args.size()) throw UsageError{"lang: " + args[i] + " needs a value"};
    return args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--add") {
      if (haveWord) {
        throw UsageError{"lang: one word is added at a time; '" + word + "' is already given"};
      }
      word = value(i);
      haveWord = true;
    } else if (a == "--font") {
      font = value(i);
    } else if (a == "--time") {
      time = wholeNumber(a, value(i), 0, 100000);
    } else if (a == "--divisions") {
      divisions = wholeNumber(a, value(i), 1, 5);
    } else if (a == "--protocol") {
      const std::string& p = value(i);
      // The last '=' splits the pattern from the rating, so a pattern may itself hold '=':
      // "a=b=30" gives the pattern "a=b" and the rating 30.
      size_t eq = p.rfind('=');
      if (eq == std::string::npos) throw UsageError{"lang: --protocol needs PATTERN=RATING"};
      protocols.emplace_back(recordText("protocol", p.substr(0, eq)),
                             static_cast<int16_t>(wholeNumber(a, p.substr(eq + 1), 1, 100)));
    } else if (path.empty() && !(a.size() > 1 && a[0] == '-')) {
      path = a;
    } else {
      throw UsageError{"lang: unexpected '" + a + "'"};
    }
  }
  if (path.empty()) throw UsageError{"lang needs a file"};
  // A word made only of spaces counts as no word.
  if (!haveWord || trimSpaces(word).empty()) throw UsageError{"lang: --add needs a word"};
  if (protocols.empty()) throw UsageError{"lang: --add needs at least one --protocol"};
  if (protocols.size() > LanguageRecord::kEntries) {
    throw UsageError{"lang: a word holds at most 100 protocols"};
  }

  // Entries are stored from index 1, the same way listLanguage reads protocols and ratings back.
  LanguageRecord r = LanguageRecord::blank();
  LanguageRecord::setText(r.name, recordText("word", word));
  LanguageRecord::setText(r.fontName, recordText("font", font));
  r.divisionCount = static_cast<int16_t>(divisions);
  r.totalTimeLength = time;
  r.entryCount = static_cast<int16_t>(protocols.size());
  for (size_t k = 0; k < protocols.size(); ++k) {
    LanguageRecord::setText(r.protocols[k + 1], protocols[k].first);
    r.ratings[k + 1] = protocols[k].second;
  }
  int64_t position = 0;
  try {
    auto file = c.sim.platform().files->open(path, LanguageRecord::kLength);
    // The callback writes the record number that append passes in as refNo before serialising the
    // record. A number beyond int32_t throws a RecordFileError, which is caught below like any
    // other file error.
    position = file->append([&r](int64_t n, std::span<uint8_t> bytes) {
      if (n > std::numeric_limits<int32_t>::max()) throw RecordFileError("too many records");
      r.refNo = static_cast<int32_t>(n);
      const auto b = r.toBytes();
      std::copy(b.begin(), b.end(), bytes.begin());
    });
  } catch (const RecordFileError& e) {
    c.err << "parlomat-cli: lang: could not add " << trimSpaces(word) << ": " << e.what() << "\n";
    return kExitFailed;
  }
  c.out << "added record " << position << " (" << trimSpaces(word) << ") to " << path << "\n";
  return kExitOk;
}

}  // namespace

// An "--add" anywhere among the arguments switches to adding a record; otherwise the arguments are
// parsed as a listing.
int langCommand(CliContext& c, const Args& args) {
  for (const auto& a : args) {
    if (a == "--add") return addLanguageRecord(c, args);
  }
  return listCommand(c, "lang", args, LanguageRecord::kLength, listLanguage);
}

}  // namespace parlomat
