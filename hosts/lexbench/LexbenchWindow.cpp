/*
 * Builds and runs the Lexbench main window: a speech-recognition control, result boxes refreshed
 * from it, five buttons, and a menu bar driven by the tables at the top. Each table row ties a
 * menu item to a control member and to a slot of working_, the working settings; a click sends the
 * new value, recaptions the item and, for most rows, stores the value in working_ once the control
 * accepts it. Open Settings reads record 1 of the settings file into record_, and applySettings
 * trims it into working_ and pushes it to the control; Save packs working_ back into that record.
 * Start sends every working setting and the listening settings, starts the control, and runs a
 * timer that copies the control's published results into the boxes. Save and Start stay disabled
 * until a first load.
 */
#include "hosts/lexbench/LexbenchWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/Engine.h"
#include "hosts/common/ControlCalls.h"
#include "hosts/common/LevelMeter.h"
#include "hosts/common/ParlomatWidget.h"
#include "hosts/common/VoiceTraining.h"
#include "platform/Numbers.h"
#include "platform/RecordFile.h"
#include "platform/qt/AudioInputs.h"
#include "platform/qt/QtText.h"

namespace parlomat::lexbench {

namespace {

constexpr const char* kTitle = "Parlomat : Basic Vocabulary and Language Development.";
// The title of the boxes this program adds of its own.
constexpr const char* kOwnTitle = "Parlomat Lexbench";

// ---------------------------------------------------------------------------------------------
// The tables of the menu items.

// YES/NO items: the value when the shared flag is true and when it is false after the flip.
struct YesNoItem {
  const char* menu;
  const char* member;
  // The slot of working_ the sent word is stored in, which Save then writes into the settings
  // record.
  Field field;
  const char* ifTrue;
  const char* ifFalse;
  // The caption prefix; the caption becomes the label, a space and the sent word, e.g. "Echo back
  // YES".
  const char* label;
};
// Every row shares the one toggle_, so the word a click sends depends on every earlier YES/NO
// click in any row. With toggle_ false after a load, a first click on Memory Clean flips it to
// true and sends "NO"; a following click on Echo speech flips it back to false and sends "YES".
// The three Process rows hold their words the other way round.
const YesNoItem kYesNoItems[] = {
    {"mnuISmc", "Memory_Clean", Clean_Memory, "NO", "YES", "Clean Memory = "},
    {"mnuISsa", "Stop_everything_now", Stop_All, "NO", "YES", "Stop All"},
    {"mnuINSes", "Speech_echo_feature", Echo_Speech, "NO", "YES", "Echo back"},
    {"mnuINSsani", "Show_Status_Animation", Status_Animation, "NO", "YES", "Status Animation"},
    {"mnuINSag", "Show_Audio_Graph", Audio_Graph, "NO", "YES", "Audio Graph"},
    {"mnuINSsaos", "On_speech_show_activities", Show_Activities, "NO", "YES", "Perform activities"},
    {"mnuBVSNINM", "Enable_Unrecognizable_Notification", Notify_If_No_Match, "NO", "YES",
     "Notify Unrecognizable"},
    {"mnuBVSps", "This_speech_sample_process_start_only", Process_Only_Start, "YES", "NO",
     "Process Start Only"},
    {"mnuBVSpm", "This_speech_sample_process_middle_only", Process_Only_Middle, "YES", "NO",
     "Process Middle Only"},
    {"mnuBVSpe", "This_speech_sample_process_end_only", Process_Only_End, "YES", "NO",
     "Process End Only"},
    {"mnuLSeai", "Enable_Artificial_Intelligence", Enable_AI, "NO", "YES",
     "Enable Platinum Output"},
    {"mnuLSacf", "Add_To_Language", Add_Current_To_Language_File, "NO", "YES",
     "Now Language Addition"},
    {"mnuLSnnom", "Notify_if_no_language_match", Notify_If_No_Language_Match, "NO", "YES",
     "Notify if no language match"},
};

struct Choice {
  const char* menu;
  const char* caption;
  // word is the text sent to the group's member and kept in working_; caption is the menu text
  // with its accelerator mark.
  const char* word;
};
// A submenu of exclusive choices: parent names the submenu, whose own caption becomes label plus
// the chosen word, and buildMenus fills it from choices.
struct ChoiceGroup {
  const char* parent;
  const char* member;
  Field field;
  const char* label;
  std::vector<Choice> choices;
};
// buildMenus puts a group's choices under the submenu whose name, after its '>' mark in kMenus,
// equals parent.
const ChoiceGroup kChoiceGroups[] = {
    {"mnuTSdspl",
     "Keep_Digital_Signal_Processing_level",
     DSP_Level,
     "DSP level : ",
     {{"mnudsptop", "&Top", "Top"},
      {"mnuDSPup", "&Up", "Up"},
      {"mnuDSPmid", "&Middle", "Middle"},
      {"mnuDSPDown", "&Down", "Down"}}},
    {"mnuBVSfca",
     "Keep_Matching_Files_Entries_Scan_Accuracy",
     File_Scan_Accuracy,
     "Entries Scan Accuracy  :",
     {{"mnuFSAVS", "&Very Strict", "VERY STRICT"},
      {"mnuFSAS", "&Strict", "STRICT"},
      {"mnuFSAF", "&Flexible", "FLEXIBLE"},
      {"mnuFSAVF", "&Very Flexible", "VERY FLEXIBLE"},
      {"mnuFSASNA", "&Scan Nearly All", "SCAN NEARLY ALL"},
      {"mnuFSASA", "&Scan All", "SCAN ALL"}}},
    {"mnuBVSema",
     "Keep_Entry_Matching_Accuracy",
     Entry_Matching_Accuracy,
     "Keep Entry Matching Accuracy :  ",
     {{"mnuEMAVH", "&Very High", "VERY HIGH"},
      {"mnuEMAHI", "&Higher", "HIGHER"},
      {"mnuEMAH", "&High", "HIGH"},
      {"mnuEMAM", "&Medium", "MEDIUM"},
      {"mnuEMAL", "&Low", "LOW"},
      {"mnuEMAVL", "&Very Low", "VERY LOW"}}},
};

// A number asked for in an input box: prompt and title go to the box, and prefix starts the
// caption, which then shows the number sent.
struct NumberItem {
  const char* menu;
  const char* member;
  Field field;
  const char* prompt;
  const char* title;
  const char* prefix;
  bool onlyWhenPositive;  // the working setting changes only for a number above 0
};
// Voice Capture Delay and Speech Capture Time store a number in working_ only when it is above 0;
// the other two store whatever number was sent, 0 included.
const NumberItem kNumberItems[] = {
    {"mnuTSvcd", "Voice_Grab_Delay", Voice_Capture_Delay,
     "Enter the numericals for voice capture delay", "Delay :", "Voice Capture Delay :  ", true},
    {"mnuTSsct", "Speech_sampling_time_in_ms", Speech_Capture_Time,
     "Enter the speech capture sampling time in ms ", "Time :", "Speech Capture Time :  ", true},
    {"mnuTSdspr", "Sample_processing_resolution", DSP_Resolution,
     "Enter the speech sample processing resolution in bytes length",
     "Resolution :", "Sample processing resolution  :  ", false},
    {"mnuNOFTM", "Number_of_files_to_scan", Files_To_Match, "Enter the no. of files to scan now :",
     "No. of Files:", "Number of files to scan for match :", false},
};

// A file name asked for in an input box; the control receives it joined to the program's folder by
// inFolder, while the caption and working_ hold the name as typed.
struct FileNameItem {
  const char* menu;
  const char* member;
  Field field;
  const char* prompt;
  const char* title;
  const char* prefix;
  bool trimmed;  // the working setting is the answer trimmed of spaces
};
// Only the two sound-file rows keep their answer untrimmed in working_; the vocabulary and
// language rows trim it.
const FileNameItem kFileNameItems[] = {
    {"mnuINSpst", "Play_this_file_for_Start", Start_Sound_File,
     "Enter only the name of the wave file to play at start (with .wav)",
     "Wave File :", "Play this File at start :  ", false},
    {"mnuINSpso", "Play_this_file_for_Stop", Stop_Sound_File,
     "Enter only the name of the wave file to play at end",
     "Wave File :", "Play this File at end :  ", false},
    {"mnuBVSfta", "Consider_this_Vocabulary_to_Add", Vocabulary_Add_File,
     "Enter only the name of the *.SAY file to Add to basic vocabulary",
     "File :", "Vocabulary Add File  :  ", true},
    {"mnuLSfta", "Consider_this_Lang_File_to_Add", Language_Add_File,
     "Enter only the name of the *.Lang file to Add to your language file",
     "File :", "Language Addition File  :  ", true},
    {"mnuLSftm", "Consider_this_Lang_File_to_match", Language_Match_File,
     "Enter only the name of the *.Lang file to match to your language file",
     "File :", "Language Matching File  :  ", true},
};

// Indexed by the match file number k from 1 to 5, so entry 0 is never used.
const char* const kMatchFilePrefixes[6] = {
    "",
    "Vocabulary Match File no. 1  :  ",
    "Vocabulary Match File no. 2  :  ",
    "Vocabulary Match File no. 3  :  ",
    "Vocabulary Match File no.4 :  ",
    "Vocabulary Match File no.5 :  ",
};

// The apply step after a load or a save: how each non-empty working setting reaches the control
// and the caption of the item that sets it.
enum class Rule { NoSwitch, YesSwitch, Path, Text, Fallback, Resolution };
// One row for each setting applySettings pushes: rule turns the working text into the value sent
// to member, fallback is the number Rule::Fallback hands numberWithFallback, menu and prefix give
// the caption, check marks the item, and captionShowsNumber shows the text's leading number after
// prefix instead of the text.
struct ApplyStep {
  Field field;
  const char* member;
  Rule rule;
  int16_t fallback;
  const char* menu;
  const char* prefix;
  bool check;
  bool captionShowsNumber = false;
};
// The rows run in this order and each sends on its own, so a refused member leaves its own item
// unchanged without stopping the rest. The Text rows and Enable_AI are recaptioned but never
// marked.
const ApplyStep kApplySteps[] = {
    {Clean_Memory, "Memory_Clean", Rule::NoSwitch, 0, "mnuISmc", "Clean Memory  = ", true},
    {Stop_All, "Stop_everything_now", Rule::YesSwitch, 0, "mnuISsa", "Stop All = ", true},
    {Notify_If_No_Match, "Enable_Unrecognizable_Notification", Rule::YesSwitch, 0, "mnuBVSNINM",
     "Notify Unrecognizable", true},
    {Start_Sound_File, "Play_this_file_for_Start", Rule::Path, 0, "mnuINSpst",
     "Play this File at start :  ", true},
    {Stop_Sound_File, "Play_this_file_for_Stop", Rule::Path, 0, "mnuINSpso",
     "Play this File at end :  ", true},
    {Echo_Speech, "Speech_echo_feature", Rule::YesSwitch, 0, "mnuINSes", "Echo back = ", true},
    {Status_Animation, "Show_Status_Animation", Rule::NoSwitch, 0, "mnuINSsani", "Status Animation",
     true},
    {Audio_Graph, "Show_Audio_Graph", Rule::YesSwitch, 0, "mnuINSag", "Audio Graph", true},
    {Show_Activities, "On_speech_show_activities", Rule::YesSwitch, 0, "mnuINSsaos",
     "Perform activities", true},
    {Voice_Capture_Delay, "Voice_Grab_Delay", Rule::Fallback, 20000, "mnuTSvcd",
     "Voice Capture Delay :  ", true},
    {Speech_Capture_Time, "Speech_sampling_time_in_ms", Rule::Fallback, 8000, "mnuTSsct",
     "Speech Capture Time :  ", true, true},
    {DSP_Resolution, "Sample_processing_resolution", Rule::Resolution, 0, "mnuTSdspr",
     "Sample processing resolution  :  ", true},
    {DSP_Level, "Keep_Digital_Signal_Processing_level", Rule::Text, 0, "mnuTSdspl",
     "Keep DSP level = ", false},
    {File_Scan_Accuracy, "Keep_Matching_Files_Entries_Scan_Accuracy", Rule::Text, 0, "mnuBVSfca",
     "Keep Entries Scan Accuracy : ", false},
    {Entry_Matching_Accuracy, "Keep_Entry_Matching_Accuracy", Rule::Text, 0, "mnuBVSema",
     "Keep Entry Matching Accuracy : ", false},
    {Vocabulary_Add_File, "Consider_this_Vocabulary_to_Add", Rule::Path, 0, "mnuBVSfta",
     "Consider this file to Add :", true},
    {Files_To_Match, "Number_of_files_to_scan", Rule::Fallback, 1, "mnuNOFTM",
     "No. of files to scan : ", true},
    {Vocabulary_Match_File_1, "Consider_This_Vocabulary_To_Match_Fileno_1", Rule::Path, 0,
     "mnuBVSftm1", "Consider this file to match no.1 : ", true},
    {Vocabulary_Match_File_2, "Consider_This_Vocabulary_To_Match_Fileno_2", Rule::Path, 0,
     "mnuBVSftm2", "Consider this file to match no.2 : ", true},
    {Vocabulary_Match_File_3, "Consider_This_Vocabulary_To_Match_Fileno_3", Rule::Path, 0,
     "mnuBVSftm3", "Consider this file to match no.3 : ", true},
    {Vocabulary_Match_File_4, "Consider_This_Vocabulary_To_Match_Fileno_4", Rule::Path, 0,
     "mnuBVSftm4", "Consider this file to match no.4 : ", true},
    {Vocabulary_Match_File_5, "Consider_This_Vocabulary_To_Match_Fileno_5", Rule::Path, 0,
     "mnuBVSftm5", "Consider this file to match no.5 : ", true},
    {Process_Only_Start, "This_speech_sample_process_start_only", Rule::YesSwitch, 0, "mnuBVSps",
     "Process Start Only : ", true},
    {Process_Only_Middle, "This_speech_sample_process_middle_only", Rule::YesSwitch, 0, "mnuBVSpm",
     "Process Middle Only :  ", true},
    {Process_Only_End, "This_speech_sample_process_end_only", Rule::YesSwitch, 0, "mnuBVSpe",
     "Process end Only : ", true},
    {Enable_AI, "Enable_Artificial_Intelligence", Rule::NoSwitch, 0, "mnuLSeai",
     "Enable Language Artificial Intelligence: ", false},
    {Add_Current_To_Language_File, "Add_To_Language", Rule::YesSwitch, 0, "mnuLSacf",
     " Add to Language file ? : ", true},
    {Notify_If_No_Language_Match, "Notify_if_no_language_match", Rule::YesSwitch, 0, "mnuLSnnom",
     "Notify if not matched ? : ", true},
    {Language_Add_File, "Consider_this_Lang_File_to_Add", Rule::Path, 0, "mnuLSfta",
     "Consider this lang file to add : ", true},
    {Language_Match_File, "Consider_this_Lang_File_to_match", Rule::Path, 0, "mnuLSftm",
     "Consider this lang file to match: ", true},
};

// The recognition methods of the Recognition Settings menu.
struct MethodChoice {
  const char* menu;
  const char* caption;
  const char* word;
};
// word is the method name sent to Recognition_Method and kept in listening_.recognitionMethod;
// showListeningCaptions marks the row whose word equals it.
const MethodChoice kMethods[] = {
    {"mnuRMV", "&Valleys (spectral)", kValleys},
    {"mnuRMT", "&Templates (trained takes)", kTemplates},
};
// These name the submenus buildMenus fills from kMethods and from the system's inputs;
// showListeningCaptions rewrites their captions.
constexpr const char* kMethodMenu = "mnuRSrm";
constexpr const char* kInputMenu = "mnuRSid";
// The files the voice training window offers first, in the program's folder.
constexpr const char* kVoiceName = "Voice";

// The menu tree: each top menu, then its items; a submenu's items follow it, indented by ">".
struct MenuEntry {
  const char* name;
  const char* caption;
};
struct TopMenu {
  const char* name;
  const char* caption;
  std::vector<MenuEntry> items;
};
// Every name here is a key item() looks up, so a name used in a table or handler must be
// registered here, by a choice or method row, or by the input list, or item() throws
// std::out_of_range. A leading '>' makes a submenu instead of an item; the mark is not part of the
// name.
const TopMenu kMenus[] = {
    {"mnuOS", "&Open Settings ", {{"mnuOSO", "&Open "}}},
    {"mnuSS", "&Save Settings", {{"mnuSSS", "&Save"}}},
    {"mnuIS", "&Initial Settings", {{"mnuISmc", "&Memory Clean"}, {"mnuISsa", "&Stop_All"}}},
    {"mnuINS",
     "&Interesting Settings",
     {{"mnuINSpst", "&Play Start File :"},
      {"mnuINSpso", "&Play Stop File :"},
      {"mnuINSes", "&Echo  speech"},
      {"mnuINSsani", "&Status Animation "},
      {"mnuINSag", "&Audio Graph"},
      {"mnuINSsaos", "&Show Activities on speech"}}},
    {"mnuTS",
     "&Technical Settings",
     {{"mnuTSvcd", "&Voice Capture Delay"},
      {"mnuTSsct", "&Speech Capture Time"},
      {"mnuTSdspr", "&DSP Resolution"},
      {">mnuTSdspl", "&DSP Level"}}},
    {"mnuBVS",
     "&Basic Vocabulary Settings",
     {{"mnuBVSNINM", "&Notify if no match"},
      {">mnuBVSfca", "&File Scan Accuracy"},
      {">mnuBVSema", "&Entry Matching Accuracy"},
      {"mnuBVSfta", "&File to Add :"},
      {"mnuNOFTM", "&Number of Files to match "},
      {"mnuBVSftm1", "&File to match no 1 :"},
      {"mnuBVSftm2", "&File to match no 2 :"},
      {"mnuBVSftm3", "&File to match no 3 :"},
      {"mnuBVSftm4", "&File to match no 4 :"},
      {"mnuBVSftm5", "&File to match no 5 :"},
      {"mnuBVSps", "&Process only Start"},
      {"mnuBVSpm", "&Process only Middle"},
      {"mnuBVSpe", "&Process only End"}}},
    {"mnuLS",
     "&Language Settings",
     {{"mnuLSeai", "&Enable Artificial Intelligence "},
      {"mnuLSacf", "&Add current to file"},
      {"mnuLSnnom", "&Notify if no language match"},
      {"mnuLSfta", "&File to Add :"},
      {"mnuLSftm", "&File to match :"}}},
    {"mnuRS",
     "&Recognition Settings",
     {{">mnuRSrm", "&Recognition Method"},
      {"mnuRSta", "&Template Acceptance"},
      {">mnuRSid", "&Input Device"}}},
    {"mnuVT", "&Voice Training", {{"mnuVTT", "&Train Words by Voice..."}}},
    {"mnuabo", "&About", {{"mnuab(1)", "&About "}}},
    {"mnuCU", "&Coming up", {{"mnuCUG", "&Coming Parlomat Upgradations"}}},
};

// A caption as the menu shows it: the user's own ampersands are shown, not taken as accelerators.
QString shownText(const std::string& caption) {
  QString s = qt::fromLatin1(caption);
  // Example: "Tom&Jerry.wav" is shown as typed, rather than as "TomJerry.wav" with J underlined as
  // an accelerator.
  s.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return s;
}

// Marks or clears an item; a cleared item is also made uncheckable, so only items a handler has
// marked carry a check state, and onTriggered can undo Qt's own flip on exactly those.
void setCheck(QAction* a, bool on) {
  if (on) {
    a->setCheckable(true);
    a->setChecked(true);
  } else {
    a->setChecked(false);
    a->setCheckable(false);
  }
}

std::string wholeText(double n) {
  return Variant(n).toText();
}

// The window's background: light grey with faint sound waves spreading from a corner.
class Backdrop : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(224, 224, 224));
    p.setPen(QPen(QColor(208, 210, 218), 3));
    // The centre lies 40 pixels past the bottom-right corner, so only arcs show. Rings start at
    // radius 120 and grow by 46 while below width plus height: for a 600 by 400 face that is 20
    // rings, the last of radius 994.
    const QPointF centre(width() + 40, height() + 40);
    for (int r = 120; r < width() + height(); r += 46) {
      p.drawEllipse(centre, r, r);
    }
  }
};

