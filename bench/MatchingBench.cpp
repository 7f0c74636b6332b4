// Vocabulary scoring over a full file: one scan over 4000 records of 512 valleys, and the pair
// counting alone, the plain reference beside the table-driven count the scan uses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/Engine.h"
#include "engine/VocabularyRecord.h"
#include "matching/PairCounter.h"
#include "matching/VocabularyMatcher.h"
#include "platform/sim/SimPlatform.h"

namespace parlomat {

namespace {

// Each of the 4000 records holds 512 valleys, and the utterance has the same count.
constexpr int kRecords = 4000;
constexpr int kValleys = 512;

// Ascending distinct bins, as the segment analysis lists them.
std::vector<int32_t> randomValleys(std::mt19937& rng) {
  // Shuffling the bins 0..1200 and keeping the first 512 gives distinct bins, which the sort then
  // makes ascending.
  std::vector<int32_t> all(1201);
  for (int i = 0; i < 1201; ++i) all[static_cast<size_t>(i)] = i;
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(kValleys);
  std::sort(all.begin(), all.end());
  return all;
}

struct Data {
  std::vector<int32_t> utterance;
  std::vector<VocabularyRecord> records;
  std::filesystem::path file;

  // The fixed seed makes the utterance and every record the same on each run. The records are
  // written to the file for the scan and kept in memory for the pair-count benchmarks.
  Data() {
    std::mt19937 rng(42);
    utterance = randomValleys(rng);
    // The file is truncated, so records left from an earlier run do not add to the 4000.
    file = std::filesystem::temp_directory_path() / "parlomat-bench-4000x512.SAY";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= kRecords; ++n) {
      VocabularyRecord r = VocabularyRecord::blank(n);
      r.setName("c" + std::to_string(n));
      auto v = randomValleys(rng);
      std::copy(v.begin(), v.end(), r.valleys.begin());
      r.valleyCount = kValleys;
      auto bytes = r.toBytes();
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      records.push_back(r);
    }
  }
  ~Data() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
};

const Data& data() {
  // Built once on first use and shared by all three benchmarks; the file is removed when the
  // program exits.
  static const Data d;
  return d;
}

const ToleranceFlags kLow = {0, 1, 1, 1, 1};

void BM_PairCountReference(benchmark::State& state) {
  const Data& d = data();
  int64_t total = 0;
  for (auto _ : state) {
    // The total is reset every iteration, so the counter reports the pairs of one pass over all
    // records.
    total = 0;
    for (const auto& r : d.records) {
      total += countAgreeingPairsReference(
          d.utterance, std::span<const double>(r.valleys.data(), kValleys), kLow);
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["pairs"] = static_cast<double>(total);
}
BENCHMARK(BM_PairCountReference)->Unit(benchmark::kMillisecond);

void BM_PairCountTable(benchmark::State& state) {
  const Data& d = data();
  int64_t total = 0;
  for (auto _ : state) {
    // The counter is built inside the timed loop, so its table-building cost is measured along
    // with the counting.
    const AgreementCounter counter(d.utterance, kLow);
    total = 0;
    for (const auto& r : d.records) {
      total += counter.count(std::span<const double>(r.valleys.data(), kValleys));
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["pairs"] = static_cast<double>(total);
}
BENCHMARK(BM_PairCountTable)->Unit(benchmark::kMillisecond);

// The whole scan as the analysis calls it: open, read and score 4000 records, rank, close.
void BM_ScanVocabularyFile(benchmark::State& state) {
  const Data& d = data();
  SimPlatform sim(std::filesystem::temp_directory_path().string());
  Engine e(sim.platform());
  ControlState& s = e.state;
  s.valleyCount = kValleys;
  // The utterance becomes the current valley list that the scan scores each record against.
  std::copy(d.utterance.begin(), d.utterance.end(), s.valleyBins.begin());
  s.entryTolerance = kLow;
  s.scanToleranceUp = 128;
  s.scanToleranceDown = -128;
  const std::string path = d.file.string();
  for (auto _ : state) {
    // The processing set count is reset before each scan, so every iteration starts from the same
    // state.
    s.processingSetCount = 0;
    scanVocabularyFile(e, path, false);
    // The run is marked as failed unless all 4000 records were scored.
    if (s.matching.vocabularyCandidateCount != kRecords) state.SkipWithError("records not scored");
  }
  state.counters["records"] = s.matching.vocabularyCandidateCount;
}
BENCHMARK(BM_ScanVocabularyFile)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace parlomat
