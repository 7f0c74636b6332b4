// Tarnwick: shut down or restart the computer by voice.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <iostream>

#include "hosts/common/HostRuntime.h"
#include "hosts/tarnwick/PowerRequest.h"
#include "hosts/tarnwick/TarnwickProgram.h"
#include "platform/qt/QtExit.h"
#include "platform/qt/QtText.h"

// status is declared outside the inner block so that the application, the runtime and the power
// control are all destroyed before exitAfterAudio receives the program's result.
int main(int argc, char** argv) {
  int status = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick"));
    // Form2 may stay open after Form1 unloads; the program ends with Form1.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral(
        "Shuts down or restarts the computer on spoken command: say \"windows\", then "
        "\"shutoff\" or \"reboot\"."));
    options.addHelpOption();
    const QCommandLineOption example(
        QStringLiteral("example-voice"),
        QStringLiteral("Listen with the example voice at once, without looking for a trained "
                       "voice or offering to train one."));
    options.addOption(example);
    // QCommandLineParser::process shows the help and exits on --help, and reports and exits on an
    // unknown option.
    options.process(app);

    using namespace parlomat;
    const hosts::ProgramFolder place =
        hosts::resolveProgramFolder(tarnwick::tarnwickFolderInputs());
    // A folder problem is only a warning: the program goes on with whatever folder
    // resolveProgramFolder returned.
    if (!place.problem.empty()) {
      QMessageBox::warning(nullptr, QStringLiteral("Parlomat Tarnwick"),
                           qt::fromPath(place.problem));
    }
    const auto power = tarnwick::makePowerControl(std::cout);
    hosts::HostRuntime runtime(place.folder);
    // The --example-voice flag reaches runProgram as a bool.
    status = tarnwick::runProgram(app, runtime, *power, options.isSet(example));
  }
  parlomat::exitAfterAudio(status);
}
