// Takes screenshots of Tarnwick as a user sees it: the training offer of a folder with no trained
// voice (and the offers for a voice short of a word and a damaged one), then, the example voice
// chosen, Form1 listening, and Form2 after "windows" was recognised. Run it on a display
// (xvfb-run -a build/bin/tarnwick_look OUTDIR); it writes PNG files into OUTDIR. The example files
// are seeded into a fresh folder; the microphone hears silence, or PARLOMAT_CAPTURE_FILE when it
// names a wave file; the power request is a dry run.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <iostream>
#include <vector>

#include "engine/Engine.h"
#include "hosts/common/HostRuntime.h"
#include "hosts/tarnwick/PowerRequest.h"
#include "hosts/tarnwick/TarnwickProgram.h"
#include "hosts/tarnwick/TrainingOffer.h"

using namespace parlomat;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick"));
  QApplication::setQuitOnLastWindowClosed(false);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
  QDir().mkpath(out);
  const QString folder = QDir::tempPath() + QStringLiteral("/tarnwick-look");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  hosts::FolderInputs in = tarnwick::tarnwickFolderInputs();
  in.exeFolder = folder.toStdString();
  in.installedMarker.clear();
  hosts::resolveProgramFolder(in);

  if (qgetenv("PARLOMAT_CAPTURE_FILE").isEmpty()) {
    std::vector<uint8_t> wave = {'R', 'I', 'F',  'F',  0,   0,   0,    0,    'W',  'A', 'V',
                                 'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,    1,   0,
                                 1,   0,   0x22, 0x56, 0,   0,   0x22, 0x56, 0,    0,   1,
                                 0,   8,   0,    'd',  'a', 't', 'a',  0x22, 0x56, 0,   0};
    wave.resize(wave.size() + 22050, 128);
    const uint32_t riff = static_cast<uint32_t>(wave.size() - 8);
    for (int i = 0; i < 4; ++i) wave[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    const QString silence = folder + QStringLiteral("/silence.wav");
    QFile f(silence);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(wave.data()), static_cast<qint64>(wave.size()));
    f.close();
    qputenv("PARLOMAT_CAPTURE_FILE", silence.toLocal8Bit());
  }

  tarnwick::DryRunPowerControl power(std::cout);
  hosts::HostRuntime runtime(folder.toStdString());
  const auto shoot = [&](QWidget* w, const char* name) {
    w->grab().save(out + QStringLiteral("/") + QString::fromLatin1(name));
  };
  // The offers for a voice that cannot be used, as they look.
  const std::string voice = folder.toStdString() + "/Voice";
  const std::pair<tarnwick::VoiceState, const char*> states[] = {
      {{tarnwick::VoiceState::Kind::Incomplete,
        "The trained voice " + voice + " has no takes of \"reboot\"."},
       "tarnwick-offer-incomplete.png"},
      {{tarnwick::VoiceState::Kind::Damaged,
        "The take store " + voice +
            ".takes is damaged after its first 2 takes, and no take can be added to it. The "
            "voice has no takes of \"reboot\"."},
       "tarnwick-offer-damaged.png"},
  };
  for (const auto& [state, name] : states) {
    tarnwick::TrainingOffer offer(state, voice, false);
    offer.show();
    QApplication::processEvents();
    shoot(&offer, name);
  }
  // The program's own offer (no voice in the fresh folder): shot, then the example voice chosen.
  QTimer watch;
  watch.setInterval(100);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* offer = qobject_cast<tarnwick::TrainingOffer*>(QApplication::activeModalWidget());
    if (!offer) return;
    watch.stop();
    QTimer::singleShot(300, offer, [&, offer] {
      shoot(offer, "tarnwick-offer.png");
      offer->findChild<QPushButton*>(QStringLiteral("UseExample"))->click();
    });
  });
  watch.start();
  const int status = tarnwick::runProgram(app, runtime, power, false, [&](tarnwick::Form1& form1) {
    QTimer::singleShot(1500, &form1, [&] {
      shoot(&form1, "tarnwick-form1.png");
      runtime.engine->state.platinumWord[1] = "windows";
    });
    QTimer::singleShot(3000, &form1, [&] {
      if (form1.form2()) shoot(form1.form2(), "tarnwick-form2.png");
      runtime.engine->state.stopRequested = 1;
      form1.close();
    });
  });
  std::cout << "screenshots in " << out.toStdString() << "\n";
  return status;
}
