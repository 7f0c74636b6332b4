#pragma once
// Sound files read as the microphone delivers sound: mono, at a chosen rate, unsigned 8-bit with
// 128 for silence. Any format libsndfile reads (PCM 8 to 32 bits, float, any rate and channels).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace parlomat {

struct SoundFileInfo {
  int rate = 0;        // the file's own rate
  int channels = 0;    // the file's own channel count
  int64_t frames = 0;  // the file's own length in frames
  std::string format;  // e.g. "WAV (Microsoft) Signed 16 bit PCM"
};

// Raised with a message that names the file and says what is wrong.
class SoundFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the file, mixes its channels to mono (their mean), converts it to `targetRate` with
// libsamplerate's best sinc converter and quantises to unsigned 8-bit (rounded, clipped).
// `gain` scales the sound before quantisation (1 = as recorded). Raises SoundFileError.
std::vector<uint8_t> readSoundAs8BitMono(const std::string& path, int targetRate,
                                         SoundFileInfo* info = nullptr, double gain = 1.0);

// As readSoundAs8BitMono, through the capture's automatic gain (InputGain.h) instead of a fixed
// one: `settled` for a recording read whole (the gain is settled on it before it is converted),
// otherwise heard from its start as a microphone hears sound. Raises SoundFileError.
std::vector<uint8_t> readSoundWithInputGain(const std::string& path, int targetRate, bool settled,
                                            SoundFileInfo* info = nullptr);

// Reads the file as mono floats in [-1, 1] at its own rate. Raises SoundFileError.
std::vector<float> readSoundMono(const std::string& path, SoundFileInfo* info = nullptr);

// Mono floats at rate `from` to rate `to` (best sinc converter). Raises SoundFileError.
std::vector<float> resampleMono(const std::vector<float>& in, int from, int to);

// Floats in [-1, 1] to unsigned 8-bit: 128 + round(128 gain x), clipped to 0..255.
std::vector<uint8_t> quantiseTo8Bit(const std::vector<float>& in, double gain = 1.0);

// Floats in [-1, 1] at `rate` to unsigned 8-bit through a fresh automatic gain (InputGain.h):
// `settled` for sound read whole (the gain is settled on it first), otherwise heard from its start.
std::vector<uint8_t> quantiseWithInputGain(const std::vector<float>& in, int rate, bool settled);

// Writes unsigned 8-bit mono samples as a PCM WAV file. Raises SoundFileError.
void writeSound8BitMono(const std::string& path, const std::vector<uint8_t>& samples, int rate);

}  // namespace parlomat
