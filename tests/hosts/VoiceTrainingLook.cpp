// Takes screenshots of the voice training window as a user sees it, run on the Qt platform with
// the virtual microphone: the window with its words, while a take is recorded (the level meter
// live), a take cut and judged, a take with a warning, after Finish, and while trying the words.
// Run it on a display (xvfb-run -a build/bin/voice_training_look OUTDIR SPOKEN-DIGITS-FOLDER); it
// writes PNG files into OUTDIR. The microphone hears spoken digits standing for the words.
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <vector>

#include "hosts/common/HostRuntime.h"
#include "hosts/common/VoiceTrainingWindow.h"
#include "platform/SoundFile.h"
#include "platform/qt/QtExit.h"

using namespace parlomat;
using Phase = hosts::VoiceTrainingWindow::Phase;

int main(int argc, char** argv) {
  int status = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Lexbench"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    const std::string digits = argc > 2 ? argv[2] : "tests/data/spoken-digits";
    QDir().mkpath(out);
    const QString folder = QDir::tempPath() + QStringLiteral("/voice-training-look");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);

    // Two takes each of "zero" and "one", a take said twice, then a take of each to try.
    constexpr int kRate = 22050;
    std::vector<uint8_t> mic;
    auto pause = [&](int ms) {
      mic.insert(mic.end(), static_cast<size_t>(kRate / 1000 * ms), 128);
    };
    auto say = [&](const std::string& take) {
      const auto s = readSoundAs8BitMono(digits + "/" + take + ".wav", kRate);
      mic.insert(mic.end(), s.begin(), s.end());
    };
    pause(1500);
    for (const char* take : {"0_jackson_0", "0_jackson_1", "1_jackson_0"}) {
      say(take);
      pause(1400);
    }
    say("1_jackson_1");
    pause(300);
    say("1_jackson_1");
    pause(1400);
    say("1_jackson_2");
    pause(2500);
    for (const char* take : {"1_jackson_3", "0_jackson_3", "2_jackson_0"}) {
      say(take);
      pause(1300);
    }
    pause(1000);
    const std::string file = (folder + "/takes.wav").toStdString();
    writeSound8BitMono(file, mic, kRate);
    qputenv("PARLOMAT_CAPTURE_FILE", QByteArray::fromStdString(file));

    hosts::HostRuntime runtime(folder.toStdString());
    hosts::HostServices services = runtime.services();
    hosts::VoiceTrainingRequest request;
    request.vocabulary = folder + QStringLiteral("/Voice");
    request.language = folder + QStringLiteral("/Voice");
    request.words = {QStringLiteral("zero"), QStringLiteral("one")};
    request.takesPerWord = 2;

    hosts::VoiceTrainingWindow* window = nullptr;
    auto shoot = [&](const QString& name) {
      QApplication::processEvents();
      QGuiApplication::primaryScreen()->grabWindow(0).save(out + "/" + name + ".png");
    };
    // Each step runs when its condition holds; the poll is fine enough to catch a take recording.
    struct Step {
      std::function<bool()> ready;
      std::function<void()> run;
    };
    auto phaseIs = [&](Phase p) { return [&, p] { return window && window->phase() == p; }; };
    int midWord = 0;
    const std::vector<Step> steps = {
        {[&] { return window != nullptr; }, [&] { shoot(QStringLiteral("voice-training-words")); }},
        {[] { return true; }, [&] { window->record(); }},
        // Mid-word: the meter shows the voice.
        {[&] { return window->phase() == Phase::Recording && ++midWord == 68; },
         [&] { shoot(QStringLiteral("voice-training-recording")); }},
        {phaseIs(Phase::Reviewing), [&] { shoot(QStringLiteral("voice-training-take")); }},
        {[] { return true; }, [&] { window->keep(); }},
        {phaseIs(Phase::Reviewing), [&] { window->keep(); }},
        {phaseIs(Phase::Reviewing), [&] { window->keep(); }},
        {phaseIs(Phase::Reviewing), [&] { shoot(QStringLiteral("voice-training-warning")); }},
        {[] { return true; }, [&] { window->redo(); }},
        {phaseIs(Phase::Reviewing), [&] { window->keep(); }},
        {phaseIs(Phase::Idle),
         [&] {
           shoot(QStringLiteral("voice-training-all-kept"));
           window->finish();
           shoot(QStringLiteral("voice-training-finished"));
           window->startTrying();
         }},
        {[&] { return window->findChild<QObject*>("Heard")->property("count").toInt() >= 3; },
         [&] { shoot(QStringLiteral("voice-training-try-it")); }},
        {[] { return true; },
         [&] {
           window->stopTrying();
           window->close();
         }},
    };
    size_t next = 0;
    QTimer poll;
    poll.setInterval(25);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!window) {
        window = qobject_cast<hosts::VoiceTrainingWindow*>(QApplication::activeModalWidget());
        if (window) window->move(20, 20);
      }
      if (next < steps.size() && steps[next].ready()) steps[next++].run();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
      if (window) {
        window->stopTrying();
        window->close();
      }
    });
    giveUp.start(60000);
    poll.start();
    hosts::RunVoiceTraining(nullptr, services, request);
    status = next == steps.size() ? 0 : 1;
  }
  exitAfterAudio(status);
}
