/*
 * Runs parlomat-cli against one context, which builds the simulated platform, the engine and an
 * editor-window reporter, and echoes every message box to the error stream. runCli first notes how
 * many boxes have been shown so far. run then applies the global --set and --answer options in the
 * order given and hands the remaining arguments to one command. Afterwards a failure box shown
 * during the run, or an output stream that cannot be written, turns success into the failed
 * status. Usage errors give status 2 plus the usage text, and any other std::exception gives
 * status 1.
 */
#include "cli/CliApp.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <iostream>

#include "cli/CliContext.h"
#include "cli/CliWindows.h"
#include "cli/Text.h"
#include "engine/SpeechMethod.h"
#include "platform/Numbers.h"
#include "platform/SoundFile.h"

namespace parlomat {

namespace {

// Reads the executable's path from the Linux /proc link and returns its folder, or "." when the
// link cannot be read. readlink does not terminate its result, so one byte of the buffer is kept
// back for the '\0' written after it.
std::string programFolder() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return ".";
  exe[n] = '\0';
  return std::filesystem::path(exe).parent_path().string();
}

const char* usageText() {
  return "usage: parlomat-cli [--set MEMBER=VALUE]... [--answer TEXT]... COMMAND [ARGS]\n"
         "commands:\n"
         "  members [--json]                      list every member of the control\n"
         "  get MEMBER...                         print read-only properties, one per line\n"
         "  process FILE.wav [--json] [--trace TRACE.jsonl]\n"
         "                                        recognise a stored recording\n"
         "  vocab FILE.SAY [--json]               list the records of a vocabulary file\n"
         "  lang FILE.Lang [--json]               list the records of a language file\n"
         "  lang FILE.Lang --add WORD [--font F] [--time T] [--divisions D]\n"
         "       --protocol PATTERN=RATING...     append a word to a language file\n"
         "  listen [--capture FILE.wav] [--json]  hear a recording as if spoken, in virtual time\n"
         "  train VOCABULARY WORD TAKE.wav...     train each file as one take of WORD\n"
         "  recognise TAKE.wav... [--json]        recognise each file as a stored recording\n"
         "global options, applied in the order given:\n"
         "  --set MEMBER=VALUE    write a property of the control by its member name\n"
         "  --answer TEXT         answer the next message box (Yes, No, OK) or input box\n"
         "texts stored in record files (names, words) are Latin-1; exit status: 0 done,\n"
         "1 the work failed (a file that could not be read or written, output not written),\n"
         "2 the command line was wrong\n";
}

// An answer typed for a box goes into the control as Latin-1, the record files' text.
void queueAnswer(CliContext& c, const std::string& given) {
  // A character that Latin-1 cannot store makes the whole command line a usage error, and nothing
  // is queued for it.
  const auto latin1 = text::latin1FromLocale(given);
  if (!latin1) {
    throw UsageError{"--answer '" + given +
                     "' holds a character the record files cannot store: their names and texts "
                     "are Latin-1 (ISO 8859-1)"};
  }
  c.sim.dialogs.answer(*latin1);
}

// Boxes that tell of work that failed: a record file that could not be read or written, a wave
// file that could not be loaded, a recording that could not be made.
bool tellsOfFailure(const DialogRecord& r) {
  // Matches on an exact title, on a substring anywhere in the text, or on a prefix (rfind at
  // position 0 only tests the start). These spellings must equal the boxes' texts byte for byte,
  // or such a box no longer counts as a failure.
  return r.title == "Parlomat Wave ERROR" || r.text.find("File I/O") != std::string::npos ||
         r.text.rfind("Problem Starting Recording", 0) == 0 ||
         r.text.rfind("Problem Stoping Recording", 0) == 0;
}

// Writes a property by member name, converting the text to the member's type.
void setMember(CliContext& c, const std::string& assignment) {
  // Splits at the first '=', so the value may itself hold '=': "A=b=c" sets A to "b=c", and "A="
  // sets A to the empty text.
  size_t eq = assignment.find('=');
  if (eq == std::string::npos) {
    throw UsageError{"--set needs MEMBER=VALUE, not '" + assignment + "'"};
  }
  std::string name = assignment.substr(0, eq);
  std::string value = assignment.substr(eq + 1);
  const MemberInfo* m = c.control().find(name);
  if (!m) throw UsageError{"unknown member '" + name + "'"};
  if (m->kind != MemberKind::Put) {
    throw UsageError{name + " cannot be set: it is " +
                     (m->kind == MemberKind::Get ? "read-only" : "a method")};
  }
  // Text members take the value as given. Every other type is parsed as a number and converted,
  // and a DispatchError from that conversion is reported as a usage error.
  Variant v(value);
  if (m->type != ValueType::Text) {
    double d = 0;
    if (!parseNumber(value, d)) {
      throw UsageError{name + " takes a number (" + typeName(m->type) + "), not '" + value + "'"};
    }
    try {
      v = Variant(d).convertedTo(m->type);
    } catch (const DispatchError&) {
      throw UsageError{name + ": " + value + " does not fit " + typeName(m->type)};
    }
  }
  c.control().put(name, v);
}

int run(CliContext& c, const Args& args) {
  // i is shared by both phases: the option loop leaves it at the first argument that is not a
  // global option. For example, "--set A=1 --answer=Yes members --json" sets A, queues Yes, then
  // runs members with {"--json"}.
  size_t i = 0;
  // Global options apply in the order given, before the command.
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--set" || a == "--answer") {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      const std::string& v = args[++i];
      if (a == "--set") {
        setMember(c, v);
      } else {
        queueAnswer(c, v);
      }
    } else if (a.rfind("--set=", 0) == 0) {
      setMember(c, a.substr(6));
    } else if (a.rfind("--answer=", 0) == 0) {
      queueAnswer(c, a.substr(9));
    } else {
      // Any other argument ends the options, even one starting with "--", so an unknown global
      // option is reported as an unknown command.
      break;
    }
  }
  if (i >= args.size()) throw UsageError{"no command given"};
  const std::string command = args[i++];
  Args rest(args.begin() + static_cast<long>(i), args.end());
  if (command == "members") return membersCommand(c, rest);
  if (command == "get") return getCommand(c, rest);
  if (command == "process") return processCommand(c, rest);
  if (command == "vocab") return vocabCommand(c, rest);
  if (command == "lang") return langCommand(c, rest);
  if (command == "listen") return listenCommand(c, rest);
  if (command == "train") return trainCommand(c, rest);
  if (command == "recognise") return recogniseCommand(c, rest);
  if (command == "help" || command == "--help" || command == "-h") {
    c.out << usageText();
    return kExitOk;
  }
  throw UsageError{"unknown command '" + command + "'"};
}

}  // namespace

