#pragma once
// An automatic gain in front of the 8-bit conversion, as a voice recorder has one. Speech that
// comes in quietly (its loudest moments 30 dB under full scale, a few steps of the 8-bit scale)
// loses its weak sounds to rounding; lifted first, it keeps them.
//
// The gain puts the loudest sound of the last half minute at half of full scale, never lowers
// the sound (loud sound is made 8-bit as it is) and lifts it by at most 30 dB. It falls at once
// when something louder comes, sample by sample, so nothing clips; it rises only in a quiet
// moment (10 ms at least 20 dB under that loudest sound), so it holds still inside a word, and
// sound that was never louder than its own quiet (noise alone) is never lifted. Qt-free.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

namespace parlomat {

class InputGain {
 public:
  struct Options {
    double targetPeak = 0.5;  // of full scale
    double maxGainDb = 30;
    double memorySeconds = 30;
    double quietDb = 20;  // how far under the loudest sound a quiet moment is
  };

  explicit InputGain(int rate) : InputGain(rate, Options{}) {}
  InputGain(int rate, Options options);

  // For sound read whole (a file): the gain its first half minute asks for, as if it had been
  // heard before with quiet after it. Silence leaves the gain as it is.
  void settleOn(std::span<const float> sound);

  // Floats in [-1, 1] to unsigned 8-bit (128 is silence), lifted by the gain: out holds
  // in.size() bytes. The sound is heard in order across calls.
  void convert(std::span<const float> in, uint8_t* out);

  double gain() const { return gain_; }

 private:
  // The loudest 10 ms peak of the remembered blocks and of the block under way.
  float loudest() const;
  double wanted(float loudest) const;
  void endBlock();

  Options options_;
  int64_t blockSamples_;
  int64_t memoryBlocks_;
  double maxGain_;
  double quietRatio_;
  double gain_ = 1.0;
  // Peaks of finished blocks in the memory, falling from front to back: the front is the loudest.
  std::deque<std::pair<int64_t, float>> peaks_;
  int64_t block_ = 0;  // index of the block under way
  int64_t inBlock_ = 0;
  float blockPeak_ = 0;
};

}  // namespace parlomat
