// The Vocabulary Editor driven as a user drives it, from the information window that opens it;
// every file change read back whole.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "editors/DataDisplayVE.h"
#include "editors/Database.h"
#include "editors/DatabaseVE.h"
#include "editors/SplashWindows.h"
#include "templates/TakeStore.h"
#include "templates/TemplateMethod.h"
#include "tests/editors/EditorTestSupport.h"

namespace parlomat::testing {
namespace {

using editors::DatabaseVE;

// The title of the "not present" boxes shown by both find commands.
constexpr const char* kFindTitle = "Parlomat Vocabulary Editor Version 1.0";

// Pads a name with spaces to 20 characters, the width the editor shows names at; callers pass
// names of at most 20 characters.
std::string padded(const std::string& s) {
  return s + std::string(20 - s.size(), ' ');
}

class VocabularyEditor : public EditorFixture {
 protected:
  VocabularyEditor() : chars(path("chars.SAY")) {}

  DatabaseVE* ve() const { return windows.vocabularyEditor(); }
  // Opens the editor as the control does: its information window first, then a click on it.
  void openEditor() {
    windows.showVocabularyEditorSplash();
    ASSERT_NE(windows.splash(), nullptr);
    QTest::mouseClick(windows.splash(), Qt::LeftButton);
    ASSERT_NE(ve(), nullptr);
    ASSERT_TRUE(ve()->isVisible());
  }
  // Writes the three records, opens the editor and answers its file dialog with that file. The
  // check requires the dialog to be the only box, so a failed open shows up here.
  void openChars() {
    writeVocabularyFile(chars, records);
    openEditor();
    answer(chars);
    click(ve(), "Command1");
    EXPECT_EQ(boxes(),
              std::vector<std::string>{"file|Open Parlomat Vocabulary to Edit|*.SAY|*.SAY"});
  }
  // A record counts as shown when both the window title and Text1 carry its number and stored
  // (padded) name.
  void expectShown(const VocabularyRecord& r) {
    EXPECT_EQ(
        ve()->windowTitle().toLatin1().toStdString(),
        "Parlomat Vocabulary Database.Rec No: " + std::to_string(r.refNo) + " " + r.storedName());
    EXPECT_EQ(text(ve(), "Text1"), r.storedName());
  }
  // The NextHit button and the record menus must appear and disappear together; the result is true
  // only when both are present.
  bool recordControlsShown() const {
    const bool next = child<QWidget>(ve(), "NextHit")->isVisibleTo(ve());
    const bool menus = reachable(ve(), "mnuViewAll") && reachable(ve(), "mnuRename") &&
                       reachable(ve(), "mnuByName");
    EXPECT_EQ(next, menus);
    return next && menus;
  }

