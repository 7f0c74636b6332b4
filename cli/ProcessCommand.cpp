// process: recognise a stored recording.
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisObserver.h"
#include "cli/CliContext.h"
#include "cli/Json.h"
#include "cli/Text.h"

namespace parlomat {

namespace {

using Divisions = std::vector<std::pair<int32_t, int32_t>>;

// Writes one JSON object per line for every division run and segment analysis.
class TraceWriter {
 public:
  explicit TraceWriter(std::ostream& out) : out_(out) {}

  // Writes one line per division run: level name, start, length and count, then each division as a
  // [start,end] pair, for example "divisions":[[0,120],[130,400]].
  void divisions(const DivisionRun& r) {
    out_ << "{\"event\":\"divisions\",\"level\":" << json::quote(divisionLevelName(r.level))
         << ",\"start\":" << r.start << ",\"length\":" << r.length << ",\"count\":" << r.count
         << ",\"divisions\":[";
    for (size_t k = 0; k < r.divisions.size(); ++k) {
      out_ << (k ? "," : "") << "[" << r.divisions[k].first << "," << r.divisions[k].second << "]";
    }
    out_ << "]}\n";
  }

  // Writes one line per segment: its bounds, whether it was noise, and its valleys as a number
  // array.
  void segment(const SegmentRun& r) {
    out_ << "{\"event\":\"segment\",\"start\":" << r.start << ",\"end\":" << r.end
         << ",\"noise\":" << (r.noise ? "true" : "false") << ",\"valleys\":[";
    for (size_t v = 0; v < r.valleys.size(); ++v) out_ << (v ? "," : "") << r.valleys[v];
    out_ << "]}\n";
  }

 private:
  std::ostream& out_;
};

// What a processing found, for the report: the deeper divisions keyed by the Word (and DeepWord)
// being processed when they were found.
struct Findings {
  // A later run at the same key replaces the earlier one, because map assignment overwrites.
  std::map<int, Divisions> deepWords;                     // by word number
  std::map<std::pair<int, int>, Divisions> tooDeepWords;  // by word and deep word number
  int segments = 0;
  int noisySegments = 0;
};

// The engine calls this during processing. It forwards each run to the trace when one is given,
// and collects Findings keyed by the word numbers it reads from the shared state at the moment
// each run arrives.
class ProcessObserver : public AnalysisObserver {
 public:
  ProcessObserver(const ControlState& state, TraceWriter* trace) : state_(state), trace_(trace) {}

  void divisionsFound(const DivisionRun& r) override {
    if (trace_) trace_->divisions(r);
    // The pairs are copied into Findings; runs at any other level go only to the trace.
    const Divisions d(r.divisions.begin(), r.divisions.end());
    if (r.level == DivisionLevel::DeepWord) findings.deepWords[state_.wordNo] = d;
    if (r.level == DivisionLevel::TooDeepWord) {
      findings.tooDeepWords[{state_.wordNo, state_.deepWordNo}] = d;
    }
  }

  void segmentAnalysed(const SegmentRun& r) override {
    if (trace_) trace_->segment(r);
    ++findings.segments;
    if (r.noise) ++findings.noisySegments;
  }

  Findings findings;

