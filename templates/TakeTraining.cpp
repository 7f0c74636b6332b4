/*
 * Turns a sound into a trained take, and gives a word its own language record. TrainTake has the
 * endpointer find the words, keeps the stretch from the first word's start to the last word's end,
 * and stores that stretch's valleys in a new vocabulary record. It then appends the stretch itself
 * to the take store, tied to the new record by its number and fingerprint, so the record must be
 * appended first. AddOwnWord appends a language record unless one of that name already exists.
 */
#include "templates/TakeTraining.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "analysis/ValleyTransform.h"
#include "engine/Engine.h"
#include "engine/LanguageRecord.h"
#include "engine/VocabularyRecord.h"
#include "templates/Endpointer.h"
#include "templates/TakeStore.h"
#include "templates/TemplateMethod.h"

namespace parlomat {

namespace {

// The transform size of a loaded sample's analysis.
constexpr int kLoadedTransform = 128;

// The valleys of the stretch as the analysis of a loaded sample finds them.
void valleysOf(std::span<const uint8_t> stretch, VocabularyRecord& r) {
  // The first and last samples of the stretch are left out and the rest centred on 128: a stretch
  // of 5 samples gives 3 values, and one of 2 or fewer gives none.
  std::vector<int16_t> x;
  for (size_t n = 1; n + 1 < stretch.size(); ++n)
    x.push_back(static_cast<int16_t>(stretch[n] - 128));
  SpectralLists lists;
  std::array<int32_t, SpectralLists::kRoom> bins{};
  const int16_t count = SpectralValleys(x, kLoadedTransform, lists, bins);
  for (int i = 0; i < count; ++i) r.valleys[static_cast<size_t>(i)] = bins[static_cast<size_t>(i)];
  // Only the first count bins are copied; valleyCount records how many of the valleys are
  // meaningful.
  r.valleyCount = count;
}

template <typename Record>
int64_t appendRecord(RecordFiles& files, const std::string& path, Record r) {
  auto file = files.open(path, Record::kLength);
  // The callback gets the position the record will take, so the record stores its own number; a
  // position past int32 throws before anything is written.
  return file->append([&r](int64_t n, std::span<uint8_t> bytes) {
    if (n > std::numeric_limits<int32_t>::max()) throw RecordFileError("too many records");
    r.refNo = static_cast<int32_t>(n);
    const auto b = r.toBytes();
    std::copy(b.begin(), b.end(), bytes.begin());
  });
}

bool exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

std::optional<TrainedTake> TrainTake(RecordFiles& files, const std::string& vocabularyFile,
                                     const std::string& word, std::span<const uint8_t> sound,
                                     int rate) {
  const std::vector<templates::WordSpan> words = templates::findWords(sound, rate);
  if (words.empty()) return std::nullopt;
  TrainedTake take;
  take.start = words.front().start;
  take.end = words.back().end;
  take.words = static_cast<int>(words.size());
  const std::span<const uint8_t> stretch =
      sound.subspan(static_cast<size_t>(take.start), static_cast<size_t>(take.end - take.start));

  VocabularyRecord r = VocabularyRecord::blank();
  r.setName(word);
  valleysOf(stretch, r);
  // The record is passed by copy, so r keeps its blank refNo; the fingerprint skips RefNo and
  // Name, so it still matches the stored record.
  take.record = appendRecord(files, vocabularyFile, r);
  templates::TakeStore(templates::TakeStore::pathFor(vocabularyFile))
      .append(static_cast<uint32_t>(take.record), TakeFingerprint(r), static_cast<uint32_t>(rate),
              stretch);
  return take;
}

bool AddOwnWord(RecordFiles& files, const std::string& languageFile, const std::string& word) {
  if (exists(languageFile)) {
    auto file = files.openReadOnly(languageFile, LanguageRecord::kLength);
    const int64_t count = recordCountOf(file->length(), LanguageRecord::kLength);
    // Language records are numbered from 1, so the scan runs from 1 to count inclusive.
    for (int64_t n = 1; n <= count; ++n) {
      // Both sides are compared trimmed, so a word differing only by surrounding spaces counts as
      // already present.
      if (LanguageRecord::trimmed(LanguageRecord::read(*file, n).name) == trimSpaces(word)) {
        return false;
      }
    }
  }
  LanguageRecord r = LanguageRecord::blank();
  LanguageRecord::setText(r.name, word);
  LanguageRecord::setText(r.fontName, "MS Sans Serif");
  r.divisionCount = 1;
  r.entryCount = 1;
  LanguageRecord::setText(r.protocols[1], trimSpaces(word));
  r.ratings[1] = 100;
  appendRecord(files, languageFile, r);
  return true;
}

}  // namespace parlomat
