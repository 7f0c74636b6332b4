// Lexbench as the program runs it: the real Qt platform, the control created by name, and the
// virtual microphone of PARLOMAT_CAPTURE_FILE in place of the sound card. These run in real time
// for a second or two each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "engine/LanguageRecord.h"
#include "engine/VocabularyRecord.h"
#include "hosts/common/HostRuntime.h"
#include "hosts/common/ProgramFolder.h"
#include "hosts/common/VoiceTrainingWindow.h"
#include "hosts/lexbench/LexbenchProgram.h"
#include "platform/SoundFile.h"
#include "support/TestSupport.h"

namespace parlomat::testing {
namespace {

namespace fs = std::filesystem;
using lexbench::LexbenchWindow;

// Steps run one after another on the event loop, each when its condition holds, with a
// watchdog that stops the cycle and ends the loop if the program does not end by itself.
class Script {
 public:
  using Step = std::function<bool()>;  // true when done, false to be asked again
  explicit Script(std::vector<Step> steps, int giveUpMs = 30000) : steps_(std::move(steps)) {
    poll_.setInterval(20);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      if (next_ < steps_.size() && steps_[next_]()) ++next_;
    });
    poll_.start();
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      timedOut = true;
      if (onTimeout) onTimeout();
      QApplication::exit(99);
    });
    watchdog_.start(giveUpMs);
  }
  bool finished() const { return next_ == steps_.size(); }
  bool timedOut = false;
  std::function<void()> onTimeout;

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
  QTimer poll_, watchdog_;
};

QWidget* shownTopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == name && w->isVisible()) return w;
  }
  return nullptr;
}

