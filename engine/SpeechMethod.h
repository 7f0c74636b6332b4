#pragma once
// The one place where the sound is recognised. The drivers (a loaded sample processed whole, the
// listening cycle) find the words of the sound and hand each to the method that the
// Recognition_Method setting names; they know nothing of how it recognises. Every method leaves
// its results in the same places (ranked sets, probable characters, Golden character, Current
// Memory), so language matching, the editors and the getters work whatever method ran.
#include <cstdint>
#include <span>
#include <vector>

namespace parlomat {

class Engine;

// Which driver is asking: the rules for finding and recognising words differ between them.
enum class Driver {
  WholeSample,  // a loaded sample processed on request
  Listening,    // the buffer being captured by the listening cycle
};

// A word heard in the stream of a listening pass: positions counted from the stream's start.
struct HeardWord {
  int64_t start = 0;
  int64_t end = 0;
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

  // How the listening cycle hears with this method. False: it looks for an utterance in each
  // buffer as it fills, and the utterance ends the pass. True: the pass hears the sound as one
  // stream, word by word: each word is recognised and published as soon as its end is heard,
  // and the pass goes on.
  virtual bool hearsWordByWord() const { return false; }
  // Whether the capture should lift quiet sound before making it 8-bit (InputGain.h). A method
  // whose rules count on the sound's own level hears it as it comes.
  virtual bool wantsAutomaticGain() const { return false; }
  // Word by word: a pass begins a new stream.
  virtual void startHearing(Engine&) {}
  // Word by word: the next bytes of the stream; appends to `words` each word whose end is now
  // heard.
  virtual void hear(Engine&, std::span<const uint8_t>, std::vector<HeardWord>&) {}
};

// The method that the Recognition_Method setting names.
SpeechMethod& ActiveMethod(Engine& e);

}  // namespace parlomat
