/*
 * Shared test support: SimFixture gives each test a fresh folder for its files and another as the
 * simulated platform's control folder. It builds the engine on that platform, reports any
 * unexpected box as a failure and removes both folders when destroyed. Free helpers read and write
 * whole files, build 8-bit mono PCM WAV bytes in memory, and write sound files through libsndfile.
 */
#include "support/TestSupport.h"

#include <sndfile.h>

#include <fstream>
#include <random>

namespace parlomat::testing {

namespace {
// Tries random names until create_directory reports a folder it made, so each caller gets a folder
// of its own.
std::filesystem::path makeTempDir() {
  static std::mt19937_64 rng{std::random_device{}()};
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto d = base / ("parlomat-test-" + std::to_string(rng()));
    if (std::filesystem::create_directory(d)) return d;
  }
}
}  // namespace

// Two separate temporary folders are made, the second becoming the simulated platform's control
// folder removed in the destructor.
SimFixture::SimFixture() : dir(makeTempDir()), sim(makeTempDir().string()) {
  sim.dialogs.onUnexpected = [](const DialogRecord& r) {
    ADD_FAILURE() << "unexpected box [" << r.title << "] " << r.text;
  };
  engine = makeEngine(sim.platform());
}

SimFixture::~SimFixture() {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::remove_all(sim.platform().controlFolder, ec);
}

// Returns the boxes shown so far and clears them, so the next call sees only newer ones.
std::vector<DialogRecord> SimFixture::takeBoxes() {
  auto boxes = sim.dialogs.shown();
  sim.dialogs.clear();
  return boxes;
}

std::vector<uint8_t> readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  // A file that cannot be opened yields an empty vector.
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {
void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void tag(std::vector<uint8_t>& v, const char* t) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(t[i]));
}
}  // namespace

std::vector<uint8_t> waveFileBytes(const std::vector<uint8_t>& data, int rate) {
  std::vector<uint8_t> v;
  tag(v, "RIFF");
  // The RIFF size counts "WAVE", the fmt header and its 16-byte body, the data header, the data
  // and any pad byte. For example, 1001 data bytes give 36 + 1001 + 1 = 1038.
  put32(v, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size() + (data.size() & 1)));
  tag(v, "WAVE");
  tag(v, "fmt ");
  put32(v, 16);
  // PCM, one channel, a byte rate equal to the sample rate, a block alignment of 1 and 8 bits per
  // sample.
  put16(v, 1);
  put16(v, 1);
  put32(v, static_cast<uint32_t>(rate));
  put32(v, static_cast<uint32_t>(rate));
  put16(v, 1);
  put16(v, 8);
  tag(v, "data");
  put32(v, static_cast<uint32_t>(data.size()));
  v.insert(v.end(), data.begin(), data.end());
  // An odd data size gets a pad byte, which the data chunk's own size does not include.
  if (data.size() & 1) v.push_back(0);
  return v;
}

void writeSoundFile(const std::string& path, int rate, int channels, int format,
                    const std::vector<float>& interleaved) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) {
    ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
    return;
  }
  // Frames are samples divided by the channel count. A failed open or a short write is reported as
  // a test failure.
  const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<size_t>(channels));
  EXPECT_EQ(sf_writef_float(f, interleaved.data(), frames), frames) << path;
  sf_close(f);
}

}  // namespace parlomat::testing