class LexbenchProgramTest : public ::testing::Test {
 protected:
  LexbenchProgramTest() {
    dir = fs::temp_directory_path() / ("parlomat-lexbench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    QApplication::setQuitOnLastWindowClosed(true);
  }
  ~LexbenchProgramTest() override {
    ::unsetenv("PARLOMAT_CAPTURE_FILE");
    QApplication::setQuitOnLastWindowClosed(false);
    fs::remove_all(dir);
  }

  // A silent second as the microphone's input and a settings record that asks no questions.
  void prepareQuietSession() {
    writeFile(dir / "silence.wav", waveFileBytes(std::vector<uint8_t>(22050, 128)));
    ::setenv("PARLOMAT_CAPTURE_FILE", (dir / "silence.wav").c_str(), 1);
    lexbench::UserSettingsRecord r;
    r.recordNumber = 1;
    r.fields[lexbench::Speech_Capture_Time] = "500";
    r.fields[lexbench::DSP_Resolution] = "1500";
    r.fields[lexbench::DSP_Level] = "Top";
    r.fields[lexbench::Vocabulary_Match_File_1] = "Letters";
    r.fields[lexbench::Language_Match_File] = "Words";
    r.fields[lexbench::Status_Animation] = "NO";
    const auto bytes = r.toBytes();
    writeFile(dir / "UserSettings.Vset", std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }

  fs::path dir;
};

TEST_F(LexbenchProgramTest, ClosingTheWindowWhileListeningEndsTheProgramAfterComingSplash) {
  prepareQuietSession();
  hosts::HostRuntime runtime(dir.string());
  LexbenchWindow* window = nullptr;
  QPointer<LexbenchWindow> alive;
  Script script({
      [&] {
        window->findChild<QAction*>("mnuOSO")->trigger();
        window->findChild<QToolButton*>("Command4")->click();
        return true;
      },
      [&] { return runtime.engine->captureLoopDepth > 0; },
      [&] { return window->close(); },
      [&] {
        QWidget* splash = shownTopLevel("ComingSplash");
        if (!splash || alive) return false;  // the window goes first, on the next pass
        splash->close();
        return true;
      },
  });
  script.onTimeout = [&] { runtime.engine->state.stopRequested = 1; };
  const int status = lexbench::runProgram(*qApp, runtime, [&](LexbenchWindow& w) {
    window = &w;
    alive = &w;
  });
  EXPECT_FALSE(script.timedOut);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(runtime.engine->captureLoopDepth, 0);
  EXPECT_EQ(runtime.engine->state.stopEverything, "YES") << "the control's shutdown ran";
}

TEST_F(LexbenchProgramTest, EndWhileListeningEndsAtOnceWithoutComingSplash) {
  prepareQuietSession();
  hosts::HostRuntime runtime(dir.string());
  LexbenchWindow* window = nullptr;
  bool splashSeen = false;
  Script script({
      [&] {
        window->findChild<QAction*>("mnuOSO")->trigger();
        window->findChild<QToolButton*>("Command4")->click();
        return true;
      },
      [&] { return runtime.engine->captureLoopDepth > 0; },
      [&] {
        window->findChild<QToolButton*>("Command5")->click();
        return true;
      },
      [&] {
        splashSeen = splashSeen || shownTopLevel("ComingSplash");
        return false;
      },
  });
  script.onTimeout = [&] { runtime.engine->state.stopRequested = 1; };
  const int status = lexbench::runProgram(*qApp, runtime, [&](LexbenchWindow& w) { window = &w; });
  EXPECT_FALSE(script.timedOut);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(splashSeen);
  EXPECT_EQ(runtime.engine->captureLoopDepth, 0);
}

// The bundled example: the example files and Lexbench's example settings seeded into the
// program's folder as at a first start, one utterance spoken into the virtual microphone, and the
// word it must give. data/lexbench/EndToEnd.txt names them ("utterance=FILE", "word=WORD").
TEST_F(LexbenchProgramTest, RecognisesTheBundledUtteranceIntoLabResult) {
  const fs::path data = PARLOMAT_SOURCE_DATA;
  const fs::path manifest = data / "lexbench" / "EndToEnd.txt";
  std::ifstream in(manifest);
  std::string utterance, word, line;
  while (std::getline(in, line)) {
    if (line.rfind("utterance=", 0) == 0) utterance = line.substr(10);
    if (line.rfind("word=", 0) == 0) word = line.substr(5);
  }
  const fs::path take = data / "examples" / utterance;
  if (utterance.empty() || word.empty() || !fs::exists(take)) {
    GTEST_SKIP() << "pending: the bundled example named in " << manifest << " is not there yet";
  }
  hosts::FolderInputs folder;
  folder.exeFolder = dir.string();
  folder.exampleSets = {{(data / "examples").string(), (data / "lexbench" / "examples").string()}};
  ASSERT_EQ(hosts::resolveProgramFolder(folder).problem, "");
  ::setenv("PARLOMAT_CAPTURE_FILE", take.c_str(), 1);
  hosts::HostRuntime runtime(dir.string());
  LexbenchWindow* window = nullptr;
  QString shown;
  Script script({
                    [&] {
                      window->findChild<QAction*>("mnuOSO")->trigger();
                      window->findChild<QToolButton*>("Command4")->click();
                      return true;
                    },
                    [&] {
                      shown = window->findChild<QTextEdit*>("LabResult")->toPlainText();
                      return shown.startsWith(QString::fromStdString(word) + " ");
                    },
                    [&] {
                      window->findChild<QToolButton*>("Command5")->click();
                      return true;
                    },
                },
                30000);
  script.onTimeout = [&] { runtime.engine->state.stopRequested = 1; };
  lexbench::runProgram(*qApp, runtime, [&](LexbenchWindow& w) { window = &w; });
  EXPECT_FALSE(script.timedOut) << "LabResult showed: " << shown.toStdString();
  EXPECT_TRUE(shown.startsWith(QString::fromStdString(word) + " ")) << shown.toStdString();
}

// Training by voice as a user does it, on the virtual microphone in real time: three words from
// the Voice Training menu, three takes of each said with pauses between them (spoken digits
// standing for the words), each kept as it is cut, Finish, then Try it hears a fourth take of
// each word and lists it with its confidence. About 25 seconds.
TEST_F(LexbenchProgramTest, TrainsThreeWordsByVoiceAndTriesAFourthTakeOfEach) {
  constexpr int kRate = 22050;
  const std::string digits = std::string(PARLOMAT_SOURCE_DIR) + "/tests/data/spoken-digits/";
  std::vector<uint8_t> mic;
  auto pause = [&](int ms) { mic.insert(mic.end(), static_cast<size_t>(kRate / 1000 * ms), 128); };
  auto say = [&](const std::string& take) {
    const std::vector<uint8_t> s = readSoundAs8BitMono(digits + take + ".wav", kRate);
    mic.insert(mic.end(), s.begin(), s.end());
  };
  const char* words[3][2] = {{"zero", "0"}, {"one", "1"}, {"six", "6"}};
  pause(1000);
  for (auto& w : words) {
    for (int k = 0; k < 3; ++k) {
      say(std::string(w[1]) + "_jackson_" + std::to_string(k));
      pause(1100);
    }
  }
  pause(2000);
  for (auto& w : words) {
    say(std::string(w[1]) + "_jackson_3");
    pause(1200);
  }
  pause(1000);
  writeSound8BitMono((dir / "takes.wav").string(), mic, kRate);
  ::setenv("PARLOMAT_CAPTURE_FILE", (dir / "takes.wav").c_str(), 1);

  hosts::HostRuntime runtime(dir.string());
  LexbenchWindow* window = nullptr;
  hosts::VoiceTrainingWindow* training = nullptr;
  int kept = 0;
  std::string notes;
  std::vector<std::string> heard;
  auto later = [](std::function<void()> f) { QTimer::singleShot(0, std::move(f)); };
  auto answerWord = [](const char* word) {
    return [word] {
      auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!box) return false;
      box->setTextValue(QString::fromLatin1(word));
      box->accept();
      return true;
    };
  };
  std::vector<Script::Step> steps = {
      [&] {
        later([&] { window->findChild<QAction*>("mnuVTT")->trigger(); });
        return true;
      },
      [&] {
        training = qobject_cast<hosts::VoiceTrainingWindow*>(QApplication::activeModalWidget());
        return training != nullptr;
      },
  };
  for (auto& w : words) {
    steps.push_back([&] {
      later([&] { training->addWord(); });
      return true;
    });
    steps.push_back(answerWord(w[0]));
  }
  steps.push_back([&] {
    if (QApplication::activeModalWidget() != training || training->words().size() != 3) {
      return false;
    }
    training->record();
    return true;
  });
  // Each take is kept as soon as it is cut; the next one records at once.
  steps.push_back([&] {
    if (training->phase() == hosts::VoiceTrainingWindow::Phase::Reviewing) {
      notes += training->findChild<QLabel*>("TakeNotes")->text().toStdString() + "\n";
      training->keep();
      ++kept;
    }
    return kept == 9;
  });
  steps.push_back([&] {
    training->finish();
    training->startTrying();
    return true;
  });
  steps.push_back([&] {
    auto* list = training->findChild<QListWidget*>("Heard");
    heard.clear();
    for (int i = 0; i < list->count(); ++i) heard.push_back(list->item(i)->text().toStdString());
    if (heard.size() < 3) return false;
    later([&] {
      training->stopTrying();
      training->close();
    });
    return true;
  });
  steps.push_back([&] {
    if (QApplication::activeModalWidget()) return false;
    window->findChild<QToolButton*>("Command5")->click();
    return true;
  });
  Script script(steps, 60000);
  script.onTimeout = [&] { runtime.engine->state.stopRequested = 1; };
  lexbench::runProgram(*qApp, runtime, [&](LexbenchWindow& w) { window = &w; });
  EXPECT_FALSE(script.timedOut) << "kept " << kept << " takes; their notes:\n" << notes;
  EXPECT_TRUE(script.finished());
  ASSERT_EQ(heard.size(), 3u) << notes;
  const std::regex confident("(zero|one|six)   confidence ([0-9]+)");
  for (size_t i = 0; i < 3; ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(heard[i], m, confident)) << heard[i];
    EXPECT_EQ(m[1], words[i][0]);
  }
  EXPECT_EQ(std::filesystem::file_size(dir / "Voice.SAY"), 9u * VocabularyRecord::kLength);
  EXPECT_EQ(std::filesystem::file_size(dir / "Voice.Lang"), 3u * LanguageRecord::kLength);
}

}  // namespace
}  // namespace parlomat::testing
