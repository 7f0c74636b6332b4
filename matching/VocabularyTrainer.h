#pragma once
// Training: appending the last processing as a named character to the vocabulary file to add.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/VocabularyRecord.h"

namespace parlomat {

// A record the training appended: its file, its position and the record as written.
struct TrainedRecord {
  std::string path;
  int64_t position = 0;
  VocabularyRecord record;
};

// The training itself, shared by every way of training: plays the processing back, asks whether
// to add it and its name, and appends the valley list of the last analysis as a record of the
// vocabulary file to add. Nothing when the user declines or names nothing. Raises RecordFileError
// on a file error, for the caller to report.
std::optional<TrainedRecord> TrainProcessing(Engine& e);

// Training mode: trains the processing, then scans it against every configured file.
void trainAndRescan(Engine& e);
// After a scan, when the user answered Yes to adding it.
void trainAfterScan(Engine& e);

// The title of the name prompt: "Wordno:3 Proc.no:2Vyan.no:1Deepvyan.no:0".
std::string trainingPromptTitle(const ControlState& s);

}  // namespace parlomat
