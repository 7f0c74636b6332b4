#include "platform/qt/QtWaveIn.h"

#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>

#include "platform/qt/QtWaveFormat.h"

namespace parlomat {

namespace {
// Qt's source hands out sound every period (50 ms by default); polling as well catches a
// readyRead that was missed and notices a device that went quiet.
constexpr int kWatchMs = 100;
constexpr qint64 kDiscardChunk = 4096;
// How long sound is kept for the next buffer while none waits.
constexpr qint64 kHoldMs = 250;
}  // namespace

QtWaveIn::QtWaveIn(QObject* parent) : QObject(parent) {
  clock_.start();
  watchdog_.setInterval(kWatchMs);
  connect(&watchdog_, &QTimer::timeout, this, &QtWaveIn::watch);
}

QtWaveIn::~QtWaveIn() {
  stopSource();
  queue_.returnAll();
}

QAudioDevice QtWaveIn::deviceToOpen(bool* fallsBack) const {
  if (fallsBack) *fallsBack = false;
  if (!chosenId_.isEmpty()) {
    for (const QAudioDevice& d : QMediaDevices::audioInputs()) {
      if (d.id() == chosenId_) return d;
    }
    if (fallsBack) *fallsBack = true;
  }
  return QMediaDevices::defaultAudioInput();
}

int QtWaveIn::queryCapabilities(int device) {
  if (device < 0 || device >= QMediaDevices::audioInputs().size()) return kWaveError;
  return kWaveOk;
}

int QtWaveIn::open(const WaveFormat& format) {
  if (source_) return kWaveError;
  bool fallsBack = false;
  const QAudioDevice dev = deviceToOpen(&fallsBack);
  std::optional<QAudioFormat> qf = toQAudioFormat(format);
  if (dev.isNull() || !qf || !dev.isFormatSupported(*qf)) return kWaveError;
  bytesPerSample_ = 0;
  if (automaticGain_ && format.bitsPerSample == 8 && format.channels == 1) {
    for (const auto wider : {QAudioFormat::Float, QAudioFormat::Int16}) {
      QAudioFormat q = *qf;
      q.setSampleFormat(wider);
      if (!dev.isFormatSupported(q)) continue;
      qf = q;
      bytesPerSample_ = q.bytesPerSample();
      break;
    }
    // What the gain learnt belongs to one microphone at one rate.
    if (bytesPerSample_ > 0 && (gainRate_ != format.samplesPerSec || gainDevice_ != dev.id())) {
      gain_.emplace(format.samplesPerSec);
      gainRate_ = format.samplesPerSec;
      gainDevice_ = dev.id();
    }
  }
  rawKept_ = 0;
  fellBack_ = fallsBack;
  level_.setFormat(format);
  source_ = std::make_unique<QAudioSource>(dev, *qf);
  const uint64_t opened = ++opened_;
  connect(source_.get(), &QAudioSource::stateChanged, this, [this, opened](QAudio::State state) {
    if (state == QAudio::StoppedState && io_ && source_->error() != QAudio::NoError) {
      // Never stop the source inside its own signal: the failure is handled from the loop, and
      // only if the device was not closed and opened again meanwhile.
      QMetaObject::invokeMethod(
          this,
          [this, opened] {
            if (opened == opened_) fail();
          },
          Qt::QueuedConnection);
    }
  });
  failed_ = false;
  return kWaveOk;
}

int QtWaveIn::prepare(WaveHeader& h) {
  if (!source_) return kWaveError;
  return queue_.prepare(h);
}

int QtWaveIn::addBuffer(WaveHeader& h) {
  if (!source_ || failed_) return kWaveError;
  // The stall time counts from the moment a buffer waits, not from the last sound discarded.
  if (queue_.empty()) sinceData_.start();
  const int result = queue_.add(h);
  // What the source holds already belongs to this buffer.
  if (result == kWaveOk) drain();
  return result;
}

int QtWaveIn::start() {
  if (!source_ || failed_) return kWaveError;
  if (io_) return kWaveOk;
  QIODevice* io = source_->start();
  if (!io) {
    failed_ = true;
    return kWaveError;
  }
  io_ = io;
  level_.clear();
  connect(io_, &QIODevice::readyRead, this, &QtWaveIn::drain);
  sinceData_.start();
  emptySince_.start();
  watchdog_.start();
  return kWaveOk;
}

qint64 QtWaveIn::readSound(uint8_t* to, qint64 room, qint64& samples) {
  samples = 0;
  if (bytesPerSample_ == 0) {
    const qint64 got = io_->read(reinterpret_cast<char*>(to), room);
    samples = std::max<qint64>(got, 0);
    return got;
  }
  const qsizetype want = static_cast<qsizetype>(room) * bytesPerSample_ - rawKept_;
  raw_.resize(rawKept_ + want);
  const qint64 got = io_->read(raw_.data() + rawKept_, want);
  if (got <= 0) return got;
  const qsizetype have = rawKept_ + static_cast<qsizetype>(got);
  samples = have / bytesPerSample_;
  floats_.resize(static_cast<size_t>(samples));
  const char* from = raw_.constData();
  for (qint64 i = 0; i < samples; ++i) {
    if (bytesPerSample_ == 4) {
      float v;
      std::memcpy(&v, from + i * 4, 4);
      floats_[static_cast<size_t>(i)] = v;
    } else {
      int16_t v;
      std::memcpy(&v, from + i * 2, 2);
      floats_[static_cast<size_t>(i)] = static_cast<float>(v) / 32768.0f;
    }
  }
  gain_->convert(floats_, to);
  rawKept_ = have - samples * bytesPerSample_;
  std::memmove(raw_.data(), raw_.constData() + samples * bytesPerSample_,
               static_cast<size_t>(rawKept_));
  return got;
}

void QtWaveIn::drain() {
  // Reading can make Qt's source emit signals; a drain never runs inside another.
  if (!io_ || draining_) return;
  // Sound that comes while no buffer waits stays with the source for a moment, so the capture
  // loop's next buffer follows the last one without a gap; held longer, it is lost.
  if (queue_.empty() && emptySince_.elapsed() < kHoldMs) return;
  draining_ = true;
  const bool buffered = !queue_.empty();
  uint8_t discard[kDiscardChunk];
  for (;;) {
    qint64 got;
    if (queue_.empty()) {
      if (buffered) {
        emptySince_.start();
        break;
      }
      qint64 samples = 0;
      got = readSound(discard, kDiscardChunk, samples);
      if (samples > 0)
        level_.hear(discard, static_cast<size_t>(samples), clock_.nsecsElapsed() / 1000);
    } else {
      const qint64 room = static_cast<qint64>(queue_.spaceLeft());
      uint8_t* to = queue_.space();
      qint64 samples = 0;
      got = readSound(to, room, samples);
      if (samples > 0) {
        const auto n = static_cast<size_t>(std::min(samples, room));
        level_.hear(to, n, clock_.nsecsElapsed() / 1000);
        queue_.filled(n);
      }
    }
    if (got <= 0) break;
    sinceData_.start();
  }
  draining_ = false;
}

void QtWaveIn::watch() {
  if (!io_) return;
  drain();
  if (!queue_.empty() && sinceData_.elapsed() >= stallMs_) fail();
}

void QtWaveIn::fail() {
  if (!source_ || !io_) return;
  failed_ = true;
  stopSource();
  queue_.returnAll();
}

void QtWaveIn::stopSource() {
  watchdog_.stop();
  if (!source_) return;
  if (io_) {
    disconnect(io_, nullptr, this, nullptr);
    io_ = nullptr;
  }
  source_->stop();
}

int QtWaveIn::stop() {
  if (!source_) return kWaveError;
  drain();
  stopSource();
  return kWaveOk;
}

int QtWaveIn::reset() {
  if (!source_) return kWaveError;
  drain();
  stopSource();
  queue_.returnAll();
  return kWaveOk;
}

int QtWaveIn::unprepare(WaveHeader& h) {
  return queue_.unprepare(h);
}

LevelReading QtWaveIn::inputLevel() const {
  if (!io_ || failed_) return {};
  return level_.reading(clock_.nsecsElapsed() / 1000);
}

int QtWaveIn::close() {
  if (!source_ || !queue_.empty()) return kWaveError;
  stopSource();
  disconnect(source_.get(), nullptr, this, nullptr);
  source_.reset();
  return kWaveOk;
}

}  // namespace parlomat