// The pictures of the buttons, drawn here so the program needs no image files.
QIcon buttonPicture(int kind) {
  // kind follows the order of kButtons in buildFace: 0 Start, 1 Stop, 2 Add, 3 Disable add, and
  // any other value the End door.
  QPixmap pm(40, 40);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 40, 40);
  switch (kind) {
    case 0:  // Start: a red recording dot
      p.setPen(QPen(ink, 2));
      p.setBrush(QColor(210, 30, 30));
      p.drawEllipse(QRectF(8, 8, 24, 24));
      break;
    case 1:  // Stop: a dark square
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawRoundedRect(QRectF(10, 10, 20, 20), 3, 3);
      break;
    case 2:  // Add: a green plus
    case 3:  // Disable add: the plus, struck through
      p.setPen(QPen(QColor(30, 150, 60), 6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(20, 8), QPointF(20, 32));
      p.drawLine(QPointF(8, 20), QPointF(32, 20));
      if (kind == 3) {
        p.setPen(QPen(QColor(200, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 32), QPointF(32, 8));
      }
      break;
    default:  // End: a door with an arrow leaving it
      p.setPen(QPen(ink, 2));
      p.setBrush(QColor(190, 160, 110));
      p.drawRect(QRectF(8, 6, 16, 28));
      p.setPen(QPen(QColor(30, 90, 200), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(18, 20), QPointF(34, 20));
      p.drawLine(QPointF(34, 20), QPointF(28, 14));
      p.drawLine(QPointF(34, 20), QPointF(28, 26));
      break;
  }
  return QIcon(pm);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction (the window's load step).

LexbenchWindow::LexbenchWindow(hosts::HostServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kTitle));
  // A fixed single border without minimise and maximise buttons, kept out of the task bar.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // buildFace must come first, as it creates timer1_, meter_ and command4_ used below and in the
  // destructor; buildMenus must precede connectItems, whose item() lookups throw for any name the
  // menus have not registered.
  buildFace();
  buildMenus();
  connectItems();
  // Wide enough for every menu title on the bar, none folded away.
  setFixedSize(std::max(sizeHint().width(), menuBar()->sizeHint().width()), sizeHint().height());

  // toggle_ starts true and loadSettings clears it. Save and Start stay disabled until
  // loadSettings enables them after opening the settings file.
  toggle_ = true;
  item("mnuSSS")->setEnabled(false);
  command4_->setEnabled(false);
  // The remembered input device is chosen at once so the meter's source hears it; listening_ is
  // read from its file only when settings are loaded.
  if (services_.inputs) services_.inputs->choose(listening_.inputDevice);
  showListeningCaptions();
}

LexbenchWindow::~LexbenchWindow() {
  // The refresh timer and the meter stop first, so nothing reads the control while it goes; the
  // settings file is closed next.
  timer1_->stop();
  meter_->setActive(false);
  file_.reset();
  // The control goes first, while the window is whole: its shutdown pumps events, and the
  // window's handlers, finding no control, then do nothing.
  hosts::ParlomatWidget* face = parlomat_;
  parlomat_ = nullptr;
  delete face;
}

// Valid only while parlomat_ is set; send, callMethod and read check that before calling it.
DispatchObject& LexbenchWindow::control() {
  return parlomat_->control();
}

// Every item is registered in items_ under its name, which item() and the caption setters look up;
// a second item with the same name replaces the first in the map.
QAction* LexbenchWindow::addItem(QWidget* menu, const char* name, const char* caption) {
  auto* a = new QAction(QString::fromLatin1(caption), menu);
  a->setObjectName(QString::fromLatin1(name));
  menu->addAction(a);
  items_[name] = a;
  return a;
}

QAction* LexbenchWindow::item(const char* name) const {
  // at() throws std::out_of_range for any name not in items_.
  return items_.at(name);
}

void LexbenchWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("menuBar"));
  for (const TopMenu& top : kMenus) {
    auto* menu = new QMenu(QString::fromLatin1(top.caption), bar);
    menu->setObjectName(QString::fromLatin1(top.name));
    menu->menuAction()->setObjectName(QString::fromLatin1(top.name));
    bar->addMenu(menu);
    // The top menu's own action is registered too, under the top menu's name.
    items_[top.name] = menu->menuAction();
    for (const MenuEntry& entry : top.items) {
      if (entry.name[0] != '>') {
        addItem(menu, entry.name, entry.caption);
        continue;
      }
      // The name without its '>' mark is the one the tables, kMethodMenu and kInputMenu use.
      const char* name = entry.name + 1;
      auto* sub = new QMenu(QString::fromLatin1(entry.caption), menu);
      sub->setObjectName(QString::fromLatin1(name));
      sub->menuAction()->setObjectName(QString::fromLatin1(name));
      menu->addMenu(sub);
      items_[name] = sub->menuAction();
      // A submenu is filled from each source that names it: choice groups whose parent matches,
      // the method list, or the input devices; a submenu no source names stays empty.
      for (const ChoiceGroup& g : kChoiceGroups) {
        if (std::string(g.parent) != name) continue;
        for (const Choice& c : g.choices) addItem(sub, c.menu, c.caption);
      }
      if (std::string(name) == kMethodMenu) {
        for (const MethodChoice& m : kMethods) addItem(sub, m.menu, m.caption);
      }
      if (std::string(name) == kInputMenu) {
        inputMenu_ = sub;
        // The inputs come and go: the list is made afresh each time the menu opens.
        connect(sub, &QMenu::aboutToShow, this, [this] { fillInputDeviceMenu(); });
        // The system is asked only when the menu opens (its audio layer wakes for that).
        fillInputDeviceMenu(false);
      }
    }
  }
}