  std::string chars;
  // Valley counts 40, 12 and 0 let the delete test check exactly which valleys get blanked.
  std::vector<VocabularyRecord> records = {
      vocabularyRecord(1, "ka", 40), vocabularyRecord(2, "kha", 12), vocabularyRecord(3, "ga", 0)};
};

TEST_F(VocabularyEditor, TheInformationWindowOpensTheEditorOnAClickOrAKey) {
  windows.showVocabularyEditorSplash();
  ASSERT_NE(windows.splash(), nullptr);
  EXPECT_EQ(windows.splash()->objectName(), "Splash");
  EXPECT_TRUE(windows.splash()->isVisible());
  EXPECT_EQ(ve(), nullptr) << "the editor waits for the click";
  QTest::keyClick(windows.splash(), Qt::Key_Space);
  ASSERT_NE(ve(), nullptr);
  EXPECT_TRUE(ve()->isVisible());
  EXPECT_FALSE(windows.splash() && windows.splash()->isVisible());
  EXPECT_EQ(ve()->windowTitle(), "Parlomat Vocabulary Editor");
  EXPECT_FALSE(recordControlsShown()) << "no file yet";
  EXPECT_TRUE(reachable(ve(), "mnuOpenFile"));
  EXPECT_EQ(child<QWidget>(ve(), "Command1")->toolTip(), "Hit this to get  *.SAY");
  EXPECT_EQ(child<QWidget>(ve(), "NextHit")->toolTip(), "Displays data for next record");
  EXPECT_EQ(child<QWidget>(ve(), "Text1")->toolTip(), "Displays the file entry");
  // About shows the information window again; it does not open a second editor.
  DatabaseVE* first = ve();
  trigger(ve(), "mnuAboutItem");
  ASSERT_NE(windows.splash(), nullptr);
  QTest::mouseClick(windows.splash(), Qt::LeftButton);
  EXPECT_EQ(ve(), first);
  trigger(ve(), "mnuComingUpItem");
  ASSERT_NE(windows.comingSplash(), nullptr);
  EXPECT_TRUE(windows.comingSplash()->isVisible());
  QTest::keyClick(windows.comingSplash(), Qt::Key_Escape);
  EXPECT_FALSE(windows.comingSplash() && windows.comingSplash()->isVisible());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(VocabularyEditor, OpensVocabularyFilesOnlyAndHidesTheRecordMenusOtherwise) {
  writeVocabularyFile(chars, records);
  openEditor();
  struct Case {
    bool typed;
    std::string name;
    bool accepted;
  };
  // Rows alternate the file dialog and the typed input box. A returned "*.SAY" means the dialog
  // was cancelled, and spaces around a typed name are trimmed. A lower-case ".say" name is
  // accepted and created empty, while ".wav" and mixed-case ".Say" names are refused.
  const Case cases[] = {
      {false, chars, true},
      {false, "*.SAY", false},  // cancelled
      {false, path("speech.wav"), false},
      {true, " " + chars + " ", true},
      {true, path("lower.say"), true},  // a new file, created empty
      {true, path("mixed.Say"), false},
  };
  std::string lastPath;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer(c.name);
    // A refused name brings an information box, so its answer is queued in advance.
    if (!c.accepted) answer("OK");
    if (c.typed) {
      trigger(ve(), "mnuOpenFile");
    } else {
      click(ve(), "Command1");
    }
    auto b = boxes();
    ASSERT_FALSE(b.empty());
    // The typed input box offers the last path tried as its default, which is why lastPath is
    // carried from case to case.
    EXPECT_EQ(b[0], c.typed ? "input|Open:|Open this *.say File :|" + lastPath
                            : "file|Open Parlomat Vocabulary to Edit|*.SAY|*.SAY");
    const std::string trimmed = trimSpaces(c.name);
    EXPECT_EQ(s().editorFilePath, trimmed) << "the name is kept, valid or not";
    lastPath = trimmed;
    EXPECT_EQ(recordControlsShown(), c.accepted);
    EXPECT_EQ(ve()->hasFile(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(b.size(), 1u);
      ASSERT_TRUE(s().fileNumber);
      EXPECT_EQ(s().fileNumber->path(), trimmed);
      // One open file after each accepted case shows the editor closes the previous file before
      // opening the next.
      EXPECT_EQ(sim.files.openCount(), 1) << "the file open before is closed";
    } else {
      EXPECT_EQ(b, (std::vector<std::string>{
                       b[0],
                       "Parlomat Vocabulary Editor Info.|You did not enter a file name or "
                       "the name is not valid, verify and try again|OK|exclamation"}));
      EXPECT_FALSE(s().fileNumber);
    }
  }
  expectVocabularyFile(chars, records);
  expectVocabularyFile(path("lower.say"), {});
  // The last case was refused, so the window still shows the empty lower.say: record number 1 with
  // an all-blank name.
  EXPECT_EQ(ve()->windowTitle().toStdString(),
            "Parlomat Vocabulary Database.Rec No: 1 " + padded(""));
}

TEST_F(VocabularyEditor, NextAndPreviousStopAtBothEndsWithoutChangingTheFile) {
  openChars();
  expectShown(records[0]);
  // Previous on the first record shows a "Start of File" box, answered here in advance.
  answer("OK");
  trigger(ve(), "mnuPrevious");
  expectShown(records[0]);
  click(ve(), "NextHit");
  trigger(ve(), "mnuNext");
  expectShown(records[2]);
  answer("OK");
  click(ve(), "NextHit");
  answer("OK");
  trigger(ve(), "mnuNext");
  expectShown(records[2]);
  trigger(ve(), "mnuPrevious");
  expectShown(records[1]);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"| Start of File|OK|information",
                                               "|No More Records|OK|information",
                                               "|No More Records|OK|information"}));
  expectVocabularyFile(chars, records);
}

