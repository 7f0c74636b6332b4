// Tarnwick's windows on the simulated platform: the real control created by name, every call the
// windows make recorded through the dispatch interface, the dry-run power request, and the word
// the control "recognised" written straight into the shared state before a tick of Timer1.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <sstream>

#include <regex>

#include "HostTestSupport.h"
#include "hosts/common/RecordingDispatch.h"
#include "hosts/tarnwick/PowerRequest.h"
#include "hosts/tarnwick/TarnwickVoice.h"
#include "hosts/tarnwick/TarnwickWindows.h"
#include "support/TestSupport.h"

namespace parlomat::testing {
namespace {

using tarnwick::Form1;
using tarnwick::Form2;

// Fixture that runs Form1 against the simulated platform. Each control the window creates by name
// is a Parlomat on the shared `engine`, wrapped so that every call lands in `log`. Power requests
// go to a dry run whose lines collect in `printed`.
class Tarnwick : public SimFixture {
 protected:
  // Tests that need another voice, inputs or power control open the window themselves.
  explicit Tarnwick(bool openNow = true) {
    ::setenv(tarnwick::kDryRunVariable, "1", 1);
    // The power control must be made after the variable is set. As
    // TheDryRunOnlyWhenTheVariableIsOne shows, only the value "1" yields the dry run, which prints
    // "power-request: ..." lines into `printed`.
    power = tarnwick::makePowerControl(printed);
    sim.registry.registerFactory(Parlomat::kProgId, [this] {
      // The control shares `engine`, so tests can write `engine->state` directly (as hear does)
      // and read back what the settings did to it.
      return std::make_unique<hosts::RecordingDispatch>(std::make_unique<Parlomat>(engine), log);
    });
    // TarnwickOpened passes false, so its tests can supply the voice, inputs or measuring dry run
    // before the window loads.
    if (openNow) open();
  }
  // An empty voice loads the example vocabulary (WindowsSET1 to WindowsSET6 and Quorvane2 in the
  // test folder). A path loads that trained voice by the template method instead, as the two load
  // tests show.
  void open(const std::string& voice = {}, AudioInputs* inputs = nullptr,
            tarnwick::MeasuringDryRun* measuring = nullptr) {
    hosts::HostServices host{sim.registry, sim.dialogs, sim.files, dir.string(), [] {}, inputs};
    // A measuring dry run replaces the dry run made in the constructor, and is also handed to the
    // window as the last field of the services.
    PowerControl& p = measuring ? static_cast<PowerControl&>(*measuring) : *power;
    window = std::make_unique<Form1>(tarnwick::TarnwickServices{host, p,
                                                                [this] {
                                                                  // The count lets
                                                                  // ArmedShutoffStopsListeningPumpsOnceThenRequestsAndUnloads
                                                                  // check that exactly one pump happens between the
                                                                  // stop and the request.
                                                                  ++pumps;
                                                                  QCoreApplication::processEvents();
                                                                },
                                                                voice, measuring});
    // The spy is attached before show, so every `unloaded` emission is counted; tests expect a
    // count of 0 or 1.
    unloads = std::make_unique<QSignalSpy>(window.get(), &Form1::unloaded);
    window->show();
  }
  ~Tarnwick() override {
    // The spy is released first, then the window; the variable is cleared last, so later tests
    // start without the dry run.
    unloads.reset();
    window.reset();
    ::unsetenv(tarnwick::kDryRunVariable);
  }

  // Builds the paths exactly as they appear in the logged setting texts, joined with "/".
  std::string in(const std::string& name) const { return dir.string() + "/" + name; }
  // The recogniser's best word is `word` when Timer1 next ticks.
  void hear(const std::string& word) {
    // Slot 1 is what the tick reads through "Platinum_Word_1", which is the first call logged
    // after a hear. An empty string stands for a tick where nothing was recognised.
    engine->state.platinumWord[1] = word;
    // The tick is called directly, so one hear means exactly one tick whether the timer interval
    // is 10 or 1000 ms.
    window->tick();
  }
  // Returns and clears the log, so the next check sees only calls made after this point. Tests
  // call it once just to drop the load's calls.
  std::vector<std::string> takeCalls() {
    std::vector<std::string> out = log.lines();
    log.clear();
    return out;
  }
  size_t count(const std::vector<std::string>& calls, const std::string& call) const {
    // Counts exact matches of the whole call text, arguments included.
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
  }
  // Form2 exists only once "windows" has been heard; until then `form2` is null, `form2Shown` is
  // false and `button` returns nullptr.
  Form2* form2() const { return window->form2(); }
  bool form2Shown() const { return form2() && form2()->isVisible(); }
  QPushButton* button(const char* name) const {
    return form2() ? form2()->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  }