// A recording frequency of zero or below counts as 22050 Hz.
int32_t recordingRate(const ControlState& s) {
  return s.recordingFrequency > 0 ? s.recordingFrequency : 22050;
}

std::optional<std::vector<uint8_t>> readSound(CliContext& c, const std::string& command,
                                              const std::string& path, int32_t rate, Heard heard) {
  // The active method picks the loader. With automatic gain, Heard::Whole is passed on as a flag.
  // Only SoundFileError is caught here; any other exception reaches runCli and gives the failed
  // status.
  try {
    if (ActiveMethod(*c.engine).wantsAutomaticGain())
      return readSoundWithInputGain(path, rate, heard == Heard::Whole);
    return readSoundAs8BitMono(path, rate);
  } catch (const SoundFileError& e) {
    c.err << "parlomat-cli: " << command << ": " << e.what() << "\n";
    return std::nullopt;
  }
}

// Members are built in declaration order, so sim exists before makeEngine takes its platform.
// Boxes are set non-strict and echoed before anything can show one. The windows reporter reads
// engine->state, and the platform keeps only a raw pointer to it while the context owns it.
CliContext::CliContext(std::ostream& o, std::ostream& e) : out(o), err(e), sim(programFolder()) {
  sim.dialogs.setStrict(false);
  sim.dialogs.onShow = [this](const DialogRecord& r) {
    err << "[" << r.title << "] " << r.text << "\n";
  };
  engine = makeEngine(sim.platform());
  windows = std::make_unique<CliWindows>(engine->state, err);
  sim.platform().windows = windows.get();
}

CliContext::~CliContext() = default;

Parlomat& CliContext::control() {
  // Made on the first call and then kept, so --set, --answer and the command all work on the same
  // instance over the context's engine.
  if (!control_) control_ = std::make_unique<Parlomat>(engine);
  return *control_;
}

int runCli(CliContext& c, const std::vector<std::string>& args) {
  try {
    // Only boxes shown during this run decide the status, even when a caller reuses the context.
    // The loop stops at the first failure, and a status that is already not success is kept.
    const size_t boxesBefore = c.sim.dialogs.shown().size();
    int status = run(c, args);
    // A box that told of a failure has been echoed; the work did not succeed.
    const auto& boxes = c.sim.dialogs.shown();
    for (size_t b = boxesBefore; b < boxes.size() && status == kExitOk; ++b) {
      if (tellsOfFailure(boxes[b])) status = kExitFailed;
    }
    // Output that could not be written (a full disk, a closed pipe) is a failure too.
    c.out.flush();
    // The flush comes first so that a write error still held in the buffer shows in the stream's
    // state.
    if (!c.out) {
      c.err << "parlomat-cli: the output could not be written\n";
      status = kExitFailed;
    }
    return status;
  } catch (const UsageError& e) {
    c.err << "parlomat-cli: " << e.message << "\n" << usageText();
    return kExitUsage;
  } catch (const std::exception& e) {
    c.err << "parlomat-cli: " << e.what() << "\n";
    return kExitFailed;
  }
}

// The context is built inside the try, so an exception while making it also gives status 1 instead
// of escaping.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    CliContext c(out, err);
    return runCli(c, args);
  } catch (const std::exception& e) {
    err << "parlomat-cli: " << e.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace parlomat
