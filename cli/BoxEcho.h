#pragma once
// Message boxes echoed to the error stream once each while a command runs: the control may show
// the same box at every tick or for every word, and a run of the same box is told as one line
// with its count. Installed for the life of the object; the context's own echo comes back after.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "cli/CliContext.h"

namespace parlomat {

class BoxEcho {
 public:
  explicit BoxEcho(CliContext& c) : c_(c), saved_(c.sim.dialogs.onShow) {
    c.sim.dialogs.onShow = [this](const DialogRecord& r) { show(r); };
  }
  ~BoxEcho() {
    flush();
    c_.sim.dialogs.onShow = saved_;
  }
  BoxEcho(const BoxEcho&) = delete;
  BoxEcho& operator=(const BoxEcho&) = delete;

  void show(const DialogRecord& r) {
    const std::string line = "[" + r.title + "] " + r.text;
    if (line == last_) {
      ++repeats_;
      return;
    }
    flush();
    c_.err << line << "\n";
    last_ = line;
  }
  void flush() {
    if (repeats_ > 0) c_.err << "[the same box " << repeats_ << " more times]\n";
    repeats_ = 0;
  }

 private:
  CliContext& c_;
  std::function<void(const DialogRecord&)> saved_;
  std::string last_;
  int64_t repeats_ = 0;
};

}  // namespace parlomat
