#pragma once
// The recogniser's engine: the shared control state, the platform it runs on and the hidden
// window Form1 with the two cycle timers. One per process; every control instance shares it.
// The control above installs what the timers run (makeEngine), so this floor knows nothing of it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ControlState.h"
#include "engine/SpeechMethod.h"
#include "platform/Platform.h"

namespace parlomat {

class AnalysisObserver;

class Engine {
 public:
  explicit Engine(Platform& platform);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Platform& platform;
  ControlState state;
  std::unique_ptr<Timer> timer5;  // capture timer: each tick runs captureTick (the capture loop)
  std::unique_ptr<Timer> timer3;  // chunk timer: each tick runs chunkTick (looks for an utterance)
  std::function<void()> captureTick, chunkTick;
  // The ways to recognise the sound, installed by the control; the setting picks one of them.
  std::unique_ptr<SpeechMethod> valleyMethod, templateMethod;
  // Told of every division run and segment analysis (the CLI's trace); may be null.
  AnalysisObserver* analysisObserver = nullptr;
  // Told after each word the method recognised (or trained), with its positions in sampleBuffer;
  // may be empty.
  std::function<void(int32_t start, int32_t end)> wordRecognised;
  // Told each time rankWords has published the seven Platinum words of a ranked set; may be empty.
  std::function<void()> wordsRanked;
  // A pass that hears word by word. The device always holds the buffer after the one it fills,
  // so no sound falls between them, and sampleBuffer is a window on the stream: the last seconds
  // heard, from stream position bufferStart on.
  struct Hearing {
    SpeechMethod* method = nullptr;  // null for any other pass
    std::array<WaveHeader, 2> headers;
    std::array<std::vector<uint8_t>, 2> buffers;
    int front = 0;        // the header being filled
    bool queued = false;  // both headers are with the device
    int32_t copied = 0;   // bytes of the front header copied into the window
    int64_t bufferStart = 0;
  } hearing;
  // Capture loops running now (at most one: a tick inside a running pass does nothing).
  int captureLoopDepth = 0;
  // Raised to end the running pass at its next check (a restart or a halted cycle).
  uint64_t passGeneration = 0;

  // Shorthands for the platform's boxes.
  Answer message(const std::string& text, const std::string& title, Buttons buttons, Icon icon);
  std::string input(const std::string& prompt, const std::string& title,
                    const std::string& defaultText = {});
  // The control's folder joined with a file name.
  std::string inControlFolder(const std::string& name) const;
};

// Switch tests, exact and case-sensitive: an unset switch is neither.
inline bool isYes(const std::string& s) {
  return s == kYes;
}
inline bool isNo(const std::string& s) {
  return s == kNo;
}

// Leading and trailing spaces removed.
std::string trimSpaces(const std::string& s);

}  // namespace parlomat
