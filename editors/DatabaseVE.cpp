/*
 * A window for browsing and editing a vocabulary file one record at a time: it opens a file picked
 * in a dialog or typed by name, shows the current record's name, and steps, renames, blanks, finds
 * and lists records. Each file operation runs inside guarded, which turns any exception into one
 * file-problem message. Moves write the shown record back before reading another, and searches and
 * listings mark the shown record and restore it afterwards. A row beside the name tells whether a
 * take in the take file beside the vocabulary file belongs to the record, and can play it.
 */
#include "editors/DatabaseVE.h"

#include <sys/stat.h>

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/DataDisplayVE.h"
#include "editors/EditorRules.h"
#include "editors/EditorWidgets.h"
#include "editors/SoundPlayback.h"
#include "platform/Numbers.h"
#include "templates/TemplateMethod.h"

namespace parlomat::editors {

namespace {

constexpr const char* kFindTitle = "Parlomat Vocabulary Editor Version 1.0";
constexpr const char* kFileProblem =
    "Problem in File I/O, Check the Name or Location of your disk files of vocabulary database "
    "and their states";

// Strips trailing spaces only, so "CAT  " becomes "CAT"; an empty or all-space string gives an
// empty string.
std::string rightTrimmed(const std::string& s) {
  const size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

constexpr const char* kInfoTitle = "Parlomat Vocabulary Editor Info.";

}  // namespace

// Gives null for a position below 1 or a record whose trimmed name is empty. Otherwise it walks
// the takes from the back, so when several share the position and the record's fingerprint, the
// latest stored one is returned; a take whose fingerprint differs from the record's current one is
// never matched.
const templates::StoredTake* TakeOfRecord(const templates::TakeStoreContents& takes,
                                          int64_t position, const VocabularyRecord& record) {
  if (position < 1 || record.trimmedName().empty()) return nullptr;
  const uint64_t fingerprint = TakeFingerprint(record);
  for (auto t = takes.takes.rbegin(); t != takes.takes.rend(); ++t) {
    if (t->record == position && t->fingerprint == fingerprint) return &*t;
  }
  return nullptr;
}

DatabaseVE::DatabaseVE(Engine& e, Hooks hooks) : e_(e), hooks_(std::move(hooks)), file_(e) {
  build();
}

DatabaseVE::~DatabaseVE() = default;

// Both the menu and its menu action get the object name, so either can be looked up by it.
QMenu* DatabaseVE::addMenu(const char* name, const QString& text) {
  QMenu* m = menuBar()->addMenu(text);
  m->setObjectName(QString::fromLatin1(name));
  m->menuAction()->setObjectName(QString::fromLatin1(name));
  return m;
}

// The callback is moved into the connected lambda, so each action owns its own copy.
void DatabaseVE::addItem(QMenu* menu, const char* name, const QString& text,
                         std::function<void()> run) {
  QAction* a = menu->addAction(text);
  a->setObjectName(QString::fromLatin1(name));
  connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
}

void DatabaseVE::build() {
  setObjectName(QStringLiteral("DatabaseVE"));
  setWindowTitle(QStringLiteral("Parlomat Vocabulary Editor"));
  // Only title, minimize and close hints are requested along with the custom hint, so no maximize
  // button is asked for.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  QMenu* open = addMenu("mnuOpen", QStringLiteral("Open"));
  addItem(open, "mnuOpenFile", QStringLiteral("&File"), [this] { openTypedName(); });
  addItem(open, "mnuExit", QStringLiteral("&Exit"), [this] { exit(); });
  fileMenu_ = addMenu("mnuFile", QStringLiteral("File"));
  addItem(fileMenu_, "mnuViewCurrent", QStringLiteral("&View Current Data Entry"),
          [this] { viewEntries(false); });
  addItem(fileMenu_, "mnuViewAll", QStringLiteral("&View All Data Entries"),
          [this] { viewEntries(true); });
  recordMenu_ = addMenu("mnuRecord", QStringLiteral("Record"));
  addItem(recordMenu_, "mnuRename", QStringLiteral("&Rename"), [this] { rename(); });
  addItem(recordMenu_, "mnuDelete", QStringLiteral("&Delete"), [this] { blank(); });
  addItem(recordMenu_, "mnuNext", QStringLiteral("&Next"), [this] { next(); });
  addItem(recordMenu_, "mnuPrevious", QStringLiteral("&Previous"), [this] { previous(); });
  queryMenu_ = addMenu("mnuQuery", QStringLiteral("Query"));
  QMenu* find = queryMenu_->addMenu(QStringLiteral("&Find"));
  find->setObjectName(QStringLiteral("mnuFind"));
  find->menuAction()->setObjectName(QStringLiteral("mnuFind"));
  addItem(find, "mnuByNumber", QStringLiteral("By &Number"), [this] { findByNumber(); });
  addItem(find, "mnuByName", QStringLiteral("By &Name"), [this] { findByName(); });
  QMenu* about = addMenu("mnuAbout", QStringLiteral("&About"));
  addItem(about, "mnuAboutItem", QStringLiteral("&About"), [this] {
    if (hooks_.showAbout) hooks_.showAbout();
  });
  QMenu* coming = addMenu("mnuComingUp", QStringLiteral("&Coming up"));
  addItem(coming, "mnuComingUpItem", QStringLiteral("&Coming up"), [this] {
    if (hooks_.showComingUp) hooks_.showComingUp();
  });

  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(28, 28, 28, 24);
  column->setSpacing(16);
  text1_ = new QLineEdit(central);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setToolTip(QStringLiteral("Displays the file entry"));
  // The name is changed through Rename; the box only shows it.
  text1_->setReadOnly(true);
  text1_->setPlaceholderText(QStringLiteral("Open a *.SAY file"));
  text1_->setStyleSheet(QString::fromLatin1(kGreenOnBlack));
  QFont big = text1_->font();
  big.setPointSize(20);
  text1_->setFont(big);
  text1_->setMinimumHeight(48);
  column->addStretch(1);
  column->addWidget(text1_);
  command1_ =
      pictureButton(central, "Command1", Picture::Open, QStringLiteral("Hit this to get  *.SAY"));
  nextHit_ = pictureButton(central, "NextHit", Picture::Next,
                           QStringLiteral("Displays data for next record"));
  takeInfo_ = new QLabel(central);
  takeInfo_->setObjectName(QStringLiteral("TakeInfo"));
  takeInfo_->setWordWrap(true);
  // Light on the dark ground of the window.
  takeInfo_->setStyleSheet(QStringLiteral("color: #e6ecf5;"));
  takeInfo_->setToolTip(QStringLiteral(
      "Whether this record was trained from a recorded take, kept in the take file beside the "
      "vocabulary file"));
  playTake_ = new QPushButton(QStringLiteral("Play take"), central);
  playTake_->setObjectName(QStringLiteral("PlayTake"));
  playTake_->setToolTip(QStringLiteral("Plays the take this record was trained from"));
  playTake_->setAutoDefault(false);
  auto* takeRow = new QHBoxLayout;
  takeRow->addWidget(takeInfo_, 1);
  takeRow->addWidget(playTake_);
  column->addLayout(takeRow);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(command1_);
  buttons->addStretch(1);
  buttons->addWidget(nextHit_);
  column->addLayout(buttons);
  column->addStretch(1);

  connect(command1_, &QToolButton::clicked, this, [this] { openThroughDialog(); });
  connect(nextHit_, &QToolButton::clicked, this, [this] { next(); });
  connect(playTake_, &QPushButton::clicked, this, [this] { playTake(); });

  dataDisplay_ = new DataDisplayVE(this);
  // A line picked in the list window moves this editor to that record.
  dataDisplay_->onChosen = [this](const std::string& line) { chooseListLine(line); };

  // The record menus, Next button and take row stay hidden until openNamed opens a file.
  setRecordControlsVisible(false);
  resize(520, 300);
  setMinimumSize(420, 240);
}

void DatabaseVE::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintVocabularyBackground(p, rect());
}

// Work done by `f` before the throw is not undone; only the message and the false result mark the
// failure.
bool DatabaseVE::guarded(const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (const std::exception&) {
    e_.message(kFileProblem, kInfoTitle, Buttons::Ok, Icon::Information);
    return false;
  }
}

void DatabaseVE::setRecordControlsVisible(bool visible) {
  // The Open, About and Coming up menus stay visible in every state; only the menus that need an
  // open file are switched.
  for (QMenu* m : {fileMenu_, queryMenu_, recordMenu_}) m->menuAction()->setVisible(visible);
  nextHit_->setVisible(visible);
  takeInfo_->setVisible(visible);
  playTake_->setVisible(visible);
}

void DatabaseVE::openThroughDialog() {
  const std::string chosen = trimSpaces(
      e_.platform.dialogs->openFile("Open Parlomat Vocabulary to Edit", "*.SAY", "*.SAY"));
  // The dialog result and a typed name are checked by different rules before the shared open path.
  openNamed(chosen, validVocabularyDialogName(chosen));
}

void DatabaseVE::openTypedName() {
  const std::string typed =
      trimSpaces(e_.input("Open this *.say File :", "Open:", e_.state.editorFilePath));
  openNamed(typed, validVocabularyTypedName(typed));
}

void DatabaseVE::openNamed(const std::string& name, bool valid) {
  // Stored even when invalid, so the typed-name prompt offers it again as its default.
  e_.state.editorFilePath = name;
  if (!valid) {
    // The file open before is no longer reachable: its menus are hidden.
    file_.close();
    setRecordControlsVisible(false);
    e_.message("You did not enter a file name or the name is not valid, verify and try again",
               "Parlomat Vocabulary Editor Info.", Buttons::Ok, Icon::Exclamation);
    return;
  }
  // Controls are shown only when both the open and the first refresh finished; a failure in either
  // leaves them hidden.
  const bool opened = guarded([&] {
    file_.open(name);
    refresh();
  });
  setRecordControlsVisible(opened);
}

void DatabaseVE::refresh() {
  const VocabularyRecord& r = file_.shown();
  const QString name = latin1(r.storedName());
  // For record 7 named "HELLO" the title reads "Parlomat Vocabulary Database.Rec No: 7 HELLO".
  setWindowTitle(QStringLiteral("Parlomat Vocabulary Database.Rec No: ") +
                 QString::number(r.refNo) + QLatin1Char(' ') + name);
  text1_->setText(name);
  showTake();
}

// Clears the current take first, so with no file open nothing is playable; the take file is reread
// only when its path, size or modification time differs from the last look.
void DatabaseVE::showTake() {
  take_ = nullptr;
  if (!file_.isOpen()) return;
  const std::string path = templates::TakeStore::pathFor(file_.path());
  struct stat info {};
  const bool there = stat(path.c_str(), &info) == 0;
  // A missing file gets size -1 and time 0, so its appearing or vanishing counts as a change.
  const int64_t size = there ? static_cast<int64_t>(info.st_size) : -1;
  const int64_t changed =
      there ? static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec : 0;
  if (path != takesPath_ || size != takesSize_ || changed != takesChanged_) {
    takesPath_ = path;
    takesSize_ = size;
    takesChanged_ = changed;
    takes_ = {};
    std::string problem;
    try {
      takes_ = templates::TakeStore(path).read();
      if (takes_.damaged) {
        const size_t n = takes_.takes.size();
        // The count of takes read before the damage tells how many records can still show a take,
        // e.g. 3 gives "after its first 3 takes".
        problem = "The take file " + path + " is damaged " +
                  (n == 0   ? std::string("from its start")
                   : n == 1 ? std::string("after its first take: that one is shown with its record")
                            : "after its first " + std::to_string(n) +
                                  " takes: those are shown with their records") +
                  ", the rest of it is not. The vocabulary file itself is not affected.";
      }
    } catch (const std::exception& e) {
      problem = "The take file " + path + " could not be read (" + e.what() +
                "): no take is shown. The vocabulary file itself is not affected.";
    }
    // Told once for each state the file is found in, not at every record.
    if (!problem.empty() && problem != takesProblem_) {
      e_.message(problem, kInfoTitle, Buttons::Ok, Icon::Exclamation);
    }
    takesProblem_ = problem;
  }
  take_ = TakeOfRecord(takes_, file_.position(), file_.shown());
  QString shown;
  if (take_) {
    // Duration is samples over rate: 32000 samples at 16000 Hz shows "2.00 s recorded at 16000
    // Hz".
    shown = QStringLiteral("Take: %1 s recorded at %2 Hz")
                .arg(static_cast<double>(take_->samples.size()) / take_->rate, 0, 'f', 2)
                .arg(take_->rate);
  } else if (!takesProblem_.empty()) {
    shown = QStringLiteral("No take shown: the take file is damaged or could not be read");
  } else {
    shown = QStringLiteral("No take: this record was not trained from a recorded take");
  }
  takeInfo_->setText(shown);
  playTake_->setEnabled(take_ != nullptr);
}

// The playback object is made on the first play and kept for later ones; a non-empty string from
// play means it failed.
void DatabaseVE::playTake() {
  if (!take_) return;
  if (!playback_) {
    playback_ = std::make_unique<SoundPlayback>(*e_.platform.waveOut, *e_.platform.loop);
  }
  const std::string problem = playback_->play(take_->samples, static_cast<int>(take_->rate));
  if (!problem.empty()) {
    e_.message("The take could not be played: " + problem + ".", kInfoTitle, Buttons::Ok,
               Icon::Information);
  }
}

// The shown record is written back before moving. At the last record, e.g. position 5 of 5, n is
// 6, which exceeds the count, so the message shows and the record stays; refresh runs either way.
void DatabaseVE::next() {
  if (!file_.isOpen()) return;
  guarded([&] {
    file_.claim();
    file_.writeBack();
    const int64_t n = file_.position() + 1;
    if (n <= e_.state.recordCount) {
      file_.read(n);
    } else {
      e_.message("No More Records", "", Buttons::Ok, Icon::Information);
    }
    refresh();
  });
}

void DatabaseVE::previous() {
  if (!file_.isOpen()) return;
  guarded([&] {
    file_.claim();
    file_.writeBack();
    // At position 1 the test 0 > 0 fails, so the first record stays shown with the message.
    if (file_.position() - 1 > 0) {
      file_.read(file_.position() - 1);
    } else {
      e_.message(" Start of File", "", Buttons::Ok, Icon::Information);
    }
    refresh();
  });
}

void DatabaseVE::rename() {
  if (!file_.isOpen()) return;
  // The prompt runs outside guarded and its answer, offered as "XYZ", is written unchecked to the
  // current position.
  const std::string name = e_.input("Enter the New Name:", "Rename:", "XYZ");
  guarded([&] {
    VocabularyRecord& r = file_.claim();
    r.setName(name);
    file_.write(file_.position());
    refresh();
  });
}

// Empties the record in place rather than removing it: the name becomes the blank name, the valley
// count goes to zero and the record is rewritten at its position, so record numbers do not shift.
void DatabaseVE::blank() {
  if (!file_.isOpen()) return;
  guarded([&] {
    VocabularyRecord& r = file_.claim();
    r.name = VocabularyRecord::blankName();
    // Valleys 0 to the old count, as far as the record has room.
    const int last = std::min(r.validValleyCount(), VocabularyRecord::kValleySlots - 1);
    // With a valid count of 3, slots 0 through 3 are zeroed, four in all.
    for (int i = 0; i <= last; ++i) r.valleys[static_cast<size_t>(i)] = 0;
    r.valleyCount = 0;
    file_.write(file_.position());
    refresh();
  });
}

void DatabaseVE::findByNumber() {
  if (!file_.isOpen()) return;
  const std::string answer = e_.input("Enter Reference Number", "Find:");
  // A zero result, from an empty or non-numeric answer, returns without any message.
  const double value = leadingNumber(answer);
  if (value == 0) return;
  const int64_t n = roundToInt64(value);
  // The typed value itself must lie above 0 and at most the record count; "3.6" with four records
  // rounds to and reads record 4, while a negative value gets the not-present message.
  if (value > 0 && value <= static_cast<double>(e_.state.recordCount) && n >= 1) {
    guarded([&] {
      file_.claim();
      file_.read(n);
      refresh();
    });
    return;
  }
  e_.message("Record " + answer + " not present", kFindTitle, Buttons::Ok, Icon::Exclamation);
}

void DatabaseVE::findByName() {
  if (!file_.isOpen()) return;
  const std::string answer = e_.input("Enter Target Name", "Find :");
  if (answer.empty()) return;
  bool found = false;
  const bool searched = guarded([&] {
    file_.claim();
    const auto shown = file_.mark();
    // Records are compared in order from 1, so the first record whose right-trimmed name exactly
    // equals the untrimmed answer wins; a match leaves it as the working record.
    for (int64_t n = 1; n <= e_.state.recordCount; ++n) {
      file_.read(n);
      if (rightTrimmed(file_.shown().storedName()) == answer) {
        found = true;
        refresh();
        return;
      }
    }
    // The record shown stays the working record, so the next write goes where it came from.
    file_.restore(shown);
  });
  // No not-present box follows a file error, since guarded has already reported it.
  if (searched && !found) {
    e_.message("Record " + answer + " not present", kFindTitle, Buttons::Ok, Icon::Exclamation);
  }
}

void DatabaseVE::viewEntries(bool all) {
  if (!file_.isOpen()) return;
  guarded([&] {
    file_.claim();
    const auto shown = file_.mark();
    dataDisplay_->show();
    dataDisplay_->raise();
    dataDisplay_->activateWindow();
    dataDisplay_->printHeader();
    const int64_t count = e_.state.recordCount;
    // With `all` false the loop starts and ends at the record count, so only the last record is
    // listed; with no records nothing is listed.
    for (int64_t n = all ? 1 : count; n >= 1 && n <= count; ++n) {
      file_.read(n);
      const VocabularyRecord& r = file_.shown();
      dataDisplay_->appendLine(vocabularyListLine(r.refNo, r.storedName()));
    }
    // The listing reads every record, so the marked one is restored and shown again afterwards.
    file_.restore(shown);
    refresh();
  });
}

void DatabaseVE::chooseListLine(const std::string& line) {
  // A line that yields 0 is ignored, as is any number outside 1 to the record count.
  const int64_t n = listLineNumber(line);
  if (n == 0 || !file_.isOpen()) return;
  if (n < 1 || n > e_.state.recordCount) return;
  guarded([&] {
    file_.claim();
    file_.read(n);
    refresh();
  });
}

void DatabaseVE::exit() {
  // close() runs closeEvent, which closes the file, before the list window is dismissed.
  close();
  dataDisplay_->dismiss();
}

// The close is always accepted; the file is closed first, then the coming-up hook runs if set.
void DatabaseVE::closeEvent(QCloseEvent* event) {
  file_.close();
  event->accept();
  if (hooks_.showComingUp) hooks_.showComingUp();
}

}  // namespace parlomat::editors
