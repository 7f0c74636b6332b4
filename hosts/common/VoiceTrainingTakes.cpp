/*
 * Judges, records and stores voice training takes. CheckTake measures a finished sound.
 * TakeRecorder keeps two buffers queued on a wave-in device and polls them from an event-loop
 * timer, passing each newly arrived byte to the sound, the endpointer and the level tracker.
 * Recording ends when a word and its tail of silence are heard, the length limit passes, the user
 * stops or the device fails, and each end is reported through onEnd. StoreTakes refuses a damaged
 * take store, then trains each untrained take and adds each word's language record. It stops at
 * the first error and marks what it stored, so a later call carries on from there.
 */
#include "hosts/common/VoiceTrainingTakes.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>

#include "engine/VocabularyRecord.h"
#include "templates/TakeStore.h"
#include "templates/TakeTraining.h"

namespace parlomat::hosts {

// ---------------------------------------------------------------------------------------------
// Judging a take.

TakeCheck CheckTake(std::span<const uint8_t> sound, int rate) {
  TakeCheck c;
  c.words = templates::findWords(sound, rate);
  // The level is measured from the first word's start to the last word's end, so silence around
  // the words does not lower it; with no word it covers the whole sound.
  std::span<const uint8_t> spoken = sound;
  if (!c.words.empty()) {
    const int64_t a = c.words.front().start, b = c.words.back().end;
    spoken = sound.subspan(static_cast<size_t>(a), static_cast<size_t>(b - a));
  }
  c.levelDb = templates::soundLevelDb(spoken, rate);
  // Counts the samples that sit at either end of the unsigned 8-bit range.
  c.railSamples =
      std::count_if(sound.begin(), sound.end(), [](uint8_t s) { return s == 0 || s == 255; });
  return c;
}

// ---------------------------------------------------------------------------------------------
// Recording a take.

TakeRecorder::TakeRecorder(WaveInDevice& device, EventLoop& loop, Options options)
    : device_(device), loop_(loop), options_(options) {
  timer_ = loop_.createTimer(options_.pollMs, [this] { poll(); });
}

TakeRecorder::~TakeRecorder() {
  timer_->setEnabled(false);
  if (open_) release(true);
}

// An empty string means recording began; any other string is the reason it did not.
std::string TakeRecorder::start() {
  if (recording_) return {};
  sound_.clear();
  words_.clear();
  endpointer_ = std::make_unique<templates::Endpointer>(options_.rate);
  WaveFormat f;
  f.formatTag = 1;
  f.channels = 1;
  f.samplesPerSec = options_.rate;
  f.bitsPerSample = 8;
  f.blockAlign = 1;
  f.avgBytesPerSec = options_.rate;
  level_.setFormat(f);
  if (device_.queryCapabilities(0) != kWaveOk) return "no audio input was found";
  // Takes are heard as the template method will hear the words later.
  device_.setAutomaticGain(true);
  if (device_.open(f) != kWaveOk) return "the audio input could not be opened for recording";
  open_ = true;
  front_ = 0;
  copied_ = 0;
  // Both buffers are queued before the start, so the device has one to fill while the other is
  // being read.
  if (!queue(0) || !queue(1) || device_.start() != kWaveOk) {
    release(true);
    return "the audio input would not start recording";
  }
  recording_ = true;
  timer_->setEnabled(true);
  return {};
}

bool TakeRecorder::queue(int i) {
  // rate / 1000 is an integer division done first: 8000 Hz with 100 ms gives 8 * 100 = 800 bytes.
  // A rate under 1000 gives 0, which is held at 1.
  const size_t length = static_cast<size_t>(std::max(1, options_.rate / 1000 * options_.bufferMs));
  // 128 is the silence value of unsigned 8-bit samples, so bytes that were never recorded stay
  // silent.
  buffers_[i].assign(length, 128);
  WaveHeader& h = headers_[i];
  h = WaveHeader{};
  h.data = buffers_[i].data();
  h.bufferLength = static_cast<int32_t>(length);
  return device_.prepare(h) == kWaveOk && device_.addBuffer(h) == kWaveOk;
}

void TakeRecorder::hear(const uint8_t* bytes, size_t n) {
  if (n == 0) return;
  sound_.insert(sound_.end(), bytes, bytes + n);
  endpointer_->feed(std::span<const uint8_t>(bytes, n), words_);
  level_.hear(bytes, n, loop_.nowMicros());
}

bool TakeRecorder::harvest() {
  for (;;) {
    WaveHeader& h = headers_[front_];
    // bytesRecorded grows while a buffer fills. copied_ marks how much of the front buffer has
    // already been heard, so each pass hands on only the new bytes.
    const int32_t recorded = std::clamp(h.bytesRecorded, 0, h.bufferLength);
    if (recorded > copied_) {
      hear(h.data + copied_, static_cast<size_t>(recorded - copied_));
      copied_ = recorded;
    }
    if (!h.done()) return true;
    // Handed back before it was full, and not by us: the device stopped delivering.
    if (recorded < h.bufferLength) return false;
    device_.unprepare(h);
    const int full = front_;
    // front_ alternates between 0 and 1; the buffer just filled is queued again at once, behind
    // the one now filling.
    front_ ^= 1;
    copied_ = 0;
    if (!queue(full)) return false;
  }
}

bool TakeRecorder::wordPending() const {
  // What the endpointer would report if the stream ended now: a word still being said.
  templates::Endpointer probe = *endpointer_;
  std::vector<templates::WordSpan> open;
  probe.flush(open);
  return !open.empty();
}

void TakeRecorder::poll() {
  if (!recording_) return;
  if (!harvest()) {
    finish(End::DeviceFailed, true);
    return;
  }
  const int64_t heard = static_cast<int64_t>(sound_.size());
  const int64_t rate = options_.rate;
  // With a rate of 8000 and a tailMs of 500, the take ends once 4000 samples have followed the
  // last word's end, unless the endpointer is still inside a word.
  if (!words_.empty() && heard - words_.back().end >= rate * options_.tailMs / 1000 &&
      !wordPending()) {
    finish(End::Heard, false);
    return;
  }
  if (heard >= rate * options_.longestMs / 1000) {
    // At the length limit, a take holding any word counts as heard; one without a word has timed
    // out.
    finish(words_.empty() ? End::TimedOut : End::Heard, false);
  }
}

void TakeRecorder::stop() {
  if (!recording_) return;
  finish(End::Stopped, false);
}

void TakeRecorder::release(bool reset) {
  if (reset) device_.reset();
  device_.unprepare(headers_[0]);
  device_.unprepare(headers_[1]);
  device_.close();
  open_ = false;
}

void TakeRecorder::finish(End why, bool deviceFailed) {
  timer_->setEnabled(false);
  recording_ = false;
  if (!deviceFailed) {
    // What arrived up to now: the rest of the buffer being filled, then the one behind it.
    harvest();
    device_.reset();
    WaveHeader& h = headers_[front_];
    const int32_t recorded = std::clamp(h.bytesRecorded, 0, h.bufferLength);
    if (recorded > copied_) hear(h.data + copied_, static_cast<size_t>(recorded - copied_));
    if (recorded == h.bufferLength) {
      WaveHeader& next = headers_[front_ ^ 1];
      hear(next.data, static_cast<size_t>(std::clamp(next.bytesRecorded, 0, next.bufferLength)));
    }
    release(false);
  } else {
    // The buffers of a failed device are not read again.
    release(true);
  }
  level_.clear();
  if (onEnd) onEnd(why);
}

LevelReading TakeRecorder::level() const {
  if (!recording_) return {};
  return level_.reading(loop_.nowMicros());
}

// ---------------------------------------------------------------------------------------------
// Storing the kept takes.

int WordTakes::untrainedCount() const {
  return static_cast<int>(
      std::count_if(takes.begin(), takes.end(), [](const Take& t) { return !t.trained; }));
}

namespace {

int64_t recordsIn(const std::string& path) {
  struct stat info {};
  // A file that cannot be examined counts as holding no records.
  if (stat(path.c_str(), &info) != 0) return 0;
  return recordCountOf(static_cast<int64_t>(info.st_size), VocabularyRecord::kLength);
}

}  // namespace

StoreOutcome StoreTakes(RecordFiles& files, const std::string& vocabularyFile,
                        const std::string& languageFile, std::vector<WordTakes>& words) {
  StoreOutcome out;
  const std::string storePath = templates::TakeStore::pathFor(vocabularyFile);
  try {
    const templates::TakeStoreContents contents = templates::TakeStore(storePath).read();
    // A damaged store is refused before anything is trained, so neither file is written to.
    if (contents.damaged) {
      const size_t n = contents.takes.size();
      out.problem = "The take file " + storePath + " is damaged " +
                    (n == 0   ? std::string("from its start")
                     : n == 1 ? std::string("after its first take")
                              : "after its first " + std::to_string(n) + " takes") +
                    ", so no take can be added to it. Nothing was stored. Move the file away "
                    "(the vocabulary file " +
                    vocabularyFile + " keeps its records) or choose another vocabulary file.";
      return out;
    }
  } catch (const std::exception& e) {
    out.problem = std::string(e.what()) + ". Nothing was stored.";
    return out;
  }
  for (WordTakes& w : words) {
    for (WordTakes::Take& t : w.takes) {
      if (t.trained) continue;
      // Counting records before each take lets a failure list the vocabulary records that
      // TrainTake added without storing their take.
      const int64_t before = recordsIn(vocabularyFile);
      try {
        const std::optional<TrainedTake> trained =
            TrainTake(files, vocabularyFile, w.name, t.sound, t.rate);
        if (!trained) {
          // Cannot happen with a kept take (it holds a word); kept as it is.
          out.problem = "A take of '" + w.name + "' holds no word and was not stored.";
          return out;
        }
        t.trained = true;
        t.record = trained->record;
        ++out.takesTrained;
      } catch (const std::exception& e) {
        const int64_t after = recordsIn(vocabularyFile);
        // For example, 10 records before and 12 after a throw lists records 11 and 12.
        for (int64_t r = before + 1; r <= after; ++r) out.recordsWithoutTake.push_back(r);
        out.problem = std::string(e.what());
        return out;
      }
    }
    // A word with no takes gets no language record, and languageRecord keeps a later call from
    // adding one twice.
    if (w.takes.empty() || w.languageRecord) continue;
    try {
      if (AddOwnWord(files, languageFile, w.name)) ++out.languageRecordsAdded;
      // Set even when AddOwnWord returns false, so that word is not tried again.
      w.languageRecord = true;
    } catch (const std::exception& e) {
      out.problem = std::string(e.what());
      return out;
    }
  }
  return out;
}

}  // namespace parlomat::hosts
