// Measures the template recogniser on the spoken digits (see shared/speech/README.md): per
// speaker, takes 0..N-1 of each digit trained, takes 10..19 recognised; the test takes 20 dB
// quieter than the training takes (quiet), and all takes 20 dB quieter (bothquiet);
// rejection of digits 7..9 with 0..6 trained; a long recording of 30 digits with pauses; on
// request, three digits as a program's commands against the other digits (commands).
//   digits_eval [DIGITS_FOLDER] [key=value ...]
// keys: rate (22050), testrate (the test takes at another rate), takes and rejtakes (takes a
// digit in the accuracy and rejection sections; 0, the default, measures 1, 3 and 5), gain (of
// every take), quietgain (0.1: the quiet takes, relative to gain), agc (1: through the automatic
// input gain, settled on each take, as parlomat-cli reads files; 0: rounded as recorded), sections
// (accuracy,quiet,bothquiet,reject,long unless given; commands on request), cohort (the commands
// section: takes of each other digit trained as words that publish nothing), and options of the
// library: features dr, deltas (2 adds delta-deltas), cvn, mindev, cmnall, ew, qn, nf, filters,
// cepstra; endpointer margin, minword, range, lowfloor, endpoint (0: takes not cut before the
// ladder); ladder steps, stepdb; time warp band, lengthratio; take set fulldrop, rclear, prune, knn
// (takes averaged). With DUMP=1 in the environment, the rejection section prints each test take's
// distances and confidence to stderr; with LISTWRONG=1, the accuracy and long recording sections
// print the words heard wrong.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/SoundFile.h"
#include "templates/Endpointer.h"
#include "templates/FeatureExtractor.h"
#include "templates/LevelLadder.h"
#include "templates/TemplateSet.h"

using namespace parlomat;
using namespace parlomat::templates;

namespace {

const char* const kSpeakers[] = {"george", "jackson", "lucas"};

struct Settings {
  std::string folder = "/work/shared/speech/digits";
  int rate = 22050;
  int testRate = 0;  // the test takes' rate when not `rate`
  int takes = 0;
  int rejectTakes = 0;  // takes a digit in the rejection section; 0: 1, 3 and 5
  double gain = 1.0;
  double quietGain = 0.1;  // the quiet takes, relative to `gain`
  FeatureOptions features;
  TemplateSetOptions set;
  EndpointerOptions endpointer;
  LevelLadderOptions ladder;
  bool endpoint = true;
  bool agc = true;  // sound made 8-bit through the automatic input gain, as parlomat-cli does
  std::string sections = "accuracy,quiet,bothquiet,reject,long";
  int cohort = 0;  // the commands section: takes of each other digit trained as words
};

struct Take {
  std::vector<uint8_t> sound;  // the word as the endpointer cut it
  LevelLadder features;
  int words = 0;  // words the endpointer found in the take
};

std::string fileOf(const Settings& s, int digit, const char* speaker, int index) {
  return s.folder + "/" + std::to_string(digit) + "_" + speaker + "_" + std::to_string(index) +
         ".wav";
}

// The take as the microphone would deliver it, cut to its word by the endpointer.
Take loadTake(const Settings& s, FeatureExtractor& fx, int digit, const char* speaker, int index,
              double gain) {
  Take t;
  std::vector<uint8_t> sound;
  if (s.agc) {
    SoundFileInfo info;
    std::vector<float> f = readSoundMono(fileOf(s, digit, speaker, index), &info);
    f = resampleMono(f, info.rate, s.rate);
    for (float& v : f) v = static_cast<float>(v * gain);
    sound = quantiseWithInputGain(f, s.rate, /*settled=*/true);
  } else {
    sound = readSoundAs8BitMono(fileOf(s, digit, speaker, index), s.rate, nullptr, gain);
  }
  std::vector<WordSpan> words;
  if (s.endpoint) words = findWords(sound, s.rate, s.endpointer);
  t.words = static_cast<int>(words.size());
  if (words.empty()) {
    t.sound = sound;
  } else {
    // Several words in one take: keep the stretch from the first to the last.
    t.sound.assign(sound.begin() + words.front().start, sound.begin() + words.back().end);
  }
  t.features = LevelLadder(t.sound, fx, s.ladder);
  return t;
}

using Takes = std::map<std::pair<int, int>, Take>;  // (digit, index)

Takes loadSpeaker(const Settings& s, FeatureExtractor& fx, const char* speaker,
                  const std::vector<int>& indices, double gain) {
  Takes out;
  for (int d = 0; d < 10; ++d)
    for (int i : indices) out[{d, i}] = loadTake(s, fx, d, speaker, i, gain);
  return out;
}

std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i < to; ++i) v.push_back(i);
  return v;
}

