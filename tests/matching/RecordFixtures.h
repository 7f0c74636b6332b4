/*
 * Builds vocabulary and language records field by field from a blank record and turns lists of
 * them into the byte stream a record file holds, so tests can write files and compare them byte
 * for byte. fileBytes joins each record's toBytes output with nothing in between, and writeRecords
 * writes that stream to disk. ladder makes the evenly spaced values used both as an utterance's
 * bins and as a record's valleys.
 */
#pragma once
// Small generated record files for the matching tests.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/LanguageRecord.h"
#include "engine/VocabularyRecord.h"
#include "support/TestSupport.h"

namespace parlomat::testing {

inline VocabularyRecord vocabularyRecord(int32_t refNo, const std::string& name,
                                         const std::vector<double>& valleys) {
  VocabularyRecord r = VocabularyRecord::blank(refNo);
  r.setName(name);
  // Valleys fill from slot 0 and valleyCount is the vector's size, so an empty vector gives a
  // record with no valleys.
  for (size_t i = 0; i < valleys.size(); ++i) r.valleys[i] = valleys[i];
  r.valleyCount = static_cast<int16_t>(valleys.size());
  return r;
}

struct Protocol {
  std::string pattern;
  int16_t rating;
};

inline LanguageRecord languageRecord(int32_t refNo, const std::string& name, int32_t timeLength,
                                     std::initializer_list<Protocol> protocols,
                                     const std::string& font = "Arial") {
  LanguageRecord r = LanguageRecord::blank(refNo);
  LanguageRecord::setText(r.name, name);
  LanguageRecord::setText(r.fontName, font);
  r.divisionCount = 1;
  r.totalTimeLength = timeLength;
  int i = 0;
  for (const auto& p : protocols) {
    // i is raised before it is used, so protocols and ratings start at slot 1: two protocols land
    // in slots 1 and 2, and entryCount becomes 2.
    ++i;
    LanguageRecord::setText(r.protocols[static_cast<size_t>(i)], p.pattern);
    r.ratings[static_cast<size_t>(i)] = p.rating;
  }
  r.entryCount = static_cast<int16_t>(i);
  return r;
}

// The records one after another, as the file holds them.
template <typename Record>
std::vector<uint8_t> fileBytes(const std::vector<Record>& records) {
  std::vector<uint8_t> bytes;
  for (const auto& r : records) {
    auto b = r.toBytes();
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

template <typename Record>
void writeRecords(const std::filesystem::path& p, const std::vector<Record>& records) {
  writeFile(p, fileBytes(records));
}

// Valleys of an utterance: count entries starting at `first`, `step` apart.
inline std::vector<double> ladder(int count, int first = 10, int step = 10) {
  std::vector<double> v;
  // For example, ladder(6, 13) gives 13, 23, 33, 43, 53, 63.
  for (int i = 0; i < count; ++i) v.push_back(first + step * i);
  return v;
}

}  // namespace parlomat::testing
