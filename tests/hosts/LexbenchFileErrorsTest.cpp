// The settings file when it cannot be opened, read or written: a clear message, nothing lost.
#include <QToolButton>
#include <filesystem>

#include "support/RecordFileFaults.h"
#include "tests/hosts/HostTestSupport.h"

namespace parlomat::testing {
namespace {

using namespace lexbench;

// Record files whose writes fail, as on a full disk.
class FullDisk : public RecordFiles {
 public:
  // Wraps a real RecordFiles and passes every call through, except that a file opened for writing
  // refuses all writes.
  explicit FullDisk(RecordFiles& real) : real_(real) {}
  std::unique_ptr<RecordFile> open(const std::string& path, int recordLength) override {
    // Each writable file is wrapped in File, so its writes throw; read-only opens below stay
    // unwrapped, so loading a record still works.
    return std::make_unique<File>(real_.open(path, recordLength));
  }
  std::unique_ptr<RecordFile> openReadOnly(const std::string& path, int recordLength) override {
    return real_.openReadOnly(path, recordLength);
  }
  // Open counting goes to the wrapped object, so the fixture's openCount checks see the real
  // files.
  int openCount() const override { return real_.openCount(); }

 private:
  class File : public ForwardingRecordFile {
   public:
    using ForwardingRecordFile::ForwardingRecordFile;
    // Each write throws a RecordFileError with the file's path and the device message; the test
    // below looks for that message in the second box.
    void write(int64_t, std::span<const uint8_t>) override {
      throw RecordFileError(path() + ": No space left on device");
    }
  };
  // A reference, not owned: the wrapped RecordFiles must stay alive for as long as this object is
  // used.
  RecordFiles& real_;
};

class LexbenchFile : public LexbenchFixture {};

TEST_F(LexbenchFile, ASettingsFileThatCannotBeOpenedIsReportedAndChangesNothing) {
  makeWindow();
  // A directory at the settings path makes every open of that path fail, with no change to
  // permissions.
  std::filesystem::create_directory(settingsPath());
  // Answers are queued before the action that shows the boxes, in the order the boxes appear.
  answer("OK");
  trigger("mnuOSO");
  auto boxes = takeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Parlomat Lexbench");
  EXPECT_NE(boxes[0].text.find(settingsPath()), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("Nothing was changed."), std::string::npos) << boxes[0].text;
  // After the failure the window is as it was before any load: no file, Save and Start disabled,
  // the toggle flag still true.
  EXPECT_FALSE(window->settingsFileOpen());
  EXPECT_FALSE(action("mnuSSS")->isEnabled());
  EXPECT_FALSE(widget<QToolButton>("Command4")->isEnabled());
  EXPECT_TRUE(window->toggleFlag());
  EXPECT_TRUE(takeCalls().empty());
}

TEST_F(LexbenchFile, AFailedLoadKeepsTheEarlierOpeningAndSettings) {
  makeWindow();
  writeSettings({{DSP_Level, "Up"}});
  trigger("mnuOSO");
  // The first load opened a real file; a directory now stands in its place, so the second open
  // fails.
  std::filesystem::remove(settingsPath());
  std::filesystem::create_directory(settingsPath());
  answer("OK");
  trigger("mnuOSO");
  EXPECT_TRUE(window->settingsFileOpen());
  EXPECT_EQ(window->workingSettings()[DSP_Level], "Up");
  // One open file: the failed load kept the earlier opening and opened nothing more.
  EXPECT_EQ(sim.files.openCount(), 1);
}

TEST_F(LexbenchFile, AFurtherLoadClosesTheEarlierOpening) {
  makeWindow();
  // Three loads in a row leave one file open, because each load closes the one before it.
  for (int i = 0; i < 3; ++i) trigger("mnuOSO");
  EXPECT_EQ(sim.files.openCount(), 1);
}

TEST_F(LexbenchFile, AFailedWriteIsReportedAndKeepsTheWorkingSettings) {
  FullDisk disk(sim.files);
  makeWindow(&disk);
  trigger("mnuOSO");
  trigger("mnuDSPup");
  // Drops the calls from loading and from the DSP change, so the empty check at the end covers
  // only the save.
  takeCalls();
  // Yes answers the save question and OK closes the error box, so the error is the second of two
  // boxes.
  answer("Yes");
  answer("OK");
  trigger("mnuSSS");
  auto boxes = takeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].title, "Parlomat Lexbench");
  EXPECT_NE(boxes[1].text.find("No space left on device"), std::string::npos) << boxes[1].text;
  // The file stays as opening left it, empty: nothing of the record reached it.
  EXPECT_EQ(readFile(settingsPath()).size(), 0u);
  EXPECT_EQ(window->workingSettings()[DSP_Level], "Up");
  EXPECT_TRUE(takeCalls().empty()) << "nothing applied after a failed save";
}

// A record that names no place a record can be written is refused with a message: nothing at or
// below 0, nothing beyond one past the last record (a damaged 0x7FFFFFFF made a sparse file of
// 3.2 TB).
TEST_F(LexbenchFile, ARecordNumberWithNoPlaceInTheFileIsRefused) {
  makeWindow();
  // writeSettings puts the number into a file of one record, so one past the last record is 2. The
  // cases 0 and -5 fall below 1, and 3 and 0x7FFFFFFF fall beyond 2.
  for (int32_t number : {0, -5, 3, 0x7FFFFFFF}) {
    SCOPED_TRACE(number);
    writeSettings({{DSP_Level, "Top"}}, number);
    // Snapshot for the byte-for-byte check that a refused save leaves the file untouched.
    const auto before = readFile(settingsPath());
    trigger("mnuOSO");
    takeCalls();
    answer("Yes");
    answer("OK");
    trigger("mnuSSS");
    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Parlomat Lexbench");
    EXPECT_NE(boxes[1].text.find("record number " + std::to_string(number)), std::string::npos)
        << boxes[1].text;
    EXPECT_NE(boxes[1].text.find("Nothing was saved."), std::string::npos) << boxes[1].text;
    EXPECT_EQ(readFile(settingsPath()), before);
    EXPECT_TRUE(takeCalls().empty()) << "nothing applied after a refused save";
  }
}

}  // namespace
}  // namespace parlomat::testing
