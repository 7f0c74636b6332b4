#pragma once
// Loading a stored RIFF wave file into the sample buffer.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace parlomat {

// Loads the "data" chunk of a RIFF WAVE file into sampleBuffer, as bytes whatever the format,
// once the wave-output device accepts the file's format. Shows its message and returns false when
// the file cannot be loaded, also for a data chunk of length 0 (" Corrupt wave data"). No file,
// however malformed, is read past its end; a data chunk cut short by the end of the file loads the
// bytes that are there.
bool LoadWaveFile(Engine& e, const std::string& path);

// Sound already in the capture format (unsigned 8-bit mono at `rate`) becomes the sample, as a
// loaded wave file of that format would.
void LoadSamples(Engine& e, std::vector<uint8_t> samples, int32_t rate);

}  // namespace parlomat