void LexbenchWindow::buildFace() {
  auto* face = new Backdrop(this);
  face->setObjectName(QStringLiteral("Backdrop"));
  setCentralWidget(face);

  // Black boxes with green text; a palette, so the scroll bar keeps its own look.
  QPalette black = palette();
  for (auto role : {QPalette::Window, QPalette::Base}) black.setColor(role, Qt::black);
  for (auto role : {QPalette::WindowText, QPalette::Text}) black.setColor(role, QColor(0, 230, 0));

  // The control that control() returns lives in this widget, built with the registry from
  // services_.
  parlomat_ = new hosts::ParlomatWidget(services_.registry, face);
  parlomat_->setObjectName(QStringLiteral("Parlomat1"));

  labResult_ = new QTextEdit(face);
  labResult_->setObjectName(QStringLiteral("LabResult"));
  labResult_->setToolTip(QStringLiteral(
      "Displays the final word (rated Platinum no.1) after interactions with the basic string "
      "level AI you have setup. "));
  labResult_->setReadOnly(true);
  labResult_->setLineWrapMode(QTextEdit::NoWrap);
  labResult_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  labResult_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  labResult_->setPalette(black);
  QFont big = labResult_->font();
  big.setPixelSize(22);
  big.setBold(true);
  labResult_->setFont(big);
  QTextOption centred(Qt::AlignHCenter);
  centred.setWrapMode(QTextOption::NoWrap);
  labResult_->document()->setDefaultTextOption(centred);
  labResult_->setPlainText(QStringLiteral("Your words appear here"));
  // One line of text above the scroll bar.
  labResult_->setFixedHeight(QFontMetrics(big).height() + 12 +
                             labResult_->horizontalScrollBar()->sizeHint().height());

  // Makes one of the three sunken black counters that refreshResults fills with whole numbers;
  // each starts at "0".
  auto makeCounter = [&](const char* name) {
    auto* l = new QLabel(QStringLiteral("0"), face);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setPalette(black);
    l->setAutoFillBackground(true);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(90);
    return l;
  };
  label2_ = makeCounter("Label2");
  label3_ = makeCounter("Label3");
  label4_ = makeCounter("Label4");

  // Entry i is the tooltip of box Text<i>; entry 0 is unused, so indices match the box names Text1
  // to Text12.
  static const char* const kTextTips[13] = {
      "",
      "Basic Vocabulary  characters rated No.1 ",
      "Basic Vocabulary  characters rated No.1 %",
      "Basic Vocabulary  characters rated No.2 ",
      "Basic Vocabulary  characters rated No.2  %",
      "Basic Vocabulary  characters rated No.3 ",
      "Basic Vocabulary  characters rated No.3 %",
      "Basic Vocabulary  characters rated No.4 ",
      "Basic Vocabulary  characters rated No.4 %",
      "Golden rated characters found",
      "Golden rated characters found %",
      "Platinum second rated characters found ",
      "Platinum second rated characters found  %",
  };
  // Odd boxes hold characters and are wide; even boxes hold the percentage of the box before them
  // and are narrow and right-aligned. text_[0] is left unset.
  for (int i = 1; i <= 12; ++i) {
    auto* t = new QLineEdit(face);
    t->setObjectName(QStringLiteral("Text%1").arg(i));
    t->setToolTip(QString::fromLatin1(kTextTips[i]));
    t->setReadOnly(true);
    if (i % 2 == 0) {
      t->setFixedWidth(56);
      t->setAlignment(Qt::AlignRight);
    } else {
      t->setMinimumWidth(150);
    }
    text_[i] = t;
  }

  // The framed labels behind the pairs: name, tooltip, a short title, and the pair's numbers.
  struct Frame {
    const char* name;
    const char* tip;
    const char* title;
    int first;
  };
  // first is the odd box of the pair; a frame holds boxes first and first+1. The frames go into a
  // grid of three rows and two columns, so the fifth frame (i = 4) lands at row 2, column 0.
  static const Frame kFrames[] = {
      {"Label1(5)", "Basic Vocabulary  characters rated No.1 with %", "Characters rated No.1", 1},
      {"Label1(4)", "Basic Vocabulary  characters rated No.2 with %", "Characters rated No.2", 3},
      {"Label1(3)", "Basic Vocabulary  characters rated No.3 with %", "Characters rated No.3", 5},
      {"Label1(2)", "Basic Vocabulary  characters rated No.4 with %", "Characters rated No.4", 7},
      {"Label1(1)", "Golden rated characters found", "Golden characters", 9},
      {"Label1(0)", "Platinum second rated characters found with %", "Second word", 11},
  };
  auto* pairs = new QGridLayout;
  pairs->setHorizontalSpacing(10);
  pairs->setVerticalSpacing(6);
  for (int i = 0; i < 6; ++i) {
    auto* box = new QGroupBox(QString::fromLatin1(kFrames[i].title), face);
    box->setObjectName(QString::fromLatin1(kFrames[i].name));
    box->setToolTip(QString::fromLatin1(kFrames[i].tip));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 6);
    row->addWidget(text_[kFrames[i].first], 1);
    row->addWidget(text_[kFrames[i].first + 1]);
    pairs->addWidget(box, i / 2, i % 2);
  }

  struct Heading {
    const char* name;
    const char* caption;
    QLabel* value;
  };
  // Each heading is followed by its counter: label4_ holds the word number processed and label3_
  // the word's time length, as refreshResults writes them.
  const Heading headings[] = {
      {"Label1(6)", "No.of Words :", label2_},
      {"Label1(7)", "Current No. Processed :", label4_},
      {"Label1(8)", "Bytes length of the word :", label3_},
  };
  auto* counters = new QHBoxLayout;
  for (const Heading& h : headings) {
    auto* l = new QLabel(QString::fromLatin1(h.caption), face);
    l->setObjectName(QString::fromLatin1(h.name));
    counters->addWidget(l);
    counters->addWidget(h.value);
    counters->addSpacing(14);
  }
  counters->addStretch(1);
  auto* levelLabel = new QLabel(QStringLiteral("Input level :"), face);
  levelLabel->setObjectName(QStringLiteral("LevelLabel"));
  meter_ = new hosts::LevelMeter(face);
  meter_->setFixedSize(180, 16);
  meter_->setToolTip(
      QStringLiteral("How loud the microphone hears, while listening (from -60 dB to full scale)"));
  // Without an inputs service the meter gets no source.
  if (services_.inputs) {
    AudioInputs* inputs = services_.inputs;
    meter_->setSource([inputs] { return inputs->level(); });
  }
  counters->addWidget(levelLabel);
  counters->addWidget(meter_);

  struct Button {
    const char* name;
    const char* text;
    const char* tip;
  };
  // Order matters: button i gets the picture buttonPicture(i), and the connects below tie made[0]
  // to made[4] to Start, Stop, Add, Disable add and End in this order.
  static const Button kButtons[] = {
      {"Command4", "Start", "Starts Recording"},
      {"Command1", "Stop", "Stops Recording"},
      {"Command2", "Add", "Adds to the specified 'Basic Vocabulary' file"},
      {"Command3", "Disable add", "Disables addition to the specified 'Basic Vocabulary' file"},
      {"Command5", "End", "Ends this program"},
  };
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QToolButton* made[5] = {};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QToolButton(face);
    b->setObjectName(QString::fromLatin1(kButtons[i].name));
    b->setText(QString::fromLatin1(kButtons[i].text));
    b->setToolTip(QString::fromLatin1(kButtons[i].tip));
    b->setIcon(buttonPicture(i));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(84);
    buttons->addWidget(b);
    made[i] = b;
  }
  buttons->addStretch(1);
  // Only Start is kept as a member, so loadSettings can enable it.
  command4_ = made[0];
  connect(made[0], &QToolButton::clicked, this, [this] { start(); });
  connect(made[1], &QToolButton::clicked, this, [this] { stop(); });
  connect(made[2], &QToolButton::clicked, this, [this] { addToVocabulary(true); });
  connect(made[3], &QToolButton::clicked, this, [this] { addToVocabulary(false); });
  connect(made[4], &QToolButton::clicked, this, [this] { end(); });

  auto* top = new QHBoxLayout;
  top->addWidget(parlomat_, 0, Qt::AlignTop);
  top->addSpacing(10);
  auto* result = new QVBoxLayout;
  auto* heading = new QLabel(QStringLiteral("Recognised word (Platinum No.1) and its percentage"));
  heading->setObjectName(QStringLiteral("ResultHeading"));
  result->addStretch(1);
  result->addWidget(heading);
  result->addWidget(labResult_);
  result->addStretch(1);
  top->addLayout(result, 1);

  auto* column = new QVBoxLayout(face);
  column->setContentsMargins(14, 14, 14, 12);
  column->setSpacing(10);
  column->addLayout(top);
  column->addLayout(pairs);
  column->addLayout(counters);
  column->addLayout(buttons);

  // timer1_ runs only between start() and stop(); each tick copies the control's results and the
  // input's failure notice into the window.
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(kRefreshMs);
  connect(timer1_, &QTimer::timeout, this, [this] {
    refreshResults();
    showInputState();
  });
}

