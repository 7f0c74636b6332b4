/*
 * Adapts the system's Qt Multimedia input list and the sound card's device choice to the
 * AudioInputs interface. The choice is passed straight to the sound card device, so it takes
 * effect when that device next opens. Level and failure come from the virtual microphone whenever
 * one exists, and from the sound card otherwise.
 */
#include "platform/qt/AudioInputs.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include "platform/qt/QtWaveIn.h"
#include "platform/qt/VirtualMicrophone.h"

namespace parlomat {

namespace {
// An input counts as the default when its id equals the default input's id taken at the time of
// the call.
AudioInput describe(const QAudioDevice& d, const QByteArray& defaultId) {
  return AudioInput{d.id(), d.description(), d.id() == defaultId};
}
}  // namespace

QtAudioInputs::QtAudioInputs(QtWaveIn& soundCard, VirtualMicrophone* microphone)
    : soundCard_(soundCard), microphone_(microphone) {}

std::vector<AudioInput> QtAudioInputs::available() const {
  const QByteArray defaultId = QMediaDevices::defaultAudioInput().id();
  std::vector<AudioInput> out;
  for (const QAudioDevice& d : QMediaDevices::audioInputs()) out.push_back(describe(d, defaultId));
  return out;
}

QByteArray QtAudioInputs::chosen() const {
  return soundCard_.deviceId();
}

void QtAudioInputs::choose(const QByteArray& id) {
  soundCard_.setDeviceId(id);
}

// The sound card resolves the device: the chosen id if the system lists it, otherwise the default,
// with `fallsBack` set to true only in that second case.
std::optional<AudioInput> QtAudioInputs::inUse(bool* fallsBack) const {
  const QAudioDevice d = soundCard_.deviceToOpen(fallsBack);
  if (d.isNull()) return std::nullopt;
  return describe(d, QMediaDevices::defaultAudioInput().id());
}

LevelReading QtAudioInputs::level() const {
  return microphone_ ? microphone_->inputLevel() : soundCard_.inputLevel();
}

bool QtAudioInputs::failed() const {
  // With a virtual microphone this is always false, whatever state the sound card is in.
  return microphone_ == nullptr && soundCard_.failed();
}

}  // namespace parlomat
