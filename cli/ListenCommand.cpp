// listen: the listening cycle hearing a recording through the simulated microphone, in virtual
// time, with every ranking of words printed as it is published.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/BoxEcho.h"
#include "cli/CliContext.h"
#include "cli/Json.h"
#include "cli/Text.h"

namespace parlomat {

namespace {

// `seconds`: the moment of the ranking on the recording's own clock, from its first sample.
void printRanking(std::ostream& out, const ControlState& s, bool asJson, double seconds) {
  if (asJson) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", seconds);
    out << "{\"t\":" << t << ",\"set\":" << s.platinumSetCount << ",\"platinum\":[";
    for (size_t k = 1; k <= 7; ++k) {
      out << (k > 1 ? "," : "") << "{\"word\":" << json::quote(s.platinumWord[k])
          << ",\"percent\":" << s.platinumPercent[k] << "}";
    }
    // The character string the ranking matched: the utterance's string after its last division.
    const int n = s.memoryDivisionCount[1];
    const bool inMemory = n >= 1 && n <= ControlState::kMemoryDivisions;
    out << "],\"chars\":" << json::quote(inMemory ? s.memoryDivisionChars[n] : "") << "}\n";
    return;
  }
  out << "set " << s.platinumSetCount << ":";
  for (size_t k = 1; k <= 7; ++k) {
    const std::string& word = s.platinumWord[k];
    out << (k > 1 ? " |" : "") << " " << (word.empty() ? "-" : text::localeFromLatin1(word)) << " "
        << s.platinumPercent[k] << "%";
  }
  out << "\n";
}

// Takes the engine's ranking hook back however the command ends.
struct ListenScope {
  CliContext& c;
  ~ListenScope() { c.engine->wordsRanked = nullptr; }
};

// How long one capture pass records, in microseconds: the buffer at the recording rate, or the
// sampling time, whichever is longer.
int64_t passMicros(const ControlState& s) {
  const int64_t rate = s.recordingFrequency > 0 ? s.recordingFrequency : 22050;
  const int64_t bytes = int64_t{std::max<int16_t>(s.dspLevel, 0)} + std::max(s.sampleCount, 0);
  return std::max(bytes * 1000000 / rate, int64_t{s.samplingTimeMs} * 1000);
}

// The microphone has not moved on for this long past a pass: the cycle is halted or paused.
constexpr int64_t kStallMicros = 1000000;
constexpr double kWatchMs = 10;

}  // namespace

int listenCommand(CliContext& c, const Args& args) {
  std::optional<std::string> capture;
  bool asJson = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--capture") {
      if (i + 1 >= args.size()) throw UsageError{"listen: --capture needs a wave file"};
      capture = args[++i];
    } else if (a.rfind("--capture=", 0) == 0) {
      capture = a.substr(10);
    } else if (a == "--json") {
      asJson = true;
    } else {
      throw UsageError{"listen: unexpected '" + a + "'"};
    }
  }
  if (!capture) {
    c.err << "parlomat-cli: listen: live listening needs the sound card, which only the Qt build's "
             "programs reach (Lexbench, Tarnwick); parlomat-cli has no Qt. To hear a recording "
             "as if spoken, use: parlomat-cli listen --capture FILE.wav\n";
    return kExitUsage;
  }
  if (capture->empty()) throw UsageError{"listen: --capture needs a wave file"};
  Parlomat& control = c.control();
  ControlState& s = c.engine->state;
  // Heard as the microphone delivers sound: 8-bit mono at the recording rate.
  const int32_t heardRate = recordingRate(s);
  std::optional<std::vector<uint8_t>> sound =
      readSound(c, "listen", *capture, heardRate, Heard::Live);
  if (!sound) return kExitFailed;
  std::vector<uint8_t> recording = std::move(*sound);

  ListenScope scope{c};
  BoxEcho echo(c);
  SimEventLoop& loop = c.sim.loop;
  SimWaveIn& microphone = c.sim.waveIn;
  c.engine->wordsRanked = [&c, &s, &microphone, asJson, heardRate] {
    printRanking(c.out, s, asJson, static_cast<double>(microphone.position()) / heardRate);
  };
  const int64_t fileEnd = static_cast<int64_t>(recording.size());
  microphone.setSource(std::move(recording));

  control.Start_Real_Action("YES", 255, 0, 0);

  // Watches the microphone on the virtual clock: the cycle is stopped one pass after the last
  // sample of the file was heard, or once the microphone has stood still for longer than a pass.
  bool stopped = false;
  int64_t heardEnd = -1;
  int64_t lastPosition = microphone.position();
  int64_t lastProgress = loop.nowMicros();
  std::function<void()> watch = [&] {
    const int64_t now = loop.nowMicros();
    if (microphone.position() != lastPosition) {
      lastPosition = microphone.position();
      lastProgress = now;
    }
    if (heardEnd < 0 && microphone.position() >= fileEnd) heardEnd = now;
    const int64_t pass = passMicros(s);
    if ((heardEnd >= 0 && now >= heardEnd + pass) || now - lastProgress > pass + kStallMicros) {
      stopped = true;
      control.Stop_Real_Action();
      return;
    }
    loop.scheduleAfterMs(kWatchMs, watch);
  };
  loop.scheduleAfterMs(kWatchMs, watch);
  // The capture pass runs inside one Timer5 tick; the watch is served inside its waits.
  while (!stopped) loop.waitForEvent();
  echo.flush();
  return kExitOk;
}

}  // namespace parlomat