TEST_F(VocabularyEditor, RenameAndDeleteChangeTheShownRecordOnly) {
  openChars();
  click(ve(), "NextHit");
  struct Rename {
    std::string answer, stored;
  };
  // Rename trims spaces and cuts names longer than 20 characters to 20. An empty answer is stored
  // as an empty name. Only the shown record changes in the file.
  for (const Rename& r : {Rename{"  kappa  ", "kappa"},
                          Rename{std::string(25, 'k'), std::string(20, 'k')}, Rename{"", ""}}) {
    answer(r.answer);
    trigger(ve(), "mnuRename");
    EXPECT_EQ(boxes(), std::vector<std::string>{"input|Rename:|Enter the New Name:|XYZ"});
    records[1].setName(r.stored);
    expectVocabularyFile(chars, records);
    expectShown(records[1]);
  }

  // Deleting blanks without asking: valleys 0 to the old count become 0, the rest stay.
  trigger(ve(), "mnuPrevious");
  trigger(ve(), "mnuDelete");
  EXPECT_TRUE(boxes().empty());
  VocabularyRecord& blanked = records[0];
  blanked.name = VocabularyRecord::blankName();
  // Record 1 had 40 valleys, so valleys 0..40 are cleared and valley 41 keeps its value, as the
  // check on valleys[41] confirms.
  for (size_t i = 0; i <= 40; ++i) blanked.valleys[i] = 0;
  blanked.valleyCount = 0;
  expectVocabularyFile(chars, records);
  const VocabularyRecord back = readVocabularyFile(chars)[0];
  EXPECT_EQ(back.refNo, 1);
  EXPECT_EQ(back.valleys[40], 0);
  EXPECT_NE(back.valleys[41], 0);
  expectShown(blanked);
}

TEST_F(VocabularyEditor, FindsRecordsByNumberAndByName) {
  openChars();
  struct ByNumber {
    std::string answer;
    int shown;  // 0: a "not present" box
  };
  // "3" shows record 3, and "0" and an empty answer leave record 3 shown. "1.4" shows record 1.
  // "4" (past the end) and "-2" bring a "not present" box.
  const ByNumber numbers[] = {{"3", 3}, {"0", 3}, {"", 3}, {"1.4", 1}, {"4", 0}, {"-2", 0}};
  for (const ByNumber& c : numbers) {
    SCOPED_TRACE("number '" + c.answer + "'");
    answer(c.answer);
    if (c.shown == 0) answer("OK");
    trigger(ve(), "mnuByNumber");
    auto b = boxes();
    EXPECT_EQ(b[0], "input|Find:|Enter Reference Number|");
    if (c.shown == 0) {
      EXPECT_EQ(b.at(1), std::string(kFindTitle) + "|Record " + c.answer +
                             " not present|OK|"
                             "exclamation");
    } else {
      expectShown(records[static_cast<size_t>(c.shown - 1)]);
    }
  }
  answer("kha");
  trigger(ve(), "mnuByName");
  EXPECT_EQ(boxes(), std::vector<std::string>{"input|Find :|Enter Target Name|"});
  expectShown(records[1]);
  trigger(ve(), "mnuPrevious");
  // Not found: the record shown stays the working record, so Rename writes it where it was.
  answer("kh");
  answer("OK");
  trigger(ve(), "mnuByName");
  EXPECT_EQ(boxes().back(), std::string(kFindTitle) + "|Record kh not present|OK|exclamation");
  // After a failed find the working record is still record 1, the one shown, so the rename below
  // lands on record 1.
  EXPECT_EQ(s().matching.vocabularyRecord.refNo, 1);
  answer("ka2");
  trigger(ve(), "mnuRename");
  boxes();
  records[0].setName("ka2");
  expectVocabularyFile(chars, records);
}

