#pragma once
// Record files with faults put in on purpose, through the record-file interface itself: a write
// that stops part-way as on a disk that fills up, and files the user may only read.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/RecordFile.h"

namespace parlomat::testing {

// A RecordFile that hands every operation to another; a test overrides what it changes.
class ForwardingRecordFile : public RecordFile {
 public:
  explicit ForwardingRecordFile(std::unique_ptr<RecordFile> inner) : inner_(std::move(inner)) {}
  int64_t length() const override { return inner_->length(); }
  int recordLength() const override { return inner_->recordLength(); }
  int64_t read(int64_t n, std::span<uint8_t> out) override { return inner_->read(n, out); }
  void write(int64_t n, std::span<const uint8_t> record) override { inner_->write(n, record); }
  const std::string& path() const override { return inner_->path(); }
  bool writable() const override { return inner_->writable(); }
  void lock() override { inner_->lock(); }
  void unlock() noexcept override { inner_->unlock(); }
  void truncate(int64_t length) override { inner_->truncate(length); }

 protected:
  RecordFile& inner() { return *inner_; }

 private:
  std::unique_ptr<RecordFile> inner_;
};

struct Faults {
  // The write (counted from 1 over every file opened) that puts only `bytesWritten` bytes of its
  // record in the file and then fails as a full disk does; 0 for none.
  int64_t failingWrite = 0;
  size_t bytesWritten = 0;
  // Opening for writing is refused, as for files the user may only read; read-only opening works.
  bool onlyReadable = false;

  int64_t writes = 0;  // writes so far
};

class FaultyRecordFiles : public RecordFiles {
 public:
  FaultyRecordFiles(RecordFiles& real, Faults& faults) : real_(real), faults_(faults) {}

  std::unique_ptr<RecordFile> open(const std::string& path, int recordLength) override {
    if (faults_.onlyReadable) throw RecordFileError(path + ": " + std::strerror(EACCES));
    return std::make_unique<File>(real_.open(path, recordLength), faults_);
  }
  std::unique_ptr<RecordFile> openReadOnly(const std::string& path, int recordLength) override {
    return std::make_unique<File>(real_.openReadOnly(path, recordLength), faults_);
  }
  int openCount() const override { return real_.openCount(); }

 private:
  class File : public ForwardingRecordFile {
   public:
    File(std::unique_ptr<RecordFile> inner, Faults& faults)
        : ForwardingRecordFile(std::move(inner)), faults_(faults) {}
    void write(int64_t n, std::span<const uint8_t> record) override {
      if (++faults_.writes != faults_.failingWrite) {
        inner().write(n, record);
        return;
      }
      const size_t part = std::min(faults_.bytesWritten, record.size());
      if (part > 0) inner().write(n, record.first(part));
      throw RecordFileError(path() + ": " + std::strerror(ENOSPC));
    }

   private:
    Faults& faults_;
  };

  RecordFiles& real_;
  Faults& faults_;
};

}  // namespace parlomat::testing
