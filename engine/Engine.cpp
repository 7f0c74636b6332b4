/*
 * Sets up the engine's two 5 ms timers, which run whatever tick the control installed and do
 * nothing while it is empty, and passes boxes on to the platform's dialogs.
 */
#include "engine/Engine.h"

namespace parlomat {

Engine::Engine(Platform& p) : platform(p) {
  timer5 = platform.loop->createTimer(5, [this] {
    if (captureTick) captureTick();
  });
  timer3 = platform.loop->createTimer(5, [this] {
    if (chunkTick) chunkTick();
  });
}

Engine::~Engine() = default;

Answer Engine::message(const std::string& text, const std::string& title, Buttons buttons,
                       Icon icon) {
  return platform.dialogs->messageBox(text, title, buttons, icon);
}

std::string Engine::input(const std::string& prompt, const std::string& title,
                          const std::string& defaultText) {
  return platform.dialogs->inputBox(prompt, title, defaultText);
}

std::string Engine::inControlFolder(const std::string& name) const {
  return platform.controlFolder + platform.separator + name;
}

SpeechMethod& ActiveMethod(Engine& e) {
  // Templates only when a template method is installed and the setting is exactly TEMPLATES;
  // anything else, an empty setting included, uses the valleys.
  if (e.templateMethod && e.state.recognitionMethod == kTemplates) return *e.templateMethod;
  return *e.valleyMethod;
}

std::string trimSpaces(const std::string& s) {
  // Only the space character is trimmed; text of spaces alone gives an empty string.
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

}  // namespace parlomat