void LexbenchWindow::onTriggered(QAction* a, std::function<void()> handler) {
  // The lambda holds the action pointer and the handler; with this as context it stops firing once
  // the window is gone.
  connect(a, &QAction::triggered, this, [a, handler = std::move(handler)] {
    // Qt flips a checkable item's mark on a click; here only the handlers set marks.
    if (a->isCheckable()) a->setChecked(!a->isChecked());
    handler();
  });
}

void LexbenchWindow::connectItems() {
  onTriggered(item("mnuOSO"), [this] { loadSettings(); });
  onTriggered(item("mnuSSS"), [this] { saveSettings(); });
  // Each row index is captured, so a handler reads its row from the table when clicked.
  for (size_t i = 0; i < std::size(kYesNoItems); ++i) {
    onTriggered(item(kYesNoItems[i].menu), [this, i] { yesNoClicked(i); });
  }
  for (size_t g = 0; g < std::size(kChoiceGroups); ++g) {
    for (size_t c = 0; c < kChoiceGroups[g].choices.size(); ++c) {
      onTriggered(item(kChoiceGroups[g].choices[c].menu), [this, g, c] { choiceClicked(g, c); });
    }
  }
  for (size_t i = 0; i < std::size(kNumberItems); ++i) {
    onTriggered(item(kNumberItems[i].menu), [this, i] { numberClicked(i); });
  }
  for (size_t i = 0; i < std::size(kFileNameItems); ++i) {
    onTriggered(item(kFileNameItems[i].menu), [this, i] { fileNameClicked(i); });
  }
  // The five match-file items share one handler that gets its number k; their names, mnuBVSftm1 to
  // mnuBVSftm5, must be the ones listed in kMenus.
  for (int k = 1; k <= 5; ++k) {
    const std::string name = "mnuBVSftm" + std::to_string(k);
    onTriggered(item(name.c_str()), [this, k] { matchFileClicked(k); });
  }
  for (const MethodChoice& m : kMethods) {
    // The method word is copied into a std::string so the lambda keeps its own copy.
    const std::string word = m.word;
    onTriggered(item(m.menu), [this, word] { chooseRecognitionMethod(word); });
  }
  onTriggered(item("mnuRSta"), [this] { templateAcceptanceClicked(); });
  onTriggered(item("mnuVTT"), [this] { trainVoice(); });
  onTriggered(item("mnuab(1)"), [this] { showSplash(); });
  onTriggered(item("mnuCUG"), [this] { showComingSplash(); });
}

