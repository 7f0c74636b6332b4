#pragma once
// The wave-input device on Qt Multimedia: a QAudioSource in push mode whose bytes go straight
// into the queued header's buffer as they arrive, on the thread of the event loop. A header is
// marked done when it is full, on reset, and when the device fails (its audio server went away,
// or no byte came for the stall time while a buffer waited): the capture never waits for a done
// mark that cannot come, and after a failure adding a buffer or starting is refused until the
// device is closed and opened again. Sound that arrives while no buffer is queued is kept a
// quarter of a second for the next buffer (so consecutive buffers have no gap), then lost.
//
// It records from the input device chosen by its id, or from the system's default one; a chosen
// device that is not there when the device opens (unplugged since) gives way to the default one,
// and fellBack() tells so. It reports the level of what it hears (InputLevel.h).
//
// With the automatic gain on, 8-bit mono sound is recorded as floats (or 16-bit samples where the
// device has no floats) and made 8-bit here, through the gain (InputGain.h); the gain keeps what
// it learnt of the user's level from one open to the next, as long as the device and rate stay.
//
// Qt's source is only ever stopped or destroyed from our own calls or from a queued call, never
// inside one of its signals, and its QIODevice is dropped before the source is stopped (the
// source deletes it). Create, use and destroy the device on the thread of the QApplication.
#include <QAudioDevice>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Audio.h"
#include "platform/InputGain.h"
#include "platform/qt/InputLevel.h"
#include "platform/qt/WaveInQueue.h"

class QAudioSource;
class QIODevice;

namespace parlomat {

class QtWaveIn : public QObject, public WaveInDevice, public InputLevelSource {
  Q_OBJECT

 public:
  // How long a running device may stay silent, with a buffer waiting, before it counts as failed.
  static constexpr int kStallMs = 3000;

  explicit QtWaveIn(QObject* parent = nullptr);
  ~QtWaveIn() override;

  // Records from this device instead of the system's default input, from the next open on.
  void setDevice(const QAudioDevice& device) { chosenId_ = device.id(); }
  // Records from the input device with this id from the next open on; an empty id follows the
  // system's default input.
  void setDeviceId(const QByteArray& id) { chosenId_ = id; }
  const QByteArray& deviceId() const { return chosenId_; }
  // The last open used the default input because the chosen one was not there.
  bool fellBack() const { return fellBack_; }
  // The device the next open would record from (a null device when the system has none), and
  // whether that is the default one in place of a chosen device that is not there.
  QAudioDevice deviceToOpen(bool* fallsBack = nullptr) const;
  void setStallMs(int ms) { stallMs_ = ms; }
  bool isOpen() const { return source_ != nullptr; }
  bool isRunning() const { return io_ != nullptr; }
  // The device stopped delivering sound on its own; cleared by the next open.
  bool failed() const { return failed_; }

  // Succeeds when an input device exists (device 0 is the default one).
  int queryCapabilities(int device) override;
  void setAutomaticGain(bool on) override { automaticGain_ = on; }
  // Whether the sound is made 8-bit here, through the automatic gain, since the last open.
  bool lifts() const { return bytesPerSample_ > 0; }
  // Fails when there is no input device, a device is already open, or the format is not PCM
  // that the device can record.
  int open(const WaveFormat& format) override;
  int prepare(WaveHeader& h) override;
  int addBuffer(WaveHeader& h) override;
  int start() override;
  // Takes in what has arrived, then stops; queued headers stay queued.
  int stop() override;
  // Takes in what has arrived, stops, and returns every queued header marked done.
  int reset() override;
  int unprepare(WaveHeader& h) override;
  // Fails while a header is queued.
  int close() override;

  // The level of the sound of the last moments, silent while the device does not run.
  LevelReading inputLevel() const override;

 private:
  // Moves what the source holds into the queue; with nothing queued for a while, drops it.
  void drain();
  // Reads at most `room` samples of 8-bit sound into `to`, made 8-bit here when lifting: sets
  // `samples` to how many arrived and returns the bytes read from the source (-1 on an error).
  qint64 readSound(uint8_t* to, qint64 room, qint64& samples);
  void watch();
  void fail();
  // Stops Qt's source; the QIODevice it handed out is gone afterwards.
  void stopSource();

  QByteArray chosenId_;
  std::unique_ptr<QAudioSource> source_;
  QIODevice* io_ = nullptr;  // owned by source_; set only while it runs
  WaveInQueue queue_;
  QTimer watchdog_;
  QElapsedTimer sinceData_;
  QElapsedTimer emptySince_;  // since when no buffer waits, while running
  QElapsedTimer clock_;       // the time of the level's sound
  InputLevel level_;
  int stallMs_ = kStallMs;
  bool automaticGain_ = false;
  int bytesPerSample_ = 0;  // of the source's floats or 16-bit samples; 0: 8-bit as it comes
  std::optional<InputGain> gain_;
  int gainRate_ = 0;
  QByteArray gainDevice_;
  QByteArray raw_;  // the source's bytes; the part of a sample left over stays at the front
  qsizetype rawKept_ = 0;
  std::vector<float> floats_;
  uint64_t opened_ = 0;  // counts opens, so a failure reported late hits only its own source
  bool failed_ = false;
  bool fellBack_ = false;
  bool draining_ = false;
};

}  // namespace parlomat
