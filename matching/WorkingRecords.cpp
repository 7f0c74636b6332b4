/*
 * Keeps the engine's working vocabulary and language records in step with the one record file held
 * in ControlState::fileNumber. The templates in the unnamed namespace do the work for either
 * record type, and the public functions only pick which working record they act on. Opening and
 * reading store the position and the exact bytes read in MatchingState (lastPosition,
 * lastReadBytes). writeBack compares the working record against those bytes, so it writes only
 * after an open or read has set them. writeAt and append move lastPosition too, so
 * nextRecordPosition and lastRecordPosition follow the latest read or write.
 */
#include "matching/WorkingRecords.h"

#include <algorithm>
#include <array>
#include <limits>

namespace parlomat {

namespace {

// Every read, write and append goes through here, so using these functions with no file open
// raises RecordFileError instead of dereferencing an empty handle.
RecordFile& openFile(Engine& e) {
  if (!e.state.fileNumber) throw RecordFileError("no record file is open");
  return *e.state.fileNumber;
}

// Reads record n into `working`; a file without a byte of it gives the blank record.
template <typename Record>
void readInto(Engine& e, int64_t n, Record& working) {
  std::array<uint8_t, Record::kLength> buf;
  int64_t got = openFile(e).read(n, buf);
  // got counts bytes that came from the file: a trailing partial record (got > 0) is decoded from
  // buf with the missing bytes zero, and a record wholly past the end (got 0) becomes the blank
  // record.
  working = got > 0 ? Record::fromBytes(buf) : Record::blank();
  MatchingState& m = e.state.matching;
  m.lastPosition = n;
  m.lastReadBytes.assign(buf.begin(), buf.end());
  // Past the end, lastReadBytes holds the blank record's encoding rather than buf's zeros, so
  // writing back an untouched blank record compares equal and writes nothing.
  if (got <= 0) {
    const auto blank = working.toBytes();
    m.lastReadBytes.assign(blank.begin(), blank.end());
  }
}

template <typename Record>
void open(Engine& e, const std::string& path, Record& working) {
  ControlState& s = e.state;
  // The old handle is closed before the new file is opened; assigning over it directly would keep
  // the old file open until the new one existed.
  s.fileNumber.reset();
  s.fileNumber = e.platform.files->open(path, Record::kLength);
  s.recordCount = recordCountOf(s.fileNumber->length(), Record::kLength);
  readInto(e, 1, working);
  if (s.recordCount == 0) {
    // An empty file's working record is numbered 1; written back unchanged it must stay unwritten,
    // even when another program has appended a record 1 meanwhile.
    working.refNo = 1;
    const auto bytes = working.toBytes();
    s.matching.lastReadBytes.assign(bytes.begin(), bytes.end());
  }
}

template <typename Record>
void openToMatch(Engine& e, const std::string& path, Record& working) {
  ControlState& s = e.state;
  s.fileNumber.reset();
  try {
    s.fileNumber = e.platform.files->openReadOnly(path, Record::kLength);
  } catch (const RecordFileError& error) {
    // Only a missing file in an existing folder counts as empty; a wrong folder, a denied read or
    // a folder of that name propagates.
    if (!error.missingFile()) throw;
    // Nothing trained yet: no records, and the working record as an empty file gives it.
    s.recordCount = 0;
    // fileNumber stays empty here, so later reads raise through openFile and writeBack returns at
    // once.
    working = Record::blank(1);
    s.matching.lastPosition = 1;
    const auto blank = Record::blank().toBytes();
    s.matching.lastReadBytes.assign(blank.begin(), blank.end());
    return;
  }
  s.recordCount = recordCountOf(s.fileNumber->length(), Record::kLength);
  readInto(e, 1, working);
  if (s.recordCount == 0) working.refNo = 1;
}

template <typename Record>
void reclaim(Engine& e, const std::string& path) {
  ControlState& s = e.state;
  const auto& f = s.fileNumber;
  // The handle is kept only when it is already this path, this record length and writable; a
  // read-only handle from openToMatch on the same path is replaced. The working record and
  // lastPosition are left as they are.
  if (f && f->path() == path && f->recordLength() == Record::kLength && f->writable()) return;
  s.fileNumber.reset();
  s.fileNumber = e.platform.files->open(path, Record::kLength);
  s.recordCount = recordCountOf(s.fileNumber->length(), Record::kLength);
}

template <typename Record>
void writeAt(Engine& e, int64_t position, const Record& working) {
  working.write(openFile(e), position);
  // Only lastPosition moves; lastReadBytes still holds the last read, and writeBack compares
  // against that.
  e.state.matching.lastPosition = position;
}

template <typename Record>
void writeBack(Engine& e, const Record& working) {
  const auto& f = e.state.fileNumber;
  if (!f || !f->writable()) return;
  const MatchingState& m = e.state.matching;
  const int64_t position = m.lastPosition;
  // The position must name a whole record already on disk: with kLength 100 and a 250-byte file,
  // positions 1 and 2 pass and 3 (needing 300 bytes) is skipped, so write-back never grows the
  // file.
  if (position < 1 || position * Record::kLength > f->length()) return;
  const auto bytes = working.toBytes();
  if (std::equal(bytes.begin(), bytes.end(), m.lastReadBytes.begin(), m.lastReadBytes.end())) {
    return;
  }
  writeAt(e, position, working);
  e.state.matching.lastReadBytes.assign(bytes.begin(), bytes.end());
}

template <typename Record>
int64_t append(Engine& e, Record& working) {
  // The filler works on a copy, so working keeps its RefNo until the append has succeeded; if the
  // filler or the write raises, working is unchanged.
  const Record record = working;
  const int64_t position = openFile(e).append([&record](int64_t n, std::span<uint8_t> bytes) {
    // RefNo is 32-bit; raising inside the filler makes RecordFile::append write nothing.
    if (n > std::numeric_limits<int32_t>::max()) {
      throw RecordFileError("the file holds as many records as a record number can count");
    }
    Record r = record;
    r.refNo = static_cast<int32_t>(n);
    const auto b = r.toBytes();
    std::copy(b.begin(), b.end(), bytes.begin());
  });
  working.refNo = static_cast<int32_t>(position);
  // The new position also counts records other programs appended since the file was opened.
  e.state.recordCount = position;
  e.state.matching.lastPosition = position;
  return position;
}

}  // namespace

void openVocabularyFile(Engine& e, const std::string& path) {
  open(e, path, e.state.matching.vocabularyRecord);
}
void openVocabularyFileToMatch(Engine& e, const std::string& path) {
  openToMatch(e, path, e.state.matching.vocabularyRecord);
}
void readVocabularyRecord(Engine& e, int64_t n) {
  readInto(e, n, e.state.matching.vocabularyRecord);
}
void writeVocabularyRecord(Engine& e, int64_t position) {
  writeAt(e, position, e.state.matching.vocabularyRecord);
}
void writeBackVocabularyRecord(Engine& e) {
  writeBack(e, e.state.matching.vocabularyRecord);
}
int64_t appendVocabularyRecord(Engine& e) {
  return append(e, e.state.matching.vocabularyRecord);
}

void reclaimVocabularyFile(Engine& e, const std::string& path) {
  reclaim<VocabularyRecord>(e, path);
}

void openLanguageFile(Engine& e, const std::string& path) {
  open(e, path, e.state.matching.languageRecord);
}
void openLanguageFileToMatch(Engine& e, const std::string& path) {
  openToMatch(e, path, e.state.matching.languageRecord);
}
void readLanguageRecord(Engine& e, int64_t n) {
  readInto(e, n, e.state.matching.languageRecord);
}
void writeLanguageRecord(Engine& e, int64_t position) {
  writeAt(e, position, e.state.matching.languageRecord);
}
void writeBackLanguageRecord(Engine& e) {
  writeBack(e, e.state.matching.languageRecord);
}
int64_t appendLanguageRecord(Engine& e) {
  return append(e, e.state.matching.languageRecord);
}

int64_t nextRecordPosition(const Engine& e) {
  // After opening a file, lastPosition is 1 and this gives 2.
  return e.state.matching.lastPosition + 1;
}
int64_t lastRecordPosition(const Engine& e) {
  return e.state.matching.lastPosition;
}

void closeRecordFile(Engine& e) {
  e.state.fileNumber.reset();
}

}  // namespace parlomat