 private:
  const ControlState& state_;
  TraceWriter* trace_;
};

// Detaches the observer however the processing ends.
struct ObserverScope {
  Engine& engine;
  // Attaching in the constructor and clearing in the destructor keeps the engine from holding a
  // pointer to this stack observer after the block, even when processing throws.
  ObserverScope(Engine& e, AnalysisObserver* o) : engine(e) { engine.analysisObserver = o; }
  ~ObserverScope() { engine.analysisObserver = nullptr; }
};

// For example, start 100 and end 350 print "word 1: 100 to 350, time length 250".
void printDivision(std::ostream& out, int indent, const char* level, int number, int32_t start,
                   int32_t end) {
  out << std::string(static_cast<size_t>(indent), ' ') << level << " " << number << ": " << start
      << " to " << end << ", time length " << end - start << "\n";
}

void printReport(std::ostream& out, const std::string& file, const ControlState& s,
                 const Findings& f) {
  const AnalysisState& st = s.analysis;
  out << file << ": " << s.sampleCount << " bytes\n";
  out << "words: " << s.probableWordCount << "\n";
  // Words are numbered from 1, matching the state's division arrays. The loop stops early if those
  // arrays are shorter than probableWordCount.
  for (int k = 1; k <= s.probableWordCount; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (i >= st.divisionStart.size() || i >= st.divisionEnd.size()) break;
    printDivision(out, 0, "word", k, st.divisionStart[i], st.divisionEnd[i]);
    const auto deep = f.deepWords.find(k);
    if (deep == f.deepWords.end()) continue;
    // Deep and too-deep divisions are numbered from 0 by their position in the run. A word with no
    // DeepWord run prints only its own line.
    for (size_t j = 0; j < deep->second.size(); ++j) {
      const auto& [ds, de] = deep->second[j];
      printDivision(out, 2, "deepword", static_cast<int>(j), ds, de);
      const auto tooDeep = f.tooDeepWords.find({k, static_cast<int>(j)});
      if (tooDeep == f.tooDeepWords.end()) continue;
      for (size_t t = 0; t < tooDeep->second.size(); ++t) {
        const auto& [ts, te] = tooDeep->second[t];
        printDivision(out, 4, "toodeepword", static_cast<int>(t), ts, te);
      }
    }
  }
  out << "segments analysed: " << f.segments << " (" << f.noisySegments << " noise)\n";
}

// A result property by member name, as a host reads it; a getter's failure reads as null.
struct Results {
  Parlomat& control;
  // Reads the member by name, as a host would. A failed call gives nullopt instead of throwing, so
  // the plain report prints empty text and the JSON prints null.
  std::optional<std::string> text(const std::string& name) {
    CallResult r = control.call(name);
    if (!r.ok()) return std::nullopt;
    return r.value.toText();
  }
  // With number set, the text is written unquoted, so it must already read as a JSON number.
  std::string json(const std::string& name, bool number = false) {
    auto v = text(name);
    if (!v) return "null";
    return number ? *v : json::quote(*v);
  }
  // The same member at Send_of_no = n.
  std::string jsonAt(int32_t n, const std::string& name) {
    // Send_of_no changes the set that later reads refer to; printJson puts the index back when it
    // is done.
    control.Send_of_no(n);
    return json(name);
  }
};

// For example, rank(3) gives "3", as in "Platinum_Word_3".
std::string rank(int k) {
  return std::to_string(k);
}

void printResults(std::ostream& out, Parlomat& control) {
  Results r{control};
  // The control's Latin-1 text in the terminal's encoding.
  auto shown = [&r](const std::string& name) {
    return text::localeFromLatin1(r.text(name).value_or(""));
  };
  out << "golden character: " << shown("Golden_Chara")
      << "  points: " << shown("Golden_Chara_Points") << "\n";
  out << "probable characters:\n";
  for (int k = 1; k <= 7; ++k) {
    out << "  " << k << ". " << shown("Probable_chars_No_" + rank(k) + "_Recognized") << "  ("
        << shown("Probable_chars_no_" + rank(k) + "_percentage") << ")\n";
  }
  out << "platinum words:\n";
  for (int k = 1; k <= 7; ++k) {
    const std::string w = "Platinum_Word_" + rank(k);
    out << "  " << k << ". " << shown(w) << "  " << shown(w + "_Percentage") << "%  ["
        << shown(w + "_Font") << "]\n";
  }
  out << "recognised word: " << shown("Platinum_Word_1") << "\n";
}

// What the analysis reads is unsigned 8-bit mono samples; the loader takes any format the output
// device plays and hands its bytes over as they are. A recording in another format gives words
// that were never spoken, so the user is told, and what to do instead.
void warnUnlessEightBitMono(std::ostream& err, const std::string& file, const WaveFormat& f) {
  // Returns without a word only for format tag 1 with one channel and 8 bits; any other file still
  // gets its report, with this warning first.
  if (f.formatTag == 1 && f.channels == 1 && f.bitsPerSample == 8) return;
  std::string kind = std::to_string(f.bitsPerSample) + "-bit";
  // For example, 16-bit two-channel tag-1 audio reads "16-bit stereo", and 32-bit tag-3 mono reads
  // "32-bit floating-point mono".
  kind += f.formatTag == 3                        ? " floating-point"
          : f.formatTag == 1 || f.formatTag == -2 ? ""
                                                  : " (format " + std::to_string(f.formatTag) + ")";
  kind += f.channels == 1   ? " mono"
          : f.channels == 2 ? " stereo"
                            : " " + std::to_string(f.channels) + "-channel";
  err << "parlomat-cli: process: warning: " << file << " is " << kind
      << ", not 8-bit mono PCM: its bytes were analysed as 8-bit mono samples, so the words found "
         "are not those spoken. Convert it first (for example: sox IN.wav -b 8 -c 1 -e "
         "unsigned-integer OUT.wav), or hear it with listen --capture, which converts PCM.\n";
}

void printJson(std::ostream& out, Parlomat& control) {
  Results r{control};
  // Every per-set read below moves this index, so it is saved here and restored at the end.
  const int32_t sendIndex = control.state().sendIndex;
  out << "{\"wordCount\":" << r.json("Probable_no_of_words_recognized", true);
  out << ",\"golden\":{\"chara\":" << r.json("Golden_Chara")
      << ",\"points\":" << r.json("Golden_Chara_Points") << "}";
  out << ",\"probableChars\":[";
  for (int k = 1; k <= 7; ++k) {
    out << (k > 1 ? "," : "")
        << "{\"chars\":" << r.json("Probable_chars_No_" + rank(k) + "_Recognized")
        << ",\"percent\":" << r.json("Probable_chars_no_" + rank(k) + "_percentage") << "}";
  }
  out << "],\"platinum\":[";
  for (int k = 1; k <= 7; ++k) {
    const std::string w = "Platinum_Word_" + rank(k);
    out << (k > 1 ? "," : "") << "{\"word\":" << r.json(w) << ",\"font\":" << r.json(w + "_Font")
        << ",\"percent\":" << r.json(w + "_Percentage", true) << "}";
  }
  out << "],\"charaSets\":[";
  // Sets run from 1 to the count available. Each of the seven pairs per set calls Send_of_no
  // before both of its reads.
  const int32_t charaSets = control.Current_Processings_Available();
  for (int32_t n = 1; n <= charaSets; ++n) {
    out << (n > 1 ? "," : "") << "[";
    for (int k = 1; k <= 7; ++k) {
      out << (k > 1 ? "," : "") << "{\"chara\":" << r.jsonAt(n, "Is_this_Chara_of_no_" + rank(k))
          << ",\"probability\":" << r.jsonAt(n, "Is_this_probability_for_no_" + rank(k)) << "}";
    }
    out << "]";
  }
  out << "],\"wordSets\":[";
  const int32_t wordSets = control.Current_Platinum_Words_Available();
  for (int32_t n = 1; n <= wordSets; ++n) {
    out << (n > 1 ? "," : "") << "[";
    for (int k = 1; k <= 7; ++k) {
      out << (k > 1 ? "," : "") << "{\"word\":" << r.jsonAt(n, "Is_this_Word_of_no_" + rank(k))
          << ",\"probability\":" << r.jsonAt(n, "Is_this_probability_for_Word_no_" + rank(k))
          << "}";
    }
    out << "]";
  }
  out << "]}\n";
  control.Send_of_no(sendIndex);
}

}  // namespace

int processCommand(CliContext& c, const Args& args) {
  std::string file, tracePath;
  bool traced = false, asJson = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--trace") {
      if (i + 1 >= args.size()) throw UsageError{"process: --trace needs a file"};
      tracePath = args[++i];
      traced = true;
    } else if (a.rfind("--trace=", 0) == 0) {
      tracePath = a.substr(8);
      traced = true;
    } else if (a == "--json") {
      asJson = true;
    } else if (a.rfind("--", 0) == 0 || !file.empty()) {
      throw UsageError{"process: unexpected '" + a + "'"};
    } else {
      file = a;
    }
  }
  if (file.empty()) throw UsageError{"process needs a wave file"};

  // Without --trace this stream is never opened; the writer is still built on it, but the observer
  // gets nullptr and never writes.
  std::ofstream traceFile;
  if (traced) {
    // Truncation replaces an existing trace rather than appending to it.
    traceFile.open(tracePath, std::ios::binary | std::ios::trunc);
    if (!traceFile) {
      c.err << "parlomat-cli: cannot write the trace " << tracePath << "\n";
      return kExitFailed;
    }
  }
  TraceWriter trace(traceFile);
  ProcessObserver observer(c.engine->state, traced ? &trace : nullptr);

  Parlomat& control = c.control();
  const size_t boxesBefore = c.sim.dialogs.shown().size();
  {
    // The block detaches the observer before the report is printed.
    ObserverScope scope(*c.engine, &observer);
    control.Open_this_Wave_File(file);
    control.Open_Specified_Wave_File_And_Process();
  }
  // Closing flushes the trace; its failure is checked only after the report is printed.
  traceFile.close();
  const auto& boxes = c.sim.dialogs.shown();
  // A loader error box ends the command with the failed status before any report is printed for a
  // file that was not loaded.
  for (size_t b = boxesBefore; b < boxes.size(); ++b) {
    // The loader's message has already been echoed to the error stream.
    if (boxes[b].title == "Parlomat Wave ERROR") return kExitFailed;
  }
  // Comes after processing so that it reads the format the loader stored in the state.
  warnUnlessEightBitMono(c.err, file, c.engine->state.waveFormat);
  if (asJson) {
    printJson(c.out, control);
  } else {
    printReport(c.out, file, c.engine->state, observer.findings);
    printResults(c.out, control);
  }
  // The trace is checked once closed: a full disk shows only when the last buffer goes out.
  if (traced && traceFile.fail()) {
    c.err << "parlomat-cli: process: the trace " << tracePath << " could not be written\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace parlomat
