// Appending a record, the one path every program's appends take: the position follows the last
// counted record, and a write that fails part-way leaves the file exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/RecordFile.h"
#include "support/RecordFileFaults.h"
#include "support/TestSupport.h"

namespace parlomat::testing {
namespace {

constexpr int kLength = 100;  // a small record: the layouts' own lengths go through their writers

std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

// Files an append may meet: where the new record goes, and what the file looks like after.
struct Start {
  const char* name;
  size_t length;     // bytes in the file before
  int64_t position;  // where the record goes: the rounded record count plus one
};
const Start kStarts[] = {
    {"empty", 0, 1},
    {"two records", 200, 3},
    {"two and a short part, overwritten", 230, 3},
    {"two and a half, rounded to even, overwritten", 250, 3},
    {"two and a long part, rounded up", 260, 4},
};

class RecordFileAppend : public SimFixture {
 protected:
  // Appends a record whose bytes tell its position.
  static int64_t appendOne(RecordFile& f) {
    return f.append([](int64_t n, std::span<uint8_t> r) {
      const auto bytes = pattern(r.size(), static_cast<uint8_t>(n));
      std::copy(bytes.begin(), bytes.end(), r.begin());
    });
  }

  DiskRecordFiles disk;
};

TEST_F(RecordFileAppend, TheRecordGoesAfterTheLastCountedRecord) {
  for (const Start& s : kStarts) {
    SCOPED_TRACE(s.name);
    const auto file = dir / "f";
    const auto before = pattern(s.length, 1);
    writeFile(file, before);
    auto f = disk.open(file.string(), kLength);
    EXPECT_EQ(appendOne(*f), s.position);

    const size_t at = static_cast<size_t>(s.position - 1) * kLength;
    std::vector<uint8_t> expected(before.begin(), before.begin() + std::min(at, before.size()));
    expected.resize(at, 0);  // a part of a record counted as whole reads on as zeros
    const auto record = pattern(kLength, static_cast<uint8_t>(s.position));
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(readFile(file), expected);
    EXPECT_EQ(recordCountOf(f->length(), kLength), s.position);
  }
}

// A disk that fills up part-way through the record (or at its first byte, or one byte short):
// the bytes written are taken back and a part of a record it overwrote is put back; the error is
// raised, the lock let go, and the next append goes where this one would have.
TEST_F(RecordFileAppend, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
  for (const Start& s : kStarts) {
    for (size_t written : {size_t{0}, size_t{1}, size_t{kLength / 2}, size_t{kLength - 1}}) {
      SCOPED_TRACE(std::string(s.name) + ", " + std::to_string(written) + " bytes written");
      const auto file = dir / "f";
      const auto before = pattern(s.length, 1);
      writeFile(file, before);
      Faults faults{.failingWrite = 1, .bytesWritten = written};
      FaultyRecordFiles files(disk, faults);
      auto f = files.open(file.string(), kLength);
      EXPECT_THROW(appendOne(*f), RecordFileError);
      EXPECT_EQ(readFile(file), before);
      EXPECT_EQ(appendOne(*f), s.position);
    }
  }
}

TEST_F(RecordFileAppend, AFillerThatRaisesWritesNothing) {
  const auto file = dir / "f";
  writeFile(file, pattern(200, 1));
  auto f = disk.open(file.string(), kLength);
  EXPECT_THROW(f->append([](int64_t, std::span<uint8_t>) { throw RecordFileError("refused"); }),
               RecordFileError);
  EXPECT_EQ(readFile(file), pattern(200, 1));
  EXPECT_EQ(appendOne(*f), 3);  // the lock was let go
}

TEST_F(RecordFileAppend, AFileOpenedReadOnlyIsNotWritableAndCannotBeAppendedTo) {
  const auto file = dir / "f";
  writeFile(file, pattern(200, 1));
  auto f = disk.openReadOnly(file.string(), kLength);
  EXPECT_FALSE(f->writable());
  EXPECT_TRUE(disk.open(file.string(), kLength)->writable());
  EXPECT_THROW(appendOne(*f), RecordFileError);
  EXPECT_EQ(readFile(file), pattern(200, 1));
}

// A read-only opening tells a file not made yet from a wrong location.
TEST_F(RecordFileAppend, AMissingFileIsToldFromAMissingFolder) {
  const struct {
    std::filesystem::path path;
    bool missingFile;
  } cases[] = {
      {dir / "nothing.SAY", true},
      {dir / "no" / "folder" / "nothing.SAY", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    try {
      disk.openReadOnly(c.path.string(), kLength);
      ADD_FAILURE() << "opened";
    } catch (const RecordFileError& e) {
      EXPECT_EQ(e.missingFile(), c.missingFile);
    }
    EXPECT_FALSE(std::filesystem::exists(c.path));
  }
}

}  // namespace
}  // namespace parlomat::testing
