// A stand-in for the voice training window while it is built elsewhere: it only says that the
// window is missing and trains nothing, so Tarnwick builds and its offer can be tried. Remove
// this file (and its library in CMakeLists.txt) when the real window is in hosts/common.
#include "hosts/common/HostServices.h"
#include "hosts/common/VoiceTraining.h"

namespace parlomat::hosts {

bool RunVoiceTraining(QWidget*, HostServices& services, const VoiceTrainingRequest&) {
  services.dialogs.messageBox(
      "The voice training window is not part of this build yet. Train the voice with parlomat-cli "
      "train and parlomat-cli lang --add (see the README), then start Tarnwick again.",
      "Parlomat Tarnwick", Buttons::Ok, Icon::Information);
  return false;
}

}  // namespace parlomat::hosts
