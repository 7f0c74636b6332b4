// Appending a record to a file of arbitrary length and contents, with the disk filling up after
// any number of the record's bytes or not at all. The append reads the file's length and the bytes
// of a trailing part of a record it writes over; whatever they are:
// - a failed append raises, leaves the file byte for byte as it was and lets go of the lock;
// - a successful one writes at the record count plus one, keeps every byte before that place
//   and adds nothing but zeros up to it.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "platform/RecordFile.h"

using namespace parlomat;

namespace {

// The disk fills up after `room` bytes of the next write.
class FillingFile : public RecordFile {
 public:
  FillingFile(std::unique_ptr<RecordFile> inner, int64_t room)
      : inner_(std::move(inner)), room_(room) {}
  int64_t length() const override { return inner_->length(); }
  int recordLength() const override { return inner_->recordLength(); }
  int64_t read(int64_t n, std::span<uint8_t> out) override { return inner_->read(n, out); }
  void write(int64_t n, std::span<const uint8_t> record) override {
    if (room_ < 0 || static_cast<size_t>(room_) >= record.size()) {
      inner_->write(n, record);
      return;
    }
    if (room_ > 0) inner_->write(n, record.first(static_cast<size_t>(room_)));
    room_ = -1;  // putting back what was overwritten needs no new room
    throw RecordFileError("No space left on device");
  }
  const std::string& path() const override { return inner_->path(); }
  bool writable() const override { return inner_->writable(); }
  void lock() override { inner_->lock(); }
  void unlock() noexcept override { inner_->unlock(); }
  void truncate(int64_t length) override { inner_->truncate(length); }

 private:
  std::unique_ptr<RecordFile> inner_;
  int64_t room_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int recordLength = in.ConsumeIntegralInRange<int>(1, 300);
  const bool fails = in.ConsumeBool();
  const int64_t room = fails ? in.ConsumeIntegralInRange<int64_t>(0, recordLength - 1) : -1;
  const uint8_t seed = in.ConsumeIntegral<uint8_t>();
  const std::vector<uint8_t> file = in.ConsumeRemainingBytes<uint8_t>();

  const std::string path = fuzz::writeScratch("append.rec", file.data(), file.size());
  DiskRecordFiles disk;
  FillingFile f(disk.open(path, recordLength), room);
  int64_t given = 0;
  bool raised = false;
  try {
    const int64_t position = f.append([&](int64_t n, std::span<uint8_t> record) {
      given = n;
      for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(seed + i);
    });
    fuzz::require(position == given, "the position told is the one filled");
  } catch (const RecordFileError&) {
    raised = true;
  }
  const int64_t expectedPosition =
      recordCountOf(static_cast<int64_t>(file.size()), recordLength) + 1;
  fuzz::require(given == expectedPosition, "the record goes after the last counted record");
  fuzz::require(raised == fails, "a failed write is raised, and only then");

  const std::vector<uint8_t> after = fuzz::readScratch(path);
  if (fails) {
    fuzz::require(after == file, "a failed append leaves the file as it was");
  } else {
    const size_t at = static_cast<size_t>(expectedPosition - 1) * static_cast<size_t>(recordLength);
    fuzz::require(after.size() == at + static_cast<size_t>(recordLength), "one record added");
    fuzz::require(
        std::equal(file.begin(), file.begin() + static_cast<long>(std::min(at, file.size())),
                   after.begin()),
        "every byte before the new record kept");
    fuzz::require(
        std::all_of(after.begin() + static_cast<long>(std::min(at, file.size())),
                    after.begin() + static_cast<long>(at), [](uint8_t b) { return b == 0; }),
        "nothing but zeros up to the new record");
    for (size_t i = 0; i < static_cast<size_t>(recordLength); ++i) {
      fuzz::require(after[at + i] == static_cast<uint8_t>(seed + i), "the record as filled");
    }
  }

  // The lock is let go however the append ended: another opening takes it at once.
  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  fuzz::require(other >= 0, "the file opens again");
  fuzz::require(::flock(other, LOCK_EX | LOCK_NB) == 0, "the append lock was let go");
  ::close(other);
  return 0;
}
