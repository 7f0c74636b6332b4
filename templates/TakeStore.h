#pragma once
// The trained takes of a vocabulary file, kept in a companion file beside it (NAME.SAY ->
// NAME.takes): the 8-bit samples of each take, tied to its vocabulary record by the record
// number and a fingerprint the caller computes from the record's bytes.
//
// Layout, little-endian:
//   file header, 16 bytes: "PLMTAKES", version (u32, 1), header length (u32, 16)
//   entries, one after another:
//     "TAKE" (4 bytes), record (u32, from 1), fingerprint (u64), rate (u32), sample count (u32),
//     the samples (unsigned 8-bit, 128 silence), CRC-32 of everything from "TAKE" to here (u32)
// An entry is written with one write after the last whole entry, under an exclusive flock, so a
// process killed at any point leaves whole entries and at most a torn tail, which readers ignore
// and the next append cuts off. An append that fails puts the file back as it was. A file damaged
// before its end (bad magic, bad CRC with the whole entry present, impossible values) reads as its
// whole entries before the damage, and appending to it is refused: nothing after the damage is
// thrown away without the user knowing.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace parlomat::templates {

struct StoredTake {
  uint32_t record = 0;
  uint64_t fingerprint = 0;
  uint32_t rate = 0;
  std::vector<uint8_t> samples;
  bool operator==(const StoredTake&) const = default;
};

struct TakeStoreContents {
  std::vector<StoredTake> takes;
  int64_t wholeLength = 0;  // bytes up to the end of the last whole entry (0: no valid header)
  bool tornTail = false;    // bytes after it that an interrupted append left
  bool damaged = false;     // bytes after it that are not an interrupted append
};

class TakeStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TakeStore {
 public:
  static constexpr uint32_t kVersion = 1;
  static constexpr int kHeaderLength = 16;
  static constexpr int kEntryOverhead = 28;  // entry header and CRC around the samples
  static constexpr uint32_t kMaxSamples = 1u << 26;
  static constexpr uint32_t kMinRate = 1000, kMaxRate = 384000;

  explicit TakeStore(std::string path) : path_(std::move(path)) {}

  // NAME.SAY -> NAME.takes (the extension replaced, or added when there is none).
  static std::string pathFor(const std::string& vocabularyPath);

  const std::string& path() const { return path_; }

  // Appends one take, creating the file. Raises TakeStoreError (naming the file) when the file is
  // damaged, the take is invalid (record 0, rate out of range, no or too many samples) or the
  // write fails; the file is then as it was.
  void append(uint32_t record, uint64_t fingerprint, uint32_t rate,
              std::span<const uint8_t> samples);

  // The whole entries of the file; a missing file has none. Raises TakeStoreError only when the
  // file exists but cannot be read.
  TakeStoreContents read() const;

  // The whole entries of a file's bytes: never reads past them, never allocates more than them.
  static TakeStoreContents parse(std::span<const uint8_t> bytes);

  // The bytes of one entry as append writes it.
  static std::vector<uint8_t> entryBytes(uint32_t record, uint64_t fingerprint, uint32_t rate,
                                         std::span<const uint8_t> samples);
  static std::vector<uint8_t> headerBytes();

 private:
  std::string path_;
};

}  // namespace parlomat::templates