TEST_F(VocabularyEditor, TheListWindowListsRecordsUnderAHeaderAndShowsTheRecordChosen) {
  openChars();
  trigger(ve(), "mnuViewAll");
  editors::DataDisplayVE* list = ve()->dataDisplay();
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->windowTitle(), "Parlomat Vocabulary  Editor :  Database DisplayDatabase Table");
  // The header is printed once above the list, and each list line pairs a reference number with
  // the padded name.
  EXPECT_EQ(list->printed(), std::vector<std::string>{"     RefNo    Name"});
  EXPECT_EQ(list->lines(), (std::vector<std::string>{" 1           " + padded("ka"),
                                                     " 2           " + padded("kha"),
                                                     " 3           " + padded("ga")}));
  expectShown(records[0]);
  trigger(ve(), "mnuViewCurrent");
  // View Current appends a fourth line, for record 3, without reprinting the header.
  EXPECT_EQ(list->lines().size(), 4u);
  EXPECT_EQ(list->lines().back(), " 3           " + padded("ga"));
  EXPECT_EQ(list->printed().size(), 1u) << "the printed area is cleared before the header";
  choose(list->list(), 1);
  expectShown(records[1]);
  choose(list->list(), 3);
  expectShown(records[2]);
  list->close();
  // Closing the list window empties its lines; the file is checked unchanged after all this
  // browsing.
  EXPECT_TRUE(list->lines().empty());
  expectVocabularyFile(chars, records);
}

TEST_F(VocabularyEditor, RecordsFromTheThousandthOnCannotBeChosenFromTheList) {
  // 1000 records, blank except numbers 1, 100 and 1000.
  records.assign(1000, VocabularyRecord::blank());
  for (int n : {1, 100, 1000}) {
    records[static_cast<size_t>(n - 1)] = vocabularyRecord(n, "r" + std::to_string(n), 3);
  }
  openChars();
  trigger(ve(), "mnuViewCurrent");
  const auto lines = ve()->dataDisplay()->lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " 1000           " + padded("r1000"));
  // The only line, for record 1000, is chosen, yet record 100 is shown: this is the behaviour the
  // test name describes.
  choose(ve()->dataDisplay()->list(), 0);
  expectShown(records[99]);
}

TEST_F(VocabularyEditor, ClosingClosesTheFileAndShowsTheComingUpgrades) {
  openChars();
  trigger(ve(), "mnuViewAll");
  // Closing the editor window closes the file and shows the coming-upgrades window, but leaves the
  // list window open.
  ve()->close();
  EXPECT_FALSE(s().fileNumber);
  ASSERT_NE(windows.comingSplash(), nullptr);
  EXPECT_TRUE(windows.comingSplash()->isVisible());
  EXPECT_TRUE(ve()->dataDisplay()->isVisible()) << "only Exit closes the list window as well";
  windows.comingSplash()->close();

  openChars();
  trigger(ve(), "mnuViewAll");
  // Exit, unlike closing the window, also hides the list window.
  trigger(ve(), "mnuExit");
  EXPECT_FALSE(ve()->isVisible());
  EXPECT_FALSE(ve()->dataDisplay()->isVisible());
  EXPECT_FALSE(s().fileNumber);
  EXPECT_TRUE(windows.comingSplash()->isVisible());
  expectVocabularyFile(chars, records);
}

