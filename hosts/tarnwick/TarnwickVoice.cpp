/*
 * Finds the trained voice and judges, without writing to it, whether its vocabulary file, take
 * store and language file serve the three command words, and builds the training request that can
 * complete them. checkVoice first counts the takes still tied to their vocabulary records. It then
 * sorts language records into those that give their own name among their entries and those that do
 * not, and matches both against kCommands. A read failure or a misnamed record makes the voice
 * Damaged; missing takes or records make it Incomplete, unless the take store is damaged, since
 * training could not add to it.
 */
#include "hosts/tarnwick/TarnwickVoice.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "engine/LanguageRecord.h"
#include "engine/VocabularyRecord.h"
#include "platform/qt/QtText.h"
#include "templates/TakeStore.h"
#include "templates/TemplateMethod.h"

namespace parlomat::tarnwick {

namespace {

bool exists(const std::string& path) {
  std::error_code ec;
  // The error_code overload returns false instead of throwing, so a path that cannot be examined
  // counts as missing.
  return std::filesystem::exists(path, ec);
}

std::string quoted(const std::vector<std::string>& words) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    // Example: {a, b, c} becomes "a", "b" and "c"; two words are joined by " and " alone, and a
    // single word gets no separator.
    if (i > 0) out += i + 1 == words.size() ? " and " : ", ";
    out += "\"" + words[i] + "\"";
  }
  return out;
}

VoiceState damaged(std::string problem) {
  return {VoiceState::Kind::Damaged, std::move(problem)};
}

}  // namespace

std::string voicePath(const std::string& folder) {
  const char* set = std::getenv(kVoiceVariable);
  // A variable that is set but empty falls back to the folder.
  if (set && *set) return set;
  return folder + "/Voice";
}

VoiceState checkVoice(RecordFiles& files, const std::string& path) {
  const std::string say = path + ".SAY";
  const std::string store = templates::TakeStore::pathFor(say);
  const std::string lang = path + ".Lang";
  // The voice is Absent only when none of the three files exists; if any one exists, the others
  // count as missing parts below.
  if (!exists(say) && !exists(store) && !exists(lang)) return {};

  // The takes that still belong to their records, by word: a take whose record was blanked,
  // replaced or cut off is not heard.
  std::map<std::string, int> takes;
  std::string damage;
  if (exists(say)) {
    try {
      auto file = files.openReadOnly(say, VocabularyRecord::kLength);
      const templates::TakeStoreContents contents = templates::TakeStore(store).read();
      // Only takes still tied to their records are yielded, and each adds one to its word's count.
      for (const TiedTake& t : TiedTakes(*file, contents)) ++takes[t.word];
      // A damaged store is not yet a verdict: the takes read before the damage still count, and
      // the message waits for the decision at the end.
      if (contents.damaged) {
        damage = "The take store " + store + " is damaged after its first " +
                 std::to_string(contents.takes.size()) + " takes, and no take can be added to it.";
      }
    } catch (const RecordFileError& e) {
      return damaged("The vocabulary file " + say + " cannot be read: " + e.what() + ".");
    } catch (const templates::TakeStoreError& e) {
      return damaged("The take store " + std::string(e.what()) + ".");
    }
  }

  // Each word needs a language record of its own name that gives the word for itself.
  std::set<std::string> own, namedOnly;
  if (exists(lang)) {
    try {
      auto file = files.openReadOnly(lang, LanguageRecord::kLength);
      const int64_t count = recordCountOf(file->length(), LanguageRecord::kLength);
      // Records are numbered from 1 to the count.
      for (int64_t n = 1; n <= count; ++n) {
        const LanguageRecord r = LanguageRecord::read(*file, n);
        const std::string name = LanguageRecord::trimmed(r.name);
        bool itself = false;
        // Entries are numbered from 1; a record counts as its own word when any valid entry,
        // trimmed, equals its trimmed name.
        for (int k = 1; k <= r.validEntryCount(); ++k) {
          itself = itself || LanguageRecord::trimmed(r.protocols[static_cast<size_t>(k)]) == name;
        }
        (itself ? own : namedOnly).insert(name);
      }
    } catch (const RecordFileError& e) {
      return damaged("The language file " + lang + " cannot be read: " + e.what() + ".");
    }
  }

  std::vector<std::string> untaken, unnamed, misnamed;
  for (const char* word : kCommands) {
    // operator[] inserts a zero count for a word without takes, so that word reads as untaken.
    if (takes[word] == 0) untaken.push_back(word);
    // A word with any self-giving record is settled even if another record of that name does not
    // give itself.
    if (own.count(word)) continue;
    (namedOnly.count(word) ? misnamed : unnamed).push_back(word);
  }
  // Checked before everything else, because the message tells the user that training cannot mend
  // it.
  if (!misnamed.empty()) {
    return damaged("The language file " + lang + " has a record of " + quoted(misnamed) +
                   " that does not give the word for itself, so Tarnwick would never hear it; "
                   "training cannot mend that. Mend the record in the Language Editor, or move "
                   "the file away.");
  }
  // Complete voice: Ready even with a damaged store, and the damage then becomes its problem
  // sentence.
  if (untaken.empty() && unnamed.empty()) {
    if (!damage.empty()) damage += " Tarnwick listens with the takes before the damage.";
    return {VoiceState::Kind::Ready, damage};
  }
  std::string missing;
  // Example: with no takes of reboot and no record of shutoff this yields no takes of "reboot" and
  // no language record of "shutoff".
  if (!untaken.empty()) missing = "no takes of " + quoted(untaken);
  if (!unnamed.empty()) {
    if (!missing.empty()) missing += " and ";
    missing += "no language record of " + quoted(unnamed);
  }
  // Training would add takes to the store, which a damaged one refuses.
  if (!damage.empty()) return damaged(damage + " The voice has " + missing + ".");
  return {VoiceState::Kind::Incomplete, "The trained voice " + path + " has " + missing + "."};
}

hosts::VoiceTrainingRequest trainingRequest(const std::string& path) {
  hosts::VoiceTrainingRequest r;
  r.vocabulary = qt::fromPath(path);
  // The language file shares the vocabulary's path without extension.
  r.language = r.vocabulary;
  for (const char* word : kCommands) r.words << QString::fromLatin1(word);
  r.takesPerWord = kTakesPerCommand;
  r.wordsEditable = false;
  return r;
}

}  // namespace parlomat::tarnwick
