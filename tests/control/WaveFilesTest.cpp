/*
 * Tests the WAV loader by building RIFF files byte by byte, writing each one to a file and loading
 * it through the engine. A successful load is judged by the sample buffer, wave header and format
 * stored in the control state. A failed load must show exactly one error box and leave the buffer
 * as it was. The cases cover each fault message, paths that will not open, a format the output
 * device refuses, valid layouts with extra chunks, and randomly damaged files.
 */
#include "control/WaveFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/Variant.h"
#include "support/TestSupport.h"

namespace parlomat {
namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& v, uint32_t x) {
  // The value is written little-endian, lowest byte first, as RIFF requires.
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void put16(Bytes& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A chunk with its header; `declared` overrides the length its header gives.
Bytes chunk(const char* id, const Bytes& body, int64_t declared = -1) {
  Bytes v(id, id + 4);
  put32(v, static_cast<uint32_t>(declared >= 0 ? declared : static_cast<int64_t>(body.size())));
  v = v + body;
  if (body.size() % 2 == 1) v.push_back(0);
  return v;
}
Bytes riff(const char* form, const Bytes& chunks) {
  Bytes v{'R', 'I', 'F', 'F'};
  // The RIFF size counts the 4-byte form id plus the chunks, not the 8-byte RIFF header itself.
  put32(v, static_cast<uint32_t>(4 + chunks.size()));
  v.insert(v.end(), form, form + 4);
  return v + chunks;
}
Bytes pcm(uint16_t channels, uint32_t rate, uint16_t bits, size_t extra = 0) {
  Bytes v;
  put16(v, 1);
  put16(v, channels);
  put32(v, rate);
  // The derived fields follow from the arguments: 2 channels at 22050 Hz and 16 bits give 88200
  // bytes per second and a block align of 4. Any extra bytes extend the record past its 16-byte
  // minimum.
  put32(v, rate * channels * bits / 8);
  put16(v, static_cast<uint16_t>(channels * bits / 8));
  put16(v, bits);
  v.resize(16 + extra, 0);
  return v;
}
Bytes samples(size_t n) {
  Bytes v(n);
  // Each byte follows the pattern i*7+3, so copied samples can be told apart and found inside the
  // file.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
  return v;
}
Bytes cut(Bytes v, size_t size) {
  v.resize(size);
  return v;
}

class WaveFilesTest : public testing::SimFixture {
 protected:
  // Loads `bytes` from a file; the box it shows, if any, answered with OK.
  bool load(const Bytes& bytes) {
    testing::writeFile(dir / "test.wav", bytes);
    return LoadWaveFile(*engine, path("test.wav"));
  }
  ControlState& s() { return engine->state; }
};

TEST_F(WaveFilesTest, EachFaultGivesItsMessage) {
  const Bytes fmt = chunk("fmt ", pcm(1, 8000, 8));
  const Bytes data = chunk("data", samples(100));
  // In the fmt+data file, bytes 0 to 11 are the RIFF header and 12 to 19 the fmt header, so a cut
  // at 20 ends right after that header. Bytes 20 to 35 are the fmt body, so a cut at 30 falls
  // inside it. Bytes 36 to 43 are the data header, so a cut at 44 ends there. Messages are
  // compared exactly, including case and the leading space.
  const struct {
    const char* name;
    Bytes file;
    const char* message;
  } cases[] = {
      {"text file", Bytes{'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'}, "Corrupt Wavechunk."},
      {"empty file", Bytes{}, "Corrupt Wavechunk."},
      {"another form", riff("AVI ", fmt + data), "Corrupt Wavechunk."},
      {"no fmt", riff("WAVE", data), "Corrupt Fmt chunk"},
      {"data before fmt", riff("WAVE", data + fmt), "Corrupt data chunk"},
      {"no data", riff("WAVE", fmt), "Corrupt data chunk"},
      {"empty fmt", riff("WAVE", chunk("fmt ", {}) + data), "Corrupt Wave Format Record"},
      {"cut after the fmt header", cut(riff("WAVE", fmt + data), 20), "Corrupt Wave Format Record"},
      {"cut inside fmt", cut(riff("WAVE", fmt + data), 30), "Corrupt fmt chunk"},
      {"cut after the data header", cut(riff("WAVE", fmt + data), 44), " Corrupt wave data"},
      // Was a subscript error, with no message of the loader's own.
      {"empty data chunk", riff("WAVE", fmt + chunk("data", {})), " Corrupt wave data"},
  };
  for (const auto& c : cases) {
    // The sentinel buffer {9} proves that a failed load leaves the previous samples in place.
    s().sampleBuffer = {9};
    answer("OK");
    EXPECT_FALSE(load(c.file)) << c.name;
    EXPECT_EQ(s().sampleBuffer, Bytes{9}) << c.name;
    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, c.message) << c.name;
    EXPECT_EQ(boxes[0].title, "Parlomat Wave ERROR");
    EXPECT_EQ(boxes[0].icon, Icon::Critical);
  }
}

TEST_F(WaveFilesTest, AFileThatDoesNotOpenIsReported) {
  // A missing file and a directory both fail to open with the same message.
  for (const std::string& p : {path("missing.wav"), dir.string()}) {
    answer("OK");
    EXPECT_FALSE(LoadWaveFile(*engine, p));
    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Sorry ! Couldn't open the wav file you specified.");
  }
}

TEST_F(WaveFilesTest, AFormatTheDeviceRefusesIsReportedAfterItIsKept) {
  sim.waveOut.refuseFormats(true);
  s().sampleBuffer = {1, 2, 3};
  answer("OK");
  EXPECT_FALSE(load(riff("WAVE", chunk("fmt ", pcm(2, 44100, 16)) + chunk("data", samples(8)))));
  EXPECT_EQ(takeBoxes().at(0).text, "Corrupt Format");
  // The device is only queried, and nothing else is asked of it once the format is refused. The
  // format is still stored, as the next check shows, but the old samples stay.
  EXPECT_EQ(sim.waveOut.calls(), std::vector<std::string>{"query"});
  EXPECT_EQ(s().waveFormat.samplesPerSec, 44100);
  EXPECT_EQ(s().sampleBuffer, (Bytes{1, 2, 3}));
}

TEST_F(WaveFilesTest, SixteenBitStereoLoadsAsBytes) {
  const Bytes data = samples(1000);
  ASSERT_TRUE(load(riff("WAVE", chunk("fmt ", pcm(2, 22050, 16)) + chunk("data", data))));
  EXPECT_EQ(s().sampleBuffer, data);
  EXPECT_EQ(s().sampleCount, 1000);
  EXPECT_EQ(s().waveHeader.bufferLength, 1000);
  // The header points into the buffer's own storage rather than into a copy.
  EXPECT_EQ(s().waveHeader.data, s().sampleBuffer.data());
  EXPECT_EQ(s().waveHeader.flags, 0);
  EXPECT_EQ(s().waveHeader.loops, 0);
  EXPECT_EQ(s().waveFormat.channels, 2);
  EXPECT_EQ(s().waveFormat.bitsPerSample, 16);
  EXPECT_EQ(s().waveFormat.blockAlign, 4);
  EXPECT_EQ(s().waveFormat.avgBytesPerSec, 88200);
}

// An extended format record, and odd-length chunks with their pad bytes before the data.
TEST_F(WaveFilesTest, LongFormatChunksAndOtherChunksAreStepped) {
  const Bytes data = samples(333);
  // A LIST chunk comes before fmt. The format record is 18 bytes, and the odd-length LIST and fact
  // chunks carry pad bytes. The loader has to step over all of these to find the data.
  const Bytes file = riff("WAVE", chunk("LIST", samples(5)) + chunk("fmt ", pcm(1, 11025, 8, 2)) +
                                      chunk("fact", samples(3)) + chunk("data", data));
  ASSERT_TRUE(load(file));
  EXPECT_EQ(s().sampleBuffer, data);
  EXPECT_EQ(s().waveFormat.samplesPerSec, 11025);
  EXPECT_EQ(s().waveFormat.bitsPerSample, 8);
}

// A data chunk that claims more than the file holds loads the bytes that are there, rather
// than inventing the missing ones.
TEST_F(WaveFilesTest, ADataChunkCutShortLoadsWhatIsThere) {
  const Bytes file =
      riff("WAVE", chunk("fmt ", pcm(1, 8000, 8)) + chunk("data", samples(50), 5000));
  ASSERT_TRUE(load(file));
  EXPECT_EQ(s().sampleBuffer, samples(50));
  EXPECT_EQ(s().sampleCount, 50);
}

// Damaged copies of a good file: every load either succeeds with bytes of the file or fails with
// one of the loader's messages; none reads past the end of the file.
TEST_F(WaveFilesTest, NoDamagedFileBreaksTheLoader) {
  sim.dialogs.setStrict(false);
  const Bytes good = riff("WAVE", chunk("LIST", samples(5)) + chunk("fmt ", pcm(1, 8000, 8, 2)) +
                                      chunk("data", samples(301)));
  const std::vector<std::string> messages = {
      "Corrupt Wavechunk.", "Corrupt Fmt chunk",  "Corrupt Wave Format Record", "Corrupt Format",
      "Corrupt fmt chunk",  "Corrupt data chunk", " Corrupt wave data"};
  // The fixed seed makes every round repeat the same way from run to run.
  std::mt19937 rng(99);
  auto below = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  int loaded = 0;
  for (int round = 0; round < 300; ++round) {
    Bytes file = good;
    for (int k = static_cast<int>(below(4)); k >= 0; --k) {
      // The first 64 bytes cover the RIFF, LIST, fmt and data headers and the first four samples.
      const size_t at = below(64);  // the headers
      // In one case in three the byte gets a random value; otherwise it gets 0xFF, which makes the
      // lengths huge.
      file[at] = below(3) == 0 ? static_cast<uint8_t>(below(256)) : 0xFF;
    }
    // In about a third of the rounds the file is also cut to a random length, which can be zero.
    if (below(3) == 0) file.resize(below(file.size() + 1));
    sim.dialogs.clear();
    s().sampleBuffer.clear();
    const bool ok = load(file);
    const auto& boxes = sim.dialogs.shown();
    if (ok) {
      ++loaded;
      EXPECT_TRUE(boxes.empty());
      ASSERT_FALSE(s().sampleBuffer.empty());
      EXPECT_EQ(s().sampleCount, static_cast<int32_t>(s().sampleBuffer.size()));
      // The loaded samples must appear as one run inside the file, which shows no byte was made
      // up.
      EXPECT_NE(
          std::search(file.begin(), file.end(), s().sampleBuffer.begin(), s().sampleBuffer.end()),
          file.end());
    } else {
      ASSERT_EQ(boxes.size(), 1u) << "round " << round;
      EXPECT_NE(std::find(messages.begin(), messages.end(), boxes[0].text), messages.end())
          << boxes[0].text;
    }
  }
  // More than 10 of the 300 damaged files must still load, so the test cannot pass merely by every
  // load failing.
  EXPECT_GT(loaded, 10);
}

}  // namespace
}  // namespace parlomat
