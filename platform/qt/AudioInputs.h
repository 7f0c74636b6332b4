#pragma once
// Which of the system's audio inputs a Qt program records from, and how loud it hears. The
// programs list the inputs (the default one marked) for the user to choose from; the choice is
// the input's id and holds from the next time the device opens. A chosen input that is not there
// gives way to the system's default one, and the program can tell the user so. With a virtual
// microphone (PARLOMAT_CAPTURE_FILE) the program hears a file: the choice is kept for the sound
// card, and the level is the file's. Use it on the thread of the QApplication.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "platform/qt/InputLevel.h"

namespace parlomat {

class QtWaveIn;
class VirtualMicrophone;

struct AudioInput {
  QByteArray id;
  QString name;  // as the system describes it
  bool isDefault = false;

  bool operator==(const AudioInput&) const = default;
};

class AudioInputs {
 public:
  virtual ~AudioInputs() = default;

  // The inputs the system offers now, in its order, the default one marked.
  virtual std::vector<AudioInput> available() const = 0;
  // The id of the chosen input; empty when the program follows the system's default.
  virtual QByteArray chosen() const = 0;
  virtual void choose(const QByteArray& id) = 0;
  // The input a recording started now would use: the chosen one, or the system's default when
  // the chosen one is not there (`fallsBack` then set); nothing when the system has no input.
  virtual std::optional<AudioInput> inUse(bool* fallsBack = nullptr) const = 0;
  // The program hears a file instead of an input device.
  virtual bool hearsFile() const = 0;
  // The level of what the recording device heard in the last moments.
  virtual LevelReading level() const = 0;
  // The recording device stopped delivering sound while it ran (unplugged, its sound server
  // gone) and has not been opened since.
  virtual bool failed() const = 0;
};

// The inputs of Qt Multimedia, recorded from by the sound card device (or heard from the file of
// the virtual microphone, when there is one).
class QtAudioInputs : public AudioInputs {
 public:
  QtAudioInputs(QtWaveIn& soundCard, VirtualMicrophone* microphone);

  std::vector<AudioInput> available() const override;
  QByteArray chosen() const override;
  void choose(const QByteArray& id) override;
  std::optional<AudioInput> inUse(bool* fallsBack = nullptr) const override;
  bool hearsFile() const override { return microphone_ != nullptr; }
  LevelReading level() const override;
  bool failed() const override;

 private:
  QtWaveIn& soundCard_;
  VirtualMicrophone* microphone_;
};

}  // namespace parlomat
