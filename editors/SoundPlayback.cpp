/*
 * Plays one buffer of sound on the wave-output device: play opens the device, prepares and writes
 * a single header, the event loop's timer then checks every kWatchMs whether that header is done,
 * and release closes and unprepares the device before onDone is told.
 */
#include "editors/SoundPlayback.h"

namespace parlomat::editors {

SoundPlayback::SoundPlayback(WaveOutDevice& device, EventLoop& loop)
    : device_(device), loop_(loop) {
  timer_ = loop_.createTimer(kWatchMs, [this] { watch(); });
}

// Releases without telling onDone.
SoundPlayback::~SoundPlayback() {
  timer_->setEnabled(false);
  if (playing_) release();
}

std::string SoundPlayback::play(std::vector<uint8_t> samples, int rate) {
  if (playing_) stop();
  if (samples.empty()) return "there is no sound to play";
  // A PCM format of one byte per sample, so block alignment is 1 and bytes per second equal the
  // rate, 11025 for 11025 Hz.
  WaveFormat f;
  f.formatTag = 1;
  f.channels = 1;
  f.samplesPerSec = rate;
  f.bitsPerSample = 8;
  f.blockAlign = 1;
  f.avgBytesPerSec = rate;
  if (device_.open(f, false) != kWaveOk) return "the sound output could not be opened";
  samples_ = std::move(samples);
  header_ = WaveHeader{};
  header_.data = samples_.data();
  header_.bufferLength = static_cast<int32_t>(samples_.size());
  if (device_.prepare(header_) != kWaveOk || device_.write(header_) != kWaveOk) {
    device_.unprepare(header_);
    device_.close();
    return "the sound output would not play";
  }
  playing_ = true;
  timer_->setEnabled(true);
  return {};
}

void SoundPlayback::watch() {
  if (playing_ && header_.done()) {
    release();
    if (onDone) onDone();
  }
}

void SoundPlayback::stop() {
  if (!playing_) return;
  release();
  if (onDone) onDone();
}

void SoundPlayback::release() {
  timer_->setEnabled(false);
  playing_ = false;
  // Closing ends a sound still playing; its header is then done and can be taken back.
  device_.close();
  device_.unprepare(header_);
}

}  // namespace parlomat::editors
