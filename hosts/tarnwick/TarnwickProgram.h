#pragma once
// The Tarnwick program around its windows: Form1 on the Qt runtime, its boxes centred on it, the
// listening colour along its top. When Form1 has unloaded it is destroyed (and Form2 with it) on
// the next pass of the event loop, and with it the control, whose shutdown also ends a capture
// loop that is running; then the program ends. Before Form1 loads, the program finds the user's
// trained voice, or offers to train one.
#include <QApplication>
#include <functional>

#include "hosts/common/HostRuntime.h"
#include "hosts/common/ProgramFolder.h"
#include "hosts/tarnwick/TarnwickVoice.h"
#include "hosts/tarnwick/TarnwickWindows.h"
#include "hosts/tarnwick/TrainingOffer.h"

namespace parlomat::tarnwick {

// The program's folder inputs: those of every host program, with Tarnwick's example files among
// the bundled ones of a build tree.
hosts::FolderInputs tarnwickFolderInputs();

// How the program asks the user about the voice; tests pass their own.
struct VoiceSteps {
  // The training offer (see TrainingOffer.h) for the voice at a path in a state.
  std::function<OfferChoice(const VoiceState&, const std::string& path)> offer;
  // The voice training window: true when the user finished and the takes were trained.
  std::function<bool(const hosts::VoiceTrainingRequest&)> train;
};

struct VoiceChoice {
  enum class Kind { Trained, Example, Quit };
  Kind kind = Kind::Quit;
  std::string path;  // the trained voice's, without extension
};

// The voice Tarnwick listens with: the trained voice when it can be used (a damage it survives
// told first), else what the user chooses in the offer; after a training the voice is looked at
// again, and the offer comes back until the voice can be used or the user chooses otherwise.
VoiceChoice chooseVoice(hosts::HostServices& host, const VoiceSteps& steps);

// The real offer and training window, parented to nothing (Form1 is not there yet).
VoiceSteps interactiveVoiceSteps(hosts::HostServices& host);

// Runs the program to its end and returns its exit status. With `exampleVoice` it listens with
// the example voice at once, without looking for a trained one (scripts and tests of the example
// data). `shown`, when given, is called once Form1 is shown.
int runProgram(QApplication& app, hosts::HostRuntime& runtime, PowerControl& power,
               bool exampleVoice = false, const std::function<void(Form1&)>& shown = {});

}  // namespace parlomat::tarnwick