  std::ostringstream printed;
  std::unique_ptr<PowerControl> power;
  hosts::CallLog log;
  int pumps = 0;
  std::unique_ptr<Form1> window;
  std::unique_ptr<QSignalSpy> unloads;
};

// The settings both voices send first, in order.
std::vector<std::string> firstSettings(const std::string& folder) {
  // The load test compares the whole call list with EXPECT_EQ, so both the order and the exact
  // "name type:value" text of each line matter.
  return {
      "This_Audio_Process text:YES",
      "Stop_everything_now text:NO",
      "Enable_Unrecognizable_Notification text:NO",
      "Memory_Clean text:YES",
      "Play_this_file_for_Start text:" + folder + "/Start.wav",
      "Play_this_file_for_Stop text:" + folder + "/Stop.wav",
      "Speech_echo_feature text:NO",
      "Show_Status_Animation text:YES",
      "On_speech_show_activities text:NO",
      "Show_Audio_Graph text:NO",
      "Voice_Grab_Delay int16:20000",
      "Set_Recording_Frequency int16:22050",
      "Speech_sampling_time_in_ms int16:10000",
      "Sample_processing_resolution text:4000",
      "Keep_Digital_Signal_Processing_level text:Down",
      "This_speech_sample_process_end_only text:NO",
      "This_speech_sample_process_middle_only text:NO",
      "This_speech_sample_process_start_only text:NO",
      "Send_words_one_by_one text:YES",
      "Keep_Matching_Files_Entries_Scan_Accuracy text:SCAN ALL",
      "Keep_Entry_Matching_Accuracy text:HIGH",
  };
}

TEST_F(Tarnwick, LoadSendsTheSettingsInOrderStartsAndRunsTimer1AtTenMilliseconds) {
  // The expected log is these 21 settings followed by the example voice's files and the start
  // call.
  std::vector<std::string> expected = firstSettings(dir.string());
  const std::vector<std::string> rest = {
      "Consider_this_Vocabulary_to_Add text:" + in("WindowsSET6"),
      "Multiple_Files text:YES",
      "Consider_This_Vocabulary_To_Match_Fileno_1 text:" + in("WindowsSET1"),
      "Consider_This_Vocabulary_To_Match_Fileno_2 text:" + in("WindowsSET2"),
      "Consider_This_Vocabulary_To_Match_Fileno_3 text:" + in("WindowsSET3"),
      "Consider_This_Vocabulary_To_Match_Fileno_4 text:" + in("WindowsSET4"),
      "Consider_This_Vocabulary_To_Match_Fileno_5 text:" + in("WindowsSET5"),
      "Number_of_files_to_scan int16:5",
      "Enable_Artificial_Intelligence text:YES",
      "Add_To_Language text:NO",
      "Notify_if_no_language_match text:NO",
      "Consider_this_Lang_File_to_Add text:" + in("Quorvane2"),
      "Consider_this_Lang_File_to_match text:" + in("Quorvane2"),
      "Start_Real_Action text:YES byte:255 byte:0 byte:0",
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  // Comparing the full log means any extra, missing or reordered call fails the check.
  EXPECT_EQ(log.lines(), expected);
  // Every call made during the load must have returned error code 0.
  for (const auto& c : log.calls()) EXPECT_EQ(c.errorCode, 0) << c.describe();
  // Step 36, and what the settings did to the control.
  EXPECT_TRUE(window->timer1().isActive());
  EXPECT_EQ(window->timer1().interval(), 10);
  EXPECT_EQ(engine->state.stopEverything, "NO");
  EXPECT_EQ(engine->state.filesToScan, 5);
  // The control stores the language file with ".Lang" added to the path it was sent.
  EXPECT_EQ(engine->state.languageFileToMatch, in("Quorvane2") + ".Lang");
  EXPECT_TRUE(sim.dialogs.shown().empty());
  // The window is not armed until "windows" is heard.
  EXPECT_FALSE(window->windowsHeard());
}

// Texts are compared verbatim, including the double spaces and the trailing space in Command1's
// caption.
TEST_F(Tarnwick, WindowsCarryTheirNamesAndTexts) {
  EXPECT_EQ(window->objectName(), "Form1");
  EXPECT_EQ(window->windowTitle(), "Windows by Voice");
  EXPECT_NE(window->findChild<QWidget*>("Parlomat1"), nullptr);
  EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(),
            "Welcome to Windows Commands  Program !.Say ::windows:: to see what more is on "
            "offering !");
  EXPECT_EQ(window->findChild<QLabel*>("Label2")->text(),
            "All the files required for this application are prepared using the Parlomat "
            "Development Application.");
  // Form2 and its controls are created only by hearing "windows", so its checks come after this.
  hear("windows");
  ASSERT_NE(form2(), nullptr);
  EXPECT_EQ(form2()->objectName(), "Form2");
  EXPECT_EQ(form2()->windowTitle(), "Heard ...'Windows'");
  EXPECT_EQ(button("Command1")->text(), "Say '::Reboot::' to Reboot Windows ");
  EXPECT_EQ(button("Command2")->text(), "Say '::Shutoff ::' to Shutoff Windows");
  EXPECT_EQ(form2()->findChild<QLabel*>("Label1")->text(),
            "You just said ::Windows:: Currently this program offers you two more options ...");
  EXPECT_EQ(form2()->findChild<QLabel*>("Label2")->text(),
            "Warning ! This will  execute so make sure you are prepared for this !");
}

// What a run of recognised words does, one word per tick of Timer1.
struct WordsCase {
  const char* name;
  // Each word is heard on its own tick, in this order.
  std::vector<std::string> words;
  std::string printed;  // the dry run's output
  bool unloaded;        // Form1 unloaded
  bool armed;           // Windows_Heard
};

// Gives the parameterised cases readable names in test output.
void PrintTo(const WordsCase& c, std::ostream* os) {
  *os << c.name;
}

class TarnwickWords : public Tarnwick, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(TarnwickWords, ActOnlyOnTheExactWordsAndOnlyWhenArmed) {
  const WordsCase& c = GetParam();
  // With the example voice, each case's words are played into the window one tick at a time before
  // the checks.
  for (const std::string& w : c.words) hear(w);
  EXPECT_EQ(printed.str(), c.printed);
  EXPECT_EQ(unloads->count(), c.unloaded ? 1 : 0);
  EXPECT_EQ(window->windowsHeard(), c.armed);
  // Form2 goes when the program ends, after Form1's unload.
  EXPECT_EQ(form2Shown(), c.armed);
  // Timer1 stops only when Form1 unloads.
  EXPECT_EQ(window->timer1().isActive(), !c.unloaded);
  if (c.unloaded) {
    // The unload sets the control's Stop_everything_now to "YES".
    EXPECT_EQ(engine->state.stopEverything, "YES");
  }
}

// "windows" arms the window, and arming survives silent or unknown ticks. Shutoff and reboot act
// only while armed. Surrounding spaces are trimmed, but case must match: "Windows" does not arm,
// so the "shutoff" after it is ignored.
INSTANTIATE_TEST_SUITE_P(
    Ticks, TarnwickWords,
    ::testing::Values(
        WordsCase{"NothingHeard", {"", ""}, "", false, false},
        WordsCase{"ShutoffBeforeWindows", {"shutoff"}, "", false, false},
        WordsCase{"RebootBeforeWindows", {"reboot", "reboot"}, "", false, false},
        WordsCase{"OtherWord", {"windows", "hello"}, "", false, true},
        WordsCase{
            "WindowsThenShutoff", {"windows", "shutoff"}, "power-request: shutdown\n", true, true},
        WordsCase{
            "WindowsThenReboot", {"windows", "", "reboot"}, "power-request: restart\n", true, true},
        WordsCase{"SpacesAroundTheWordAreTrimmed",
                  {" windows ", "shutoff  "},
                  "power-request: shutdown\n",
                  true,
                  true},
        WordsCase{"CapitalS", {"windows", "Shutoff"}, "", false, true},
        WordsCase{"CapitalR", {"windows", "Reboot"}, "", false, true},
        WordsCase{"CapitalW", {"Windows", "shutoff"}, "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tarnwick, WindowsOpensForm2SwitchesTheStartSoundAndSlowsTimer1) {
  // Drops the load's calls.
  takeCalls();
  hear("windows");
  const auto calls = takeCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "Platinum_Word_1");
  EXPECT_GE(count(calls, "Play_this_file_for_Start text:" + in("option.wav")), 2u)
      << "the tick and Form2's load each set it";
  EXPECT_TRUE(form2Shown());
  EXPECT_FALSE(form2()->isModal());
  // Arming slows Timer1 from 10 ms to 1000 ms and leaves it running.
  EXPECT_EQ(window->timer1().interval(), 1000);
  EXPECT_TRUE(window->timer1().isActive());
  EXPECT_EQ(engine->state.startSoundPath, in("option.wav"));

  // Heard again: the same window comes to the front, the sound stays.
  Form2* first = form2();
  // Hearing "windows" while armed reuses the same Form2 and sends no stop.
  hear("windows");
  EXPECT_EQ(form2(), first);
  EXPECT_TRUE(form2Shown());
  EXPECT_EQ(engine->state.startSoundPath, in("option.wav"));
  EXPECT_EQ(count(takeCalls(), "Stop_Real_Action"), 0u);
}

TEST_F(Tarnwick, ArmedShutoffStopsListeningPumpsOnceThenRequestsAndUnloads) {
  hear("windows");
  takeCalls();
  const int pumpsBefore = pumps;
  hear("shutoff");
  // Collects only the calls made by the shutoff tick, because the arming tick's calls were dropped
  // just before.
  const auto calls = takeCalls();
  // Platinum_Word_1, then the stop, then the unload's own stop.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "Platinum_Word_1");
  EXPECT_EQ(calls[1], "Stop_Real_Action");
  EXPECT_EQ(count(calls, "Stop_Real_Action"), 2u);
  // Exactly one pump runs between the stop and the power request.
  EXPECT_EQ(pumps, pumpsBefore + 1);
  EXPECT_EQ(printed.str(), "power-request: shutdown\n");
  EXPECT_EQ(unloads->count(), 1);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(Tarnwick, NothingAsksAgainOnceTheSpokenShutoffHasAsked) {
  hear("windows");
  hear("shutoff");
  // A click that was already queued reaches Form2 before the program ends.
  answer("Yes");
  // The click comes after the spoken request and must not add a second "power-request" line.
  QTest::mouseClick(button("Command1"), Qt::LeftButton);
  EXPECT_EQ(printed.str(), "power-request: shutdown\n");
}

// Form2's buttons: the question, and what each answer does.
struct ButtonCase {
  const char* name;
  const char* button;
  const char* answer;
  std::string question;
  std::string printed;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
  *os << c.name;
}

class TarnwickButtons : public Tarnwick, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(TarnwickButtons, AskFirstAndActOnlyOnYes) {
  const ButtonCase& c = GetParam();
  hear("windows");
  takeCalls();
  // The reply is set before the click, because the question box appears during the click.
  answer(c.answer);
  QTest::mouseClick(button(c.button), Qt::LeftButton);
  const auto boxes = takeBoxes();
  // Exactly one question box must appear, with the "MS Windows" title and Yes/No buttons.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, c.question);
  EXPECT_EQ(boxes[0].title, "MS Windows");
  EXPECT_EQ(boxes[0].buttons, Buttons::YesNo);
  EXPECT_EQ(printed.str(), c.printed);
  const auto calls = takeCalls();
  // No request: nothing stops, and Form2 and Timer1 keep going.
  if (c.printed.empty()) {
    EXPECT_EQ(count(calls, "Stop_Real_Action"), 0u);
    EXPECT_TRUE(form2Shown());
    EXPECT_TRUE(window->timer1().isActive());
  } else {
    // The stop before the request, then Form2's unload stops again and halts Timer1.
    EXPECT_EQ(count(calls, "Stop_Real_Action"), 2u);
    EXPECT_FALSE(form2Shown());
    EXPECT_FALSE(window->timer1().isActive());
  }
  // Form1 stays visible and is not unloaded in either branch.
  EXPECT_TRUE(window->isVisible()) << "the buttons unload Form2 only";
  EXPECT_EQ(unloads->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Form2, TarnwickButtons,
    ::testing::Values(ButtonCase{"RebootYes", "Command1", "Yes", "Reboot your Computer ?",
                                 "power-request: restart\n"},
                      ButtonCase{"RebootNo", "Command1", "No", "Reboot your Computer ?", ""},
                      ButtonCase{"ShutoffYes", "Command2", "Yes", "Shutoff your Computer ?",
                                 "power-request: shutdown\n"},
                      ButtonCase{"ShutoffNo", "Command2", "No", "Shutoff your Computer ?", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case acts on a different target: the window itself, a label, the control, or a key press on
// the window.
TEST_F(Tarnwick, AClickOrAKeyAnywhereOnTheMainWindowStopsRecognitionForGood) {
  struct Case {
    const char* target;  // a control of the window, or the window itself when empty
    bool key;            // a key press instead of a click
  };
  const Case cases[] = {{"", false}, {"Label2", false}, {"Parlomat1", false}, {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.key ? " key" : " click"));
    // An empty target name means the window itself; the check looks only at the first character.
    QWidget* target =
        *c.target ? window->findChild<QWidget*>(QString::fromLatin1(c.target)) : window.get();
    ASSERT_NE(target, nullptr);
    // Timer1 and the stop flag are reset before each case, so each case shows only its own effect:
    // exactly one Stop_Real_Action, Timer1 halted and the flag set to "YES".
    window->timer1().start();
    engine->state.stopEverything = "NO";
    takeCalls();
    if (c.key) {
      QTest::keyClick(target, Qt::Key_A);
    } else {
      QTest::mouseClick(target, Qt::LeftButton);
    }
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"Stop_Real_Action"});
    EXPECT_FALSE(window->timer1().isActive());
    EXPECT_EQ(engine->state.stopEverything, "YES");
    EXPECT_TRUE(window->isVisible());
  }
}

TEST_F(Tarnwick, ClosingForm2StopsRecognitionAndTimer1AndLeavesTheMainWindowOpen) {
  hear("windows");
  takeCalls();
  // Closing Form2 sends one stop and halts Timer1. The armed flag stays set, Form1 is not unloaded
  // and no request is made.
  form2()->close();
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"Stop_Real_Action"});
  EXPECT_FALSE(form2Shown());
  EXPECT_FALSE(window->timer1().isActive());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->windowsHeard());
  EXPECT_EQ(unloads->count(), 0);
  EXPECT_EQ(printed.str(), "");
}

TEST_F(Tarnwick, ClosingTheMainWindowStopsRecognitionAndUnloads) {
  takeCalls();
  // Closing Form1 sends one stop and emits `unloaded` once.
  window->close();
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"Stop_Real_Action"});
  EXPECT_FALSE(window->timer1().isActive());
  EXPECT_EQ(unloads->count(), 1);
}

