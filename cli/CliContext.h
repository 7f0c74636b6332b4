#pragma once
// What every parlomat-cli command works with: the output streams, the simulated platform, the
// shared engine and the one control instance.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/Parlomat.h"
#include "platform/sim/SimPlatform.h"

namespace parlomat {

// Exit statuses.
inline constexpr int kExitOk = 0;
// the work failed: a file could not be loaded, read or written (also a failure box of the control),
// or the output could not be written
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;  // the command line was wrong

// A problem with the command line itself: reported with the usage status.
struct UsageError {
  std::string message;
};

struct CliContext {
  CliContext(std::ostream& out, std::ostream& err);
  ~CliContext();
  Parlomat& control();

  std::ostream& out;
  std::ostream& err;
  SimPlatform sim;
  std::shared_ptr<Engine> engine;
  std::unique_ptr<ControlWindows> windows;  // reports the editors the control would open

 private:
  std::unique_ptr<Parlomat> control_;
};

using Args = std::vector<std::string>;

// The rate the control records at: the sound of a file is heard at it.
int32_t recordingRate(const ControlState& s);
// How a file's sound comes to the control: a recording handed over whole, or sound played into
// the microphone from the file's start.
enum class Heard { Whole, Live };
// A sound file as the microphone would deliver it at `rate` (8-bit mono), through the automatic
// gain when the recognition method asks for it; nothing, with a message naming the file on the
// error stream, when it cannot be read.
std::optional<std::vector<uint8_t>> readSound(CliContext& c, const std::string& command,
                                              const std::string& path, int32_t rate,
                                              Heard heard = Heard::Whole);

// Commands, each in its own file.
int membersCommand(CliContext& c, const Args& args);
int getCommand(CliContext& c, const Args& args);
int processCommand(CliContext& c, const Args& args);
int vocabCommand(CliContext& c, const Args& args);
int langCommand(CliContext& c, const Args& args);
int listenCommand(CliContext& c, const Args& args);
int trainCommand(CliContext& c, const Args& args);
int recogniseCommand(CliContext& c, const Args& args);

}  // namespace parlomat
