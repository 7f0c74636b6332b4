#pragma once
// Finds words in a stream of unsigned 8-bit sound by their energy over the recording's own noise
// floor, whatever the level. 10 ms frames; a frame is loud when the energy of the 30 ms up to its
// end is offDb over the floor and, inside a word, within wordRangeDb of its loudest frame
// (the lowest 50 ms energy of the last floorWindowMs, and before the stream's start the lowest
// floor, so that a take cut close to its word is heard too). Loud frames closer than
// splitMs belong to one word (closures inside "six" or "eight" stay inside); a word needs minLoudMs
// of frames onDb over the floor and minWordMs from its first loud frame to its last (clicks are
// neither). A word is reported once splitMs of quiet follow it, or at flush(); it is judged against
// the floor at that moment, so a recording fed whole or in chunks of any size gives the same words.
// In the first floorWindowMs of a stream whose noise is close to lowestFloorDb, the noise may
// seem loud against the assumed floor, and a word may be held back until that window passed.
#include <cstdint>
#include <span>
#include <vector>

#include "templates/WordSpan.h"

namespace parlomat::templates {

struct EndpointerOptions {
  double onDb = 12;
  double offDb = 6;
  int splitMs = 200;
  // A word said quietly may be no more than its vowel: 20 dB under the spoken digits' level,
  // some takes of "six" are 60 ms of "i" over the floor. A click stays under 40 ms.
  int minWordMs = 70;
  int minLoudMs = 50;
  int floorWindowMs = 3000;
  int marginMs = 20;  // kept on each side of the loud frames, within the stream and the pauses
  // The floor never goes below this (dB of full scale power; -60 dB is one sample in about 60
  // a step off silence): digital silence with a stray step is no word, while words 30 dB below
  // full scale are still heard. Measured against -53 dB (the rounding noise of a loud signal),
  // which lost a fifth of the words of recordings 20 dB quieter than the spoken digits.
  double lowestFloorDb = -60;
  // A word's ends are trimmed to the frames within this many dB of its loudest frame, so the
  // same word cut at different recording levels covers the same sounds.
  double wordRangeDb = 35;
  // Sound held while no word is confirmed; a word longer than this is cut and reported.
  int maxPendingMs = 20000;
};

class Endpointer {
 public:
  Endpointer(int rate, const EndpointerOptions& options = {});

  // Takes the next chunk of the stream; appends to `words` each word whose end is now confirmed,
  // in stream order, positions absolute from the stream's start.
  void feed(std::span<const uint8_t> chunk, std::vector<WordSpan>& words);
  // The stream ended: reports the word still open, if any. The endpointer starts a new stream.
  void flush(std::vector<WordSpan>& words);

  int rate() const { return rate_; }
  // Samples taken so far in this stream.
  int64_t position() const { return position_; }
  const EndpointerOptions& options() const { return options_; }

 private:
  int64_t frameStartSample(int64_t frame) const;
  void endFrame(std::vector<WordSpan>& words);
  void pushFloor(int64_t frame, float energy);
  float floor() const;
  void judgePending(int64_t lastFrame, std::vector<WordSpan>& words);
  float pendingEnergy(int64_t frame) const;
  void reset();

  int rate_;
  EndpointerOptions options_;
  int splitFrames_, minWordFrames_, minLoudFrames_, floorFrames_, marginFrames_, maxPending_;

  int64_t position_ = 0;
  int64_t frame_ = 0;     // frame being filled
  int64_t frameEnd_ = 0;  // its end sample
  double sum_ = 0, sumSquares_ = 0;
  int count_ = 0;

  // Frame energies (dB) from pendingStart_ on, in a ring of maxPending_.
  std::vector<float> pending_;
  int64_t pendingStart_ = 0;
  int64_t lastLoud_ = -1;  // last frame loud against the floor of its time, -1 none pending
  float pendingPeak_ = 0;  // the loudest frame since the pending word began
  float lastFloor_ = 0;
  int64_t lastWordEnd_ = 0;  // sample after the last reported word

  static constexpr int kJudgeFrames = 3, kFloorFrames = 5;
  double recentPower_[kFloorFrames] = {};  // the last frames' powers
  // Monotonic queue of (frame, energy) for the sliding minimum, in a ring of floorFrames_ + 1.
  std::vector<int64_t> minFrames_;
  std::vector<float> minEnergies_;
  int minHead_ = 0, minSize_ = 0;
};

// The words of a whole recording: the endpointer fed the recording, then flushed.
std::vector<WordSpan> findWords(std::span<const uint8_t> samples, int rate,
                                const EndpointerOptions& options = {});

}  // namespace parlomat::templates
