#pragma once
// The one place where the sound is recognised. The drivers (a loaded sample processed whole, the
// listening cycle) find the words of the sound and hand each to the method that the
// Recognition_Method setting names; they know nothing of how it recognises. Every method leaves
// its results in the same places (ranked sets, probable characters, Golden character, Current
// Memory), so language matching, the editors and the getters work whatever method ran.
#include <cstdint>

namespace parlomat {

class Engine;

// Which driver is asking: the rules for finding and recognising words differ between them.
enum class Driver {
  WholeSample,  // a loaded sample processed on request
  Listening,    // the buffer being captured by the listening cycle
};

class SpeechMethod {
 public:
  virtual ~SpeechMethod() = default;

  // Forgets the words found in the sound before and any scratch of their analysis.
  virtual void clearWords(Engine& e) = 0;
  // Finds the words in positions 0..n of sampleBuffer: probableWordCount and the Word division
  // lists (analysis.divisionStart and divisionEnd, entries 1..probableWordCount). False when
  // the sound holds too little activity to divide, with the lists left as they were.
  virtual bool findWords(Engine& e, Driver d, int32_t n) = 0;
  // Draws the words just found on the audio graph.
  virtual void showWordsOnGraph(Engine& e) = 0;
  // Whether word k (positions start..end of sampleBuffer) is recognised at all.
  virtual bool takesWord(const Engine& e, Driver d, int32_t k, int32_t start,
                         int32_t end) const = 0;
  // Recognises the word at start..end against every configured vocabulary file, or trains it
  // when training is on. The driver has set wordNo and wordSeparator for it.
  virtual void recogniseWord(Engine& e, Driver d, int32_t start, int32_t end) = 0;
};

// The method that the Recognition_Method setting names.
SpeechMethod& ActiveMethod(Engine& e);

}  // namespace parlomat
