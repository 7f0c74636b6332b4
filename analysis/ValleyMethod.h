#pragma once
// Recognition by spectral valleys: the division finder cuts the sound into Words, and each Word,
// whole, in pieces or through its deeper levels, becomes a valley list that is matched against
// the trained characters of every configured vocabulary file (or trained into one).
#include "engine/Engine.h"

namespace parlomat {

class ValleyMethod : public SpeechMethod {
 public:
  void clearWords(Engine& e) override;
  bool findWords(Engine& e, Driver d, int32_t n) override;
  void showWordsOnGraph(Engine& e) override;
  bool takesWord(const Engine& e, Driver d, int32_t k, int32_t start, int32_t end) const override;
  void recogniseWord(Engine& e, Driver d, int32_t start, int32_t end) override;
};

}  // namespace parlomat