TemplateSet train(const Settings& s, const Takes& takes, int perDigit, int digits = 10) {
  TemplateSet set(s.set);
  for (int i = 0; i < perDigit; ++i)
    for (int d = 0; d < digits; ++d) set.add(std::to_string(d), takes.at({d, i}).features);
  return set;
}

int rightOf(const TemplateSet& set, const Takes& tests, int acceptance = 0) {
  int right = 0;
  for (const auto& [key, take] : tests) {
    const Recognition r = set.recognise(take.features);
    if (r.accepted(acceptance) && r.ranked.front().word == std::to_string(key.first))
      ++right;
    else if (std::getenv("LISTWRONG"))
      std::fprintf(stderr, "  wrong: take %d of digit %d heard as %s\n", key.second, key.first,
                   r.ranked.front().word.c_str());
  }
  return right;
}

struct Speaker {
  Takes train, test;
  Takes quietTrain, quiet;  // the same takes `quietGain` quieter
};

void endpointReport(const std::map<std::string, Speaker>& all, bool quiet) {
  int one = 0, none = 0, several = 0;
  for (const auto& [name, sp] : all)
    for (const Takes* t : quiet ? std::vector<const Takes*>{&sp.quietTrain, &sp.quiet}
                                : std::vector<const Takes*>{&sp.train, &sp.test})
      for (const auto& [key, take] : *t) {
        if (take.words == 1)
          ++one;
        else if (take.words == 0) {
          ++none;
          std::printf("  %d_%s_%d: no word, level %.1f dB\n", key.first, name.c_str(), key.second,
                      take.features.levelDb());
        } else {
          ++several;
          std::printf("  %d_%s_%d: %d words\n", key.first, name.c_str(), key.second, take.words);
        }
      }
  if (one + none + several == 0) return;
  std::printf("endpointer on single takes%s: %d one word, %d none, %d several\n",
              quiet ? " (quieter)" : "", one, none, several);
  for (const auto& [name, sp] : all) {
    std::vector<float> levels;
    for (const auto& [key, take] : quiet ? sp.quiet : sp.test)
      levels.push_back(take.features.levelDb());
    if (levels.empty()) continue;
    std::sort(levels.begin(), levels.end());
    std::printf("  %s test take levels: min %.1f  10%% %.1f  median %.1f  max %.1f dB\n",
                name.c_str(), levels.front(), levels[levels.size() / 10], levels[levels.size() / 2],
                levels.back());
  }
}

enum class Level { recorded, quietTest, bothQuiet };

void accuracy(const Settings& s, const std::map<std::string, Speaker>& all, Level level) {
  const std::vector<int> counts = s.takes ? std::vector<int>{s.takes} : std::vector<int>{1, 3, 5};
  const char* const title[] = {"recorded level", "test takes quieter", "all takes quieter"};
  for (int n : counts) {
    int total = 0;
    std::printf("%s, %d take%s a digit:", title[static_cast<int>(level)], n, n > 1 ? "s" : "");
    for (const auto& [name, sp] : all) {
      const Takes& trained = level == Level::bothQuiet ? sp.quietTrain : sp.train;
      const Takes& tested = level == Level::recorded ? sp.test : sp.quiet;
      const int right = rightOf(train(s, trained, n), tested);
      total += right;
      std::printf("  %s %d", name.c_str(), right);
    }
    std::printf("  overall %.1f%%\n", 100.0 * total / (100.0 * all.size()));
  }
}

// Prints `rates` (a speaker's, or all speakers' for "") at the acceptances 0 to `last` by `step`,
// then each speaker's at the default.
void acceptanceTable(const char* columns, int step, int last,
                     const std::function<void(int, const std::string&)>& rates) {
  std::printf("  acceptance  %s\n", columns);
  for (int a = 0; a <= last; a += step) {
    std::printf("  %3d", a);
    rates(a, "");
    std::printf("%s\n", a == kDefaultAcceptance ? "  <- default" : "");
  }
  std::printf("  at the default %d:", kDefaultAcceptance);
  for (const char* name : kSpeakers) {
    std::printf("  %s", name);
    rates(kDefaultAcceptance, name);
  }
  std::printf("\n");
}

