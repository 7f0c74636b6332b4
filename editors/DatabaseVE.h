#pragma once
// The Vocabulary Editor: browses a vocabulary file, renames trained characters and blanks them. It
// works on the shared working vocabulary record and record file handle; all its boxes go through
// the platform's dialogs. It never trains a character and changes valleys only by blanking.
// Under the record it shows whether the record has a take in the file's take store (tied to it as
// the template method ties them: the record's number and fingerprint, and a name) and plays it on
// the platform's wave-output device.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "editors/EditorFile.h"
#include "engine/Engine.h"
#include "templates/TakeStore.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace parlomat::editors {

class DataDisplayVE;
class SoundPlayback;

// The take of the record at `position` of a vocabulary file, among the takes of its take store:
// the last one with that record number and the record's fingerprint; none for a record without a
// name (a blanked one).
const templates::StoredTake* TakeOfRecord(const templates::TakeStoreContents& takes,
                                          int64_t position, const VocabularyRecord& record);

class DatabaseVE : public QMainWindow {
 public:
  struct Hooks {
    std::function<void()> showAbout;     // the information window
    std::function<void()> showComingUp;  // the window about coming upgrades
  };

  DatabaseVE(Engine& e, Hooks hooks);
  ~DatabaseVE() override;

  DataDisplayVE* dataDisplay() const { return dataDisplay_; }
  bool hasFile() const { return file_.isOpen(); }
  // The take of the record shown, if it has one.
  const templates::StoredTake* shownTake() const { return take_; }
  // Plays the take of the record shown (the Play take button).
  void playTake();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void build();
  QMenu* addMenu(const char* name, const QString& caption);
  void addItem(QMenu* menu, const char* name, const QString& caption, std::function<void()> run);
  bool guarded(const std::function<void()>& f);
  void setRecordControlsVisible(bool visible);

  void openThroughDialog();
  void openTypedName();
  void openNamed(const std::string& name, bool valid);
  void refresh();
  // Reads the file's take store again when it changed since it was read (a damaged or unreadable
  // one is told once for each state it is found in) and finds the take of the record shown.
  void showTake();

  void next();
  void previous();
  void rename();
  void blank();
  void findByNumber();
  void findByName();
  void viewEntries(bool all);
  void chooseListLine(const std::string& line);
  void exit();

  Engine& e_;
  Hooks hooks_;
  EditorFile<VocabularyFileKind> file_;
  QLineEdit* text1_ = nullptr;
  QToolButton *command1_ = nullptr, *nextHit_ = nullptr;
  QMenu *fileMenu_ = nullptr, *recordMenu_ = nullptr, *queryMenu_ = nullptr;
  DataDisplayVE* dataDisplay_ = nullptr;
  QLabel* takeInfo_ = nullptr;
  QPushButton* playTake_ = nullptr;
  std::unique_ptr<SoundPlayback> playback_;
  // The take store as last read: its path, size and change time, and what it held.
  std::string takesPath_;
  int64_t takesSize_ = -1, takesChanged_ = 0;
  templates::TakeStoreContents takes_;
  std::string takesProblem_;  // why the store could not be read whole; empty when it could
  const templates::StoredTake* take_ = nullptr;
};

}  // namespace parlomat::editors
