#pragma once
// The level of a stretch of unsigned 8-bit sound: the mean power of its loudest fifth of 10 ms
// frames, in dB of full scale (a full-scale square wave is 0 dB). Silence or an empty stretch
// gives kSilentDb.
#include <cstdint>
#include <span>

namespace parlomat::templates {

constexpr float kSilentDb = -120.0f;

float soundLevelDb(std::span<const uint8_t> samples, int rate);

}  // namespace parlomat::templates
