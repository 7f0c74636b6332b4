// The template recogniser's costs: features of a one-second word, its level ladder (the cost of
// training a take), one time warp, recognising one word against 50 and 1000 takes, and the
// endpointer over a minute of sound, whole and in 10 ms chunks, and the automatic gain making a
// minute of sound 8-bit in 10 ms chunks, as the sound card's does.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/InputGain.h"
#include "templates/Endpointer.h"
#include "templates/FeatureExtractor.h"
#include "templates/GeneratedSpeech.h"
#include "templates/LevelLadder.h"
#include "templates/TemplateSet.h"

namespace parlomat {

namespace {

using namespace templates;
using testing::SpeechSynth;

constexpr int kRate = 22050;

// A generated word of type `which`, about `seconds` long, varied by `variant`.
std::vector<uint8_t> wordSound(int which, int variant, double seconds = 0.7) {
  SpeechSynth synth(kRate, static_cast<uint64_t>(variant));
  std::vector<float> sound;
  while (sound.size() < static_cast<size_t>(seconds * kRate))
    testing::sayWord(synth, sound, which, 0.4, 1.0 + 0.03 * (variant % 5),
                     1.0 + 0.02 * (variant % 7));
  sound.resize(static_cast<size_t>(seconds * kRate));
  return testing::to8Bit(sound);
}

void BM_FeaturesOfOneSecond(benchmark::State& state) {
  FeatureExtractor fx(kRate);
  const std::vector<uint8_t> word = wordSound(3, 0, 1.0);
  FeatureMatrix out;
  for (auto _ : state) {
    fx.compute(word, out);
    benchmark::DoNotOptimize(out.values.data());
  }
}
BENCHMARK(BM_FeaturesOfOneSecond)->Unit(benchmark::kMicrosecond);

void BM_LadderOfOneSecond(benchmark::State& state) {
  FeatureExtractor fx(kRate);
  const std::vector<uint8_t> word = wordSound(3, 0, 1.0);
  for (auto _ : state) benchmark::DoNotOptimize(LevelLadder(word, fx));
}
BENCHMARK(BM_LadderOfOneSecond)->Unit(benchmark::kMicrosecond);

void BM_TimeWarpOfTwoWords(benchmark::State& state) {
  FeatureExtractor fx(kRate);
  const FeatureMatrix a = fx.compute(wordSound(0, 1)), b = fx.compute(wordSound(0, 2, 0.75));
  TimeWarp warp;
  for (auto _ : state) benchmark::DoNotOptimize(warp.distance(a, b));
  state.counters["frames"] = a.frames;
}
BENCHMARK(BM_TimeWarpOfTwoWords)->Unit(benchmark::kMicrosecond);

// Ten words, `takes`/10 takes each.
TemplateSet tenWords(int takes, FeatureExtractor& fx) {
  TemplateSet set;
  for (int t = 0; t < takes; ++t) {
    const int which = t % 10;
    set.add("w" + std::to_string(which),
            LevelLadder(wordSound(which % 5, t + 17 * (which / 5), 0.55 + 0.05 * (which % 4)), fx));
  }
  return set;
}

// One word of 0.7 s recognised, the set's confidence already calibrated.
void BM_RecogniseOneWord(benchmark::State& state) {
  const int takes = static_cast<int>(state.range(0));
  FeatureExtractor fx(kRate);
  const TemplateSet set = tenWords(takes, fx);
  const LevelLadder word(wordSound(2, 999), fx);
  set.calibration();
  for (auto _ : state) benchmark::DoNotOptimize(set.recognise(word));
  state.counters["takes"] = takes;
}
BENCHMARK(BM_RecogniseOneWord)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The calibration of the confidence, made once after the takes change (the first recognition
// after training pays it).
void BM_CalibrateSet(benchmark::State& state) {
  const int takes = static_cast<int>(state.range(0));
  FeatureExtractor fx(kRate);
  const TemplateSet trained = tenWords(takes, fx);
  for (auto _ : state) {
    state.PauseTiming();
    TemplateSet set = trained;
    state.ResumeTiming();
    benchmark::DoNotOptimize(set.calibration());
  }
  state.counters["takes"] = takes;
}
BENCHMARK(BM_CalibrateSet)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> minuteOfWords() {
  SpeechSynth synth(kRate, 3);
  std::vector<float> sound;
  for (int k = 0; sound.size() < static_cast<size_t>(60 * kRate); ++k) {
    synth.pause(sound, 0.8, 0.002);
    testing::sayWord(synth, sound, k, 0.3);
  }
  sound.resize(static_cast<size_t>(60 * kRate));
  return testing::to8Bit(sound);
}

void BM_EndpointerOverAMinute(benchmark::State& state) {
  const std::vector<uint8_t> sound = minuteOfWords();
  const size_t chunk = state.range(0) ? static_cast<size_t>(kRate / 100) : sound.size();
  std::vector<WordSpan> words;
  for (auto _ : state) {
    Endpointer endpointer(kRate);
    words.clear();
    for (size_t at = 0; at < sound.size(); at += chunk)
      endpointer.feed(
          std::span<const uint8_t>(sound.data() + at, std::min(chunk, sound.size() - at)), words);
    endpointer.flush(words);
    benchmark::DoNotOptimize(words.data());
  }
  state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_EndpointerOverAMinute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_InputGainOverAMinute(benchmark::State& state) {
  SpeechSynth synth(kRate, 5);
  std::vector<float> sound;
  for (int k = 0; sound.size() < static_cast<size_t>(60 * kRate); ++k) {
    synth.pause(sound, 0.8, 0.0002);
    testing::sayWord(synth, sound, k, 0.03);
  }
  std::vector<uint8_t> out(sound.size());
  const size_t chunk = kRate / 100;
  for (auto _ : state) {
    InputGain gain(kRate);
    for (size_t at = 0; at < sound.size(); at += chunk) {
      const size_t n = std::min(chunk, sound.size() - at);
      gain.convert(std::span<const float>(sound.data() + at, n), out.data() + at);
    }
    benchmark::DoNotOptimize(out.data());
    state.counters["gain"] = gain.gain();
  }
}
BENCHMARK(BM_InputGainOverAMinute)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace parlomat
