#pragma once
// Training by takes without boxes, for programs that record or load takes themselves (a voice
// training window, parlomat-cli train): every program that trains a take makes the same files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/RecordFile.h"

namespace parlomat {

struct TrainedTake {
  int64_t record = 0;          // the vocabulary record appended
  int64_t start = 0, end = 0;  // the stretch of the sound kept as the take
  int words = 0;               // the words the endpointer heard in the sound
};

// The words heard in `sound` (unsigned 8-bit mono at `rate`), from the first to the last, become
// one take of `word` (Latin-1, at most 20 characters): a record of the vocabulary file
// `vocabularyFile` (with its extension), holding the stretch's valleys as a loaded sample's, and
// the stretch itself in the file's take store, tied to that record. Nothing when no word is heard.
// Both appends go through their files' locks; raises RecordFileError or TakeStoreError when one
// fails (a failed append leaves its file as it was).
std::optional<TrainedTake> TrainTake(RecordFiles& files, const std::string& vocabularyFile,
                                     const std::string& word, std::span<const uint8_t> sound,
                                     int rate);

// Gives `word` a record of the language file `languageFile` (with its extension) whose one
// protocol is the word itself, rating 100, so recognising the word gives it as a Platinum word.
// False, and nothing written, when the file already has a record of that name. Raises
// RecordFileError.
bool AddOwnWord(RecordFiles& files, const std::string& languageFile, const std::string& word);

}  // namespace parlomat
