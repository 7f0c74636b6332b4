/*
 * Builds the Qt platform bundle by pointing each Platform slot at a member object. The input
 * device is chosen once, at construction: a virtual microphone if the capture variable names a
 * file, otherwise the sound card.
 */
#include "platform/qt/QtPlatform.h"

#include <QCoreApplication>

#include "platform/qt/QtText.h"

namespace parlomat {

namespace {
std::unique_ptr<VirtualMicrophone> microphoneFromEnvironment(EventLoop& loop) {
  // If the variable is unset or empty, there is no microphone and the sound card records.
  const QByteArray captureFile = qgetenv(QtPlatform::kCaptureFileVariable);
  if (captureFile.isEmpty()) return nullptr;
  // The string is built with the explicit size, so every byte of the variable's value is kept.
  return std::make_unique<VirtualMicrophone>(
      loop, std::string(captureFile.constData(), static_cast<size_t>(captureFile.size())));
}
}  // namespace

// The members are declared with microphone before inputs, so microphone.get() already holds its
// final value when inputs is constructed.
QtPlatform::QtPlatform()
    : microphone(microphoneFromEnvironment(loop)), inputs(soundCard, microphone.get()) {
  registerStandardComponents(registry);
  platform_.dialogs = &dialogs;
  platform_.loop = &loop;
  platform_.waveIn = microphone ? static_cast<WaveInDevice*>(microphone.get()) : &soundCard;
  platform_.waveOut = &speaker;
  platform_.sounds = &sounds;
  platform_.files = &files;
  platform_.status = &status;
  platform_.graph = &graph;
  platform_.windows = &windows;
  platform_.colours = &colours;
  platform_.registry = &registry;
  platform_.power = &power;
  platform_.fonts = &fonts;
  // Control files are looked up in the folder of the running executable.
  platform_.controlFolder = qt::toPath(QCoreApplication::applicationDirPath());
  platform_.separator = '/';
}

}  // namespace parlomat
