// Lexbench's Recognition Settings: the recognition method, the template acceptance and the
// audio input on the menus, kept in "Lexbench.ini" beside the settings record; the input level
// meter while listening.
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fstream>

#include "hosts/common/LevelMeter.h"
#include "tests/hosts/HostTestSupport.h"

namespace parlomat::testing {
namespace {

using namespace lexbench;

class LexbenchListening : public LexbenchFixture {
 protected:
  void SetUp() override {
    inputs.inputs = {{"desk", QStringLiteral("Desk Mic"), false},
                     {"card", QStringLiteral("Built-in Audio"), true}};
    makeWindow(nullptr, &inputs);
  }
  std::string iniPath() const { return path("Lexbench.ini"); }
  void writeIni(const std::string& text) const { std::ofstream(iniPath()) << text; }
  // The boxes' texts, then forgets them.
  std::vector<std::string> boxTexts() {
    std::vector<std::string> out;
    for (const DialogRecord& r : takeBoxes()) out.push_back(r.text);
    return out;
  }
  // Opens the Input Device menu's list as the user does.
  void openInputMenu() { emit window->findChild<QMenu*>("mnuRSid")->aboutToShow(); }
  hosts::LevelMeter* meter() const { return window->findChild<hosts::LevelMeter*>("LevelMeter"); }
  void saveAnswered() {
    answer("Yes");
    trigger("mnuSSS");
  }

  FakeAudioInputs inputs;
};

TEST_F(LexbenchListening, TheMenuSendsTheMethodAndTheAcceptanceAndShowsThem) {
  EXPECT_EQ(caption("mnuRS"), "&Recognition Settings");
  EXPECT_EQ(caption("mnuRSrm"), "Recognition Method : VALLEYS");
  EXPECT_EQ(caption("mnuRSta"),
            QString("Template Acceptance : %1").arg(kDefaultTemplateAcceptance));
  EXPECT_EQ(caption("mnuRSid"), "Input Device : System default");
  EXPECT_TRUE(checked("mnuRMV"));
  EXPECT_FALSE(checked("mnuRMT"));

  trigger("mnuRMT");
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"Recognition_Method text:TEMPLATES"});
  EXPECT_EQ(engine->state.recognitionMethod, "TEMPLATES");
  EXPECT_EQ(caption("mnuRSrm"), "Recognition Method : TEMPLATES");
  EXPECT_TRUE(checked("mnuRMT"));
  EXPECT_FALSE(checked("mnuRMV"));
  EXPECT_EQ(window->listeningSettings().recognitionMethod, "TEMPLATES");

  struct Case {
    const char* typed;
    int stored;        // the acceptance afterwards
    bool sent;         // reached the control
    const char* told;  // a part of the box told, or nothing
  };
  const Case cases[] = {
      {"70", 70, true, nullptr},    {" 35 ", 35, true, nullptr},
      {"0", 0, true, nullptr},      {"100", 100, true, nullptr},
      {"", 100, false, nullptr},    {"101", 100, false, "\"101\""},
      {"-1", 100, false, "\"-1\""}, {"7x", 100, false, "not a whole number from 0 to 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    answer(c.typed);
    if (c.told) answer("OK");
    trigger("mnuRSta");
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), c.told ? 2u : 1u);
    EXPECT_EQ(boxes[0].kind, DialogRecord::Kind::Input);
    if (c.told) {
      EXPECT_NE(boxes[1].text.find(c.told), std::string::npos) << boxes[1].text;
      EXPECT_NE(boxes[1].text.find("Nothing was sent or stored"), std::string::npos);
    }
    const auto calls = takeCalls();
    if (c.sent) {
      EXPECT_EQ(calls,
                std::vector<std::string>{"Template_Acceptance int16:" + std::to_string(c.stored)});
      EXPECT_EQ(engine->state.templateAcceptance, c.stored);
    } else {
      EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(window->listeningSettings().templateAcceptance, c.stored);
    EXPECT_EQ(caption("mnuRSta"), QStringLiteral("Template Acceptance : %1").arg(c.stored));
  }
}

