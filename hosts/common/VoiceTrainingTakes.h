#pragma once
// What the voice training window does without a window: records one take at a time from the
// platform's input device, cut by the template method's endpointer; judges a take (its words, its
// level, its clipping); and stores the kept takes with TrainTake and AddOwnWord, so the files are
// the same as parlomat-cli train and lang --add make. No Qt here: the tests drive it on the
// simulated platform's clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/EventLoop.h"
#include "platform/RecordFile.h"
#include "platform/qt/InputLevel.h"
#include "templates/Endpointer.h"
#include "templates/SoundLevel.h"
#include "templates/WordSpan.h"

namespace parlomat::hosts {

// Takes are recorded at the rate the programs listen at, so a take sounds as a word heard later.
constexpr int kTrainingRate = 22050;

// What a take holds and how it sounds.
struct TakeCheck {
  // Spoken words reach -26 to -10 dB of full scale. Under that the 8-bit sound starts to lose
  // the weak sounds of a word: with every take 14 dB quieter (most words -33 to -30 dB), 91.7 %
  // of the spoken digits right with one take a word against 98.3 % as recorded; 20 dB quieter,
  // 89.6 %, and about a third of the trained words refused at the default acceptance.
  static constexpr float kQuietDb = -30.0f;
  // Samples at the very top or bottom of the 8-bit range: the sound went past what the input can
  // hold. A few can be a loud peak just touching full scale.
  static constexpr int64_t kClippedSamples = 8;

  std::vector<templates::WordSpan> words;  // as TrainTake will find them
  float levelDb = templates::kSilentDb;    // of the words, first to last (the whole take if none)
  int64_t railSamples = 0;

  bool noWord() const { return words.empty(); }
  bool severalWords() const { return words.size() > 1; }
  bool quiet() const { return !words.empty() && levelDb < kQuietDb; }
  bool clipped() const { return railSamples >= kClippedSamples; }
};

TakeCheck CheckTake(std::span<const uint8_t> sound, int rate);

// Records one take from `device` at `rate` (unsigned 8-bit mono), on `loop`'s timers: two
// buffers take turns with the device, and the sound is fed to a streaming endpointer. The take
// ends by itself once a word was heard and tailMs of quiet followed it, when the user stops it,
// after longestMs, or when the device fails (a buffer handed back before it was full, or one the
// device refuses). The device is open only while a take is recorded.
class TakeRecorder {
 public:
  enum class End { Heard, Stopped, TimedOut, DeviceFailed };
  struct Options {
    int rate = kTrainingRate;
    int bufferMs = 100;
    int pollMs = 20;
    int tailMs = 600;
    int longestMs = 10000;
  };

  TakeRecorder(WaveInDevice& device, EventLoop& loop, Options options);
  TakeRecorder(WaveInDevice& device, EventLoop& loop) : TakeRecorder(device, loop, Options{}) {}
  // A take still recording is ended without a word to anybody; the device is closed.
  ~TakeRecorder();
  TakeRecorder(const TakeRecorder&) = delete;
  TakeRecorder& operator=(const TakeRecorder&) = delete;

  // Opens the device and starts a take. Empty when it runs; otherwise why it could not start
  // (nothing is left open then).
  std::string start();
  // Ends the take now, keeping what was heard; `onEnd` is told Stopped.
  void stop();
  bool recording() const { return recording_; }

  // The take's sound so far, and how the last one ended.
  const std::vector<uint8_t>& sound() const { return sound_; }
  // Words the endpointer confirmed in the take so far.
  size_t wordsHeard() const { return words_.size(); }
  // How loud the last moments were, silent when not recording.
  LevelReading level() const;
  const Options& options() const { return options_; }

  // Told once when a take ends, after the device is closed.
  std::function<void(End)> onEnd;

 private:
  bool queue(int i);
  // Takes what the device delivered; false when the device failed.
  bool harvest();
  void hear(const uint8_t* bytes, size_t n);
  bool wordPending() const;
  void poll();
  void finish(End why, bool deviceFailed);
  void release(bool reset);

  WaveInDevice& device_;
  EventLoop& loop_;
  Options options_;
  std::unique_ptr<Timer> timer_;
  std::vector<uint8_t> buffers_[2];
  WaveHeader headers_[2];
  int front_ = 0;
  int32_t copied_ = 0;
  bool open_ = false;
  bool recording_ = false;
  std::vector<uint8_t> sound_;
  std::unique_ptr<templates::Endpointer> endpointer_;
  std::vector<templates::WordSpan> words_;
  InputLevel level_;
};

// The takes of one word the user kept, and what of them is stored.
struct WordTakes {
  struct Take {
    std::vector<uint8_t> sound;
    int rate = kTrainingRate;
    bool trained = false;
    int64_t record = 0;  // the vocabulary record once trained
  };
  std::string name;  // Latin-1, as the files hold it
  std::vector<Take> takes;
  bool languageRecord = false;  // the word has its language record

  int keptCount() const { return static_cast<int>(takes.size()); }
  int untrainedCount() const;
};

struct StoreOutcome {
  int takesTrained = 0;  // by this call
  int languageRecordsAdded = 0;
  // Empty when every take and word was stored; otherwise what failed and that it stopped there.
  std::string problem;
  // A record written whose take could not be kept (the take store failed after it): it stays in
  // the vocabulary file without a take.
  std::vector<int64_t> recordsWithoutTake;
};

// Stores, word by word, the takes not trained yet (TrainTake: a vocabulary record and its take)
// and then the word's language record of its own name (AddOwnWord), for every word with a kept
// take. `vocabularyFile` and `languageFile` carry their extensions. Stops at the first failure:
// what was stored is marked in `words`, so a second call goes on from there. A take store that is
// damaged is not appended to, so nothing is stored then.
StoreOutcome StoreTakes(RecordFiles& files, const std::string& vocabularyFile,
                        const std::string& languageFile, std::vector<WordTakes>& words);

}  // namespace parlomat::hosts
