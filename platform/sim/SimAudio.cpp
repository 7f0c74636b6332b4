/*
 * SimWaveIn logs each call in calls_ and keeps added headers by pointer. While running, it fills
 * them in order with one 10 ms chunk per callback on the simulated loop, from source_ and then
 * silence. A generation counter, bumped by stop, reset, close and the destructor, makes callbacks
 * already scheduled return. SimWaveOut keeps each written buffer and marks it done after the time
 * it would take to play.
 */
#include "platform/sim/SimAudio.h"

#include <algorithm>

namespace parlomat {

SimWaveIn::~SimWaveIn() {
  ++generation_;
}

int SimWaveIn::queryCapabilities(int device) {
  calls_.push_back("caps " + std::to_string(device));
  return kWaveOk;
}

int SimWaveIn::open(const WaveFormat& format) {
  calls_.push_back("open " + std::to_string(format.samplesPerSec));
  // The injected code is checked before the already-open test, so it wins even when the device is
  // open.
  if (openResult_ != kWaveOk) return openResult_;
  if (open_) return kWaveError;
  format_ = format;
  open_ = true;
  return kWaveOk;
}

int SimWaveIn::prepare(WaveHeader& h) {
  calls_.push_back("prepare");
  if (!open_) return kWaveError;
  h.flags = WaveHeader::kPrepared;
  h.bytesRecorded = 0;
  return kWaveOk;
}

int SimWaveIn::addBuffer(WaveHeader& h) {
  calls_.push_back("add");
  if (!open_ || addResult_ != kWaveOk) return open_ ? addResult_ : kWaveError;
  // The same header added twice is refused.
  if (std::find(queued_.begin(), queued_.end(), &h) != queued_.end()) return kWaveError;
  queued_.push_back(&h);
  return kWaveOk;
}

int SimWaveIn::start() {
  calls_.push_back("start");
  if (!open_) return kWaveError;
  // A second start while running schedules no second chain of chunks.
  if (!running_) {
    running_ = true;
    scheduleChunk();
  }
  return kWaveOk;
}

void SimWaveIn::scheduleChunk() {
  uint64_t gen = generation_;
  loop_.scheduleAfterMs(kChunkMs, [this, gen] {
    if (gen != generation_ || !running_) return;
    deliver();
    scheduleChunk();
  });
}

void SimWaveIn::deliver() {
  // Example: at the default 22050 Hz, a chunk is 22050 * 10 / 1000 = 220 samples.
  int64_t rate = format_.samplesPerSec > 0 ? format_.samplesPerSec : 22050;
  int64_t n = rate * kChunkMs / 1000;
  for (int64_t i = 0; i < n; ++i) {
    uint8_t s = position_ < static_cast<int64_t>(source_.size()) ? source_[position_] : 128;
    ++position_;
    // position_ advances even with no buffer waiting, so that sound is lost.
    if (queued_.empty()) continue;
    WaveHeader* h = queued_.front();
    if (h->bytesRecorded < h->bufferLength) h->data[h->bytesRecorded++] = s;
    // Full headers leave the queue done; a zero-length header is marked done at the first sample.
    if (h->bytesRecorded >= h->bufferLength) {
      h->flags |= WaveHeader::kDone;
      queued_.pop_front();
    }
  }
}

int SimWaveIn::stop() {
  calls_.push_back("stop");
  running_ = false;
  // Queued headers stay queued.
  ++generation_;
  return open_ ? kWaveOk : kWaveError;
}

int SimWaveIn::reset() {
  calls_.push_back("reset");
  running_ = false;
  ++generation_;
  // Each queued header is marked done, however little it holds.
  for (WaveHeader* h : queued_) h->flags |= WaveHeader::kDone;
  queued_.clear();
  return open_ ? kWaveOk : kWaveError;
}

int SimWaveIn::unprepare(WaveHeader& h) {
  calls_.push_back("unprepare");
  // Still queued: reset first.
  if (std::find(queued_.begin(), queued_.end(), &h) != queued_.end()) return kWaveError;
  h.flags &= ~WaveHeader::kPrepared;
  return kWaveOk;
}

int SimWaveIn::close() {
  calls_.push_back("close");
  if (!open_) return kWaveError;
  if (!queued_.empty()) return kWaveError;
  open_ = false;
  running_ = false;
  ++generation_;
  return kWaveOk;
}

int SimWaveOut::open(const WaveFormat& format, bool queryOnly) {
  calls_.push_back(queryOnly ? "query" : "open");
  if (refuse_) return kWaveError;
  // A query-only open leaves the stored format as it was.
  if (!queryOnly) format_ = format;
  return kWaveOk;
}

int SimWaveOut::prepare(WaveHeader& h) {
  calls_.push_back("prepare");
  h.flags = WaveHeader::kPrepared;
  return kWaveOk;
}

int SimWaveOut::write(WaveHeader& h) {
  calls_.push_back("write");
  // A negative length counts as 0.
  played_.emplace_back(h.data, h.data + std::max(0, h.bufferLength));
  int64_t rate = format_.samplesPerSec > 0 ? format_.samplesPerSec : 22050;
  double ms = 1000.0 * std::max(0, h.bufferLength) / static_cast<double>(rate);
  WaveHeader* hp = &h;
  // Example: 2205 bytes at 22050 Hz mark done 100 ms later; the header must live until then.
  loop_.scheduleAfterMs(ms, [hp] { hp->flags |= WaveHeader::kDone; });
  return kWaveOk;
}

int SimWaveOut::unprepare(WaveHeader& h) {
  calls_.push_back("unprepare");
  h.flags &= ~WaveHeader::kPrepared;
  return kWaveOk;
}

int SimWaveOut::close() {
  calls_.push_back("close");
  return kWaveOk;
}

}  // namespace parlomat
