#pragma once
// The working vocabulary and language records on the shared record file handle
// (ControlState::fileNumber, ControlState::recordCount). Every operation raises RecordFileError
// on a file error; the calling routine reports it with its own coded message.
#include <cstdint>
#include <string>

#include "engine/Engine.h"

namespace parlomat {

// Opens `path` for reading and writing (creating a missing file), sets recordCount from its
// length, reads record 1 into the working record and, for a file without records, sets RefNo to 1.
// An empty file gives a blank working record (name of spaces, no valleys).
void openVocabularyFile(Engine& e, const std::string& path);
// The same for matching, which only reads: the file is opened read-only, so files the user may
// only read (installed, shared, on a read-only mount) can be matched, and a missing file is
// neither created nor an error: it counts as a file without records and leaves no handle open.
void openVocabularyFileToMatch(Engine& e, const std::string& path);
// Replaces the working record with record n.
void readVocabularyRecord(Engine& e, int64_t n);
// Writes the whole working record at `position`, a record the file has. Appending goes through
// appendVocabularyRecord.
void writeVocabularyRecord(Engine& e, int64_t position);
// Writes the working record back where it was last read from, only when it differs from the
// bytes read there, the file is writable and holds that record whole: putting back an unchanged
// record never touches the file, and never creates or grows one.
void writeBackVocabularyRecord(Engine& e);
// Appends the working record after the last record of the file on the shared handle, under the
// file's append lock (RecordFile::append), with RefNo set to its position; recordCount becomes
// that position. Returns it.
int64_t appendVocabularyRecord(Engine& e);

// The same for language files and the working language record.
void openLanguageFile(Engine& e, const std::string& path);
void openLanguageFileToMatch(Engine& e, const std::string& path);
void readLanguageRecord(Engine& e, int64_t n);
void writeLanguageRecord(Engine& e, int64_t position);
void writeBackLanguageRecord(Engine& e);
int64_t appendLanguageRecord(Engine& e);

// Puts `path` back on the shared handle, open for writing, when something served while a box was
// shown moved the handle to another file or closed it; recordCount is then counted afresh.
void reclaimVocabularyFile(Engine& e, const std::string& path);

// The position after the record last read or written (the editors' "Next").
int64_t nextRecordPosition(const Engine& e);
// The position of the record last read or written; writing the working record back there leaves
// the file as it was, whatever RefNo the record holds.
int64_t lastRecordPosition(const Engine& e);
// Closes the shared file; harmless when none is open.
void closeRecordFile(Engine& e);

}  // namespace parlomat