TEST_F(VocabularyEditor, BothEditorsOpenAtOnceEachKeepToTheirOwnFile) {
  const std::string words = path("words.Lang");
  const std::vector<LanguageRecord> wordRecords = {languageRecord(1, "one", "", 1, 10, {{"o", 9}}),
                                                   languageRecord(2, "two", "", 1, 20, {})};
  writeLanguageFile(words, wordRecords);
  openChars();
  // The Language Editor opens its file on the same shared handle.
  s().languageFileToAdd = words;
  s().onDemandMode = 1;
  windows.showLanguageEditor();
  // Opening the Language Editor moves the shared file handle to the language file. The Vocabulary
  // Editor's next rename must still write to chars.SAY, and both files are compared whole at the
  // end.
  ASSERT_EQ(s().fileNumber->path(), words);
  click(ve(), "NextHit");
  expectShown(records[1]);
  answer("kappa");
  trigger(ve(), "mnuRename");
  boxes();
  click(windows.languageEditor(), "NextHit");
  EXPECT_EQ(text(windows.languageEditor(), "Text1"), "two");
  records[1].setName("kappa");
  expectVocabularyFile(chars, records);
  expectLanguageFile(words, wordRecords);
}

// The takes beside a vocabulary file, written as training writes them.
class VocabularyEditorTakes : public VocabularyEditor {
 protected:
  static std::vector<uint8_t> sound(size_t n, uint8_t level) {
    return std::vector<uint8_t>(n, level);
  }
  // The take store path derived from the vocabulary file's path.
  std::string store() const { return templates::TakeStore::pathFor(chars); }
  void addTake(uint32_t record, uint64_t fingerprint, uint32_t rate,
               const std::vector<uint8_t>& samples) {
    templates::TakeStore(store()).append(record, fingerprint, rate, samples);
  }
  std::string takeInfo() const { return text(ve(), "TakeInfo"); }
  bool playable() const { return child<QPushButton>(ve(), "PlayTake")->isEnabled(); }
};

// A record has a take when the store holds one with its number and fingerprint (the last such
// one counts), as the template method reads them: renaming keeps it, blanking loses it. Play
// take plays it on the output device; browsing never changes the store.
TEST_F(VocabularyEditorTakes, ShowsWhichRecordsHaveATakeAndPlaysIt) {
  // Record 1 gets two takes and the later one (11025 Hz, 5513 samples, about 0.50 s) is the one
  // that counts. Record 2's take carries a fingerprint that does not match its record, so it shows
  // as having none. Record 3's 4000 samples at 8000 Hz also make 0.50 s.
  addTake(1, TakeFingerprint(records[0]), 22050, sound(2205, 100));
  addTake(2, TakeFingerprint(records[1]) + 1, 8000, sound(800, 90));  // its record was replaced
  addTake(3, TakeFingerprint(records[2]), 8000, sound(4000, 110));
  addTake(1, TakeFingerprint(records[0]), 11025, sound(5513, 120));
  const std::vector<uint8_t> before = readFile(store());
  openChars();

  const std::string none = "No take: this record was not trained from a recorded take";
  struct Step {
    const char* item;  // the menu item chosen first, if any
    const char* info;
    size_t played;  // the length of the take played, 0 when it has none
  };
  const Step steps[] = {
      {nullptr, "Take: 0.50 s recorded at 11025 Hz", 5513},       {"mnuNext", none.c_str(), 0},
      {"mnuNext", "Take: 0.50 s recorded at 8000 Hz", 4000},      {"mnuPrevious", none.c_str(), 0},
      {"mnuPrevious", "Take: 0.50 s recorded at 11025 Hz", 5513},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.info);
    if (step.item) trigger(ve(), step.item);
    EXPECT_EQ(takeInfo(), step.info);
    EXPECT_EQ(playable(), step.played > 0);
    if (step.played == 0) continue;
    click(ve(), "PlayTake");
    ASSERT_FALSE(sim.waveOut.played().empty());
    EXPECT_EQ(sim.waveOut.played().back().size(), step.played);
    // Running the loop for a second lets playback finish, so "unprepare" is the last device call.
    sim.loop.runForMs(1000);
    EXPECT_EQ(sim.waveOut.calls().back(), "unprepare") << "the device is given back once played";
  }

  // Two Next steps from record 1 reach record 3. Renaming keeps its take, and deleting (blanking)
  // the record loses it.
  trigger(ve(), "mnuNext");
  trigger(ve(), "mnuNext");
  answer("gamma");
  trigger(ve(), "mnuRename");
  EXPECT_EQ(takeInfo(), "Take: 0.50 s recorded at 8000 Hz");
  trigger(ve(), "mnuDelete");
  EXPECT_EQ(takeInfo(), none);
  EXPECT_FALSE(playable());
  EXPECT_EQ(boxes().size(), 1u);  // the rename's input box
  // The store's bytes are compared with a copy read before the editor opened.
  EXPECT_EQ(readFile(store()), before);
}

