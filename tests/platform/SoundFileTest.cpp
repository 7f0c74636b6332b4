// Sound files read as the microphone delivers them: generated files of several formats, rates and
// channel counts are written with libsndfile and read back as 8-bit mono at a chosen rate.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "platform/SoundFile.h"
#include "reliability/ReliabilitySupport.h"
#include "support/TestSupport.h"

namespace parlomat::testing {
namespace {

// A 440 Hz tone of amplitude `level` (full scale 1) on every channel, `seconds` long.
void writeTone(const std::string& path, int format, int rate, int channels, double seconds,
               double level) {
  // Frames are rounded down: 0.5 s at 44100 Hz gives 22050 frames, each holding one sample per
  // channel.
  const int frames = static_cast<int>(seconds * rate);
  std::vector<float> data(static_cast<size_t>(frames * channels));
  // Samples are interleaved, frame i channel c at index i * channels + c, so every channel carries
  // the same tone.
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      data[static_cast<size_t>(i * channels + c)] =
          static_cast<float>(level * std::sin(2 * std::numbers::pi * 440.0 * i / rate));
  writeSoundFile(path, rate, channels, format, data);
}

// Largest distance of any 8-bit sample from the midpoint 128, in steps; 0 for silence.
double peakDeviation(const std::vector<uint8_t>& s) {
  int peak = 0;
  for (uint8_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v) - 128));
  return peak;
}

struct FormatCase {
  const char* name;
  int format;
  int rate;
  int channels;
  int targetRate;
};

TEST(SoundFile, ReadsEveryFormatAsMono8BitAtTheTargetRate) {
  ScratchFolder dir("soundfile");
  // Target rates lie above, below and equal to the source rates, so conversion is checked both
  // ways and with no rate change.
  const FormatCase cases[] = {
      {"pcm16_stereo_8000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2, 22050},
      {"float_mono_44100", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, 11025},
      {"pcm24_mono_16000", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 16000, 1, 16000},
      {"pcm32_four_22050", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 22050, 4, 8000},
      {"u8_mono_11025", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, 44100},
      {"flac_stereo_48000", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 22050},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / (std::string(c.name) + ".snd");
    writeTone(path, c.format, c.rate, c.channels, 0.5, 0.5);
    SoundFileInfo info;
    // info describes the file as written, not the converted output.
    const std::vector<uint8_t> s = readSoundAs8BitMono(path, c.targetRate, &info);
    EXPECT_EQ(info.rate, c.rate);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_FALSE(info.format.empty());
    // Half a second at the target rate: 22050 Hz gives about 11025 samples, with two samples of
    // slack for rounding in the rate change.
    EXPECT_NEAR(static_cast<double>(s.size()), 0.5 * c.targetRate, 2.0);
    // Half of full scale is 64 steps of 8 bits around 128, whatever the channel count.
    EXPECT_NEAR(peakDeviation(s), 64, 2);
  }
}

TEST(SoundFile, SilenceIs128AndLoudSoundIsClipped) {
  ScratchFolder dir("soundfile");
  const std::string silent = dir / "silent.wav";
  writeTone(silent, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.25, 0.0);
  // Every converted sample of a zero tone is exactly 128, even after going from 8000 to 22050 Hz.
  for (uint8_t v : readSoundAs8BitMono(silent, 22050)) ASSERT_EQ(v, 128);

  const std::string loud = dir / "loud.wav";
  writeTone(loud, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 1, 0.25, 0.9);
  // The fourth argument scales the signal: 0.9 times 4 is 3.6 of full scale, so the peaks are held
  // at 0 and 255 rather than wrapping.
  const std::vector<uint8_t> clipped = readSoundAs8BitMono(loud, 8000, nullptr, 4.0);
  EXPECT_EQ(*std::min_element(clipped.begin(), clipped.end()), 0);
  EXPECT_EQ(*std::max_element(clipped.begin(), clipped.end()), 255);
  // A gain of 0.1 is 20 dB quieter.
  EXPECT_NEAR(peakDeviation(readSoundAs8BitMono(loud, 8000, nullptr, 0.1)), 0.9 * 12.8, 1);
}

TEST(SoundFile, StereoChannelsAreMixed) {
  ScratchFolder dir("soundfile");
  const std::string path = dir / "opposite.wav";
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  // Left +0.5, right -0.25: the mean is +0.125, 16 steps above silence.
  std::vector<short> data;
  // Each pair is one frame, left then right; 16384 is half of 32768, and 800 frames make 0.1 s at
  // 8000 Hz.
  for (int i = 0; i < 800; ++i) data.insert(data.end(), {16384, -8192});
  sf_writef_short(f, data.data(), 800);
  sf_close(f);
  for (uint8_t v : readSoundAs8BitMono(path, 8000)) ASSERT_EQ(v, 144);
}

TEST(SoundFile, WrittenFileReadsBackByteForByte) {
  ScratchFolder dir("soundfile");
  std::vector<uint8_t> samples(3001);
  // i * 37 wraps modulo 256, spreading values over the whole byte range.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37);
  const std::string path = dir / "take.wav";
  writeSound8BitMono(path, samples, 11025);
  SoundFileInfo info;
  // Read back at the rate it was written with, the file gives the same bytes: no rate change and
  // no level change.
  EXPECT_EQ(readSoundAs8BitMono(path, 11025, &info), samples);
  EXPECT_EQ(info.rate, 11025);
  // frames counts samples per channel, here the 3001 written.
  EXPECT_EQ(info.frames, 3001);
}

TEST(SoundFile, ErrorsNameTheFile) {
  ScratchFolder dir("soundfile");
  const std::string text = dir / "notes.wav";
  // Ten bytes of plain text, which no sound format accepts.
  testing::writeFile(text, std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
  const std::string missing = dir / "missing.wav";
  for (const std::string& path : {text, missing}) {
    try {
      readSoundAs8BitMono(path, 8000);
      ADD_FAILURE() << path << " was read";
    } catch (const SoundFileError& e) {
      // An unreadable file and a missing one both give a message holding the path followed by
      // cannot be read.
      EXPECT_NE(std::string(e.what()).find(path + " cannot be read: "), std::string::npos)
          << e.what();
    }
  }
  // Writing into a folder that does not exist raises the same error type.
  EXPECT_THROW(writeSound8BitMono(dir / "no/such/folder.wav", {128}, 8000), SoundFileError);
}

}  // namespace
}  // namespace parlomat::testing
