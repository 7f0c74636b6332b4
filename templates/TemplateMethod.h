#pragma once
// Recognition by the user's own takes. The endpointer finds the words in the sound, whatever its
// level; each word is matched by time warping against the takes trained into each configured
// vocabulary file (kept in the take store beside it), with a confidence that lets it refuse words
// that were never trained. The best words of each file land in the same ranked sets, Golden
// character and Current Memory as the spectral valleys' characters, so the language file, the
// editors and every getter work as they do with the valleys. A vocabulary file without takes is
// matched by its valleys. Training appends the vocabulary record as the valleys' training does and
// keeps the take's sound in the take store, tied to that record.
// Not thread-safe: everything runs on the user-interface thread.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/VocabularyRecord.h"

namespace parlomat {

namespace templates {
class Endpointer;
class FeatureExtractor;
class LevelLadder;
struct StoredTake;
struct TakeStoreContents;
}  // namespace templates

class TemplateMethod : public SpeechMethod {
 public:
  TemplateMethod();
  ~TemplateMethod() override;

  void clearWords(Engine& e) override;
  bool findWords(Engine& e, Driver d, int32_t n) override;
  void showWordsOnGraph(Engine& e) override;
  bool takesWord(const Engine& e, Driver d, int32_t k, int32_t start, int32_t end) const override;
  void recogniseWord(Engine& e, Driver d, int32_t start, int32_t end) override;
  bool hearsWordByWord() const override { return true; }
  bool wantsAutomaticGain() const override { return true; }
  void startHearing(Engine& e) override;
  void hear(Engine& e, std::span<const uint8_t> bytes, std::vector<HeardWord>& words) override;

 private:
  struct Vocabulary;

  templates::FeatureExtractor& extractorFor(int rate);
  // The takes of a vocabulary file as they are on disk now, read again only when the file or its
  // take store changed. Raises RecordFileError or TakeStoreError when they cannot be read.
  const Vocabulary& vocabularyAt(Engine& e, const std::string& path);
  void matchFile(Engine& e, Driver d, const std::string& path, bool notFirstFile,
                 const templates::LevelLadder& word, int32_t start, int32_t end);
  void train(Engine& e, Driver d, int32_t start, int32_t end);

  std::map<int, std::unique_ptr<templates::FeatureExtractor>> extractors_;
  std::map<std::string, std::unique_ptr<Vocabulary>> vocabularies_;
  std::unique_ptr<templates::Endpointer> stream_;
};

// What ties a take to its vocabulary record: a hash of the record's valleys and valley count.
// Renaming the record keeps its takes; blanking or replacing it leaves them behind.
uint64_t TakeFingerprint(const VocabularyRecord& record);

// The takes of a take store still tied to their records in the vocabulary file, each with its
// record's word: a take whose record was blanked, replaced or cut off is left out.
struct TiedTake {
  const templates::StoredTake* take;
  std::string word;
};
std::vector<TiedTake> TiedTakes(RecordFile& vocabulary, const templates::TakeStoreContents& takes);

}  // namespace parlomat
