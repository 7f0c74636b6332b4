#pragma once
// What a host window is given: where to create its control, how to ask the user, how to open
// its record files, its program folder, how to end the program, the audio inputs to choose from
// and to show the level of, and the platform's audio devices and event loop for windows that
// record and play sound themselves. Tests pass simulated ones.
#include <functional>
#include <string>

#include "platform/ComponentRegistry.h"
#include "platform/Dialogs.h"
#include "platform/RecordFile.h"

namespace parlomat {
class AudioInputs;
class EventLoop;
class WaveInDevice;
class WaveOutDevice;
}  // namespace parlomat

namespace parlomat::hosts {

struct HostServices {
  ComponentRegistry& registry;
  Dialogs& dialogs;
  RecordFiles& files;
  std::string folder;  // the program's folder, without a trailing separator
  // Ends the program at once; the default quits the application's event loop.
  std::function<void()> endProgram;
  // The sound card's input and the recording device's level; none in tests that do not need it.
  AudioInputs* inputs = nullptr;
  // The platform's input and output devices and its event loop (the voice training window records,
  // plays and polls on them); none in tests that do not need them.
  WaveInDevice* waveIn = nullptr;
  WaveOutDevice* waveOut = nullptr;
  EventLoop* loop = nullptr;

  // The program's folder, the separator and a name.
  std::string inFolder(const std::string& name) const { return folder + "/" + name; }
};

}  // namespace parlomat::hosts