// Open Settings reads the file beside the record, Save Settings writes it, Start sends its
// method and acceptance with the other settings; the record keeps its 1504 bytes.
TEST_F(LexbenchListening, OpenReadsSaveWritesAndStartSendsTheFileBesideTheRecord) {
  writeSettings({{Speech_Capture_Time, "3000"}});
  writeIni(
      "[Recognition]\nMethod=TEMPLATES\nTemplate_Acceptance=65\n"
      "[Input]\nDevice=desk\nDevice_Name=Desk Mic\n");
  load();
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_EQ(caption("mnuRSrm"), "Recognition Method : TEMPLATES");
  EXPECT_EQ(caption("mnuRSta"), "Template Acceptance : 65");
  EXPECT_EQ(caption("mnuRSid"), "Input Device : Desk Mic");
  EXPECT_EQ(inputs.chosenId, "desk");

  answer("30");
  trigger("mnuRSta");
  trigger("mnuRMV");
  takeBoxes();
  saveAnswered();
  EXPECT_TRUE(boxTexts().size() == 1u);  // the question only
  EXPECT_EQ(readFile(settingsPath()).size(), 1504u);
  const ListeningSettingsRead saved = readListeningSettings(iniPath());
  EXPECT_EQ(saved.problem, "");
  EXPECT_EQ(saved.settings.recognitionMethod, "VALLEYS");
  EXPECT_EQ(saved.settings.templateAcceptance, 30);
  EXPECT_EQ(saved.settings.inputDevice, "desk");
  EXPECT_EQ(saved.settings.inputDeviceName, "Desk Mic");

  takeCalls();
  click("Command4");
  const auto calls = takeCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[calls.size() - 3], "Recognition_Method text:VALLEYS");
  EXPECT_EQ(calls[calls.size() - 2], "Template_Acceptance int16:30");
  EXPECT_EQ(calls.back(), "Start_Real_Action text:YES byte:255 byte:0 byte:0");
  EXPECT_EQ(engine->state.templateAcceptance, 30);
  click("Command1");

  // A later window opening the same settings gets the same choices.
  window.reset();
  inputs.chosenId.clear();
  makeWindow(nullptr, &inputs);
  load();
  EXPECT_EQ(window->listeningSettings(), saved.settings);
  EXPECT_EQ(inputs.chosenId, "desk");
}

// A damaged file is told and means the defaults; everything else loads, and Save Settings
// writes the file afresh. Without a record file open nothing is saved, the file neither.
TEST_F(LexbenchListening, ADamagedFileIsToldAndTheRestLoads) {
  writeSettings({{DSP_Level, "Top"}});
  writeIni(std::string("\x01\x02[Recog\0nition\xff\n=\n", 17));
  answer("OK");
  load();
  const auto told = boxTexts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(iniPath()), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("could not be read"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("take their defaults"), std::string::npos) << told[0];
  EXPECT_EQ(window->listeningSettings(), ListeningSettings{});
  EXPECT_EQ(window->workingSettings()[DSP_Level], "Top");
  EXPECT_TRUE(widget<QToolButton>("Command4")->isEnabled());

  saveAnswered();
  takeBoxes();
  const ListeningSettingsRead again = readListeningSettings(iniPath());
  EXPECT_EQ(again.problem, "");
  EXPECT_EQ(again.settings, ListeningSettings{});
}

// The Input Device menu lists the system's inputs afresh each time it opens, the default one
// marked; the choice goes to the device and into the file.
TEST_F(LexbenchListening, TheInputDeviceMenuListsTheSystemsInputsAndChoosesOne) {
  openInputMenu();
  EXPECT_EQ(caption("mnuIDdefault"), "System &default input");
  EXPECT_EQ(caption("mnuID1"), "Desk Mic");
  EXPECT_EQ(caption("mnuID2"), "Built-in Audio  (default)");
  EXPECT_TRUE(checked("mnuIDdefault"));
  EXPECT_FALSE(checked("mnuID1"));

  trigger("mnuID1");
  EXPECT_EQ(inputs.chosenId, "desk");
  EXPECT_EQ(caption("mnuRSid"), "Input Device : Desk Mic");
  openInputMenu();
  EXPECT_TRUE(checked("mnuID1"));
  EXPECT_FALSE(checked("mnuIDdefault"));
  EXPECT_TRUE(takeCalls().empty()) << "the input is the program's, not the control's";

  // A new input appears and the menu shows it next time; an ampersand in a name is shown.
  inputs.inputs.push_back({"usb", QStringLiteral("Headset & Mic"), false});
  openInputMenu();
  EXPECT_EQ(caption("mnuID3"), "Headset && Mic");
  trigger("mnuID3");
  EXPECT_EQ(caption("mnuRSid"), "Input Device : Headset && Mic");
  trigger("mnuIDdefault");
  EXPECT_EQ(inputs.chosenId, "");
  EXPECT_EQ(caption("mnuRSid"), "Input Device : System default");
}