// ---------------------------------------------------------------------------------------------
// Calls into the control.

void LexbenchWindow::tell(const std::string& text) {
  // Every failure message goes through this one exclamation box titled kOwnTitle.
  services_.dialogs.messageBox(text, kOwnTitle, Buttons::Ok, Icon::Exclamation);
}

// Returns false quietly while the control is gone, and tells the user, through describeFailure,
// when the control refuses the value; callers stop on false before touching captions or working_.
bool LexbenchWindow::send(const std::string& member, const Variant& value) {
  if (!parlomat_) return false;
  try {
    control().put(member, value);
    return true;
  } catch (const DispatchError& e) {
    tell(hosts::describeFailure(control(), member, value, e));
    return false;
  }
}

// Same as send, for a method call: no control means false with no message, a refused call is told
// and gives false.
bool LexbenchWindow::callMethod(const std::string& member, std::span<const Variant> args) {
  if (!parlomat_) return false;
  try {
    control().invoke(member, args);
    return true;
  } catch (const DispatchError& e) {
    tell(hosts::describeFailure(control(), member, std::nullopt, e));
    return false;
  }
}

// Unlike send and callMethod, a failure here says nothing to the user.
std::optional<Variant> LexbenchWindow::read(const std::string& member) {
  if (!parlomat_) return std::nullopt;
  try {
    return control().get(member);
  } catch (const DispatchError&) {
    // The refresh runs ten times a second: a result that cannot be read stays as shown.
    return std::nullopt;
  }
}

void LexbenchWindow::setCaption(QAction* a, const std::string& caption) {
  a->setText(shownText(caption));
}

void LexbenchWindow::setCaption(const char* name, const std::string& caption) {
  setCaption(item(name), caption);
}

// ---------------------------------------------------------------------------------------------
// The settings file.

void LexbenchWindow::loadSettings() {
  // Opening, counting the records and reading record 1 share one try, so any failure leaves file_,
  // record_ and working_ as they were.
  const std::string path = services_.inFolder(kSettingsFileName);
  std::unique_ptr<RecordFile> opened;
  std::array<uint8_t, kRecordLength> bytes{};
  int64_t records = 0;
  int64_t got = 0;
  try {
    opened = services_.files.open(path, kRecordLength);
    records = recordCountOf(opened->length(), kRecordLength);
    got = opened->read(1, bytes);
  } catch (const RecordFileError& e) {
    tell("The settings file " + path + " could not be opened or read (" + e.what() +
         "). Nothing was changed.");
    return;
  }
  // got is the number of bytes the read delivered; fromBytes gets it together with the zero-filled
  // buffer.
  UserSettingsRecord r = UserSettingsRecord::fromBytes(bytes, static_cast<size_t>(got));
  // An empty file gets record number 1, so the first save appends record 1: saveSettings then
  // finds 0 records, and 1 equals 0 + 1.
  if (records == 0) r.recordNumber = 1;
  // A further load closes the earlier opening of the file.
  file_ = std::move(opened);
  // record_ is set first, since applySettings derives working_ from it; Start is enabled and
  // toggle_ cleared only after the settings have been sent, and the listening settings come last,
  // possibly with their own message.
  record_ = r;
  item("mnuSSS")->setEnabled(true);
  applySettings();
  command4_->setEnabled(true);
  toggle_ = false;
  loadListeningSettings();
}

void LexbenchWindow::saveSettings() {
  // Only Yes goes on; No shows "Save later" and changes nothing.
  Answer a = services_.dialogs.messageBox("Ready to save current settings ? ",
                                          "Parlomat Speech Recognition Development", Buttons::YesNo,
                                          Icon::Question);
  if (a != Answer::Yes) {
    services_.dialogs.messageBox("Save later", "Parlomat", Buttons::Ok, Icon::None);
    return;
  }
  if (!file_) {
    tell("No settings file is open: open the settings first. Nothing was saved.");
    return;
  }
  UserSettingsRecord r = record_;
  // Every working setting is packed back into the record, including those unchanged since the
  // load.
  for (int f = 0; f < kFieldCount; ++f) r.fields[f] = packField(working_[f]);
  // Record numbers start at 1, so 0 or a negative number cannot be written.
  if (r.recordNumber < 1) {
    tell("The settings record names record number " + std::to_string(r.recordNumber) +
         ", where nothing can be written. Nothing was saved.");
    return;
  }
  try {
    // A damaged record number far past the end made a sparse file of terabytes: a record is
    // written in place or appended just after the last one, nowhere else.
    const int64_t records = recordCountOf(file_->length(), kRecordLength);
    // Example: with 3 records on file, number 3 overwrites the third, 4 appends, and 5 or more is
    // refused.
    if (r.recordNumber > records + 1) {
      tell("The settings record names record number " + std::to_string(r.recordNumber) + ", but " +
           file_->path() + " holds " + std::to_string(records) +
           (records == 1 ? " record" : " records") +
           ": a record can be written at most one past the last. Nothing was saved.");
      return;
    }
    if (r.recordNumber <= records) {
      file_->write(r.recordNumber, r.toBytes());
    } else {
      // Appended under the file's lock; a failed write leaves the file as it was.
      file_->append([&r](int64_t n, std::span<uint8_t> bytes) {
        // append hands the callback the number the new record gets; it goes into the record itself
        // before the bytes are copied into place.
        r.recordNumber = static_cast<int32_t>(n);
        const auto b = r.toBytes();
        std::copy(b.begin(), b.end(), bytes.begin());
      });
    }
  } catch (const RecordFileError& e) {
    tell("The settings could not be written to " + file_->path() + " (" + e.what() +
         "). Your settings are unchanged in Lexbench; try saving again.");
    return;
  }
  // record_ takes r only after a successful write, with the number an append gave it;
  // applySettings then trims it into working_ and sends every non-empty setting again.
  record_ = r;
  applySettings();
  saveListeningSettings();
}

