/*
 * Reads sound files through libsndfile into mono floats, changes their rate with libsamplerate and
 * makes them unsigned 8-bit, either with a fixed gain or through InputGain; it also writes 8-bit
 * mono WAV files. readSoundMonoAt chains reading and resampling, and the two file readers add the
 * 8-bit step on top, so their errors name the file. quantiseTo8Bit and quantiseWithInputGain also
 * work on sound already in memory.
 */
#include "platform/SoundFile.h"

#include "platform/InputGain.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace parlomat {

namespace {

std::string describeFormat(int format) {
  SF_FORMAT_INFO major{};
  major.format = format & SF_FORMAT_TYPEMASK;
  // An unknown container gives "unknown container"; an unknown sample encoding is simply left off
  // the text.
  std::string text = sf_command(nullptr, SFC_GET_FORMAT_INFO, &major, sizeof major) == 0
                         ? std::string(major.name)
                         : "unknown container";
  SF_FORMAT_INFO sub{};
  sub.format = format & SF_FORMAT_SUBMASK;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &sub, sizeof sub) == 0) {
    text += " ";
    text += sub.name;
  }
  return text;
}

}  // namespace

std::vector<float> readSoundMono(const std::string& path, SoundFileInfo* info) {
  SF_INFO sfInfo{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sfInfo);
  // With no handle, sf_strerror(nullptr) reports why the last open failed.
  if (!file) throw SoundFileError(path + " cannot be read: " + sf_strerror(nullptr));
  if (sfInfo.channels <= 0 || sfInfo.samplerate <= 0) {
    sf_close(file);
    throw SoundFileError(path + " cannot be read: no channels or no sample rate");
  }
  if (info) {
    info->rate = sfInfo.samplerate;
    info->channels = sfInfo.channels;
    info->frames = sfInfo.frames;
    info->format = describeFormat(sfInfo.format);
  }
  // Read in blocks rather than trusting the header's frame count for one allocation.
  const int channels = sfInfo.channels;
  std::vector<float> mono;
  std::vector<float> block(static_cast<size_t>(4096) * static_cast<size_t>(channels));
  for (;;) {
    const sf_count_t got = sf_readf_float(file, block.data(), 4096);
    if (got <= 0) break;
    for (sf_count_t f = 0; f < got; ++f) {
      double sum = 0;
      // Channels are averaged: a stereo frame of 0.5 and -0.5 becomes 0.
      for (int c = 0; c < channels; ++c) sum += block[static_cast<size_t>(f * channels + c)];
      mono.push_back(static_cast<float>(sum / channels));
    }
  }
  // The loop also stops on a read error; sf_error tells it from end of file, and the message is
  // taken before sf_close frees the handle.
  const int error = sf_error(file);
  const std::string message = error ? sf_strerror(file) : "";
  sf_close(file);
  if (error) throw SoundFileError(path + " cannot be read: " + message);
  return mono;
}

std::vector<float> resampleMono(const std::vector<float>& in, int from, int to) {
  if (from <= 0 || to <= 0) throw SoundFileError("sample rates must be positive");
  // The same rate or no samples returns a copy unchanged.
  if (from == to || in.empty()) return in;
  const double ratio = static_cast<double>(to) / from;
  // 1000 samples from 44100 to 11025 Hz give ratio 0.25 and 250 + 16 slots; the spare slots absorb
  // rounding, and out is cut to the frames actually made.
  std::vector<float> out(static_cast<size_t>(std::ceil(in.size() * ratio)) + 16);
  SRC_DATA data{};
  data.data_in = in.data();
  data.input_frames = static_cast<long>(in.size());
  data.data_out = out.data();
  data.output_frames = static_cast<long>(out.size());
  data.src_ratio = ratio;
  const int error = src_simple(&data, SRC_SINC_BEST_QUALITY, 1);
  if (error) throw SoundFileError(std::string("resampling failed: ") + src_strerror(error));
  out.resize(static_cast<size_t>(data.output_frames_gen));
  return out;
}

std::vector<uint8_t> quantiseTo8Bit(const std::vector<float>& in, double gain) {
  std::vector<uint8_t> out(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // With gain 1, 0 maps to 128, 0.5 to 192 and -1 to 0; 1 gives 256 and is clamped to 255, as is
    // anything a larger gain pushes past full scale.
    const double v = std::nearbyint(128.0 + 128.0 * gain * in[i]);
    out[i] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
  }
  return out;
}

std::vector<uint8_t> quantiseWithInputGain(const std::vector<float>& in, int rate, bool settled) {
  // Each call starts a fresh InputGain at gain 1 with no memory; settled lifts it at once to what
  // the loudest sound of the first memory span asks for.
  InputGain gain(rate);
  if (settled) gain.settleOn(in);
  std::vector<uint8_t> out(in.size());
  gain.convert(in, out.data());
  return out;
}

namespace {

// The file as mono floats at `targetRate`; errors name the file.
std::vector<float> readSoundMonoAt(const std::string& path, int targetRate, SoundFileInfo* info) {
  if (targetRate <= 0)
    throw SoundFileError(path + " cannot be read: the target rate is not positive");
  // Filled locally so the source rate is known even when the caller passes no info.
  SoundFileInfo own;
  std::vector<float> mono = readSoundMono(path, &own);
  if (info) *info = own;
  try {
    return resampleMono(mono, own.rate, targetRate);
  } catch (const SoundFileError& e) {
    // Resampling errors are rethrown with the path in front, like the read errors.
    throw SoundFileError(path + " cannot be read: " + e.what());
  }
}

}  // namespace

std::vector<uint8_t> readSoundAs8BitMono(const std::string& path, int targetRate,
                                         SoundFileInfo* info, double gain) {
  return quantiseTo8Bit(readSoundMonoAt(path, targetRate, info), gain);
}

std::vector<uint8_t> readSoundWithInputGain(const std::string& path, int targetRate, bool settled,
                                            SoundFileInfo* info) {
  return quantiseWithInputGain(readSoundMonoAt(path, targetRate, info), targetRate, settled);
}

void writeSound8BitMono(const std::string& path, const std::vector<uint8_t>& samples, int rate) {
  SF_INFO sfInfo{};
  sfInfo.samplerate = rate;
  sfInfo.channels = 1;
  sfInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &sfInfo);
  if (!file) throw SoundFileError(path + " cannot be written: " + sf_strerror(nullptr));
  // Raw bytes: the file stores unsigned 8-bit exactly as we hold it.
  const sf_count_t written =
      sf_write_raw(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  // A short raw write is an error; the file is still closed before it is raised.
  const bool ok = written == static_cast<sf_count_t>(samples.size());
  const std::string message = ok ? "" : sf_strerror(file);
  sf_close(file);
  if (!ok) throw SoundFileError(path + " cannot be written: " + message);
}

}  // namespace parlomat