// A chosen input that is gone is told once (at Open, or at the first Start without it) and the
// default one records; with no input at all nothing starts; a virtual microphone needs none.
TEST_F(LexbenchListening, AMissingInputIsToldAndTheDefaultRecordsOrNothingStarts) {
  writeSettings({{Speech_Capture_Time, "3000"}});
  writeIni("[Input]\nDevice=usb\nDevice_Name=Headset\n");
  answer("OK");
  load();
  auto told = boxTexts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0],
            "The input device \"Headset\" is not connected. Lexbench records from the default "
            "input \"Built-in Audio\" until it is back, or until you choose another input in "
            "Recognition Settings > Input Device.");
  EXPECT_EQ(inputs.chosenId, "usb") << "the choice stays for when it is back";
  openInputMenu();
  EXPECT_EQ(caption("mnuIDgone"), "Headset  (not connected)");
  EXPECT_TRUE(checked("mnuIDgone"));
  EXPECT_FALSE(action("mnuIDgone")->isEnabled());

  click("Command4");
  EXPECT_TRUE(boxTexts().empty()) << "told once";
  EXPECT_EQ(takeCalls().back(), "Start_Real_Action text:YES byte:255 byte:0 byte:0");
  click("Command1");

  // Back, then gone again: told again at Start.
  inputs.inputs.push_back({"usb", QStringLiteral("Headset"), false});
  click("Command4");
  click("Command1");
  EXPECT_TRUE(boxTexts().empty());
  inputs.inputs.pop_back();
  answer("OK");
  click("Command4");
  EXPECT_EQ(boxTexts().size(), 1u);
  click("Command1");
  takeCalls();

  // No input at all: told, nothing started.
  inputs.inputs.clear();
  answer("OK");
  click("Command4");
  told = boxTexts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("No audio input was found"), std::string::npos);
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_FALSE(window->findChild<QTimer*>("Timer1")->isActive());
  EXPECT_FALSE(meter()->isActive());
  openInputMenu();
  EXPECT_EQ(caption("mnuIDnone"), "No audio input was found");
  EXPECT_FALSE(action("mnuIDnone")->isEnabled());

  // Hearing a file, the program needs no input.
  inputs.file = true;
  click("Command4");
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_EQ(takeCalls().back(), "Start_Real_Action text:YES byte:255 byte:0 byte:0");
}

// The meter reads the recording device while listening, and shows when the device stopped
// delivering sound.
TEST_F(LexbenchListening, TheLevelMeterShowsTheInputWhileListening) {
  hosts::LevelMeter* m = meter();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(widget<QLabel>("LevelLabel")->text(), "Input level :");
  EXPECT_FALSE(m->isActive());
  writeSettings({{Speech_Capture_Time, "3000"}});
  load();
  inputs.levelNow = LevelReading{0.5, 0.2, true};
  click("Command4");
  EXPECT_TRUE(m->isActive());
  EXPECT_EQ(m->reading(), inputs.levelNow);
  inputs.levelNow = LevelReading{0.1, 0.05, true};
  EXPECT_TRUE(QTest::qWaitFor([&] { return m->reading() == inputs.levelNow; }, 2000));

  inputs.deviceFailed = true;
  QMetaObject::invokeMethod(window->findChild<QTimer*>("Timer1"), "timeout");
  EXPECT_EQ(m->notice(), "The input device stopped delivering sound");
  inputs.deviceFailed = false;
  QMetaObject::invokeMethod(window->findChild<QTimer*>("Timer1"), "timeout");
  EXPECT_EQ(m->notice(), "");

  click("Command1");
  EXPECT_FALSE(m->isActive());
  EXPECT_EQ(m->reading(), LevelReading{});
}

}  // namespace
}  // namespace parlomat::testing