// The window opened later, with the voice, inputs or power control a test gives it.
class TarnwickOpened : public Tarnwick {
 protected:
  // The window is opened later, by each test.
  TarnwickOpened() : Tarnwick(false) {}
};

TEST_F(TarnwickOpened, ATrainedVoiceIsHeardByTheTemplateMethodFromItsOwnFiles) {
  const std::string voice = path("my/Voice");
  // A trained voice sends one match file and five files to scan becomes 1. It also sends two
  // settings the example voice omits: Recognition_Method TEMPLATES and the template acceptance.
  open(voice);
  std::vector<std::string> expected = firstSettings(dir.string());
  const std::vector<std::string> rest = {
      "Consider_this_Vocabulary_to_Add text:" + voice,
      "Multiple_Files text:YES",
      "Consider_This_Vocabulary_To_Match_Fileno_1 text:" + voice,
      "Number_of_files_to_scan int16:1",
      "Enable_Artificial_Intelligence text:YES",
      "Add_To_Language text:NO",
      "Notify_if_no_language_match text:NO",
      "Consider_this_Lang_File_to_Add text:" + voice,
      "Consider_this_Lang_File_to_match text:" + voice,
      "Recognition_Method text:TEMPLATES",
      "Template_Acceptance int16:" + std::to_string(tarnwick::kTemplateAcceptance),
      "Start_Real_Action text:YES byte:255 byte:0 byte:0",
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(log.lines(), expected);
  for (const auto& c : log.calls()) EXPECT_EQ(c.errorCode, 0) << c.describe();
  EXPECT_EQ(engine->state.recognitionMethod, kTemplates);
  EXPECT_EQ(engine->state.templateAcceptance, tarnwick::kTemplateAcceptance);
  // The control adds ".SAY" to the vocabulary path it was sent, and slot 2 stays empty.
  EXPECT_EQ(engine->state.matchVocabularyFile[1], voice + ".SAY");
  EXPECT_TRUE(engine->state.matchVocabularyFile[2].empty());
  EXPECT_EQ(engine->state.languageFileToMatch, voice + ".Lang");
  EXPECT_TRUE(window->timer1().isActive());
  EXPECT_TRUE(sim.dialogs.shown().empty());

  // The words act as with the example voice.
  hear("shutoff");
  hear("windows");
  hear("reboot");
  EXPECT_EQ(printed.str(), "power-request: restart\n");
  EXPECT_EQ(unloads->count(), 1);
}

// The measuring dry run: each arming and request printed with its time, and after a request the
// window starts again as it loaded, so one run hears many commands.
TEST_F(TarnwickOpened, TheMeasuringDryRunGoesOnAfterARequest) {
  tarnwick::MeasuringDryRun measuring(printed);
  // The measuring dry run prints into `printed` with a time stamp and serves as the power control.
  open(path("Voice"), nullptr, &measuring);
  hear("windows");
  // A second "windows" while armed prints no second "windows" line.
  hear("windows");
  hear("shutoff");
  takeCalls();
  // After the request the window restarts once pending events run; only Start_Real_Action is sent
  // then, and the load state comes back (interval, Start.wav, stop flag "NO").
  QCoreApplication::processEvents();
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"Start_Real_Action text:YES byte:255 byte:0 "
                                                  "byte:0"});
  EXPECT_EQ(unloads->count(), 0);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->windowsHeard());
  EXPECT_FALSE(form2Shown());
  EXPECT_EQ(window->timer1().interval(), Form1::kFirstInterval);
  EXPECT_TRUE(window->timer1().isActive());
  EXPECT_EQ(engine->state.startSoundPath, in("Start.wav"));
  EXPECT_EQ(engine->state.stopEverything, "NO");

  hear("reboot");  // not armed again yet
  hear("windows");
  hear("reboot");
  // Each line is seconds with three decimals, a space, and the event; the event is kept after the
  // first space.
  const std::regex line(R"(\d+\.\d{3} (windows|power-request: (shutdown|restart)))");
  std::vector<std::string> events;
  std::istringstream lines(printed.str());
  for (std::string l; std::getline(lines, l);) {
    EXPECT_TRUE(std::regex_match(l, line)) << l;
    events.push_back(l.substr(l.find(' ') + 1));
  }
  // Six words were heard but only four lines printed: the repeated "windows" and the unarmed
  // "reboot" print nothing.
  EXPECT_EQ(events, (std::vector<std::string>{"windows", "power-request: shutdown", "windows",
                                              "power-request: restart"}));
}

