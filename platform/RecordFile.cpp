/*
 * Implements record files on POSIX and the append routine every RecordFile shares. append uses
 * only the virtual operations: it locks, counts records, fills the new record, writes it and, if
 * the write fails, puts the file back. DiskRecordFile supplies those operations on one descriptor
 * with positional pread and pwrite, so no shared file offset is involved. DiskRecordFiles opens
 * the descriptors; each DiskRecordFile raises a counter shared with its DiskRecordFiles when built
 * and lowers it when destroyed, and openCount reports that counter.
 */
#include "platform/RecordFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace parlomat {

int64_t recordCountOf(int64_t fileLength, int recordLength) {
  if (recordLength <= 0 || fileLength <= 0) return 0;
  // Under the default rounding mode: with 100-byte records, 250 bytes gives 2.5 and rounds to 2,
  // 350 bytes gives 4, 149 bytes gives 1.
  return static_cast<int64_t>(
      std::nearbyint(static_cast<double>(fileLength) / static_cast<double>(recordLength)));
}

int64_t RecordFile::append(const Filler& fill) {
  const int size = recordLength();
  if (size <= 0) throw RecordFileError(path() + ": no record length");
  lock();
  // The guard's destructor unlocks on every way out, including a throw from fill, read, write or
  // the restore.
  struct Unlock {
    RecordFile& file;
    ~Unlock() { file.unlock(); }
  } unlockAtEnd{*this};

  const int64_t oldLength = length();
  // With 100-byte records, a 240-byte file counts 2 and the new record goes at offset 200, over
  // the 40 trailing bytes; a 260-byte file counts 3 and the new record goes at offset 300, after
  // the 60 trailing bytes.
  const int64_t position = recordCountOf(oldLength, size) + 1;
  std::vector<uint8_t> record(static_cast<size_t>(size), 0);
  // fill runs before anything is written, so a throw from it leaves the file untouched.
  fill(position, record);

  // A trailing partial record of less than half a record is not counted, and the new record is
  // written over it: its bytes are kept to be put back should the write fail.
  std::vector<uint8_t> overwritten;
  if ((position - 1) * size < oldLength) {
    overwritten.resize(static_cast<size_t>(size));
    // The buffer shrinks to the bytes actually read, 40 in the 240-byte example, so only those are
    // put back.
    overwritten.resize(static_cast<size_t>(read(position, overwritten)));
  }
  try {
    write(position, record);
  } catch (const std::exception& failed) {
    try {
      if (!overwritten.empty()) write(position, overwritten);
      // Writing the saved bytes restores what was overwritten, and cutting to oldLength removes
      // whatever the failed write added past the old end.
      truncate(oldLength);
    } catch (const std::exception& restoring) {
      // When restoring fails too, one error carries both messages; otherwise the original
      // exception is rethrown unchanged.
      throw RecordFileError(std::string(failed.what()) +
                            "; the file could not be put back as it was: " + restoring.what());
    }
    throw;
  }
  return position;
}

namespace {

std::string describe(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

class DiskRecordFile : public RecordFile {
 public:
  DiskRecordFile(int fd, std::string path, int recordLength, bool writable,
                 std::shared_ptr<int> openCount)
      : fd_(fd),
        path_(std::move(path)),
        recordLength_(recordLength),
        writable_(writable),
        openCount_(std::move(openCount)) {
    ++*openCount_;
  }
  ~DiskRecordFile() override {
    ::close(fd_);
    --*openCount_;
  }

  int64_t length() const override {
    struct stat st {};
    if (fstat(fd_, &st) != 0) throw RecordFileError(describe(path_, errno));
    return st.st_size;
  }
  int recordLength() const override { return recordLength_; }
  const std::string& path() const override { return path_; }
  bool writable() const override { return writable_; }

  void lock() override {
    // An interrupted wait is retried rather than reported.
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      // A file system that keeps no locks (some network and FUSE mounts) still takes appends,
      // as it did before there was a lock; only writers at the same moment are not kept apart.
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return;
      throw RecordFileError(describe(path_, errno));
    }
  }
  // noexcept because it runs from the unlock guard's destructor, possibly during unwinding.
  void unlock() noexcept override { ::flock(fd_, LOCK_UN); }

  void truncate(int64_t length) override {
    int r;
    do {
      r = ::ftruncate(fd_, static_cast<off_t>(length));
    } while (r != 0 && errno == EINTR);
    if (r != 0) throw RecordFileError(describe(path_, errno));
  }

  int64_t read(int64_t n, std::span<uint8_t> out) override {
    if (n < 1) throw RecordFileError(path_ + ": bad record number");
    // Zeroing first makes bytes past the end of the file read as 0; want is capped at both out's
    // size and one record.
    std::memset(out.data(), 0, out.size());
    off_t offset = static_cast<off_t>((n - 1) * recordLength_);
    size_t want = std::min(out.size(), static_cast<size_t>(recordLength_));
    size_t got = 0;
    while (got < want) {
      ssize_t r = ::pread(fd_, out.data() + got, want - got, offset + static_cast<off_t>(got));
      if (r < 0) {
        if (errno == EINTR) continue;
        throw RecordFileError(describe(path_, errno));
      }
      // pread returning 0 means end of file, so a short record returns fewer bytes than want.
      if (r == 0) break;
      got += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(got);
  }

  void write(int64_t n, std::span<const uint8_t> record) override {
    if (n < 1) throw RecordFileError(path_ + ": bad record number");
    off_t offset = static_cast<off_t>((n - 1) * recordLength_);
    // One write of the whole record: a record is never left half old and half new by us. A write
    // cut short (the disk filled up) goes on with the rest, which then reports why it stopped.
    size_t done = 0;
    while (done < record.size()) {
      ssize_t w = ::pwrite(fd_, record.data() + done, record.size() - done,
                           offset + static_cast<off_t>(done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) throw RecordFileError(describe(path_, errno));
      // A pwrite that writes nothing without an error would loop forever, so it is raised.
      if (w == 0) throw RecordFileError(path_ + ": short write");
      done += static_cast<size_t>(w);
    }
  }

 private:
  int fd_;
  std::string path_;
  int recordLength_;
  bool writable_;
  std::shared_ptr<int> openCount_;
};

}  // namespace

std::unique_ptr<RecordFile> DiskRecordFiles::open(const std::string& path, int recordLength) {
  // O_CREAT makes a missing file with mode 0644; O_CLOEXEC keeps the descriptor out of child
  // processes.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw RecordFileError(describe(path, errno));
  return std::make_unique<DiskRecordFile>(fd, path, recordLength, true, openCount_);
}

std::unique_ptr<RecordFile> DiskRecordFiles::openReadOnly(const std::string& path,
                                                          int recordLength) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    bool missing = false;
    // missing is set only for ENOENT in a folder that exists; a bare name such as "vocab.dat"
    // checks the current folder, and a failed check leaves it false.
    if (error == ENOENT) {
      std::error_code ec;
      const auto folder = std::filesystem::path(path).parent_path();
      missing = std::filesystem::is_directory(folder.empty() ? "." : folder, ec);
    }
    throw RecordFileError(describe(path, error), missing);
  }
  struct stat st {};
  // POSIX lets a folder be opened read-only, so it is caught here; the error is not marked
  // missing.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw RecordFileError(path + ": is a folder");
  }
  return std::make_unique<DiskRecordFile>(fd, path, recordLength, false, openCount_);
}

}  // namespace parlomat