void rejection(const Settings& s, const std::map<std::string, Speaker>& all, int takes) {
  // Known: digits 0..6 must be accepted and right; unknown: 7..9 must be rejected.
  struct Result {
    std::string speaker;
    int confidence;
    bool known, right;
  };
  std::vector<Result> results;
  std::printf("rejection, 0..6 trained with %d take%s a digit:\n", takes, takes > 1 ? "s" : "");
  for (const auto& [name, sp] : all) {
    const TemplateSet set = train(s, sp.train, takes, 7);
    const TemplateSet::Calibration& c = set.calibration();
    std::printf("  %s: words %.2f apart, never-trained words' log s %.3f\n", name.c_str(),
                c.between, c.centre);
    for (const auto& [key, take] : sp.test) {
      const Recognition r = set.recognise(take.features);
      const bool right = r.ranked.front().word == std::to_string(key.first);
      results.push_back({name, r.ranked.front().confidence, key.first < 7, right});
      if (std::getenv("DUMP"))
        std::fprintf(stderr, "%s %d %d %d %g %g %d\n", name.c_str(), takes, key.first, right,
                     r.ranked[0].distance, r.ranked[1].distance, r.ranked[0].confidence);
    }
  }
  // False accepts among the unknown words, false rejects and wrong answers among the known ones.
  auto rates = [&](int acceptance, const std::string& speaker) {
    int unknown = 0, known = 0, fa = 0, fr = 0, wrong = 0;
    for (const Result& x : results) {
      if (!speaker.empty() && x.speaker != speaker) continue;
      const bool accepted = acceptance <= 0 || x.confidence >= acceptance;
      if (!x.known) {
        ++unknown;
        fa += accepted;
      } else {
        ++known;
        fr += !accepted;
        wrong += accepted && !x.right;
      }
    }
    std::printf("  %5.1f  %5.1f  %5.1f", 100.0 * fa / unknown, 100.0 * fr / known,
                100.0 * wrong / known);
  };
  acceptanceTable("false-accept%  false-reject%  wrong%", 5, 100, rates);
}

void longRecording(const Settings& s, const std::map<std::string, Speaker>& all) {
  std::mt19937 rng(7);
  std::normal_distribution<float> noise(0.0f, 0.002f);  // about -54 dB of full scale
  for (const auto& [name, sp] : all) {
    std::vector<float> sound;
    std::vector<int> truth;
    auto pause = [&](double seconds) {
      for (int i = 0; i < static_cast<int>(seconds * s.rate); ++i) sound.push_back(noise(rng));
    };
    pause(1.0);
    for (int k = 0; k < 30; ++k) {
      const int digit = k % 10, index = 10 + k / 10 * 3 + (k * 7) % 3;
      SoundFileInfo info;
      const std::vector<float> own = readSoundMono(fileOf(s, digit, name.c_str(), index), &info);
      const std::vector<float> take = resampleMono(own, info.rate, s.rate);
      for (float v : take) sound.push_back(v + noise(rng));
      truth.push_back(digit);
      pause(1.0);
    }
    // Through the gain, heard as the microphone hears it, from the start.
    const std::vector<uint8_t> bytes =
        s.agc ? quantiseWithInputGain(sound, s.rate, /*settled=*/false) : quantiseTo8Bit(sound);
    const std::vector<WordSpan> words = findWords(bytes, s.rate, s.endpointer);
    const TemplateSet set = train(s, sp.train, 5);
    FeatureExtractor fx(s.rate, s.features);
    int wrong = 0;
    std::string heard;
    for (size_t i = 0; i < words.size(); ++i) {
      const std::span<const uint8_t> w(bytes.data() + words[i].start,
                                       static_cast<size_t>(words[i].length()));
      const Recognition r = set.recognise(LevelLadder(w, fx, s.ladder));
      heard += r.ranked.front().word;
      if (i < truth.size() && r.ranked.front().word != std::to_string(truth[i])) {
        ++wrong;
        if (std::getenv("LISTWRONG"))
          std::fprintf(stderr, "  word %zu at %.2f..%.2f s\n", i, words[i].start / double(s.rate),
                       words[i].end / double(s.rate));
        if (std::getenv("LISTWRONG"))
          for (const WordScore& w : r.ranked)
            std::fprintf(stderr, "  word %zu (%d): %s %.3f %d\n", i, truth[i], w.word.c_str(),
                         w.distance, w.confidence);
      }
    }
    std::printf("long recording %s (%.0f s): %zu words of 30, %d wrong: %s\n", name.c_str(),
                sound.size() / static_cast<double>(s.rate), words.size(), wrong, heard.c_str());
  }
}