TEST_F(TarnwickOpened, WithoutAnAudioInputItSaysSoAndDoesNotListen) {
  // An empty FakeAudioInputs means no audio input; the box's reply is set before open because the
  // box appears during the load.
  FakeAudioInputs inputs;
  answer("OK");
  open({}, &inputs);
  const auto boxes = takeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "No audio input was found, so Tarnwick cannot listen. Connect a microphone and start "
            "Tarnwick again.");
  EXPECT_EQ(boxes[0].title, "Parlomat Tarnwick");
  // Without an input, Start_Real_Action is never sent, Timer1 stays off and the status label shows
  // why.
  EXPECT_EQ(count(log.lines(), "Start_Real_Action text:YES byte:255 byte:0 byte:0"), 0u);
  EXPECT_FALSE(window->timer1().isActive());
  EXPECT_EQ(window->statusText(), "Not listening: no audio input was found.");
  EXPECT_TRUE(window->findChild<QLabel*>("Status")->isVisibleTo(window.get()));
}

TEST_F(TarnwickOpened, AnInputThatStopsDeliveringSoundIsShownAndAFileNeedsNoInput) {
  FakeAudioInputs inputs;
  // The virtual microphone needs no device: no box appears, Timer1 runs and the status stays
  // hidden.
  inputs.file = true;  // the virtual microphone: no input needed
  open({}, &inputs);
  EXPECT_TRUE(sim.dialogs.shown().empty());
  EXPECT_TRUE(window->timer1().isActive());
  EXPECT_TRUE(window->statusText().isEmpty());
  EXPECT_FALSE(window->findChild<QLabel*>("Status")->isVisibleTo(window.get()));

  inputs.file = false;
  inputs.inputs = {{"mic", "Microphone", true}};
  inputs.deviceFailed = true;
  // The device is checked on the tick, so an empty word is enough to surface the failure in the
  // status label.
  hear("");
  EXPECT_EQ(window->statusText(),
            "The input device stopped delivering sound: check the microphone, then start "
            "Tarnwick again.");
  EXPECT_TRUE(window->findChild<QLabel*>("Status")->isVisibleTo(window.get()));
}