void LexbenchWindow::applySettings() {
  // working_ is rebuilt from record_ alone, trimmed of spaces, so after a load any unsaved menu
  // changes are gone.
  for (int f = 0; f < kFieldCount; ++f) working_[f] = trimSpaces(record_.fields[f]);
  for (const ApplyStep& s : kApplySteps) {
    const std::string& text = working_[s.field];
    // An empty setting sends nothing and leaves its item's caption and mark as they are.
    if (text.empty()) continue;
    Variant value;
    switch (s.rule) {
      case Rule::NoSwitch:
        value = Variant(noSwitch(text));
        break;
      case Rule::YesSwitch:
        value = Variant(yesSwitch(text));
        break;
      case Rule::Path:
        value = Variant(services_.inFolder(text));
        break;
      case Rule::Text:
        value = Variant(text);
        break;
      case Rule::Fallback:
        value = numberWithFallback(text, s.fallback);
        break;
      case Rule::Resolution: {
        // A resolution whose leading number is 0 or less sends the text "1500" instead of the
        // number.
        double n = leadingNumber(text);
        value = n > 0 ? Variant(n) : Variant("1500");
        break;
      }
    }
    // A refused member leaves its item untouched; the loop still goes on to the next step.
    if (!send(s.member, value)) continue;
    QAction* a = item(s.menu);
    // Only Speech Capture Time shows its leading number; every other row shows prefix plus the
    // stored text as it is.
    setCaption(
        a, std::string(s.prefix) + (s.captionShowsNumber ? wholeText(leadingNumber(text)) : text));
    if (s.check) setCheck(a, true);
  }
}

// ---------------------------------------------------------------------------------------------
// The menu items.

void LexbenchWindow::yesNoClicked(size_t row) {
  const YesNoItem& it = kYesNoItems[row];
  // toggle_ is shared by every YES/NO row, as set out above kYesNoItems.
  toggle_ = !toggle_;
  const std::string value = toggle_ ? it.ifTrue : it.ifFalse;
  if (!send(it.member, Variant(value))) return;
  QAction* a = item(it.menu);
  // Example: label "Echo back" with "YES" gives "Echo back YES". The item is marked whichever word
  // was sent.
  setCaption(a, std::string(it.label) + " " + value);
  setCheck(a, true);
  // working_ changes only after the control accepted the word, so Save writes what the control
  // holds.
  working_[it.field] = value;
}

void LexbenchWindow::choiceClicked(size_t group, size_t choice) {
  const ChoiceGroup& g = kChoiceGroups[group];
  const Choice& c = g.choices[choice];
  // The marks move to the clicked choice before the send, so after a refused send the new choice
  // is marked while the caption and working_ keep the old one.
  for (const Choice& other : g.choices) setCheck(item(other.menu), &other == &c);
  if (!send(g.member, Variant(c.word))) return;
  // The submenu's own caption shows the choice, e.g. "DSP level : Middle".
  setCaption(g.parent, std::string(g.label) + c.word);
  working_[g.field] = c.word;
}

void LexbenchWindow::numberClicked(size_t row) {
  const NumberItem& it = kNumberItems[row];
  const std::string answer = services_.dialogs.inputBox(it.prompt, it.title, "");
  // The answer's leading number, rounded by roundHalfEven, must lie in the whole-number range the
  // control reports for the member, or nothing is sent and nothing is stored.
  const double n = roundHalfEven(leadingNumber(answer));
  const hosts::WholeRange range = hosts::numberRangeFor(control(), it.member);
  if (n < range.low || n > range.high) {
    tell("The number " + wholeText(n) + " is too large for " + it.member +
         ", which takes a whole number from " + wholeText(range.low) + " to " +
         wholeText(range.high) + ". Nothing was sent or stored.");
    return;
  }
  if (!send(it.member, Variant(n))) return;
  // The caption shows the number sent even when working_ below keeps its old value: 0 for Voice
  // Capture Delay is sent and shown, but Save still writes the earlier delay.
  setCaption(it.menu, std::string(it.prefix) + wholeText(n));
  if (!it.onlyWhenPositive || n > 0) working_[it.field] = wholeText(n);
}

void LexbenchWindow::fileNameClicked(size_t row) {
  const FileNameItem& it = kFileNameItems[row];
  const std::string answer = services_.dialogs.inputBox(it.prompt, it.title, "");
  // Whatever was typed, empty included, is sent joined to the folder; only a refused send skips
  // the caption and working_ update.
  if (!send(it.member, Variant(services_.inFolder(answer)))) return;
  setCaption(it.menu, std::string(it.prefix) + answer);
  working_[it.field] = it.trimmed ? trimSpaces(answer) : answer;
}

void LexbenchWindow::matchFileClicked(int k) {
  const std::string answer = services_.dialogs.inputBox(
      "Enter only the name of the *.SAY file to Match to basic vocabulary", "File :", "");
  // Member and menu names are built from k and must match the names in kApplySteps and kMenus.
  const std::string member = "Consider_This_Vocabulary_To_Match_Fileno_" + std::to_string(k);
  if (!send(member, Variant(services_.inFolder(answer)))) return;
  const std::string menu = "mnuBVSftm" + std::to_string(k);
  setCaption(menu.c_str(), std::string(kMatchFilePrefixes[k]) + answer);
  // An empty name has already been sent and captioned; it stores nothing in working_, and only
  // file 1 warns about it.
  if (answer.empty()) {
    if (k == 1) {
      services_.dialogs.messageBox("First File name is a must", "Parlomat User Error", Buttons::Ok,
                                   Icon::None);
    }
    return;
  }
  // A second or later file first switches Multiple_Files on; then the scan count is set to k, so
  // choosing file 3 sets it to 3.
  if (k >= 2 && !send("Multiple_Files", Variant("YES"))) return;
  if (!send("Number_of_files_to_scan", Variant(static_cast<int16_t>(k)))) return;
  setCaption("mnuNOFTM", "Number of Files to match : " + std::to_string(k));
  // Steps from Vocabulary_Match_File_1 by k - 1, so k = 3 stores into Vocabulary_Match_File_1 + 2.
  // Files_To_Match in working_ is not changed here.
  working_[Vocabulary_Match_File_1 + (k - 1)] = trimSpaces(answer);
}

// ---------------------------------------------------------------------------------------------
// The Recognition Settings menu and its file.

namespace {
// A Qt text in a message, which takes single-byte characters.
std::string messageText(const QString& text) {
  // Characters outside Latin-1 do not survive toLatin1.
  return text.toLatin1().toStdString();
}
}  // namespace

void LexbenchWindow::showListeningCaptions() {
  // Rewrites the three Recognition Settings captions and the method marks from listening_ alone,
  // so it is called after every change to listening_.
  setCaption(kMethodMenu, "Recognition Method : " + listening_.recognitionMethod);
  for (const MethodChoice& m : kMethods) {
    setCheck(item(m.menu), listening_.recognitionMethod == m.word);
  }
  setCaption("mnuRSta", "Template Acceptance : " + std::to_string(listening_.templateAcceptance));
  // The input caption: "System default" for an empty id, else the remembered name, else the id's
  // bytes read as UTF-8.
  const std::string input = listening_.inputDevice.isEmpty()
                                ? std::string("System default")
                                : messageText(listening_.inputDeviceName.isEmpty()
                                                  ? QString::fromUtf8(listening_.inputDevice)
                                                  : listening_.inputDeviceName);
  setCaption(kInputMenu, "Input Device : " + input);
}

void LexbenchWindow::chooseRecognitionMethod(const std::string& method) {
  // listening_ changes only once the control accepts the method; the file is written at the next
  // Save.
  if (!send("Recognition_Method", Variant(method))) return;
  listening_.recognitionMethod = method;
  showListeningCaptions();
}

