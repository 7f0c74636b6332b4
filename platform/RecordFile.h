#pragma once
// Random-access files of fixed-length records numbered from 1.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace parlomat {

class RecordFile {
 public:
  virtual ~RecordFile() = default;
  virtual int64_t length() const = 0;
  virtual int recordLength() const = 0;
  // Reads record n into `out` (recordLength bytes); bytes past the end of the file read as 0.
  // Returns the number of bytes that came from the file. Raises RecordFileError on failure.
  virtual int64_t read(int64_t n, std::span<uint8_t> out) = 0;
  // Writes the whole record n (or, where stated, fewer bytes) at record n's offset in one write.
  // Raises RecordFileError on failure, also when only part of the bytes could be written.
  virtual void write(int64_t n, std::span<const uint8_t> record) = 0;
  virtual const std::string& path() const = 0;
  // False for a file opened read-only: its records are never written back.
  virtual bool writable() const = 0;

  // The advisory lock every process takes to append to the file (an exclusive flock on the open
  // file): lock() waits until no other opening holds it. On a file system that keeps no locks it
  // returns at once. Raises RecordFileError.
  virtual void lock() = 0;
  virtual void unlock() noexcept = 0;
  // Sets the file's length, cutting off or adding zero bytes at its end. Raises RecordFileError.
  virtual void truncate(int64_t length) = 0;

  // Fills the record to append at `position`; it runs with the lock held, so it must not wait for
  // the user or pump messages. It may raise, and nothing is written then.
  using Filler = std::function<void(int64_t position, std::span<uint8_t> record)>;

  // Appends one record after the last record of the file as it is at the moment of writing, and
  // returns its position (1-based). Every append of every program goes through here:
  // - The lock is held from counting the records to the end of the write, so writers in several
  //   processes (or several openings in one) never count the same records and write at the same
  //   place: each gets its own position, one after another.
  // - The position is the record count of the file's length (rounded half to even) plus one.
  // - When the write fails or is short (a full disk, a quota, an I/O error), the file is put back
  //   exactly as it was: the bytes a trailing partial record held where the new record went are
  //   written back and the file is cut to its old length. The error is then raised as
  //   RecordFileError; the caller reports it.
  // Every step goes through the virtual operations above, so a test injects a failure by wrapping
  // a RecordFile.
  int64_t append(const Filler& fill);
};

class RecordFileError : public std::exception {
 public:
  explicit RecordFileError(std::string what, bool missingFile = false)
      : what_(std::move(what)), missingFile_(missingFile) {}
  const char* what() const noexcept override { return what_.c_str(); }
  // True when a read-only opening found no file of that name in a folder that exists: a file not
  // made yet, rather than a wrong location or a file that cannot be read.
  bool missingFile() const noexcept { return missingFile_; }

 private:
  std::string what_;
  bool missingFile_;
};

class RecordFiles {
 public:
  virtual ~RecordFiles() = default;
  // Opens for reading and writing, creating a missing file. Raises RecordFileError.
  virtual std::unique_ptr<RecordFile> open(const std::string& path, int recordLength) = 0;
  // Opens an existing file for reading only; never creates or changes it. Raises RecordFileError
  // (missingFile() tells a file that does not exist in an existing folder).
  virtual std::unique_ptr<RecordFile> openReadOnly(const std::string& path, int recordLength) = 0;
  // Files opened through this object and not yet closed.
  virtual int openCount() const = 0;
};

// Files on disk through POSIX calls.
class DiskRecordFiles : public RecordFiles {
 public:
  std::unique_ptr<RecordFile> open(const std::string& path, int recordLength) override;
  std::unique_ptr<RecordFile> openReadOnly(const std::string& path, int recordLength) override;
  int openCount() const override { return *openCount_; }

 private:
  std::shared_ptr<int> openCount_ = std::make_shared<int>(0);
};

// Record count of a file: its length over the record length, rounded half to even.
int64_t recordCountOf(int64_t fileLength, int recordLength);

}  // namespace parlomat
