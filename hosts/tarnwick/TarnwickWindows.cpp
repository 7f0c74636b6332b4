/*
 * Implements Tarnwick's two windows around the Parlomat control. Form1 builds its labels and
 * Timer1; load then sends the control its settings by property name, choosing the trained voice's
 * files or the bundled example sets, and starts listening when an input is ready. Each tick reads
 * the best word: "windows" opens or raises Form2 and sets windowsHeard_, which arms "shutoff" and
 * "reboot" to go through powerRequest. Form2 shares Form1's control and timer, slowing the timer
 * when it is loaded or activated and stopping listening when it closes. In the measuring dry run a
 * power request resets both windows' state and listening restarts instead of the window closing.
 */
#include "hosts/tarnwick/TarnwickWindows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/Engine.h"
#include "hosts/common/ControlCalls.h"
#include "hosts/common/ParlomatWidget.h"
#include "hosts/tarnwick/PowerRequest.h"
#include "hosts/tarnwick/TarnwickVoice.h"
#include "platform/qt/AudioInputs.h"
#include "platform/qt/QtText.h"

namespace parlomat::tarnwick {

namespace {

// The title of the boxes this program adds of its own.
constexpr const char* kOwnTitle = "Parlomat Tarnwick";

QLabel* makeLabel(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  return label;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Form1

Form1::Form1(TarnwickServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Windows by Voice"));

  // Created before load, which sends every setting through this widget's control.
  parlomat1_ = new hosts::ParlomatWidget(services_.host.registry, this);
  parlomat1_->setObjectName(QStringLiteral("Parlomat1"));
  label1_ = makeLabel("Label1",
                      "Welcome to Windows Commands  Program !.Say ::windows:: to see what more is "
                      "on offering !",
                      this);
  label2_ = makeLabel("Label2",
                      "All the files required for this application are prepared using the "
                      "Parlomat Development Application.",
                      this);
  QFont big = label1_->font();
  // The inherited size times 1.3; for example, 9 pt becomes 11.7 pt.
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  label1_->setFont(big);
  voice_ = new QLabel(
      services_.voice.empty()
          ? QStringLiteral("Listening with the example voice.")
          : QStringLiteral("Listening for your voice (%1).").arg(qt::fromPath(services_.voice)),
      this);
  voice_->setObjectName(QStringLiteral("Voice"));
  voice_->setStyleSheet(QStringLiteral("QLabel { color: #606060; }"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Status"));
  status_->setWordWrap(true);
  status_->setStyleSheet(QStringLiteral("QLabel { color: #a00000; font-weight: bold; }"));
  // Hidden until showStatus is given a non-empty text.
  status_->hide();

  auto* top = new QHBoxLayout;
  top->setSpacing(16);
  top->addWidget(parlomat1_, 0, Qt::AlignTop);
  top->addWidget(label1_, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 14);
  column->setSpacing(14);
  column->addLayout(top);
  column->addWidget(label2_);
  column->addWidget(status_);
  column->addWidget(voice_);
  setMinimumWidth(520);

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  // Starts at 10 ms; Form2's prepare switches it to kArmedInterval, and listenAgain restores this
  // one.
  timer1_->setInterval(kFirstInterval);
  connect(timer1_, &QTimer::timeout, this, [this] { tick(); });

  // Last, after the timer exists, because load may start it.
  load();
}

Form1::~Form1() = default;

DispatchObject& Form1::control() {
  return parlomat1_->control();
}

void Form1::tell(const std::string& text) {
  services_.host.dialogs.messageBox(text, kOwnTitle, Buttons::Ok, Icon::Exclamation);
}

void Form1::send(const std::string& member, const Variant& value) {
  try {
    // A rejected value is told to the user, and loading goes on with the next setting.
    control().put(member, value);
  } catch (const DispatchError& e) {
    tell(hosts::describeFailure(control(), member, value, e));
  }
}

void Form1::callMethod(const std::string& member, std::span<const Variant> args) {
  try {
    control().invoke(member, args);
  } catch (const DispatchError& e) {
    tell(hosts::describeFailure(control(), member, std::nullopt, e));
  }
}

void Form1::load() {
  const auto& host = services_.host;
  // Numeric settings go as 16-bit integers; the largest sent here, 22050, is within int16_t's
  // upper bound of 32767.
  const auto i16 = [](int v) { return Variant(static_cast<int16_t>(v)); };
  // The trained voice is one vocabulary file, its own file to add, and its own language file.
  const std::string& voice = services_.voice;
  const bool own = !voice.empty();
  send("This_Audio_Process", "YES");
  send("Stop_everything_now", "NO");
  send("Enable_Unrecognizable_Notification", "NO");
  send("Memory_Clean", "YES");
  send("Play_this_file_for_Start", host.inFolder("Start.wav"));
  send("Play_this_file_for_Stop", host.inFolder("Stop.wav"));
  send("Speech_echo_feature", "NO");
  send("Show_Status_Animation", "YES");
  send("On_speech_show_activities", "NO");
  send("Show_Audio_Graph", "NO");
  send("Voice_Grab_Delay", i16(20000));
  send("Set_Recording_Frequency", i16(22050));
  send("Speech_sampling_time_in_ms", i16(10000));
  send("Sample_processing_resolution", "4000");
  send("Keep_Digital_Signal_Processing_level", "Down");
  send("This_speech_sample_process_end_only", "NO");
  send("This_speech_sample_process_middle_only", "NO");
  send("This_speech_sample_process_start_only", "NO");
  send("Send_words_one_by_one", "YES");
  send("Keep_Matching_Files_Entries_Scan_Accuracy", "SCAN ALL");
  send("Keep_Entry_Matching_Accuracy", "HIGH");
  // The trained voice's path goes unchanged, without extension, as both the vocabulary to add and
  // the one to match.
  send("Consider_this_Vocabulary_to_Add", own ? voice : host.inFolder("WindowsSET6"));
  send("Multiple_Files", "YES");
  if (own) {
    send("Consider_This_Vocabulary_To_Match_Fileno_1", voice);
    send("Number_of_files_to_scan", i16(1));
  } else {
    // The example voice matches against WindowsSET1 to WindowsSET5, while WindowsSET6 is the one
    // to add.
    for (int k = 1; k <= 5; ++k) {
      send("Consider_This_Vocabulary_To_Match_Fileno_" + std::to_string(k),
           host.inFolder("WindowsSET" + std::to_string(k)));
    }
    send("Number_of_files_to_scan", i16(5));
  }
  send("Enable_Artificial_Intelligence", "YES");
  send("Add_To_Language", "NO");
  send("Notify_if_no_language_match", "NO");
  const std::string language = own ? voice : host.inFolder("Quorvane2");
  send("Consider_this_Lang_File_to_Add", language);
  send("Consider_this_Lang_File_to_match", language);
  if (own) {
    send("Recognition_Method", "TEMPLATES");
    send("Template_Acceptance", i16(kTemplateAcceptance));
  }
  // Without an input the settings stay sent, but the control never starts and Timer1 never ticks.
  if (!inputReady()) return;
  startListening();
}

void Form1::startListening() {
  const Variant start[] = {Variant("YES"), Variant(static_cast<uint8_t>(255)),
                           Variant(static_cast<uint8_t>(0)), Variant(static_cast<uint8_t>(0))};
  callMethod("Start_Real_Action", start);
  // With an input to watch, the clock starts when it first delivers sound (see tick): opening a
  // long recording takes a while.
  if (services_.measuring && !services_.host.inputs) services_.measuring->listening();
  timer1_->start();
}

bool Form1::inputReady() {
  AudioInputs* inputs = services_.host.inputs;
  // No input object, or one that reads a file or is already in use, counts as ready; only a device
  // with nothing to record from stops listening from starting.
  if (!inputs || inputs->hearsFile() || inputs->inUse()) return true;
  showStatus(QStringLiteral("Not listening: no audio input was found."));
  tell(
      "No audio input was found, so Tarnwick cannot listen. Connect a microphone and start "
      "Tarnwick again.");
  return false;
}

void Form1::showStatus(const QString& text) {
  // The same text does nothing, so a warning repeated on every tick does not touch the label.
  if (status_->text() == text) return;
  status_->setText(text);
  // An empty text hides the label again.
  status_->setVisible(!text.isEmpty());
}

QString Form1::statusText() const {
  return status_->text();
}

void Form1::tick() {
  if (AudioInputs* inputs = services_.host.inputs) {
    // Checked on every tick; showStatus ignores the repeat.
    if (inputs->failed()) {
      showStatus(QStringLiteral(
          "The input device stopped delivering sound: check the microphone, then start Tarnwick "
          "again."));
    }
    if (services_.measuring && inputs->level().live) services_.measuring->listening();
  }
  std::string word;
  try {
    // Trimmed so that a padded word still matches the exact comparisons below.
    word = trimSpaces(control().get("Platinum_Word_1").toText());
  } catch (const DispatchError&) {
    // A tick that cannot read the word acts on nothing; the next one reads again.
    return;
  }
  // Power words count only once "windows" has been heard; before that they are ignored.
  if (windowsHeard_ && (word == "shutoff" || word == "reboot")) {
    powerRequest(word == "shutoff" ? PowerControl::Request::Shutdown
                                   : PowerControl::Request::Restart);
    // In the dry run the window stays open and listening restarts instead of the window closing.
    if (services_.measuring) {
      listenAgain();
      return;
    }
    // close runs closeEvent, which stops listening and emits unloaded; the word is not "windows",
    // so the check below does nothing.
    close();
  }
  if (word == "windows") {
    send("Play_this_file_for_Start", services_.host.inFolder("option.wav"));
    // Created once and kept; its closeEvent only hides it, so later hearings reuse the same
    // window.
    if (!form2_) form2_ = new Form2(*this);
    form2_->showCommands();
    // Noted only on the first hearing since the last reset.
    if (services_.measuring && !windowsHeard_) services_.measuring->note("windows");
    windowsHeard_ = true;
  }
}

void Form1::listenAgain() {
  windowsHeard_ = false;
  // Cleared so that the next request in the dry run reaches the power control again.
  powerAsked_ = false;
  if (form2_) {
    // Gone without its unload, which would stop listening.
    form2_->hide();
    form2_->deleteLater();
    // Cleared so that the next "windows" creates a fresh Form2.
    form2_ = nullptr;
  }
  timer1_->setInterval(kFirstInterval);
  send("Play_this_file_for_Start", services_.host.inFolder("Start.wav"));
  // Once the stopped pass has unwound.
  QTimer::singleShot(0, this, [this] { startListening(); });
}

void Form1::powerRequest(PowerControl::Request r) {
  // Stops listening on every call, a repeated one too, before the guard below.
  callMethod("Stop_Real_Action");
  // Lets the pending window events run before the system is asked.
  if (services_.pumpOnce) services_.pumpOnce();
  // Only listenAgain clears the flag, so outside the dry run the power control is asked at most
  // once.
  if (powerAsked_) return;
  powerAsked_ = true;
  services_.power.request(r);
}

void Form1::stopListening() {
  callMethod("Stop_Real_Action");
  timer1_->stop();
}

void Form1::mousePressEvent(QMouseEvent* e) {
  // Any click or key press in the main window stops the control and Timer1.
  stopListening();
  QWidget::mousePressEvent(e);
}

void Form1::keyPressEvent(QKeyEvent* e) {
  stopListening();
  QWidget::keyPressEvent(e);
}

void Form1::closeEvent(QCloseEvent* e) {
  stopListening();
  e->accept();
  // runProgram connects this signal queued, so the window is destroyed after this handler has
  // returned.
  emit unloaded();
}

// ---------------------------------------------------------------------------------------------
// Form2

Form2::Form2(Form1& main) : QWidget(&main, Qt::Window), main_(main) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Heard ...'Windows'"));

  auto* label1 = makeLabel(
      "Label1", "You just said ::Windows:: Currently this program offers you two more options ...",
      this);
  auto* label2 = makeLabel(
      "Label2", "Warning ! This will  execute so make sure you are prepared for this !", this);
  QFont bold = label2->font();
  bold.setBold(true);
  label2->setFont(bold);
  label2->setStyleSheet(QStringLiteral("color: #a00000;"));

  command1_ = new QPushButton(QStringLiteral("Say '::Reboot::' to Reboot Windows "), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command2_ = new QPushButton(QStringLiteral("Say '::Shutoff ::' to Shutoff Windows"), this);
  command2_->setObjectName(QStringLiteral("Command2"));
  for (QPushButton* b : {command1_, command2_}) {
    b->setAutoDefault(false);
    b->setMinimumHeight(36);
  }
  connect(command1_, &QPushButton::clicked, this, [this] { rebootClicked(); });
  connect(command2_, &QPushButton::clicked, this, [this] { shutoffClicked(); });

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  buttons->addWidget(command1_, 1);
  buttons->addWidget(command2_, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 14);
  column->setSpacing(12);
  column->addWidget(label1);
  column->addLayout(buttons);
  column->addWidget(label2);
  setMinimumWidth(580);
}

void Form2::showCommands() {
  // loaded_ marks a window prepared since its last close; prepare runs here on the first show
  // after each close, and event runs it again on each activation.
  if (!loaded_) {
    loaded_ = true;
    prepare();
  }
  show();
  // An open window that is not active is raised and activated; an active one is left as it is.
  if (!isActiveWindow()) {
    raise();
    activateWindow();
  }
}

void Form2::prepare() {
  // Sets again the sound that Form1 set on hearing "windows", and slows Timer1 from 10 ms to 1000
  // ms, one tick a second, while the commands are armed.
  main_.send("Play_this_file_for_Start", main_.services().host.inFolder("option.wav"));
  main_.timer1().setInterval(Form1::kArmedInterval);
}

bool Form2::event(QEvent* e) {
  // Only a loaded window prepares on activation, so an activation that follows showCommands' own
  // prepare repeats the same two steps.
  if (e->type() == QEvent::WindowActivate && loaded_) prepare();
  return QWidget::event(e);
}

void Form2::confirm(const std::string& question, PowerControl::Request r) {
  const Answer a =
      main_.services().host.dialogs.messageBox(question, "MS Windows", Buttons::YesNo, Icon::None);
  // Any answer but Yes leaves the window open and asks for nothing.
  if (a != Answer::Yes) return;
  // powerRequest stops the control and lets events run before asking; the window then closes,
  // which also stops Timer1.
  main_.powerRequest(r);
  close();
}

void Form2::rebootClicked() {
  confirm("Reboot your Computer ?", PowerControl::Request::Restart);
}

void Form2::shutoffClicked() {
  confirm("Shutoff your Computer ?", PowerControl::Request::Shutdown);
}

void Form2::closeEvent(QCloseEvent* e) {
  // Closing the command window stops the control and Timer1 entirely, not only the armed commands,
  // while Form1's windowsHeard_ stays set.
  main_.callMethod("Stop_Real_Action");
  main_.timer1().stop();
  // The next showCommands prepares the window again.
  loaded_ = false;
  e->accept();
}

}  // namespace parlomat::tarnwick
