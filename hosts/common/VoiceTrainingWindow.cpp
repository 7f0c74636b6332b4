/*
 * Runs the voice training dialog: the user records takes of each word, reviews and keeps them,
 * stores them with StoreTakes and then tries them on a recogniser control. A single phase_ value
 * (Idle, Recording, Reviewing, Playing, Trying) gates each action. After each change, showState
 * derives from it which buttons work, the prompt, and the button Enter presses. TakeRecorder's
 * onEnd leads to takeEnded, which judges the take and moves to Reviewing, and keep chains straight
 * into the next take until every word has its count. Trying polls the control's published results
 * on a timer, and closing passes through leave, which offers to store what is not stored yet.
 */
#include "hosts/common/VoiceTrainingWindow.h"

#include <sys/stat.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "editors/SoundPlayback.h"
#include "engine/ControlState.h"
#include "engine/VocabularyRecord.h"
#include "hosts/common/ControlCalls.h"
#include "hosts/common/LevelMeter.h"
#include "hosts/common/ParlomatWidget.h"
#include "hosts/common/VoiceTrainingWaveform.h"
#include "platform/Dispatch.h"
#include "platform/qt/AudioInputs.h"
#include "platform/qt/QtText.h"
#include "templates/TakeStore.h"

namespace parlomat::hosts {

namespace {

constexpr const char* kBoxTitle = "Voice Training";
constexpr const char* kVocabularyExtension = ".SAY";
constexpr const char* kLanguageExtension = ".Lang";
constexpr int kMostTakes = 10;
// Lines kept in the list of words heard while trying.
constexpr int kHeardLines = 200;

// The path without `extension` (in any case) at its end.
std::string withoutExtension(const std::string& path, const std::string& extension) {
  // Compares case-insensitively, so a caller that appends the extension afterwards turns
  // "words.say" into "words.SAY". A path shorter than the extension comes back unchanged.
  if (path.size() < extension.size()) return path;
  const std::string tail = path.substr(path.size() - extension.size());
  const bool same = std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
  return same ? path.substr(0, path.size() - extension.size()) : path;
}

std::string trimmed(const std::string& s) {
  // Only spaces are trimmed; a string of nothing but spaces gives an empty one.
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string fileName(const std::string& path) {
  // Only '/' counts as a separator here.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

QString quoted(const std::string& word) {
  // Names are held as Latin-1 bytes, so they are read as Latin-1 for display.
  return QLatin1Char('\'') + qt::fromLatin1(word) + QLatin1Char('\'');
}

std::string plural(int n, const char* one, const char* many) {
  // Gives "1 take", "3 takes", and "0 takes" for zero.
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

QPushButton* makeButton(const char* name, const QString& text, const QString& tip,
                        QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(tip);
  // No button becomes the default by taking focus; showState picks the default itself, so Enter
  // follows the step it chooses.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction.

VoiceTrainingWindow::VoiceTrainingWindow(HostServices& services,
                                         const VoiceTrainingRequest& request, QWidget* parent)
    : QDialog(parent), services_(services), request_(request) {
  setObjectName(QStringLiteral("VoiceTraining"));
  setWindowTitle(QString::fromLatin1(kTitle));
  // Each requested word is trimmed and turned into Latin-1. A word that cannot be turned into
  // Latin-1 becomes empty and, like a blank one, is dropped.
  for (const QString& word : request_.words) {
    WordTakes w;
    w.name = qt::toLatin1(word.trimmed()).value_or(std::string());
    if (!w.name.empty()) words_.push_back(std::move(w));
  }
  // Without an event loop and an input device there is no recorder, so Record stays disabled.
  // Without an output device there is no playback, so Play stays disabled. Without a loop there is
  // no try timer, so Try it stays disabled.
  if (services_.loop && services_.waveIn) {
    recorder_ = std::make_unique<TakeRecorder>(*services_.waveIn, *services_.loop);
    recorder_->onEnd = [this](TakeRecorder::End why) { takeEnded(why); };
  }
  if (services_.loop && services_.waveOut) {
    playback_ = std::make_unique<editors::SoundPlayback>(*services_.waveOut, *services_.loop);
    playback_->onDone = [this] { playbackEnded(); };
  }
  // pollHeard runs on this timer only while startTrying has it enabled; stopTrying turns it off
  // again.
  if (services_.loop) tryTimer_ = services_.loop->createTimer(kTryPollMs, [this] { pollHeard(); });
  build();
  showWords();
  // Selects the first word still short of takes. When every word has its count, nothing is
  // selected, because selectWord ignores -1.
  selectWord(nextWordIndex());
  showState();
  record_->setFocus();
}

VoiceTrainingWindow::~VoiceTrainingWindow() {
  // Trying is stopped first so the control stops listening. The callbacks are then cleared so the
  // recorder and the playback cannot call back into the window while its members are torn down.
  stopTrying();
  if (recorder_) recorder_->onEnd = nullptr;
  if (playback_) playback_->onDone = nullptr;
  meter_->setActive(false);
}

void VoiceTrainingWindow::build() {
  // Builds the window from top to bottom: the files box, then the words and the take side by side,
  // the Try it row, and the status line with Finish and Close. The signal connections come last,
  // after every widget they touch exists.
  auto* column = new QVBoxLayout(this);
  column->setSpacing(10);

  // The files and the takes a word needs.
  auto* files = new QGroupBox(QStringLiteral("Files"), this);
  files->setObjectName(QStringLiteral("FilesBox"));
  auto* grid = new QGridLayout(files);
  // The fields show the requested paths with their canonical extensions, whatever case the request
  // used.
  vocabulary_ = new QLineEdit(
      qt::fromPath(withoutExtension(request_.vocabulary.toStdString(), kVocabularyExtension) +
                   kVocabularyExtension),
      files);
  vocabulary_->setObjectName(QStringLiteral("VocabularyPath"));
  vocabulary_->setToolTip(QStringLiteral(
      "The vocabulary file the takes are trained into (made when it is not there); their sound "
      "is kept beside it in a .takes file"));
  language_ = new QLineEdit(
      qt::fromPath(withoutExtension(request_.language.toStdString(), kLanguageExtension) +
                   kLanguageExtension),
      files);
  language_->setObjectName(QStringLiteral("LanguagePath"));
  language_->setToolTip(QStringLiteral(
      "The language file that gets a record of each word's own name (made when it is not there)"));
  chooseVocabulary_ = makeButton("ChooseVocabulary", QStringLiteral("Choose..."),
                                 QStringLiteral("Choose or name the vocabulary file"), files);
  chooseLanguage_ = makeButton("ChooseLanguage", QStringLiteral("Choose..."),
                               QStringLiteral("Choose or name the language file"), files);
  takes_ = new QSpinBox(files);
  takes_->setObjectName(QStringLiteral("TakesPerWord"));
  takes_->setRange(1, kMostTakes);
  // A request outside 1 to kMostTakes is clamped to fit the box, so 0 becomes 1 and 12 becomes 10.
  takes_->setValue(std::clamp(request_.takesPerWord, 1, kMostTakes));
  takes_->setToolTip(QStringLiteral("How many times each word is said: more takes, surer words"));
  grid->addWidget(new QLabel(QStringLiteral("Vocabulary file:"), files), 0, 0);
  grid->addWidget(vocabulary_, 0, 1);
  grid->addWidget(chooseVocabulary_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Language file:"), files), 1, 0);
  grid->addWidget(language_, 1, 1);
  grid->addWidget(chooseLanguage_, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Takes per word:"), files), 2, 0);
  auto* takesRow = new QHBoxLayout;
  takesRow->addWidget(takes_);
  takesRow->addStretch(1);
  grid->addLayout(takesRow, 2, 1);
  grid->setColumnStretch(1, 1);
  column->addWidget(files);

  // The words on the left, the takes on the right.
  auto* middle = new QHBoxLayout;
  auto* wordsBox = new QGroupBox(QStringLiteral("Words"), this);
  wordsBox->setObjectName(QStringLiteral("WordsBox"));
  auto* wordsColumn = new QVBoxLayout(wordsBox);
  list_ = new QListWidget(wordsBox);
  list_->setObjectName(QStringLiteral("Words"));
  list_->setMinimumWidth(220);
  list_->setToolTip(QStringLiteral("Choose a word to record its takes"));
  wordsColumn->addWidget(list_, 1);
  auto* wordButtons = new QGridLayout;
  add_ = makeButton("AddWord", QStringLiteral("Add..."), QStringLiteral("Add a word to train"),
                    wordsBox);
  rename_ = makeButton("RenameWord", QStringLiteral("Rename..."),
                       QStringLiteral("Rename the chosen word"), wordsBox);
  remove_ = makeButton("RemoveWord", QStringLiteral("Remove"),
                       QStringLiteral("Remove the chosen word and its kept takes"), wordsBox);
  clear_ = makeButton("ClearTakes", QStringLiteral("Clear takes"),
                      QStringLiteral("Drop the chosen word's takes not stored yet, to record "
                                     "them again"),
                      wordsBox);
  wordButtons->addWidget(add_, 0, 0);
  wordButtons->addWidget(rename_, 0, 1);
  wordButtons->addWidget(remove_, 1, 0);
  wordButtons->addWidget(clear_, 1, 1);
  wordsColumn->addLayout(wordButtons);
  middle->addWidget(wordsBox);

  auto* takeBox = new QGroupBox(QStringLiteral("Take"), this);
  takeBox->setObjectName(QStringLiteral("TakeBox"));
  auto* takeColumn = new QVBoxLayout(takeBox);
  prompt_ = new QLabel(takeBox);
  prompt_->setObjectName(QStringLiteral("Prompt"));
  prompt_->setWordWrap(true);
  QFont big = prompt_->font();
  big.setPointSizeF(big.pointSizeF() * 1.25);
  big.setBold(true);
  prompt_->setFont(big);
  // Leaves room for two lines of the bigger bold font, so a long prompt does not change the take
  // box's height.
  prompt_->setMinimumHeight(QFontMetrics(big).height() * 2 + 4);
  meter_ = new LevelMeter(takeBox);
  meter_->setMinimumHeight(16);
  // The meter reads the recorder while a take records and the platform's inputs while trying. In
  // any other case it reads an empty LevelReading{}.
  meter_->setSource([this]() -> LevelReading {
    if (recorder_ && recorder_->recording()) return recorder_->level();
    if (phase_ == Phase::Trying && services_.inputs) return services_.inputs->level();
    return {};
  });
  waveform_ = new TakeWaveform(takeBox);
  notes_ = new QLabel(takeBox);
  notes_->setObjectName(QStringLiteral("TakeNotes"));
  notes_->setWordWrap(true);
  notes_->setMinimumHeight(QFontMetrics(notes_->font()).height() * 3);
  notes_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* levelRow = new QHBoxLayout;
  levelRow->addWidget(new QLabel(QStringLiteral("Input level:"), takeBox));
  levelRow->addWidget(meter_, 1);
  takeColumn->addWidget(prompt_);
  takeColumn->addLayout(levelRow);
  takeColumn->addWidget(waveform_, 1);
  takeColumn->addWidget(notes_);
  auto* takeButtons = new QHBoxLayout;
  record_ = makeButton("Record", QStringLiteral("Record"),
                       QStringLiteral("Record the next take: press, then say the word"), takeBox);
  stop_ = makeButton("Stop", QStringLiteral("Stop"),
                     QStringLiteral("Stop recording or playing now (a take stopped before its "
                                    "word is dropped)"),
                     takeBox);
  play_ = makeButton("Play", QStringLiteral("Play"), QStringLiteral("Play the take back"), takeBox);
  keep_ = makeButton("Keep", QStringLiteral("Keep"),
                     QStringLiteral("Keep this take and record the next one"), takeBox);
  redo_ = makeButton("Redo", QStringLiteral("Redo"),
                     QStringLiteral("Drop this take and record it again"), takeBox);
  for (QPushButton* b : {record_, stop_, play_, keep_, redo_}) takeButtons->addWidget(b);
  takeColumn->addLayout(takeButtons);
  middle->addWidget(takeBox, 1);
  column->addLayout(middle, 1);

  // Try it.
  auto* tryBox = new QGroupBox(QStringLiteral("Try it"), this);
  tryBox->setObjectName(QStringLiteral("TryBox"));
  auto* tryRow = new QHBoxLayout(tryBox);
  try_ =
      makeButton("TryIt", QStringLiteral("Try it"),
                 QStringLiteral("Listen with the stored takes and show each word heard"), tryBox);
  heard_ = new QListWidget(tryBox);
  heard_->setObjectName(QStringLiteral("Heard"));
  heard_->setFixedHeight(QFontMetrics(heard_->font()).height() * 4 + 10);
  heard_->setToolTip(
      QStringLiteral("The words heard while trying, with how sure the recogniser "
                     "is of each (0 to 100)"));
  tryRow->addWidget(try_, 0, Qt::AlignTop);
  tryRow->addWidget(heard_, 1);
  column->addWidget(tryBox);

  auto* bottom = new QHBoxLayout;
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Status"));
  status_->setWordWrap(true);
  // Two lines from the start, so a message does not move the window's parts when it comes.
  status_->setMinimumHeight(QFontMetrics(status_->font()).lineSpacing() * 2);
  finish_ = makeButton("Finish", QStringLiteral("Finish"),
                       QStringLiteral("Store the kept takes in the vocabulary file and give each "
                                      "word its language record"),
                       this);
  close_ = makeButton("Close", QStringLiteral("Close"), QStringLiteral("Close this window"), this);
  bottom->addWidget(status_, 1);
  bottom->addWidget(finish_);
  bottom->addWidget(close_);
  column->addLayout(bottom);

  // A cancelled or blank choice leaves the field as it was. showState runs either way, because Try
  // it depends on the take store beside the vocabulary file.
  connect(chooseVocabulary_, &QPushButton::clicked, this, [this] {
    const std::string chosen = services_.dialogs.openFile("Choose the vocabulary file to train",
                                                          vocabularyFile(), "*.SAY");
    if (!trimmed(chosen).empty()) {
      vocabulary_->setText(
          qt::fromPath(withoutExtension(chosen, kVocabularyExtension) + kVocabularyExtension));
    }
    showState();
  });
  connect(chooseLanguage_, &QPushButton::clicked, this, [this] {
    const std::string chosen = services_.dialogs.openFile("Choose the language file for the words",
                                                          languageFile(), "*.Lang");
    if (!trimmed(chosen).empty()) {
      language_->setText(
          qt::fromPath(withoutExtension(chosen, kLanguageExtension) + kLanguageExtension));
    }
    showState();
  });
  // Try it is enabled only when the vocabulary file in the field has stored takes, so each edit of
  // the path refreshes it.
  connect(vocabulary_, &QLineEdit::textChanged, this, [this] { showState(); });
  // The target count changes each word's label and which word needs the next take.
  connect(takes_, &QSpinBox::valueChanged, this, [this] {
    showWords();
    showState();
  });
  // showWords blocks this signal while it rebuilds the list.
  connect(list_, &QListWidget::currentRowChanged, this, [this] { showState(); });
  connect(add_, &QPushButton::clicked, this, [this] { addWord(); });
  connect(rename_, &QPushButton::clicked, this, [this] { renameWord(); });
  connect(remove_, &QPushButton::clicked, this, [this] { removeWord(); });
  connect(clear_, &QPushButton::clicked, this, [this] { clearTakes(); });
  connect(record_, &QPushButton::clicked, this, [this] { record(); });
  connect(stop_, &QPushButton::clicked, this, [this] { stopRecording(); });
  connect(play_, &QPushButton::clicked, this, [this] { play(); });
  connect(keep_, &QPushButton::clicked, this, [this] { keep(); });
  connect(redo_, &QPushButton::clicked, this, [this] { redo(); });
  connect(try_, &QPushButton::clicked, this, [this] {
    if (phase_ == Phase::Trying) {
      stopTrying();
    } else {
      startTrying();
    }
  });
  connect(finish_, &QPushButton::clicked, this, [this] { finish(); });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });

  resize(760, 600);
}

// ---------------------------------------------------------------------------------------------
// What the window shows.

int VoiceTrainingWindow::takesPerWord() const {
  return takes_->value();
}

std::string VoiceTrainingWindow::vocabularyFile() const {
  // A blank field gives an empty path, which finish refuses; "Words" gives "Words.SAY".
  const std::string typed = trimmed(qt::toPath(vocabulary_->text()));
  if (typed.empty()) return {};
  return withoutExtension(typed, kVocabularyExtension) + kVocabularyExtension;
}

std::string VoiceTrainingWindow::languageFile() const {
  const std::string typed = trimmed(qt::toPath(language_->text()));
  if (typed.empty()) return {};
  return withoutExtension(typed, kLanguageExtension) + kLanguageExtension;
}

bool VoiceTrainingWindow::finished() const {
  // True only after a Finish that stored everything with no take kept since; keep and a failed
  // finish both clear everyTakeStored_. RunVoiceTraining returns this value.
  return everyTakeStored_ && !anyUntrained();
}

bool VoiceTrainingWindow::anyUntrained() const {
  // A take not stored, or a word with takes and no language record yet.
  return std::any_of(words_.begin(), words_.end(), [](const WordTakes& w) {
    return w.untrainedCount() > 0 || (!w.takes.empty() && !w.languageRecord);
  });
}

bool VoiceTrainingWindow::storeHasTakes() const {
  // The take store lives beside the vocabulary file, and it counts as holding takes only when it
  // is longer than its header. A blank path or a missing file gives false. showState calls this at
  // each refresh, so each refresh costs one stat.
  const std::string vocabulary = vocabularyFile();
  if (vocabulary.empty()) return false;
  struct stat info {};
  const std::string store = templates::TakeStore::pathFor(vocabulary);
  return stat(store.c_str(), &info) == 0 && info.st_size > templates::TakeStore::kHeaderLength;
}

int VoiceTrainingWindow::selectedIndex() const {
  const int row = list_->currentRow();
  // A row outside words_, such as -1 when nothing is chosen, gives -1.
  return row >= 0 && row < static_cast<int>(words_.size()) ? row : -1;
}

void VoiceTrainingWindow::selectWord(int index) {
  // Indexes out of range, -1 among them, are ignored and leave the selection as it was.
  if (index >= 0 && index < list_->count()) list_->setCurrentRow(index);
}

int VoiceTrainingWindow::nextWordIndex() const {
  // The chosen word wins while it is short of takes; otherwise the first word short of them is
  // picked. With 3 takes a word, A holding 3 and B holding 1, and A chosen, B comes next. The
  // result is -1 once every word has its count.
  const int chosen = selectedIndex();
  if (chosen >= 0 && words_[static_cast<size_t>(chosen)].keptCount() < takesPerWord()) {
    return chosen;
  }
  for (size_t i = 0; i < words_.size(); ++i) {
    if (words_[i].keptCount() < takesPerWord()) return static_cast<int>(i);
  }
  return -1;
}

QString VoiceTrainingWindow::takeLabel(int word) const {
  const WordTakes& w = words_[static_cast<size_t>(word)];
  // Numbers the take about to be recorded: with 2 kept of 3, it reads "take 3 of 3 of 'yes'".
  return QStringLiteral("take %1 of %2 of %3")
      .arg(w.keptCount() + 1)
      .arg(takesPerWord())
      .arg(quoted(w.name));
}

void VoiceTrainingWindow::showWords() {
  const int row = list_->currentRow();
  // Signals are blocked while the list is cleared and refilled, so the row changes this causes do
  // not run showState on a half-built list. The row is put back afterwards.
  list_->blockSignals(true);
  list_->clear();
  for (const WordTakes& w : words_) {
    // Stored takes are the kept takes already trained. A word with its full count is shown in
    // green.
    const int stored = w.keptCount() - w.untrainedCount();
    QString text = qt::fromLatin1(w.name) +
                   QStringLiteral("   %1 of %2 takes").arg(w.keptCount()).arg(takesPerWord());
    if (stored > 0) text += QStringLiteral(", %1 stored").arg(stored);
    auto* item = new QListWidgetItem(text, list_);
    if (w.keptCount() >= takesPerWord()) item->setForeground(QColor(20, 120, 40));
  }
  list_->blockSignals(false);
  if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
}

void VoiceTrainingWindow::showState() {
  // Called after each change of phase, words, selection or files, it sets the controls from
  // phase_, words_, storedOnce_ and the take store.
  const bool idle = phase_ == Phase::Idle;
  const bool editable = idle && request_.wordsEditable;
  const int chosen = selectedIndex();
  const int next = nextWordIndex();
  add_->setEnabled(editable);
  rename_->setEnabled(editable && chosen >= 0);
  remove_->setEnabled(editable && chosen >= 0);
  // Clear takes needs untrained takes on the chosen word, and it works even when the words
  // themselves cannot be edited.
  clear_->setEnabled(idle && chosen >= 0 &&
                     words_[static_cast<size_t>(chosen)].untrainedCount() > 0);
  list_->setEnabled(idle);
  takes_->setEnabled(idle);
  // Takes stored in a session stay tied to the files they went to.
  const bool filesOpen = idle && !storedOnce_;
  for (QWidget* w :
       {static_cast<QWidget*>(vocabulary_), static_cast<QWidget*>(language_),
        static_cast<QWidget*>(chooseVocabulary_), static_cast<QWidget*>(chooseLanguage_)}) {
    w->setEnabled(filesOpen);
  }
  // Record needs a recorder and a word still short of takes.
  record_->setEnabled(idle && recorder_ && next >= 0);
  // One Stop button ends either a recording or a playback.
  stop_->setEnabled(phase_ == Phase::Recording || phase_ == Phase::Playing);
  const bool reviewing = phase_ == Phase::Reviewing;
  play_->setEnabled(reviewing && playback_ != nullptr);
  // A take without a word cannot be kept, only redone.
  keep_->setEnabled(reviewing && check_ && !check_->noWord());
  redo_->setEnabled(reviewing);
  finish_->setEnabled(idle && anyUntrained());
  // While trying, the button stays enabled so the same button can stop the try.
  try_->setEnabled((idle && storeHasTakes() && tryTimer_) || phase_ == Phase::Trying);
  try_->setText(phase_ == Phase::Trying ? QStringLiteral("Stop trying") : QStringLiteral("Try it"));
  meter_->setActive(phase_ == Phase::Recording || phase_ == Phase::Trying);

  QString prompt;
  switch (phase_) {
    // In Idle the prompt moves from adding words, to the next take, to Finish once every word has
    // its count, and to Try it once everything is stored.
    case Phase::Idle:
      if (words_.empty()) {
        prompt = request_.wordsEditable ? QStringLiteral("Add the words you want to train.")
                                        : QStringLiteral("There are no words to train.");
      } else if (next >= 0) {
        prompt = QStringLiteral("Next: %1. Press Record, then say the word.").arg(takeLabel(next));
      } else if (anyUntrained()) {
        prompt = QStringLiteral("Every word has its %1 takes. Press Finish to store them.")
                     .arg(takesPerWord());
      } else {
        prompt = QStringLiteral("The takes are stored. Press Try it to hear the words recognised.");
      }
      break;
    case Phase::Recording:
      prompt = QStringLiteral("Recording %1: say %2 now.")
                   .arg(takeLabel(recordingFor_), quoted(words_[recordingFor_].name));
      break;
    case Phase::Reviewing:
    case Phase::Playing: {
      QString label = takeLabel(recordingFor_);
      // Turns "take 2 of 3 of 'yes'" into "Take 2 of 3 of 'yes'".
      label[0] = label[0].toUpper();
      prompt = QStringLiteral("%1: play it back, then Keep it or Redo it.").arg(label);
      break;
    }
    case Phase::Trying:
      prompt = QStringLiteral("Say any of the trained words; each word heard is listed below.");
      break;
  }
  if (prompt_->text() != prompt) prompt_->setText(prompt);

  // Enter does what comes next.
  QPushButton* next_step = nullptr;
  if (phase_ == Phase::Reviewing) {
    // While reviewing, Enter keeps a take that has a word and redoes one that has none.
    next_step = keep_->isEnabled() ? keep_ : redo_;
  } else if (phase_ == Phase::Recording || phase_ == Phase::Playing) {
    next_step = stop_;
  } else if (phase_ == Phase::Trying) {
    next_step = try_;
  } else if (idle) {
    // When idle, Enter records if it can, else stores, else tries. When none of these is enabled,
    // no button is the default.
    next_step = record_->isEnabled()   ? record_
                : finish_->isEnabled() ? finish_
                : try_->isEnabled()    ? try_
                                       : nullptr;
  }
  for (QPushButton* b : {record_, stop_, keep_, redo_, finish_, try_}) {
    b->setDefault(b == next_step);
  }
}

// ---------------------------------------------------------------------------------------------
// Boxes.

void VoiceTrainingWindow::tell(const std::string& text) {
  services_.dialogs.messageBox(text, kBoxTitle, Buttons::Ok, Icon::Exclamation);
}

bool VoiceTrainingWindow::ask(const std::string& text) {
  return services_.dialogs.messageBox(text, kBoxTitle, Buttons::YesNo, Icon::Question) ==
         Answer::Yes;
}

// ---------------------------------------------------------------------------------------------
// The words.

std::optional<std::string> VoiceTrainingWindow::acceptWord(const QString& typed, int except) {
  // The text is turned into Latin-1 before any check, since the names are stored that way. It is
  // then trimmed and refused silently when blank, or with a box when it is longer than a
  // vocabulary record's name, holds a pattern character, or names another word. `except` is the
  // index of the word being renamed, so a word keeping its own name passes.
  const std::optional<std::string> latin = qt::toLatin1(typed);
  if (!latin) {
    tell("\"" + typed.toStdString() +
         "\" holds a character the vocabulary file cannot store (its names are Latin-1). Nothing "
         "was changed.");
    return std::nullopt;
  }
  const std::string word = trimmed(*latin);
  if (word.empty()) return std::nullopt;
  if (word.size() > static_cast<size_t>(VocabularyRecord::kNameLength)) {
    tell("\"" + word + "\" is " + std::to_string(word.size()) +
         " characters long; a trained word holds at most " +
         std::to_string(VocabularyRecord::kNameLength) + ". Nothing was changed.");
    return std::nullopt;
  }
  if (word.find_first_of("*?#[]") != std::string::npos) {
    tell("\"" + word +
         "\" holds one of * ? # [ ], which the language file reads as a pattern, not as the "
         "word. Nothing was changed.");
    return std::nullopt;
  }
  for (size_t i = 0; i < words_.size(); ++i) {
    if (static_cast<int>(i) != except && words_[i].name == word) {
      tell("\"" + word + "\" is in the list already. Nothing was changed.");
      return std::nullopt;
    }
  }
  return word;
}

void VoiceTrainingWindow::addWord() {
  if (phase_ != Phase::Idle || !request_.wordsEditable) return;
  const std::string typed = services_.dialogs.inputBox("Enter a word to train", "Add a word", "");
  // A blank answer adds nothing and shows no box, because acceptWord refuses it quietly.
  const std::optional<std::string> word = acceptWord(qt::fromLatin1(typed), -1);
  if (!word) return;
  WordTakes w;
  w.name = *word;
  words_.push_back(std::move(w));
  showWords();
  // The takes go down the list from the top; a word added later waits its turn.
  if (selectedIndex() < 0) selectWord(nextWordIndex());
  showState();
}

void VoiceTrainingWindow::renameWord() {
  const int i = selectedIndex();
  if (phase_ != Phase::Idle || !request_.wordsEditable || i < 0) return;
  WordTakes& w = words_[static_cast<size_t>(i)];
  const std::string typed =
      services_.dialogs.inputBox("Enter the new name of '" + w.name + "'", "Rename a word", w.name);
  const std::optional<std::string> word = acceptWord(qt::fromLatin1(typed), i);
  // The same name again changes nothing.
  if (!word || *word == w.name) return;
  if (w.keptCount() > w.untrainedCount()) {
    // Stored takes keep the old name: the word starts again under the new one.
    tell("The stored takes of '" + w.name + "' keep that name. '" + *word +
         "' starts with its own takes; the takes of '" + w.name + "' not stored yet go with it.");
    // The new WordTakes takes over only the untrained takes and starts with languageRecord false,
    // so the next Finish gives the new name its own language record. The trained takes leave the
    // list along with the old entry.
    WordTakes renamed;
    renamed.name = *word;
    for (WordTakes::Take& t : w.takes) {
      if (!t.trained) renamed.takes.push_back(std::move(t));
    }
    w = std::move(renamed);
  } else {
    w.name = *word;
  }
  showWords();
  showState();
}

void VoiceTrainingWindow::removeWord() {
  const int i = selectedIndex();
  if (phase_ != Phase::Idle || !request_.wordsEditable || i < 0) return;
  const WordTakes& w = words_[static_cast<size_t>(i)];
  const int unstored = w.untrainedCount();
  // The box appears only when some takes are unstored; a word whose takes are all stored is
  // removed without asking.
  if (unstored > 0 &&
      !ask("Remove '" + w.name + "' and its " + plural(unstored, "kept take", "kept takes") +
           " not stored yet? Takes already stored stay in the vocabulary file.")) {
    return;
  }
  words_.erase(words_.begin() + i);
  showWords();
  // Keeps the selection on the same row, or on the new last one. An emptied list selects nothing,
  // because -1 is ignored.
  selectWord(std::min(i, static_cast<int>(words_.size()) - 1));
  showState();
}

void VoiceTrainingWindow::clearTakes() {
  const int i = selectedIndex();
  if (phase_ != Phase::Idle || i < 0) return;
  WordTakes& w = words_[static_cast<size_t>(i)];
  const int unstored = w.untrainedCount();
  if (unstored == 0) return;
  if (!ask("Drop the " + plural(unstored, "take", "takes") + " of '" + w.name +
           "' not stored yet, to record them again?")) {
    return;
  }
  // Only untrained takes are removed; stored ones stay, so the word's count drops back to what is
  // stored.
  std::erase_if(w.takes, [](const WordTakes::Take& t) { return !t.trained; });
  showWords();
  showState();
}

// ---------------------------------------------------------------------------------------------
// Recording, playing back, keeping.

void VoiceTrainingWindow::record() {
  if (phase_ != Phase::Idle) return;
  const int word = nextWordIndex();
  if (word < 0) return;
  if (!recorder_) {
    tell("This program cannot record here: it has no input device. Nothing was recorded.");
    return;
  }
  AudioInputs* inputs = services_.inputs;
  // When inputs are present but hearsFile() and inUse() are both false, Record stops here before
  // the device is opened. Without an inputs service, the recorder's start decides.
  if (inputs && !inputs->hearsFile() && !inputs->inUse()) {
    tell(
        "No audio input was found: connect a microphone and press Record again. The takes kept so "
        "far are safe.");
    return;
  }
  // start gives an empty string when the take is running; otherwise it gives the reason, and the
  // device is left closed.
  const std::string problem = recorder_->start();
  if (!problem.empty()) {
    tell("The take could not be recorded: " + problem +
         ". Check that a microphone is connected and not in use by another program, then "
         "press Record again. The takes kept so far are safe.");
    return;
  }
  // Nothing changes until start has succeeded, so a failed start leaves the window Idle.
  recordingFor_ = word;
  selectWord(word);
  // The previous take and its check are dropped before the new one records. The notice stands in
  // for the waveform until the take ends.
  take_.clear();
  check_.reset();
  waveform_->clear();
  waveform_->setNotice(
      QStringLiteral("Listening... the take ends by itself a moment after the "
                     "word, or press Stop."));
  notes_->clear();
  phase_ = Phase::Recording;
  showState();
}

void VoiceTrainingWindow::stopRecording() {
  if (phase_ == Phase::Recording && recorder_) {
    recorder_->stop();
  } else if (phase_ == Phase::Playing && playback_) {
    playback_->stop();
  }
}

void VoiceTrainingWindow::takeEnded(TakeRecorder::End why) {
  // An end that arrives outside Recording changes nothing.
  if (phase_ != Phase::Recording) return;
  // A device failure drops the take without a review. The window returns to Idle before the box is
  // shown, so the controls behind the box are already right.
  if (why == TakeRecorder::End::DeviceFailed) {
    phase_ = Phase::Idle;
    waveform_->clear();
    notes_->clear();
    showState();
    tell("The input device stopped delivering sound while " +
         takeLabel(recordingFor_).toStdString() +
         " was recorded (unplugged, or its sound server went away). That take is dropped; the "
         "takes kept so far are safe. Check the microphone, then press Record again.");
    return;
  }
  // The sound is copied out of the recorder and judged at the rate the recorder used.
  take_ = recorder_->sound();
  check_ = CheckTake(take_, recorder_->options().rate);
  if (why == TakeRecorder::End::Stopped && check_->noWord()) {
    // Stopped before a word was said: the user called the take off.
    take_.clear();
    check_.reset();
    waveform_->clear();
    notes_->clear();
    phase_ = Phase::Idle;
    showState();
    return;
  }
  waveform_->setTake(take_, check_->words);
  QStringList notes;
  const TakeCheck& c = *check_;
  const std::string& word = words_[static_cast<size_t>(recordingFor_)].name;
  if (c.noWord()) {
    // For TimedOut the note gives the longest take in whole seconds, which is 10 with the default
    // 10000 ms.
    notes << (why == TakeRecorder::End::TimedOut
                  ? QStringLiteral("No word was heard in %1 seconds. Redo the take and say %2 "
                                   "after pressing Record.")
                        .arg(recorder_->options().longestMs / 1000)
                        .arg(quoted(word))
                  : QStringLiteral("No word was heard in this take. Redo it and say %1.")
                        .arg(quoted(word)));
  }
  if (c.severalWords()) {
    notes << QStringLiteral(
                 "This take holds %1 words. Redo it saying %2 alone, or keep it if the "
                 "word itself has a pause in it: the take is trained from its first "
                 "word to its last.")
                 .arg(c.words.size())
                 .arg(quoted(word));
  }
  // Quiet means a word was found and its level is under -30 dB of full scale.
  if (c.quiet()) {
    notes << QStringLiteral(
                 "This take is quiet (%1 dB). Speak closer to the microphone or raise "
                 "its volume, then redo it.")
                 .arg(std::lround(c.levelDb));
  }
  if (c.clipped()) {
    notes << QStringLiteral(
        "This take is clipped: the sound was louder than the input can hold. "
        "Speak farther from the microphone or lower its volume, then redo it.");
  }
  // No notes means exactly one word, so front and back are the same span. A word from sample 11025
  // to 22050 at 22050 Hz reads 0.50 s.
  const bool fine = notes.isEmpty();
  if (fine) {
    const double seconds =
        static_cast<double>(c.words.back().end - c.words.front().start) / recorder_->options().rate;
    notes << QStringLiteral("The take sounds right: one word of %1 s at %2 dB.")
                 .arg(seconds, 0, 'f', 2)
                 .arg(std::lround(c.levelDb));
  }
  // Green text marks a take that sounds right, and orange marks one with notes.
  notes_->setStyleSheet(fine ? QStringLiteral("color: #186a2c;")
                             : QStringLiteral("color: #a04000;"));
  notes_->setText(notes.join(QLatin1Char(' ')));
  phase_ = Phase::Reviewing;
  showState();
}

void VoiceTrainingWindow::play() {
  if (phase_ != Phase::Reviewing || !playback_ || take_.empty()) return;
  std::vector<uint8_t> sound = take_;
  if (check_ && !check_->words.empty()) {
    // The word and a little around it, as it will be trained.
    const int64_t margin = recorder_->options().rate / 5;
    const int64_t a = std::max<int64_t>(0, check_->words.front().start - margin);
    const int64_t b =
        std::min<int64_t>(static_cast<int64_t>(take_.size()), check_->words.back().end + margin);
    sound.assign(take_.begin() + a, take_.begin() + b);
  }
  const std::string problem = playback_->play(std::move(sound), recorder_->options().rate);
  // A failed playback leaves the phase at Reviewing, so Keep and Redo still work.
  if (!problem.empty()) {
    tell("The take could not be played back: " + problem +
         ". The take is still here: Keep or Redo it.");
    return;
  }
  phase_ = Phase::Playing;
  showState();
}

void VoiceTrainingWindow::playbackEnded() {
  // Playback ends either after the sound or after Stop, and in both cases the review goes on.
  if (phase_ != Phase::Playing) return;
  phase_ = Phase::Reviewing;
  showState();
}

void VoiceTrainingWindow::keep() {
  if (phase_ != Phase::Reviewing || !check_ || check_->noWord()) return;
  WordTakes::Take t;
  // The take is moved into its word. everyTakeStored_ is cleared because this take is not stored
  // yet.
  t.sound = std::move(take_);
  t.rate = recorder_->options().rate;
  words_[static_cast<size_t>(recordingFor_)].takes.push_back(std::move(t));
  take_.clear();
  check_.reset();
  phase_ = Phase::Idle;
  everyTakeStored_ = false;
  showWords();
  const int next = nextWordIndex();
  selectWord(next);
  showState();
  // Keeping chains straight into the next take, so a list of words is said through without
  // pressing Record each time. After the last take the picture is cleared.
  if (next >= 0) {
    record();
  } else {
    waveform_->clear();
    notes_->clear();
  }
}

void VoiceTrainingWindow::redo() {
  if (phase_ != Phase::Reviewing) return;
  take_.clear();
  check_.reset();
  phase_ = Phase::Idle;
  // Selecting the word first makes nextWordIndex, which prefers the chosen word while it is short
  // of takes, pick the same word again.
  selectWord(recordingFor_);
  showState();
  record();
}

// ---------------------------------------------------------------------------------------------
// Storing.

void VoiceTrainingWindow::finish() {
  if (phase_ != Phase::Idle || !anyUntrained()) return;
  const std::string vocabulary = vocabularyFile(), language = languageFile();
  // A blank field refuses the store before anything is written.
  if (vocabulary.empty() || language.empty()) {
    tell("Name the vocabulary file and the language file first. Nothing was stored.");
    return;
  }
  std::string shortWords;
  // Words below the count are listed as "yes (1 of 3)", words with no take among them. The user
  // may store what there is or go back.
  for (const WordTakes& w : words_) {
    if (w.keptCount() >= takesPerWord()) continue;
    shortWords += (shortWords.empty() ? "" : ", ") + w.name + " (" + std::to_string(w.keptCount()) +
                  " of " + std::to_string(takesPerWord()) + ")";
  }
  if (!shortWords.empty() &&
      !ask("Some words have fewer takes than asked: " + shortWords +
           ". Store the takes kept so far? A word without a take is not trained.")) {
    return;
  }
  // The untrained takes are counted before storing, because StoreTakes marks what it stores in
  // words_. The difference after a failure is what is left.
  int takesBefore = 0;
  for (const WordTakes& w : words_) takesBefore += w.untrainedCount();
  const StoreOutcome out = StoreTakes(services_.files, vocabulary, language, words_);
  // Once anything has reached the files, storedOnce_ stays set and the file fields stay locked.
  storedOnce_ = storedOnce_ || out.takesTrained > 0 || out.languageRecordsAdded > 0;
  showWords();
  if (out.problem.empty()) {
    everyTakeStored_ = true;
    int trainedWords = 0;
    // Counts each word with a kept take, whether it was stored now or before.
    for (const WordTakes& w : words_) trainedWords += w.takes.empty() ? 0 : 1;
    status_->setText(QString::fromStdString(
        "Stored " + plural(out.takesTrained, "take", "takes") + " of " +
        plural(trainedWords, "word", "words") + " in " + fileName(vocabulary) +
        " (their sound in " + fileName(templates::TakeStore::pathFor(vocabulary)) + ")" +
        (out.languageRecordsAdded > 0
             ? ", and " + plural(out.languageRecordsAdded, "word", "words") + " in " +
                   fileName(language)
             : std::string()) +
        ". Press Try it to hear them recognised."));
    showState();
    return;
  }
  everyTakeStored_ = false;
  // With 6 takes unstored before the call and 4 trained before the failure, 2 are left.
  const int left = takesBefore - out.takesTrained;
  int wordsLeft = 0;
  // Counts words with takes and no language record yet, whether or not their takes are stored.
  for (const WordTakes& w : words_) wordsLeft += !w.takes.empty() && !w.languageRecord ? 1 : 0;
  std::string text = "The takes could not all be stored: " + out.problem + "\n\n";
  if (out.takesTrained > 0 || out.languageRecordsAdded > 0) {
    text += "Stored before it stopped: " + plural(out.takesTrained, "take", "takes") + " in " +
            vocabulary;
    if (out.languageRecordsAdded > 0) {
      text += ", and " + plural(out.languageRecordsAdded, "word", "words") + " in " + language;
    }
    text += ". ";
  } else if (!out.recordsWithoutTake.empty()) {
    text += "No take was stored. ";
  } else if (out.problem.find("Nothing was stored") == std::string::npos) {
    text += "Nothing was stored. ";
  }
  text += "Not stored yet: ";
  // The sentence reads, for example, "Not stored yet: 2 takes and the language records of 1 word."
  if (left > 0) text += plural(left, "take", "takes");
  if (left > 0 && wordsLeft > 0) text += " and ";
  if (wordsLeft > 0) text += "the language records of " + plural(wordsLeft, "word", "words");
  text += ". They stay here: press Finish again once the problem is solved.";
  for (int64_t r : out.recordsWithoutTake) {
    text += " Record " + std::to_string(r) + " of " + vocabulary +
            " was written but its take could not be kept: it stays without a take (the "
            "Vocabulary Editor shows it so), and the take is stored afresh next time.";
  }
  status_->setText(QStringLiteral("Not every take could be stored; see the message."));
  showState();
  tell(text);
}

// ---------------------------------------------------------------------------------------------
// Trying the trained words.

bool VoiceTrainingWindow::send(const std::string& member, const std::string& text) {
  // Each overload puts one member and, on failure, tells the user what failed and returns false,
  // so a run of sends stops at the first refusal.
  try {
    control_->put(member, Variant(text));
    return true;
  } catch (const DispatchError& e) {
    tell(describeFailure(*control_, member, Variant(text), e));
    return false;
  }
}

bool VoiceTrainingWindow::send(const std::string& member, int16_t value) {
  try {
    control_->put(member, Variant(value));
    return true;
  } catch (const DispatchError& e) {
    tell(describeFailure(*control_, member, Variant(value), e));
    return false;
  }
}

void VoiceTrainingWindow::startTrying() {
  if (phase_ != Phase::Idle || !tryTimer_) return;
  if (!storeHasTakes()) {
    tell("There are no stored takes to try yet: record the words and press Finish first.");
    return;
  }
  AudioInputs* inputs = services_.inputs;
  if (inputs && !inputs->hearsFile() && !inputs->inUse()) {
    tell("No audio input was found: connect a microphone and press Try it again.");
    return;
  }
  try {
    // The control is created once and kept, so later tries reuse it.
    if (!control_) control_ = services_.registry.create(ParlomatWidget::kProgId);
  } catch (const DispatchError& e) {
    tell(std::string("The recogniser could not be started to try the words: ") + e.what());
    return;
  }
  // The control is given the file paths without their extensions.
  const std::string vocabulary = withoutExtension(vocabularyFile(), kVocabularyExtension);
  const std::string language = withoutExtension(languageFile(), kLanguageExtension);
  // Words one by one, each published as soon as it is heard; nothing trained or added on the way.
  const std::pair<const char*, std::string> texts[] = {
      {"This_Audio_Process", "YES"},
      {"Stop_everything_now", "NO"},
      {"Enable_Unrecognizable_Notification", "NO"},
      {"Memory_Clean", "YES"},
      {"Play_this_file_for_Start", ""},
      {"Play_this_file_for_Stop", ""},
      {"Speech_echo_feature", "NO"},
      {"Show_Status_Animation", "NO"},
      {"On_speech_show_activities", "NO"},
      {"Show_Audio_Graph", "NO"},
      {"Send_words_one_by_one", "YES"},
      {"Add_To_Vocabulary", "NO"},
      {"Consider_This_Vocabulary_To_Match_Fileno_1", vocabulary},
      {"Multiple_Files", "YES"},
      {"Enable_Artificial_Intelligence", "YES"},
      {"Add_To_Language", "NO"},
      {"Notify_if_no_language_match", "NO"},
      {"Consider_this_Lang_File_to_match", language},
      {"Recognition_Method", "TEMPLATES"},
  };
  // The members are set in this order before listening starts. The first one refused stops the try
  // with its box and leaves the phase Idle.
  for (const auto& [member, value] : texts) {
    if (!send(member, value)) return;
  }
  // Only the trained file is matched: files a host set in the other places are left out.
  for (int k = 2; k <= 10; ++k) {
    // Members 2 to 10 are set empty; for k = 9 the member name is written out as it stands.
    const std::string member =
        k == 9 ? "Consider_This_Vocabulary_To_Match_Fileno__9"
               : "Consider_This_Vocabulary_To_Match_Fileno_" + std::to_string(k);
    if (!send(member, std::string())) return;
  }
  // The recording rate matches the rate the takes were recorded at.
  if (!send("Set_Recording_Frequency", static_cast<int16_t>(kTrainingRate)) ||
      !send("Speech_sampling_time_in_ms", static_cast<int16_t>(2000)) ||
      !send("Number_of_files_to_scan", static_cast<int16_t>(1)) ||
      !send("Template_Acceptance", static_cast<int16_t>(kDefaultTemplateAcceptance))) {
    return;
  }
  try {
    // What the control publishes before the start is remembered, so pollHeard lists only results
    // that change after it.
    lastSeen_ = readPublished();
    pending_.reset();
    const Variant args[] = {Variant("YES"), Variant(static_cast<uint8_t>(255)),
                            Variant(static_cast<uint8_t>(0)), Variant(static_cast<uint8_t>(0))};
    control_->invoke("Start_Real_Action", args);
  } catch (const DispatchError& e) {
    tell(describeFailure(*control_, "Start_Real_Action", std::nullopt, e));
    return;
  }
  heard_->clear();
  waveform_->clear();
  waveform_->setNotice(
      QStringLiteral("Listening with the stored takes: say a word, then wait a "
                     "moment."));
  phase_ = Phase::Trying;
  tryTimer_->setEnabled(true);
  showState();
}

void VoiceTrainingWindow::stopTrying() {
  if (phase_ != Phase::Trying) return;
  // The timer stops first so no poll runs while the control is stopping. A failed stop is
  // reported, but the window still returns to Idle.
  tryTimer_->setEnabled(false);
  try {
    control_->invoke("Stop_Real_Action", {});
  } catch (const DispatchError& e) {
    tell(describeFailure(*control_, "Stop_Real_Action", std::nullopt, e));
  }
  phase_ = Phase::Idle;
  waveform_->clear();
  showState();
}

VoiceTrainingWindow::Published VoiceTrainingWindow::readPublished() {
  // A failing get throws DispatchError out of here; pollHeard catches it and waits for the next
  // poll.
  Published p;
  p.count = control_->get("Current_Platinum_Words_Available").toInt32();
  p.word = trimmed(control_->get("Platinum_Word_1").toText());
  p.chara = trimmed(control_->get("Golden_Chara").toText());
  p.points = trimmed(control_->get("Golden_Chara_Points").toText());
  p.length = control_->get("Current_Word_no_Timelength").toInt32();
  return p;
}

void VoiceTrainingWindow::pollHeard() {
  if (phase_ != Phase::Trying || !control_) return;
  Published now;
  try {
    now = readPublished();
  } catch (const DispatchError&) {
    // A poll that cannot read waits for the next one.
    return;
  }
  // Nothing has changed since the last result seen.
  if (now == lastSeen_) return;
  // Recording the cleared state as seen makes the next result differ from it, so the same word
  // said twice is listed twice.
  if (now.count < 1) {
    // A word is being recognised: its results were cleared for it.
    lastSeen_ = now;
    return;
  }
  // lastSeen_ is left unchanged while a result is pending. The next poll with the same results is
  // therefore not skipped as already seen, and it reaches the pending check, which then lets the
  // line through.
  if (!now.chara.empty() && now.word.empty() && !(pending_ && *pending_ == now)) {
    // Recognised, its word not given yet: the language step may still be under way. A second
    // look that finds the same tells that it gives no word.
    pending_ = now;
    return;
  }
  lastSeen_ = now;
  pending_.reset();
  QString line;
  if (now.chara.empty()) {
    line = QStringLiteral(
        "A word was heard and rejected: it is not close enough to any trained "
        "word.");
  } else if (now.word.empty()) {
    line = QStringLiteral("%1   confidence %2   (the language file gives no word for it)")
               .arg(qt::fromLatin1(now.chara), qt::fromLatin1(now.points));
  } else {
    line = QStringLiteral("%1   confidence %2")
               .arg(qt::fromLatin1(now.word), qt::fromLatin1(now.points));
  }
  // The newest line also stands in place of the waveform.
  waveform_->setNotice(line);
  // The list keeps the newest kHeardLines lines. takeItem hands back the oldest item, which is
  // then deleted.
  heard_->addItem(line);
  while (heard_->count() > kHeardLines) delete heard_->takeItem(0);
  heard_->scrollToBottom();
}

// ---------------------------------------------------------------------------------------------
// Closing.

bool VoiceTrainingWindow::leave() {
  // Everything running stops first. A take being recorded or played back is not kept, since only
  // keep adds takes.
  stopTrying();
  if (phase_ == Phase::Recording) recorder_->stop();
  if (phase_ == Phase::Playing) playback_->stop();
  int unstored = 0;
  for (const WordTakes& w : words_) unstored += w.untrainedCount();
  // The question names a count when takes are unstored; otherwise it asks only about missing
  // language records.
  if (!anyUntrained()) return true;
  const std::string question =
      unstored > 0 ? plural(unstored, "kept take is", "kept takes are") +
                         " not stored yet. Store them before closing?"
                   : std::string(
                         "Some words have no language record yet. Store them before "
                         "closing?");
  // Answering No closes without storing. Yes closes only if finish leaves nothing unstored.
  if (ask(question)) {
    finish();
    if (anyUntrained()) return false;  // told why; the window stays
  }
  return true;
}

void VoiceTrainingWindow::reject() {
  // Closing the window, the Close button and Escape all end here; a window that stays open (its
  // takes could not be stored) stays visible, so the close is ignored.
  if (leave()) QDialog::reject();
}

// ---------------------------------------------------------------------------------------------

bool RunVoiceTraining(QWidget* parent, HostServices& services,
                      const VoiceTrainingRequest& request) {
  // The window runs modally; the result tells whether everything was stored when it closed.
  VoiceTrainingWindow window(services, request, parent);
  window.exec();
  return window.finished();
}

}  // namespace parlomat::hosts