void LexbenchWindow::templateAcceptanceClicked() {
  const std::string answer = services_.dialogs.inputBox(
      "Enter how sure the template method must be to accept a word, from 0 (anything) to 100",
      "Acceptance :", std::to_string(listening_.templateAcceptance));
  // A blank answer changes nothing and says nothing.
  if (trimSpaces(answer).empty()) return;
  bool ok = false;
  // The trimmed answer must parse wholly as an int: "75" passes, while "75%" or "7.5" fails and is
  // told.
  const int n = QString::fromLatin1(trimSpaces(answer).c_str()).toInt(&ok);
  if (!ok || n < 0 || n > 100) {
    tell("\"" + answer +
         "\" is not a whole number from 0 to 100, which Template_Acceptance takes. Nothing was "
         "sent or stored.");
    return;
  }
  if (!send("Template_Acceptance", Variant(static_cast<int16_t>(n)))) return;
  listening_.templateAcceptance = n;
  showListeningCaptions();
}

void LexbenchWindow::chooseInputDevice(const QByteArray& id, const QString& name) {
  // Only the inputs service and listening_ change here; the control is not told.
  listening_.inputDevice = id;
  // No name is kept for the default input, so the caption shows "System default".
  listening_.inputDeviceName = id.isEmpty() ? QString() : name;
  // A new choice may fall back in its turn, so inputReady tells that fallback again at the next
  // Start.
  fallbackTold_ = false;
  if (services_.inputs) services_.inputs->choose(id);
  showListeningCaptions();
}

void LexbenchWindow::fillInputDeviceMenu(bool askSystem) {
  // Called with askSystem false while the menus are built, which makes only the default item; each
  // opening of the menu calls it again and asks the system.
  if (!inputMenu_) return;
  // Old items, separators included, leave items_ and the menu first, so names like mnuID1 can be
  // used again by the new list.
  for (QAction* a : inputMenu_->actions()) {
    items_.erase(a->objectName().toStdString());
    inputMenu_->removeAction(a);
    // Out of the window's children at once (found by name no more), deleted once idle.
    a->setParent(nullptr);
    a->deleteLater();
  }
  const QByteArray chosen = listening_.inputDevice;
  auto add = [&](const char* name, const QString& caption, const QByteArray& id,
                 const QString& deviceName, bool enabled) {
    auto* a = new QAction(caption, inputMenu_);
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(enabled);
    // An item is marked when its id equals the chosen one; an empty chosen id marks the default
    // item.
    setCheck(a, id == chosen);
    inputMenu_->addAction(a);
    items_[name] = a;
    if (enabled) {
      // Disabled items get no handler, so they cannot change the choice.
      onTriggered(a, [this, id, deviceName] { chooseInputDevice(id, deviceName); });
    }
  };
  add("mnuIDdefault", QStringLiteral("System &default input"), {}, {}, true);
  if (!askSystem) return;
  inputMenu_->addSeparator();
  const std::vector<AudioInput> inputs =
      services_.inputs ? services_.inputs->available() : std::vector<AudioInput>{};
  // An empty chosen id counts as present, since the default item always exists.
  bool chosenThere = chosen.isEmpty();
  for (size_t i = 0; i < inputs.size(); ++i) {
    const AudioInput& in = inputs[i];
    QString caption = in.name;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (in.isDefault) caption += QStringLiteral("  (default)");
    // Devices are named mnuID1, mnuID2 and on, in the order available() returns them.
    const std::string name = "mnuID" + std::to_string(i + 1);
    add(name.c_str(), caption, in.id, in.name, true);
    chosenThere = chosenThere || in.id == chosen;
  }
  if (!chosenThere) {
    // The chosen input is gone for now: it stays chosen, shown for what it is.
    QString caption = listening_.inputDeviceName.isEmpty() ? QString::fromUtf8(chosen)
                                                           : listening_.inputDeviceName;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    add("mnuIDgone", caption + QStringLiteral("  (not connected)"), chosen,
        listening_.inputDeviceName, false);
  }
  if (inputs.empty()) {
    // Shown disabled, so nothing can be chosen through it.
    add("mnuIDnone", QStringLiteral("No audio input was found"), "-", {}, false);
  }
}

void LexbenchWindow::loadListeningSettings() {
  const std::string path = services_.inFolder(kListeningSettingsFileName);
  // A partly unreadable file still yields settings: r.settings is taken whole, and the message
  // says the unreadable ones took their defaults.
  ListeningSettingsRead r = readListeningSettings(path);
  if (!r.problem.empty()) {
    tell("Some of the settings in " + path + " could not be read (" + r.problem +
         "); they take their defaults. The other settings were loaded; Save Settings writes the "
         "file afresh.");
  }
  listening_ = r.settings;
  applyListeningSettings();
}

void LexbenchWindow::applyListeningSettings() {
  // The method and the acceptance reach the control with the other settings at Start.
  if (services_.inputs) {
    // While the inputs service hears a file, no device check is made.
    services_.inputs->choose(listening_.inputDevice);
    bool fallsBack = false;
    if (!services_.inputs->hearsFile()) {
      const std::optional<AudioInput> used = services_.inputs->inUse(&fallsBack);
      // The fallback is told at load, and fallbackTold_ keeps inputReady from telling it again at
      // the next Start.
      if (fallsBack) tellInputFallback(used ? std::optional<QString>(used->name) : std::nullopt);
      fallbackTold_ = fallsBack;
    }
  }
  showListeningCaptions();
}

void LexbenchWindow::saveListeningSettings() {
  const std::string path = services_.inFolder(kListeningSettingsFileName);
  // An empty problem text means the write worked, and nothing is said.
  const std::string problem = writeListeningSettings(path, listening_);
  if (problem.empty()) return;
  tell(
      "The recognition method, the template acceptance and the input device could not be saved "
      "in " +
      path + " (" + problem + "). The other settings were saved; try saving again.");
}

void LexbenchWindow::tellInputFallback(const std::optional<QString>& instead) {
  // The missing device is named by its remembered name or, without one, by its id read as UTF-8.
  const QString name = listening_.inputDeviceName.isEmpty()
                           ? QString::fromUtf8(listening_.inputDevice)
                           : listening_.inputDeviceName;
  std::string text = "The input device \"" + messageText(name) + "\" is not connected. ";
  text += instead ? "Lexbench records from the default input \"" + messageText(*instead) +
                        "\" until it is back, or until you choose another input in Recognition "
                        "Settings > Input Device."
                  : std::string("No other input was found either.");
  tell(text);
}

bool LexbenchWindow::inputReady() {
  AudioInputs* inputs = services_.inputs;
  // With no inputs service, or one that hears a file, Start always goes on.
  if (!inputs || inputs->hearsFile()) return true;
  bool fallsBack = false;
  const std::optional<AudioInput> used = inputs->inUse(&fallsBack);
  // Only the absence of every input stops Start; a fallback to another input is told and accepted.
  if (!used) {
    tell(
        "No audio input was found: connect a microphone and press Start again. Nothing was "
        "started; your settings are as they were.");
    return false;
  }
  // Told once while the chosen input stays away, not at every Start.
  if (fallsBack && !fallbackTold_) tellInputFallback(used->name);
  fallbackTold_ = fallsBack;
  return true;
}

void LexbenchWindow::showInputState() {
  if (!services_.inputs) return;
  // Each refresh tick sets or clears the meter's notice from the input's failed state.
  meter_->setNotice(services_.inputs->failed()
                        ? QStringLiteral("The input device stopped delivering sound")
                        : QString());
}

// ---------------------------------------------------------------------------------------------
// The buttons.

// ---------------------------------------------------------------------------------------------
// Voice training.

void LexbenchWindow::trainVoice() {
  // The window records from the input device itself: listening stops first.
  if (timer1_->isActive()) stop();
  // Both the vocabulary and the language file are offered under the one name kVoiceName in the
  // program's folder.
  hosts::VoiceTrainingRequest request;
  request.vocabulary = qt::fromPath(services_.inFolder(kVoiceName));
  request.language = qt::fromPath(services_.inFolder(kVoiceName));
  hosts::RunVoiceTraining(this, services_, request);
}

