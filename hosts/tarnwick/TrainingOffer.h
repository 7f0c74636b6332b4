#pragma once
// The offer Tarnwick makes when it has no trained voice it can use: train one now (its three
// words, three takes each), or listen with the example voice. Closing it ends the program.
// A voice that cannot be used is described first; when training cannot mend it (a damaged file),
// training is not offered and the files are left as they are.
#include <QDialog>
#include <string>

#include "hosts/tarnwick/TarnwickVoice.h"

class QPushButton;

namespace parlomat::tarnwick {

enum class OfferChoice { Train, Example, Quit };

class TrainingOffer : public QDialog {
  Q_OBJECT

 public:
  // `voice` is the voice's path without extension; `noMicrophone` adds that none was found.
  TrainingOffer(const VoiceState& state, const std::string& voice, bool noMicrophone,
                QWidget* parent = nullptr);

  OfferChoice choice() const { return choice_; }

 private:
  void choose(OfferChoice c);

  OfferChoice choice_ = OfferChoice::Quit;
};

// Shows the offer modally and returns the user's choice.
OfferChoice askTrainingOffer(const VoiceState& state, const std::string& voice, bool noMicrophone,
                             QWidget* parent = nullptr);

}  // namespace parlomat::tarnwick
