/*
 * Keeps recorded takes in one append-only file. The file opens with a header of magic, format
 * version and header length, followed by entries. Each entry holds an entry magic, record number,
 * 64-bit fingerprint, rate, sample count, the samples, and a CRC-32 over everything before it;
 * integers are little-endian. read parses under a shared flock. append holds an exclusive flock
 * over its whole read, parse and write, puts the new entry over any torn tail, syncs it, and puts
 * the old tail back on failure. parse stops at the first unit that is not whole, telling a tail
 * that is merely cut short from bytes that do not fit the format.
 */
#include "templates/TakeStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace parlomat::templates {

namespace {

constexpr char kMagic[8] = {'P', 'L', 'M', 'T', 'A', 'K', 'E', 'S'};
constexpr char kEntryMagic[4] = {'T', 'A', 'K', 'E'};

// Built once on first use; each entry is that byte value run through eight shift-and-xor steps.
const std::array<uint32_t, 256>& crcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

// CRC-32 as zlib computes it.
uint32_t crc32(std::span<const uint8_t> bytes) {
  const auto& table = crcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Little-endian: put32 of 0x01020304 writes 04 03 02 01.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint64_t get64(const uint8_t* p) {
  return static_cast<uint64_t>(get32(p)) | static_cast<uint64_t>(get32(p + 4)) << 32;
}

// Used both before writing and while parsing, so a count outside the bounds in a file marks it
// damaged rather than making parse trust a huge length.
bool validTake(uint32_t record, uint32_t rate, uint64_t samples) {
  return record >= 1 && rate >= TakeStore::kMinRate && rate <= TakeStore::kMaxRate &&
         samples >= 1 && samples <= TakeStore::kMaxSamples;
}

std::string describe(int error) {
  return std::strerror(error);
}

// Holds a descriptor and its flock until destroyed.
class LockedFile {
 public:
  LockedFile(const std::string& path, int flags, int lock) {
    // The mode 0644 applies only when O_CREAT makes the file.
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    int r;
    do {
      r = ::flock(fd_, lock);
    } while (r != 0 && errno == EINTR);
    // errno is saved across close so the caller reports the flock failure, not close's result.
    if (r != 0) {
      const int e = errno;
      ::close(fd_);
      fd_ = -1;
      errno = e;
    }
  }
  ~LockedFile() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Reads the whole file; false with errno set on failure.
bool readAll(int fd, std::vector<uint8_t>& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return false;
  }
  // The size comes from fstat; if the file ends sooner, a zero read stops the loop and out is
  // trimmed to what was read.
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    // Reads at explicit offsets, so the descriptor's position plays no part.
    const ssize_t r = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  out.resize(got);
  return true;
}

bool writeAll(int fd, std::span<const uint8_t> bytes, off_t at) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    // A zero-byte write is reported as EIO; retrying it could loop forever.
    if (w <= 0) {
      if (w == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

// Replaces the extension after the last slash with .takes: a/b.voc gives a/b.takes, and a.b/c
// gives a.b/c.takes. A name starting with a dot, as in dir/.rc, counts as having no extension and
// gives dir/.rc.takes.
std::string TakeStore::pathFor(const std::string& vocabularyPath) {
  const size_t slash = vocabularyPath.find_last_of('/');
  const size_t dot = vocabularyPath.find_last_of('.');
  const bool hasExtension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? vocabularyPath.substr(0, dot) : vocabularyPath) + ".takes";
}

// Magic at offset 0, version at 8, header length at 12; any bytes past 16 stay zero.
std::vector<uint8_t> TakeStore::headerBytes() {
  std::vector<uint8_t> out(static_cast<size_t>(kHeaderLength));
  std::memcpy(out.data(), kMagic, 8);
  put32(out.data() + 8, kVersion);
  put32(out.data() + 12, kHeaderLength);
  return out;
}

std::vector<uint8_t> TakeStore::entryBytes(uint32_t record, uint64_t fingerprint, uint32_t rate,
                                           std::span<const uint8_t> samples) {
  // Layout by offset: 0 entry magic, 4 record, 8 fingerprint, 16 rate, 20 count, 24 samples, then
  // the CRC.
  std::vector<uint8_t> out(samples.size() + kEntryOverhead);
  uint8_t* p = out.data();
  std::memcpy(p, kEntryMagic, 4);
  put32(p + 4, record);
  put64(p + 8, fingerprint);
  put32(p + 16, rate);
  put32(p + 20, static_cast<uint32_t>(samples.size()));
  if (!samples.empty()) std::memcpy(p + 24, samples.data(), samples.size());
  // The CRC covers the fixed fields and samples but not its own four bytes.
  put32(p + 24 + samples.size(), crc32(std::span<const uint8_t>(p, 24 + samples.size())));
  return out;
}

TakeStoreContents TakeStore::parse(std::span<const uint8_t> bytes) {
  TakeStoreContents c;
  // An empty file returns default contents, so append treats it like a missing file and writes a
  // header first.
  if (bytes.empty()) return c;
  const size_t n = bytes.size();
  if (n < static_cast<size_t>(kHeaderLength)) {
    // A torn header is the tail of the file's first append; anything else is not ours.
    const std::vector<uint8_t> header = headerBytes();
    c.tornTail = std::equal(bytes.begin(), bytes.end(), header.begin());
    c.damaged = !c.tornTail;
    return c;
  }
  if (std::memcmp(bytes.data(), kMagic, 8) != 0 || get32(bytes.data() + 8) != kVersion ||
      get32(bytes.data() + 12) != static_cast<uint32_t>(kHeaderLength)) {
    c.damaged = true;
    return c;
  }
  size_t at = static_cast<size_t>(kHeaderLength);
  // wholeLength is the end of the last complete unit; append writes from there.
  c.wholeLength = static_cast<int64_t>(at);
  while (at < n) {
    const size_t left = n - at;
    const uint8_t* p = bytes.data() + at;
    // An entry header cut short is torn if what is there agrees with an entry's start.
    if (left < 24) {
      // A tail of fewer than four bytes is compared only as far as it goes, so two bytes matching
      // the entry magic's first two count as torn.
      c.tornTail = std::memcmp(p, kEntryMagic, std::min<size_t>(left, 4)) == 0;
      c.damaged = !c.tornTail;
      return c;
    }
    const uint32_t record = get32(p + 4), rate = get32(p + 16), count = get32(p + 20);
    // A wrong magic or out-of-bounds field is damage rather than a tear, since an interrupted
    // append never writes such bytes.
    if (std::memcmp(p, kEntryMagic, 4) != 0 || !validTake(record, rate, count)) {
      c.damaged = true;
      return c;
    }
    const size_t length = static_cast<size_t>(count) + kEntryOverhead;
    // A sound entry header whose samples run past the end of the file is a cut-short append.
    if (length > left) {
      c.tornTail = true;
      return c;
    }
    if (crc32(bytes.subspan(at, length - 4)) != get32(p + length - 4)) {
      c.damaged = true;
      return c;
    }
    StoredTake t;
    t.record = record;
    t.fingerprint = get64(p + 8);
    t.rate = rate;
    t.samples.assign(p + 24, p + 24 + count);
    c.takes.push_back(std::move(t));
    at += length;
    c.wholeLength = static_cast<int64_t>(at);
  }
  return c;
}

TakeStoreContents TakeStore::read() const {
  LockedFile file(path_, O_RDONLY, LOCK_SH);
  if (file.fd() < 0) {
    if (errno == ENOENT) return {};
    throw TakeStoreError(path_ + " cannot be read: " + describe(errno));
  }
  std::vector<uint8_t> bytes;
  if (!readAll(file.fd(), bytes))
    throw TakeStoreError(path_ + " cannot be read: " + describe(errno));
  return parse(bytes);
}

void TakeStore::append(uint32_t record, uint64_t fingerprint, uint32_t rate,
                       std::span<const uint8_t> samples) {
  // Checked before the file is touched, so a bad take never creates or locks the file.
  if (!validTake(record, rate, samples.size()))
    throw TakeStoreError(path_ + ": a take needs a record number from 1, a rate of " +
                         std::to_string(kMinRate) + " to " + std::to_string(kMaxRate) +
                         " and 1 to " + std::to_string(kMaxSamples) + " samples");
  // The lock is held from reading the length to the end of the write: appends never interleave.
  LockedFile file(path_, O_RDWR | O_CREAT, LOCK_EX);
  if (file.fd() < 0) throw TakeStoreError(path_ + " cannot be opened: " + describe(errno));
  std::vector<uint8_t> old;
  if (!readAll(file.fd(), old)) throw TakeStoreError(path_ + " cannot be read: " + describe(errno));
  const TakeStoreContents contents = parse(old);
  // A damaged file is left as it is, and the message gives how far it was whole.
  if (contents.damaged)
    throw TakeStoreError(path_ + " is damaged after " + std::to_string(contents.takes.size()) +
                         " whole takes (byte " + std::to_string(contents.wholeLength) +
                         "): no take is added to it");
  std::vector<uint8_t> bytes;
  // With nothing whole before it, as for a missing or empty file or a torn header, the header is
  // written first from offset 0 and replaces any partial one.
  if (contents.wholeLength == 0) bytes = headerBytes();
  const std::vector<uint8_t> entry = entryBytes(record, fingerprint, rate, samples);
  bytes.insert(bytes.end(), entry.begin(), entry.end());

  // The new entry goes over a torn tail; on failure the file gets its old bytes back.
  const off_t at = static_cast<off_t>(contents.wholeLength);
  const off_t end = at + static_cast<off_t>(bytes.size());
  bool ok = writeAll(file.fd(), bytes, at);
  // Truncation is needed only when the torn tail was longer than the bytes just written.
  if (ok && end < static_cast<off_t>(old.size())) ok = ::ftruncate(file.fd(), end) == 0;
  if (ok) ok = ::fdatasync(file.fd()) == 0;
  if (!ok) {
    // errno is saved before the restoring calls can change it.
    const int error = errno;
    const std::span<const uint8_t> tail(old.data() + at, old.size() - static_cast<size_t>(at));
    // Cuts back to the whole part and writes the old tail again; the restore's own failures are
    // ignored and the first error is thrown.
    if (::ftruncate(file.fd(), at) == 0 && !tail.empty()) writeAll(file.fd(), tail, at);
    throw TakeStoreError(path_ + ": the take could not be written: " + describe(error));
  }
}

}  // namespace parlomat::templates