void LexbenchWindow::start() {
  // Start does nothing when no input exists; otherwise the refresh begins before any setting goes
  // out.
  if (!inputReady()) return;
  // Every send below reads working_ as it stands, saved or not; a refused member is told and the
  // rest still go out.
  const Texts& w = working_;
  auto trimmed = [&](Field f) { return trimSpaces(w[f]); };
  // path() trims the name before joining it to the folder, and number() sends the text's leading
  // number.
  auto path = [&](Field f) { return Variant(services_.inFolder(trimmed(f))); };
  auto number = [&](const std::string& t) { return Variant(leadingNumber(t)); };

  timer1_->start();
  send("This_Audio_Process", Variant("YES"));
  send("Memory_Clean", Variant(noSwitch(w[Clean_Memory])));
  send("Stop_everything_now", Variant(yesSwitch(w[Stop_All])));
  send("Enable_Unrecognizable_Notification", Variant(yesSwitch(w[Notify_If_No_Match])));
  send("Play_this_file_for_Start", path(Start_Sound_File));
  send("Play_this_file_for_Stop", path(Stop_Sound_File));
  send("Speech_echo_feature", Variant(yesSwitch(w[Echo_Speech])));
  send("Show_Status_Animation", Variant(noSwitch(w[Status_Animation])));
  // Switch fields go out untrimmed except Show_Activities; applySettings trimmed them all at the
  // last load or save.
  send("On_speech_show_activities", Variant(yesSwitch(trimmed(Show_Activities))));
  send("Show_Audio_Graph", Variant(yesSwitch(w[Audio_Graph])));
  send("Voice_Grab_Delay", number(w[Voice_Capture_Delay]));
  send("Set_Recording_Frequency", Variant(static_cast<int16_t>(22050)));
  send("Speech_sampling_time_in_ms", number(trimmed(Speech_Capture_Time)));
  send("Sample_processing_resolution", number(trimmed(DSP_Resolution)));
  send("Keep_Digital_Signal_Processing_level", Variant(trimmed(DSP_Level)));
  send("Send_words_one_by_one", Variant("YES"));
  send("Keep_Matching_Files_Entries_Scan_Accuracy", Variant(trimmed(File_Scan_Accuracy)));
  send("Keep_Entry_Matching_Accuracy", Variant(trimmed(Entry_Matching_Accuracy)));
  send("Consider_this_Vocabulary_to_Add", path(Vocabulary_Add_File));
  send("Number_of_files_to_scan", number(trimmed(Files_To_Match)));
  send("Consider_This_Vocabulary_To_Match_Fileno_1", path(Vocabulary_Match_File_1));
  // Files 2 to 5 are always sent, each followed by Multiple_Files YES, whatever Files_To_Match
  // holds.
  for (int k = 2; k <= 5; ++k) {
    send("Consider_This_Vocabulary_To_Match_Fileno_" + std::to_string(k),
         path(Field(Vocabulary_Match_File_1 + k - 1)));
    send("Multiple_Files", Variant("YES"));
  }
  send("This_speech_sample_process_start_only", Variant(yesSwitch(w[Process_Only_Start])));
  send("This_speech_sample_process_middle_only", Variant(yesSwitch(w[Process_Only_Middle])));
  send("This_speech_sample_process_end_only", Variant(yesSwitch(w[Process_Only_End])));
  send("Enable_Artificial_Intelligence", Variant(noSwitch(w[Enable_AI])));
  send("Add_To_Language", Variant(yesSwitch(w[Add_Current_To_Language_File])));
  send("Notify_if_no_language_match", Variant(yesSwitch(w[Notify_If_No_Language_Match])));
  send("Consider_this_Lang_File_to_Add", path(Language_Add_File));
  send("Consider_this_Lang_File_to_match", path(Language_Match_File));
  // The listening settings go out last, just before the control is started.
  send("Recognition_Method", Variant(listening_.recognitionMethod));
  send("Template_Acceptance", Variant(static_cast<int16_t>(listening_.templateAcceptance)));
  const Variant args[] = {Variant("YES"), Variant(static_cast<uint8_t>(255)),
                          Variant(static_cast<uint8_t>(0)), Variant(static_cast<uint8_t>(0))};
  callMethod("Start_Real_Action", args);
  // The meter samples only once listening has been asked to start.
  meter_->setActive(true);
}

void LexbenchWindow::stop() {
  // Stops the control, then the refresh and the meter; trainVoice calls this while the timer runs.
  callMethod("Stop_Real_Action");
  timer1_->stop();
  meter_->setActive(false);
}

void LexbenchWindow::addToVocabulary(bool on) {
  // The Add button sends YES and Disable add sends NO.
  send("Add_To_Vocabulary", Variant(on ? "YES" : "NO"));
}

void LexbenchWindow::end() {
  callMethod("Stop_Real_Action");
  meter_->setActive(false);
  // Without an endProgram service the control is stopped but the window stays open.
  if (services_.endProgram) services_.endProgram();
}

void LexbenchWindow::refreshResults() {
  // whole32 and text give nothing for an unreadable member, and put then leaves that box alone.
  auto whole32 = [&](const char* member) -> std::optional<QString> {
    auto v = read(member);
    if (!v) return std::nullopt;
    return QString::number(v->toInt32());
  };
  auto text = [&](const char* member) -> std::optional<QString> {
    auto v = read(member);
    if (!v) return std::nullopt;
    return qt::fromLatin1(v->toText());
  };
  // Ten times a second, mostly the same texts: a box is touched only when its text changes, so
  // an unchanged window is not laid out and drawn again.
  auto put = [](auto* target, const std::optional<QString>& v) {
    if (v && target->text() != *v) target->setText(*v);
  };
  put(label2_, whole32("Probable_no_of_words_recognized"));
  put(label4_, whole32("Current_Word_no_Processed"));
  put(label3_, whole32("Current_Word_no_Timelength"));
  static const char* const kTexts[13] = {
      "",
      "Probable_chars_No_1_Recognized",
      "Probable_chars_no_1_percentage",
      "Probable_chars_No_2_Recognized",
      "Probable_chars_no_2_percentage",
      "Probable_chars_No_3_Recognized",
      "Probable_chars_no_3_percentage",
      "Probable_chars_No_4_Recognized",
      "Probable_chars_no_4_percentage",
      "Golden_Chara",
      "Golden_Chara_Points",
      "Platinum_Word_2",
      nullptr,
  };
  // kTexts[12] is null and never read: box 12 shows Platinum_Word_2_Percentage through toInt16
  // instead.
  for (int i = 1; i <= 11; ++i) put(text_[i], text(kTexts[i]));
  if (auto v = read("Platinum_Word_2_Percentage")) {
    put(text_[12], QString::number(v->toInt16()));
  }
  auto word = read("Platinum_Word_1");
  auto percent = read("Platinum_Word_1_Percentage");
  // Both must be readable, or the result keeps its old text; e.g. "HELLO" and 87 show "HELLO 87".
  if (word && percent) {
    const QString result =
        qt::fromLatin1(word->toText()) + QLatin1Char(' ') + QString::number(percent->toInt16());
    if (labResult_->toPlainText() != result) labResult_->setPlainText(result);
  }
}

// ---------------------------------------------------------------------------------------------
// Window events and the information windows.

bool LexbenchWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate) {
    // The window activates as a form does: coming back from another window of this program,
    // not from a message or input box (whose closing would restart the sound in the middle of
    // listening) nor from another program.
    QWidget* next = QApplication::activeWindow();
    // activeWindow is null when focus goes to another program; a modal box of this program also
    // leaves the flag false, so closing it does not restart the sound.
    activationCounts_ = next != nullptr && !next->isModal();
  } else if (e->type() == QEvent::WindowActivate && activationCounts_) {
    // Coming back plays backcon.wav from the program's folder and reinitialises the sound; while
    // the control is gone, send and callMethod return without acting.
    send("Play_this_file_on_Initialization", Variant(services_.inFolder("backcon.wav")));
    callMethod("InitializeSound");
  }
  return QMainWindow::event(e);
}

void LexbenchWindow::closeEvent(QCloseEvent* e) {
  // Closing releases the settings file and stops the meter before the coming-up window is shown
  // and unloaded is emitted; the control itself is deleted only in the destructor.
  file_.reset();
  meter_->setActive(false);
  showComingSplash();
  e->accept();
  emit unloaded();
}

namespace {
// Shows an information window over the middle of `over`.
void showOver(QWidget* info, const QWidget* over) {
  // adjustSize comes first, so the width and height used to centre the window are its final ones.
  info->adjustSize();
  info->move(over->geometry().center() - QPoint(info->width() / 2, info->height() / 2));
  info->show();
}
}  // namespace

void LexbenchWindow::showSplash() {
  showOver(makeSplash(), this);
}

void LexbenchWindow::showComingSplash() {
  showOver(makeComingSplash(), this);
}

}  // namespace parlomat::lexbench
