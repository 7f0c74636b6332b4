#pragma once
// The voice training window: the user says each word of a list a few times; each take is recorded
// through the live capture path, cut by the template method's endpointer, shown, played back and
// kept or redone. Finishing trains every kept take into the vocabulary file, with its sound in the
// take store (TrainTake), and gives each word a language record of its own name (AddOwnWord).
#include <QString>
#include <QStringList>

class QWidget;

namespace parlomat::hosts {

struct HostServices;

struct VoiceTrainingRequest {
  QString vocabulary;  // path without extension: ".SAY" (and ".takes") are added
  QString language;    // path without extension: ".Lang" is added
  QStringList words;   // the words to train, in order
  int takesPerWord = 3;
  bool wordsEditable = true;  // the user may add, remove and rename words
};

// Shows the window modally over `parent`; true when the user finished and every kept take was
// trained, false when the user gave up (nothing written then) or when a Finish could not store
// everything (the user was told what was stored). The window records and plays on the services'
// waveIn, waveOut and loop (without them Record and Play are unavailable), and its Try it listens
// through a control of its own made by the registry: like any control's Stop_Real_Action, ending
// Try it stops the shared listening cycle and leaves the settings it sent (the trained files, the
// template method), so a host sends its own settings again before it listens.
bool RunVoiceTraining(QWidget* parent, HostServices& services, const VoiceTrainingRequest& request);

}  // namespace parlomat::hosts
