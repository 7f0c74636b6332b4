// Every program that appends records, as a user runs it: several at once on one file keep every
// record, numbered in order; a disk that fills up part-way leaves the file as it was and the
// failure is told (parlomat-cli exits 1).
//   - parlomat-cli lang --add;
//   - training through parlomat-cli process (Add_To_Vocabulary, each stretch confirmed and named);
//   - training as the control does it (the trainer after a scan);
//   - the Language Editor's add.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "cli/CliApp.h"
#include "cli/CliContext.h"
#include "editors/EditorFile.h"
#include "matching/VocabularyTrainer.h"
#include "reliability/ReliabilitySupport.h"
#include "support/RecordFileFaults.h"
#include "support/SmallDisk.h"

namespace parlomat::testing {
namespace {

// Appends one record named `name` to `file` through `files` (the disk when null); true when the
// program said it did. `folder` is a scratch folder of the test's for anything else it needs.
using Append = std::function<bool(const std::string& folder, const std::string& file,
                                  const std::string& name, RecordFiles* files)>;

struct Writer {
  const char* name;
  const char* extension;
  int recordLength;
  Append append;
};

void PrintTo(const Writer& w, std::ostream* os) {
  *os << w.name;
}

std::string withoutExtension(const std::string& file) {
  return file.substr(0, file.rfind('.'));
}

int runCliWith(RecordFiles* files, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CliContext c(out, err);
  if (files) c.sim.platform().files = files;
  return runCli(c, args);
}

bool addWithCli(const std::string&, const std::string& file, const std::string& name,
                RecordFiles* files) {
  return runCliWith(files, {"lang", file, "--add", name, "--protocol", name + "*=50"}) == 0;
}

// A take of one word at 8000 Hz: one stretch to confirm and name.
std::string oneWordTake(const std::string& folder) {
  const std::string path = folder + "/take.wav";
  if (!std::filesystem::exists(path)) {
    std::vector<uint8_t> v(20000, 128);
    for (int p = 5000; p < 11000; ++p) v[static_cast<size_t>(p)] = (p / 25) % 2 ? 188 : 68;
    writeFile(path, waveFileBytes(v, 8000));
  }
  return path;
}

bool trainWithCli(const std::string& folder, const std::string& file, const std::string& name,
                  RecordFiles* files) {
  return runCliWith(files, {"--set", "Add_To_Vocabulary=YES", "--set",
                            "Consider_this_Vocabulary_to_Add=" + withoutExtension(file), "--answer",
                            "Yes", "--answer", name, "process", oneWordTake(folder)}) == 0;
}

bool trainInControl(const std::string& folder, const std::string& file, const std::string& name,
                    RecordFiles* files) {
  SimPlatform sim(folder);
  sim.dialogs.setStrict(false);
  if (files) sim.platform().files = files;
  Engine engine(sim.platform());
  ControlState& s = engine.state;
  s.vocabularyFileToAdd = file;
  s.sampleBuffer.assign(400, 128);
  s.segmentStart = 20;
  s.segmentEnd = 300;
  s.valleyCount = 6;
  for (int i = 0; i < 6; ++i) s.valleyBins[static_cast<size_t>(i)] = 7 + 11 * i;
  sim.dialogs.answer("Yes");
  sim.dialogs.answer(name);
  trainAfterScan(engine);
  return std::none_of(sim.dialogs.shown().begin(), sim.dialogs.shown().end(),
                      [](const DialogRecord& r) { return r.title == "Parlomat Info"; });
}

bool addInLanguageEditor(const std::string& folder, const std::string& file,
                         const std::string& name, RecordFiles* files) {
  SimPlatform sim(folder);
  if (files) sim.platform().files = files;
  Engine engine(sim.platform());
  editors::EditorFile<editors::LanguageFileKind> editor(engine);
  try {
    editor.open(file);
    editor.claim() = languageRecord(0, name, 1000, {{name + "*", 50}});
    editor.append();
    editor.close();
    return true;
  } catch (const RecordFileError&) {
    return false;
  }
}

// (RefNo, trimmed name) of every record of the file.
std::vector<std::pair<int32_t, std::string>> records(const std::string& file, int recordLength) {
  std::vector<std::pair<int32_t, std::string>> out;
  const auto bytes = readFile(file);
  for (size_t at = 0; at + static_cast<size_t>(recordLength) <= bytes.size();
       at += static_cast<size_t>(recordLength)) {
    const auto r = std::span(bytes).subspan(at, static_cast<size_t>(recordLength));
    if (recordLength == VocabularyRecord::kLength) {
      const auto v = VocabularyRecord::fromBytes(r);
      out.emplace_back(v.refNo, v.trimmedName());
    } else {
      const auto l = LanguageRecord::fromBytes(r);
      out.emplace_back(l.refNo, LanguageRecord::trimmed(l.name));
    }
  }
  return out;
}

class AppendingWriters : public ::testing::TestWithParam<Writer> {};

// Six writers start together, thirty records each. Without the append lock two writers counted
// the same records and wrote at the same place (a CLI run of this kind kept 176 of 180).
TEST_P(AppendingWriters, SeveralProcessesAtOnceKeepEveryRecordNumberedInOrder) {
  const Writer& w = GetParam();
  constexpr int kWriters = 6, kRounds = 30;
  ScratchFolder dir("concurrent");
  const std::string file = dir / (std::string("shared") + w.extension);
  oneWordTake(dir.path().string());
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kWriters; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(gate[1]);
      char c;
      (void)!::read(gate[0], &c, 1);  // returns once the parent lets everyone go
      for (int r = 0; r < kRounds; ++r) {
        const std::string name = "p" + std::to_string(p) + "r" + std::to_string(r);
        if (!w.append(dir.path().string(), file, name, nullptr)) ::_exit(3);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  EXPECT_EQ(std::filesystem::file_size(file),
            static_cast<uintmax_t>(kWriters * kRounds * w.recordLength));
  const auto kept = records(file, w.recordLength);
  ASSERT_EQ(kept.size(), static_cast<size_t>(kWriters * kRounds));
  std::map<int, int> nextRound;  // each writer's records in the order it wrote them
  for (size_t i = 0; i < kept.size(); ++i) {
    const auto& [refNo, name] = kept[i];
    EXPECT_EQ(refNo, static_cast<int32_t>(i + 1));
    const size_t r = name.find('r');
    ASSERT_TRUE(name[0] == 'p' && r != std::string::npos) << name;
    const int p = std::stoi(name.substr(1, r - 1));
    EXPECT_EQ(std::stoi(name.substr(r + 1)), nextRound[p]++) << name;
  }
  for (int p = 0; p < kWriters; ++p) EXPECT_EQ(nextRound[p], kRounds) << "writer " << p;
}

// The disk fills up after none, one, half or all but one of the record's bytes: the file stays
// byte for byte as it was, the program says so, and the next append takes the place.
TEST_P(AppendingWriters, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
  const Writer& w = GetParam();
  ScratchFolder dir("part-way");
  const std::string file = dir / (std::string("words") + w.extension);
  ASSERT_TRUE(w.append(dir.path().string(), file, "one", nullptr));
  ASSERT_TRUE(w.append(dir.path().string(), file, "two", nullptr));
  const auto before = readFile(file);
  const size_t length = static_cast<size_t>(w.recordLength);
  for (size_t written : {size_t{0}, size_t{1}, length / 2, length - 1}) {
    SCOPED_TRACE(std::to_string(written) + " bytes written");
    DiskRecordFiles disk;
    Faults faults{.failingWrite = 1, .bytesWritten = written};
    FaultyRecordFiles files(disk, faults);
    EXPECT_FALSE(w.append(dir.path().string(), file, "late", &files));
    EXPECT_EQ(faults.writes, 1);
    EXPECT_EQ(readFile(file), before);
  }
  ASSERT_TRUE(w.append(dir.path().string(), file, "three", nullptr));
  const auto kept = records(file, w.recordLength);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[2], (std::pair<int32_t, std::string>{3, "three"}));
}

// The same on a real disk that is full: a small tmpfs.
TEST_P(AppendingWriters, AFullDiskLeavesTheFileAsItWas) {
  const Writer& w = GetParam();
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  ScratchFolder dir("full-disk");
  const std::string file = disk / (std::string("words") + w.extension);
  ASSERT_TRUE(w.append(dir.path().string(), file, "one", nullptr));
  ASSERT_TRUE(w.append(dir.path().string(), file, "two", nullptr));
  const auto before = readFile(file);
  disk.fill();
  EXPECT_FALSE(w.append(dir.path().string(), file, "late", nullptr));
  EXPECT_EQ(readFile(file), before);
  std::filesystem::remove(disk / "filler");
  ASSERT_TRUE(w.append(dir.path().string(), file, "three", nullptr));
  EXPECT_EQ(records(file, w.recordLength).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, AppendingWriters,
    ::testing::Values(Writer{"CliLangAdd", ".Lang", LanguageRecord::kLength, addWithCli},
                      Writer{"CliTraining", ".SAY", VocabularyRecord::kLength, trainWithCli},
                      Writer{"ControlTraining", ".SAY", VocabularyRecord::kLength, trainInControl},
                      Writer{"LanguageEditorAdd", ".Lang", LanguageRecord::kLength,
                             addInLanguageEditor}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlomat::testing
