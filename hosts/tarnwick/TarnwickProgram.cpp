/*
 * Builds the program's folder inputs, settles which voice Tarnwick listens with, and runs the main
 * window until the Qt event loop ends. runProgram settles the voice first: chooseVoice alternates
 * between checkVoice and the offer and training steps, unless exampleVoice skips it. It then wraps
 * the host services in TarnwickServices and creates Form1, whose constructor already starts
 * listening. The queued unloaded signal destroys the window and calls endProgram, which sets a
 * flag and exits the loop, so an end that comes before the loop starts skips app.exec.
 */
#include "hosts/tarnwick/TarnwickProgram.h"

#include <QMessageBox>
#include <memory>

#include "hosts/tarnwick/PowerRequest.h"
#include "platform/qt/AudioInputs.h"
#include "platform/qt/CaptionTint.h"

#ifndef TARNWICK_SOURCE_EXAMPLES
// An empty default leaves the folder inputs exactly as every host program gets them.
#define TARNWICK_SOURCE_EXAMPLES ""
#endif

namespace parlomat::tarnwick {

hosts::FolderInputs tarnwickFolderInputs() {
  hosts::FolderInputs in = hosts::currentFolderInputs();
  // An installation has every program's examples in its one shared folder (the first set).
  if (const std::string examples = TARNWICK_SOURCE_EXAMPLES; !examples.empty()) {
    // Grows the list only when it has fewer than two sets, so an existing first set is kept and
    // index 1 exists for the examples.
    if (in.exampleSets.size() < 2) in.exampleSets.resize(2);
    in.exampleSets[1].push_back(examples);
  }
  return in;
}

VoiceChoice chooseVoice(hosts::HostServices& host, const VoiceSteps& steps) {
  const std::string path = voicePath(host.folder);
  for (;;) {
    // Rechecked on every pass, so a training that completed the voice leaves the loop through the
    // Ready branch.
    const VoiceState state = checkVoice(host.files, path);
    if (state.kind == VoiceState::Kind::Ready) {
      // A Ready voice can still carry a problem, such as a damaged take store whose earlier takes
      // are still heard; it is shown, but the voice is used.
      if (!state.problem.empty()) {
        host.dialogs.messageBox(state.problem, "Parlomat Tarnwick", Buttons::Ok, Icon::Exclamation);
      }
      return {VoiceChoice::Kind::Trained, path};
    }
    switch (steps.offer(state, path)) {
      case OfferChoice::Example:
        return {VoiceChoice::Kind::Example, {}};
      case OfferChoice::Quit:
        return {VoiceChoice::Kind::Quit, {}};
      case OfferChoice::Train:
        // Given up or not, the offer comes back unless the voice can now be used.
        steps.train(trainingRequest(path));
        break;
    }
  }
}

VoiceSteps interactiveVoiceSteps(hosts::HostServices& host) {
  return VoiceSteps{[&host](const VoiceState& state, const std::string& path) {
                      const AudioInputs* in = host.inputs;
                      // With no input object nothing is known, so the offer is not told that a
                      // microphone is missing; only an input that neither hears a file nor is in
                      // use counts as none.
                      const bool noMicrophone = in && !in->hearsFile() && !in->inUse();
                      return askTrainingOffer(state, path, noMicrophone);
                    },
                    [&host](const hosts::VoiceTrainingRequest& request) {
                      return hosts::RunVoiceTraining(nullptr, host, request);
                    }};
}

int runProgram(QApplication& app, hosts::HostRuntime& runtime, PowerControl& power,
               bool exampleVoice, const std::function<void(Form1&)>& shown) {
  hosts::HostServices host = runtime.services();
  bool ended = false;
  // QCoreApplication::exit does nothing while no event loop runs, so the flag lets runProgram skip
  // app.exec when the end came during loading.
  host.endProgram = [&ended] {
    ended = true;
    QCoreApplication::exit(0);
  };
  const VoiceChoice voice = exampleVoice ? VoiceChoice{VoiceChoice::Kind::Example, {}}
                                         : chooseVoice(host, interactiveVoiceSteps(host));
  if (voice.kind == VoiceChoice::Kind::Quit) return 0;
  TarnwickServices services{host, power, [&runtime] { runtime.qt.loop.pumpOnce(); }, voice.path,
                            dynamic_cast<MeasuringDryRun*>(&power)};
  std::unique_ptr<Form1> window;
  try {
    window = std::make_unique<Form1>(services);
  } catch (const DispatchError& e) {
    QMessageBox::critical(nullptr, QStringLiteral("Parlomat Tarnwick"),
                          QStringLiteral("The Parlomat control could not be created: %1")
                              .arg(QString::fromLocal8Bit(e.what())));
    return 1;
  }
  runtime.qt.dialogs.setParentWindow(window.get());
  new CaptionTint(window.get(), runtime.qt.colours);
  // Queued, so the window is destroyed only after the closeEvent that emitted unloaded has
  // returned, not inside its own handler.
  QObject::connect(
      window.get(), &Form1::unloaded, &app,
      [&] {
        // The dialogs stop using the window as their parent before it is destroyed.
        runtime.qt.dialogs.setParentWindow(nullptr);
        window.reset();
        services.host.endProgram();
      },
      Qt::QueuedConnection);
  window->show();
  if (shown) shown(*window);
  const int status = ended ? 0 : app.exec();
  // Also reached when the loop ended without unloaded; resetting an already empty pointer does
  // nothing.
  runtime.qt.dialogs.setParentWindow(nullptr);
  window.reset();
  return status;
}

}  // namespace parlomat::tarnwick
