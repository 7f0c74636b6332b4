/*
 * Reads and writes integers, doubles and raw text at byte offsets inside a record, always in
 * little-endian order. getUnsigned and putUnsigned do the byte work for widths up to 8, and the
 * typed helpers pass through them with casts. The offset plus the width must lie inside the span;
 * nothing here checks it.
 */
#pragma once
// Little-endian field access inside a record's bytes, independent of the host's byte order.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace parlomat::record_bytes {

inline uint64_t getUnsigned(std::span<const uint8_t> b, size_t at, int width) {
  // On a little-endian host the stored bytes are already in value order, and copying fewer than 8
  // leaves the upper bytes of the zeroed value at zero.
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t v = 0;
    std::memcpy(&v, b.data() + at, static_cast<size_t>(width));
    return v;
  }
  uint64_t v = 0;
  // Builds the value from the highest byte down: bytes 34 12 at width 2 give 0x1234.
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}
inline void putUnsigned(std::span<uint8_t> b, size_t at, int width, uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(b.data() + at, &v, static_cast<size_t>(width));
    return;
  }
  // Writes the lowest byte first, so 0x1234 is stored as 34 12.
  for (int i = 0; i < width; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

inline int16_t getInt16(std::span<const uint8_t> b, size_t at) {
  // Keeping only the low 16 bits before the signed cast makes stored bytes FF FF read as −1.
  return static_cast<int16_t>(static_cast<uint16_t>(getUnsigned(b, at, 2)));
}
inline int32_t getInt32(std::span<const uint8_t> b, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(getUnsigned(b, at, 4)));
}
inline double getDouble(std::span<const uint8_t> b, size_t at) {
  // The eight bytes become the double's bit pattern unchanged.
  return std::bit_cast<double>(getUnsigned(b, at, 8));
}
inline void putInt16(std::span<uint8_t> b, size_t at, int16_t v) {
  putUnsigned(b, at, 2, static_cast<uint16_t>(v));
}
inline void putInt32(std::span<uint8_t> b, size_t at, int32_t v) {
  putUnsigned(b, at, 4, static_cast<uint32_t>(v));
}
inline void putDouble(std::span<uint8_t> b, size_t at, double v) {
  putUnsigned(b, at, 8, std::bit_cast<uint64_t>(v));
}
inline void getText(std::span<const uint8_t> b, size_t at, char* out, size_t n) {
  // Copies exactly n bytes, with no terminator added and no trimming.
  std::memcpy(out, b.data() + at, n);
}
inline void putText(std::span<uint8_t> b, size_t at, const char* in, size_t n) {
  std::memcpy(b.data() + at, in, n);
}

}  // namespace parlomat::record_bytes