// Three digits as a program's commands (1, 2 and 3, as scripts/evaluate-tarnwick.sh has them),
// takes 0..2 trained; every held-out take of them (3..49) must be accepted and right, and the
// other digits (takes 10..19) must not be taken for 2 or 3, the commands that act. With cohort N,
// N takes of each other digit but the one heard are trained too, as words that publish nothing:
// the speaker's own other words, against which a command must stand out.
void commands(const Settings& s) {
  const int others[] = {0, 4, 5, 6, 7, 8, 9};
  const bool cohort = s.cohort > 0;
  struct Heard {
    std::string speaker;
    bool command, early, right, acts;  // early: takes 10..19, as the other words
    int confidence;
  };
  std::vector<Heard> heard;
  FeatureExtractor fx(s.rate, s.features);
  for (const char* name : kSpeakers) {
    Takes takes;
    for (int d = 1; d <= 3; ++d)
      for (int i = 0; i < 50; ++i) takes[{d, i}] = loadTake(s, fx, d, name, i, s.gain);
    for (int d : others) {
      for (int i = 0; i < s.cohort; ++i) takes[{d, i}] = loadTake(s, fx, d, name, i, s.gain);
      for (int i = 10; i < 20; ++i) takes[{d, i}] = loadTake(s, fx, d, name, i, s.gain);
    }
    // The set without the cohort digit `left` (-1: with all of them).
    auto setFor = [&](int left) {
      TemplateSet set(s.set);
      for (int i = 0; i < 3; ++i)
        for (int d = 1; d <= 3; ++d) set.add(std::to_string(d), takes.at({d, i}).features);
      for (int d : others)
        if (d != left)
          for (int i = 0; i < s.cohort; ++i)
            set.add("other " + std::to_string(d), takes.at({d, i}).features);
      return set;
    };
    auto hear = [&](const TemplateSet& set, int d, int i) {
      const Recognition r = set.recognise(takes.at({d, i}).features);
      const std::string& w = r.ranked.front().word;
      heard.push_back({name, d <= 3 && d >= 1, i >= 10 && i < 20, w == std::to_string(d),
                       w == "2" || w == "3", r.ranked.front().confidence});
    };
    const TemplateSet all = setFor(-1);
    for (int d = 1; d <= 3; ++d)
      for (int i = 3; i < 50; ++i) hear(all, d, i);
    for (int d : others) {
      std::optional<TemplateSet> without;  // the cohort without the digit heard
      if (cohort) without = setFor(d);
      for (int i = 10; i < 20; ++i) hear(without ? *without : all, d, i);
    }
  }
  const std::string with =
      cohort ? ", and " + std::to_string(s.cohort) + " of each other digit but the one heard" : "";
  std::printf("commands 1, 2, 3 with 3 takes each%s:\n", with.c_str());
  auto rates = [&](int acceptance, const std::string& speaker) {
    int all = 0, right = 0, early = 0, earlyRight = 0, other = 0, acts = 0;
    for (const Heard& h : heard) {
      if (!speaker.empty() && h.speaker != speaker) continue;
      const bool accepted = acceptance <= 0 || h.confidence >= acceptance;
      if (h.command) {
        ++all;
        right += accepted && h.right;
        early += h.early;
        earlyRight += h.early && accepted && h.right;
      } else {
        ++other;
        acts += accepted && h.acts;
      }
    }
    std::printf("  %5.1f  %5.1f  %5.1f", 100.0 * right / all, 100.0 * earlyRight / early,
                100.0 * acts / other);
  };
  acceptanceTable("commands right% (takes 3..49, 10..19)  other words acting%", 10, 90, rates);
}

