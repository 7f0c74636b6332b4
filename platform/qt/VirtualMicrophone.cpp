/*
 * Hands a wave file's samples to queued headers as time passes on the event loop's clock.
 * deliver() works out how many samples are due since the first start and copies them into the
 * queue, file bytes first and silence after. settle() keeps a 10 ms ticker running only while the
 * device runs with a buffer waiting. open() converts the file once for each rate and gain setting,
 * and later opens reuse it. addBuffer, stop and reset each deliver first, so sound due before the
 * call goes to the buffers already queued.
 */
#include "platform/qt/VirtualMicrophone.h"

#include <QDebug>
#include <algorithm>
#include <cstring>

#include "platform/SoundFile.h"

namespace parlomat {

namespace {
// Delivers in 10 ms steps, finer than a sound card does, so the chunk detection sees sound
// arrive as it would.
constexpr int kTickMs = 10;
// The unsigned 8-bit midpoint, written once the file has run out.
constexpr uint8_t kSilence = 128;
// How long sound is kept for the next buffer while none waits, as the sound card device does.
constexpr int64_t kHoldUs = 250'000;
}  // namespace

VirtualMicrophone::VirtualMicrophone(EventLoop& clock, std::string path, QObject* parent)
    : QObject(parent), clock_(clock), path_(std::move(path)) {
  ticker_.setTimerType(Qt::PreciseTimer);
  ticker_.setInterval(kTickMs);
  // Each tick hands over what is due, then stops the ticker if that emptied the queue.
  connect(&ticker_, &QTimer::timeout, this, [this] {
    deliver();
    settle();
  });
}

VirtualMicrophone::~VirtualMicrophone() {
  queue_.returnAll();
}

// Only device 0 exists.
int VirtualMicrophone::queryCapabilities(int device) {
  return device == 0 ? kWaveOk : kWaveError;
}

int VirtualMicrophone::open(const WaveFormat& format) {
  if (open_) return kWaveError;
  if (format.formatTag != 1 || format.channels != 1 || format.bitsPerSample != 8 ||
      format.samplesPerSec <= 0) {
    problem_ = "the virtual microphone records unsigned 8-bit mono PCM only";
    return kWaveError;
  }
  // The file is read again only when the rate or gain differs from the last conversion.
  // convertedRate_ starts at 0 and the rate must be positive, so the first open always converts. A
  // throw leaves sound_ and both markers as they were, so the next open tries again.
  if (convertedRate_ != format.samplesPerSec || convertedGain_ != automaticGain_) {
    try {
      sound_ = automaticGain_
                   ? readSoundWithInputGain(path_, format.samplesPerSec, /*settled=*/false)
                   : readSoundAs8BitMono(path_, format.samplesPerSec);
    } catch (const SoundFileError& e) {
      problem_ = e.what();
      qWarning("Virtual microphone: %s", e.what());
      return kWaveError;
    }
    convertedRate_ = format.samplesPerSec;
    convertedGain_ = automaticGain_;
  }
  problem_.clear();
  rate_ = format.samplesPerSec;
  level_.setFormat(format);
  open_ = true;
  return kWaveOk;
}

int VirtualMicrophone::prepare(WaveHeader& h) {
  if (!open_) return kWaveError;
  return queue_.prepare(h);
}

int VirtualMicrophone::addBuffer(WaveHeader& h) {
  if (!open_) return kWaveError;
  // The first delivery gives sound already due to earlier buffers, or applies the hold if none
  // waits. The second fills the new header with held sound.
  deliver();
  const int result = queue_.add(h);
  deliver();
  settle();
  return result;
}

int VirtualMicrophone::start() {
  if (!open_) return kWaveError;
  if (running_) return kWaveOk;
  // The file's timeline is fixed by the first start only; later starts continue on it.
  if (!firstStartUs_) firstStartUs_ = clock_.nowMicros();
  // What was spoken while the device was stopped is gone.
  heard_ = dueNow();
  emptySinceUs_ = clock_.nowMicros();
  level_.clear();
  running_ = true;
  settle();
  return kWaveOk;
}

int64_t VirtualMicrophone::dueNow() const {
  if (!firstStartUs_) return 0;
  // For example, 1.5 s after the first start at 8000 Hz this gives 1'500'000 * 8000 / 1'000'000 =
  // 12000 samples.
  return (clock_.nowMicros() - *firstStartUs_) * rate_ / 1'000'000;
}

void VirtualMicrophone::deliver() {
  if (!running_) return;
  const int64_t now = clock_.nowMicros();
  const int64_t due = dueNow();
  if (queue_.empty()) {
    // Sound nobody took for a while is gone; a moment's worth waits for the next buffer.
    if (now - emptySinceUs_ >= kHoldUs) heard_ = due;
    return;
  }
  while (heard_ < due && !queue_.empty()) {
    // Each pass is bounded by the samples due and the room left in the front header, so one
    // delivery can fill several headers.
    const int64_t n = std::min<int64_t>(due - heard_, static_cast<int64_t>(queue_.spaceLeft()));
    uint8_t* to = queue_.space();
    const int64_t size = static_cast<int64_t>(sound_.size());
    // Example: with a 1000-sample file, heard_ 990 and n 30, this gives 10 file bytes and 20 of
    // silence. Past the end it is 0.
    const int64_t fromFile = std::clamp<int64_t>(size - heard_, 0, n);
    if (fromFile > 0) std::memcpy(to, sound_.data() + heard_, static_cast<size_t>(fromFile));
    std::memset(to + fromFile, kSilence, static_cast<size_t>(n - fromFile));
    level_.hear(to, static_cast<size_t>(n), now);
    queue_.filled(static_cast<size_t>(n));
    heard_ += n;
  }
  // Emptying the queue here starts the hold period from now.
  if (queue_.empty()) emptySinceUs_ = now;
}

void VirtualMicrophone::settle() {
  if (running_ && !queue_.empty()) {
    if (!ticker_.isActive()) ticker_.start();
  } else {
    ticker_.stop();
  }
}

int VirtualMicrophone::stop() {
  if (!open_) return kWaveError;
  deliver();
  running_ = false;
  settle();
  return kWaveOk;
}

int VirtualMicrophone::reset() {
  if (!open_) return kWaveError;
  deliver();
  running_ = false;
  queue_.returnAll();
  settle();
  return kWaveOk;
}

int VirtualMicrophone::unprepare(WaveHeader& h) {
  return queue_.unprepare(h);
}

LevelReading VirtualMicrophone::inputLevel() const {
  if (!running_) return {};
  return level_.reading(clock_.nowMicros());
}

int VirtualMicrophone::close() {
  // Refused while headers are queued; reset returns them first.
  if (!open_ || !queue_.empty()) return kWaveError;
  running_ = false;
  settle();
  open_ = false;
  return kWaveOk;
}

}  // namespace parlomat