// A damaged or unreadable take store is told once: the takes before the damage still show, the
// editor goes on, and neither file changes. A take that cannot be played is told.
TEST_F(VocabularyEditorTakes, ADamagedStoreIsToldOnceAndTheEditorGoesOn) {
  addTake(1, TakeFingerprint(records[0]), 8000, sound(800, 100));
  addTake(2, TakeFingerprint(records[1]), 8000, sound(800, 100));
  std::vector<uint8_t> bytes = readFile(store());
  // Each entry is its samples plus kEntryOverhead bytes, so the second (last) entry starts 800 +
  // kEntryOverhead bytes before the end. Its first byte is overwritten.
  const size_t second = bytes.size() - (800 + templates::TakeStore::kEntryOverhead);
  bytes[second] = 'X';  // the second entry's mark: the file is damaged there, not torn
  writeFile(store(), bytes);
  ASSERT_TRUE(templates::TakeStore(store()).read().damaged);

  writeVocabularyFile(chars, records);
  openEditor();
  answer(chars);
  // Two answers are queued: the file name for the open dialog and "OK" for the damage box that
  // follows.
  answer("OK");
  click(ve(), "Command1");
  std::vector<std::string> told = boxes();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1], "Parlomat Vocabulary Editor Info.|The take file " + store() +
                         " is damaged after its first take: that one is shown with its record, "
                         "the rest of it is not. The vocabulary file itself is not "
                         "affected.|OK|exclamation");
  // 800 samples at 8000 Hz give the 0.10 s shown for record 1's take.
  EXPECT_EQ(takeInfo(), "Take: 0.10 s recorded at 8000 Hz");
  trigger(ve(), "mnuNext");
  EXPECT_EQ(takeInfo(), "No take shown: the take file is damaged or could not be read");
  trigger(ve(), "mnuNext");
  EXPECT_TRUE(boxes().empty()) << "told once";

  trigger(ve(), "mnuPrevious");
  trigger(ve(), "mnuPrevious");
  // The output device is made to refuse the take's format, so Play Take must show its failure box.
  sim.waveOut.refuseFormats(true);
  answer("OK");
  click(ve(), "PlayTake");
  EXPECT_EQ(boxes(), std::vector<std::string>{"Parlomat Vocabulary Editor Info.|The take could "
                                              "not be played: the sound output could not be "
                                              "opened.|OK|information"});

  // A store that cannot be read at all: told, no take shown.
  std::filesystem::remove(store());
  // A directory at the store's path makes the store unreadable, and moving to another record tells
  // that once.
  std::filesystem::create_directory(store());
  answer("OK");
  trigger(ve(), "mnuNext");
  told = boxes();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("could not be read"), std::string::npos) << told[0];
  EXPECT_EQ(takeInfo(), "No take shown: the take file is damaged or could not be read");
  expectVocabularyFile(chars, records);
}

}  // namespace
}  // namespace parlomat::testing