// Whether the comma-separated `list` names `what`.
bool has(const std::string& list, const std::string& what) {
  return ("," + list + ",").find("," + what + ",") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto eq = arg.find('=');
    if (eq == std::string::npos) {
      s.folder = arg;
      continue;
    }
    const std::string key = arg.substr(0, eq);
    const std::string value = arg.substr(eq + 1);
    const double v = std::atof(value.c_str());
    if (key == "rate")
      s.rate = static_cast<int>(v);
    else if (key == "testrate")
      s.testRate = static_cast<int>(v);
    else if (key == "gain")
      s.gain = v;
    else if (key == "takes")
      s.takes = static_cast<int>(v);
    else if (key == "dr")
      s.features.dynamicRangeDb = v;
    else if (key == "deltas") {
      s.features.deltas = v >= 1;
      s.features.deltaDeltas = v >= 2;
    } else if (key == "cvn")
      s.features.varianceNormalise = v != 0;
    else if (key == "ew")
      s.features.energyWeight = v;
    else if (key == "qn")
      s.features.quantisationNoise = v;
    else if (key == "nf")
      s.features.noiseFloor = v;
    else if (key == "filters")
      s.features.filters = static_cast<int>(v);
    else if (key == "cepstra")
      s.features.cepstra = static_cast<int>(v);
    else if (key == "rejtakes")
      s.rejectTakes = static_cast<int>(v);
    else if (key == "cmnall")
      s.features.meanNormaliseAll = v != 0;
    else if (key == "margin")
      s.endpointer.marginMs = s.ladder.endpointer.marginMs = static_cast<int>(v);
    else if (key == "minword")
      s.endpointer.minWordMs = s.ladder.endpointer.minWordMs = static_cast<int>(v);
    else if (key == "range")
      s.endpointer.wordRangeDb = s.ladder.endpointer.wordRangeDb = v;
    else if (key == "lowfloor")
      s.endpointer.lowestFloorDb = s.ladder.endpointer.lowestFloorDb = v;
    else if (key == "mindev")
      s.features.minDeviation = v;
    else if (key == "quietgain")
      s.quietGain = v;
    else if (key == "stepdb")
      s.ladder.stepDb = v;
    else if (key == "steps")
      s.ladder.steps = static_cast<int>(v);
    else if (key == "fulldrop")
      s.set.fullConfidenceDrop = v;
    else if (key == "rclear")
      s.set.rClear = v;
    else if (key == "agc")
      s.agc = std::stoi(value) != 0;
    else if (key == "knn")
      s.set.nearestTakes = static_cast<int>(v);
    else if (key == "prune")
      s.set.pruneFactor = v;
    else if (key == "band")
      s.set.timeWarp.bandFraction = v;
    else if (key == "lengthratio")
      s.set.timeWarp.maxLengthRatio = v;
    else if (key == "endpoint")
      s.endpoint = v != 0;
    else if (key == "cohort")
      s.cohort = static_cast<int>(v);
    else if (key == "sections")
      s.sections = value;
    else {
      std::fprintf(stderr, "unknown key %s\n", key.c_str());
      return 2;
    }
  }
  FeatureExtractor fx(s.rate, s.features);
  std::map<std::string, Speaker> all;
  const bool quiet = has(s.sections, "quiet") || has(s.sections, "bothquiet");
  for (const char* name : kSpeakers) {
    Speaker& sp = all[name];
    sp.train = loadSpeaker(s, fx, name, range(0, 5), s.gain);
    Settings ts = s;
    if (s.testRate) ts.rate = s.testRate;
    FeatureExtractor testFx(ts.rate, s.features);
    sp.test = loadSpeaker(ts, testFx, name, range(10, 20), s.gain);
    if (quiet) sp.quiet = loadSpeaker(ts, testFx, name, range(10, 20), s.quietGain * s.gain);
    if (has(s.sections, "bothquiet"))
      sp.quietTrain = loadSpeaker(s, fx, name, range(0, 5), s.quietGain * s.gain);
  }
  std::printf("rate %d Hz (test takes at %d Hz), features %d dims\n", s.rate,
              s.testRate ? s.testRate : s.rate, fx.dims());
  endpointReport(all, false);
  endpointReport(all, true);
  if (has(s.sections, "accuracy")) accuracy(s, all, Level::recorded);
  if (has(s.sections, "quiet")) accuracy(s, all, Level::quietTest);
  if (has(s.sections, "bothquiet")) accuracy(s, all, Level::bothQuiet);
  if (has(s.sections, "reject"))
    for (int n : s.rejectTakes ? std::vector<int>{s.rejectTakes} : std::vector<int>{1, 3, 5})
      rejection(s, all, n);
  if (has(s.sections, "long")) longRecording(s, all);
  if (has(s.sections, "commands")) commands(s);
  return 0;
}
