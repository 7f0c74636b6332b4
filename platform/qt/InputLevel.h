#pragma once
// How loud an input device hears: the peak and the root mean square of the last 50 ms of the
// sound it delivered, as fractions of full scale. Both input devices of a Qt program (the sound
// card and the file-fed virtual microphone) keep one and report it the same way, so any window
// can show a level meter for whichever device records. A device that stopped, or from which no
// sound came for a while, reads as not live and silent. Not thread-safe: the devices feed it on
// the thread of the event loop, where it is read too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Audio.h"

namespace parlomat {

struct LevelReading {
  // The level of complete silence in decibels below full scale, and the floor of the scale.
  static constexpr double kFloorDb = -96.0;

  double peak = 0.0;  // the largest sample, 0 (silence) to 1 (full scale)
  double rms = 0.0;   // the root mean square, 0 to 1
  bool live = false;  // the device runs and delivered sound within the last moments

  // The same in decibels relative to full scale (0 dBFS at full scale, kFloorDb at silence).
  double peakDbfs() const { return toDbfs(peak); }
  double rmsDbfs() const { return toDbfs(rms); }
  static double toDbfs(double fraction);

  bool operator==(const LevelReading&) const = default;
};

// Something that reports the level of what it hears: the program's input devices.
class InputLevelSource {
 public:
  virtual ~InputLevelSource() = default;
  virtual LevelReading inputLevel() const = 0;
};

// Keeps the last kWindowMs of the sound a device delivered and measures it on request.
class InputLevel {
 public:
  static constexpr int kWindowMs = 50;
  // Sound older than this, with nothing after it, no longer counts: the reading is silent.
  static constexpr int kStaleMs = 250;

  // Starts again for sound of this format. Unsigned 8-bit and signed 16-bit little-endian PCM
  // are measured, all channels alike; sound of any other format reads as silent.
  void setFormat(const WaveFormat& format);
  // Forgets the sound kept.
  void clear();
  // Takes `n` bytes of sound delivered at `nowMicros` (a sample may be split across calls).
  void hear(const uint8_t* bytes, size_t n, int64_t nowMicros);
  // The level of the sound kept, as of `nowMicros`.
  LevelReading reading(int64_t nowMicros) const;

 private:
  void keep(double magnitude);

  int bytesPerSample_ = 0;     // 1 or 2; 0 for a format not measured
  std::vector<float> window_;  // the magnitudes of the last samples, a ring
  size_t next_ = 0;
  size_t filled_ = 0;
  uint8_t pendingByte_ = 0;  // the first byte of a 16-bit sample whose second is to come
  bool pending_ = false;
  int64_t lastMicros_ = 0;
  bool heard_ = false;
};

}  // namespace parlomat