// The request itself: logind first, systemctl only when logind cannot be asked or refuses.
TEST(TarnwickPowerRequest, AsksLogindAndFallsBackToSystemctl) {
  // SystemPowerControl takes two callbacks: the logind call, which returns whether it was
  // accepted, and the systemctl runner.
  struct Case {
    PowerControl::Request request;
    bool logindAccepts;
    QStringList expectedLogind;
    QStringList expectedSystemctl;
  };
  // Logind is always asked first (PowerOff or Reboot); systemctl gets poweroff or reboot only when
  // logind returns false.
  const Case cases[] = {
      {PowerControl::Request::Shutdown, true, {"PowerOff"}, {}},
      {PowerControl::Request::Restart, true, {"Reboot"}, {}},
      {PowerControl::Request::Shutdown, false, {"PowerOff"}, {"poweroff"}},
      {PowerControl::Request::Restart, false, {"Reboot"}, {"reboot"}},
  };
  for (const Case& c : cases) {
    QStringList logind, systemctl;
    tarnwick::SystemPowerControl power(
        {[&](const QString& method) {
           logind << method;
           return c.logindAccepts;
         },
         [&](const QStringList& arguments) { systemctl << arguments; }});
    power.request(c.request);
    EXPECT_EQ(logind, c.expectedLogind);
    EXPECT_EQ(systemctl, c.expectedSystemctl);
  }
}

TEST(TarnwickPowerRequest, TheDryRunOnlyWhenTheVariableIsOne) {
  // Only "1" selects the dry run; "0", "yes" and empty yield the system control.
  for (const char* value : {"1", "0", "yes", ""}) {
    ::setenv(tarnwick::kDryRunVariable, value, 1);
    std::ostringstream out;
    const auto power = tarnwick::makePowerControl(out);
    const bool dry = dynamic_cast<tarnwick::DryRunPowerControl*>(power.get()) != nullptr;
    EXPECT_EQ(dry, std::string(value) == "1") << value;
    if (dry) {
      power->request(PowerControl::Request::Restart);
      power->request(PowerControl::Request::Shutdown);
      // Requests print one line each, in the order made.
      EXPECT_EQ(out.str(), "power-request: restart\npower-request: shutdown\n");
    }
  }
  ::unsetenv(tarnwick::kDryRunVariable);
}

}  // namespace
}  // namespace parlomat::testing
