// Measures in real time when the listening cycle publishes each word of a recording heard through
// the virtual microphone, as a program hears it: one line a ranking, the moment on the
// recording's own clock (seconds from its first sample) and Platinum word 1.
//   PARLOMAT_CAPTURE_FILE=said.wav live_latency VOCABULARY LANGUAGE [--set MEMBER=VALUE]...
// VOCABULARY and LANGUAGE are paths without their extensions. The control hears word by word with
// the templates, artificial intelligence on, Memory_Clean on; --set changes any setting.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

#include "control/Parlomat.h"
#include "platform/SoundFile.h"
#include "platform/qt/QtExit.h"
#include "platform/qt/QtPlatform.h"

int main(int argc, char** argv) {
  using namespace parlomat;
  int status = 0;
  {
    QApplication app(argc, argv);
    QtPlatform qt;
    if (argc < 3 || !qt.microphone) {
      std::fprintf(stderr,
                   "usage: PARLOMAT_CAPTURE_FILE=said.wav live_latency VOCABULARY LANGUAGE "
                   "[--set MEMBER=VALUE]...\n");
      exitAfterAudio(2);
    }
    auto engine = makeEngine(qt.platform());
    {
      Parlomat control(engine);
      control.Recognition_Method("TEMPLATES");
      control.Consider_This_Vocabulary_To_Match_Fileno_1(argv[1]);
      control.Consider_this_Lang_File_to_match(argv[2]);
      control.Multiple_Files("YES");
      control.Number_of_files_to_scan(1);
      control.Send_words_one_by_one("YES");
      control.Memory_Clean("YES");
      control.Enable_Artificial_Intelligence("YES");
      control.Add_To_Language("NO");
      control.Speech_sampling_time_in_ms(5000);
      for (int i = 3; i + 1 < argc; i += 2) {
        const std::string assignment = argv[i + 1];
        const size_t eq = assignment.find('=');
        if (std::string(argv[i]) != "--set" || eq == std::string::npos) exitAfterAudio(2);
        control.put(assignment.substr(0, eq), Variant(assignment.substr(eq + 1)));
      }
      VirtualMicrophone& microphone = *qt.microphone;
      engine->wordsRanked = [&] {
        const double t = (qt.loop.nowMicros() - microphone.startedAtMicros().value_or(0)) / 1e6;
        std::printf("%.3f\t%s\n", t, engine->state.platinumWord[1].c_str());
        std::fflush(stdout);
      };
      // Listens until the file was heard and a moment after it.
      SoundFileInfo info;
      readSoundMono(microphone.path(), &info);
      const int ms = static_cast<int>(1000.0 * info.frames / info.rate) + 1500;
      control.Start_Real_Action("YES", 255, 0, 0);
      QTimer::singleShot(ms, &app, [&] {
        control.Stop_Real_Action();
        QApplication::quit();
      });
      status = QApplication::exec();
      engine->wordsRanked = nullptr;
    }
  }
  exitAfterAudio(status);
}
