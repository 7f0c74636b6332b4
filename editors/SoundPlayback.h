#pragma once
// Plays a stretch of unsigned 8-bit mono sound on the platform's wave-output device without
// holding up the window: the device is watched on the event loop's timer and released as soon as
// the sound has played, or at stop(). One sound at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/EventLoop.h"

namespace parlomat::editors {

class SoundPlayback {
 public:
  static constexpr int kWatchMs = 20;

  SoundPlayback(WaveOutDevice& device, EventLoop& loop);
  // Stops what is playing.
  ~SoundPlayback();
  SoundPlayback(const SoundPlayback&) = delete;
  SoundPlayback& operator=(const SoundPlayback&) = delete;

  // Starts playing `samples` at `rate` (a sound playing already is stopped first). Empty when it
  // plays; otherwise why not (nothing is left open then).
  std::string play(std::vector<uint8_t> samples, int rate);
  // Ends the playing at once; `onDone` is told.
  void stop();
  bool playing() const { return playing_; }

  // Told when a sound has played to its end or was stopped.
  std::function<void()> onDone;

 private:
  void watch();
  void release();

  WaveOutDevice& device_;
  EventLoop& loop_;
  std::unique_ptr<Timer> timer_;
  std::vector<uint8_t> samples_;
  WaveHeader header_;
  bool playing_ = false;
};

}  // namespace parlomat::editors
