/*
 * Sets up the Lexbench test fixture: a factory registered under the control's name builds the real
 * control wrapped in a recording dispatch that writes to `log`, and `makeWindow` builds the window
 * from the simulated services. Helpers find actions and widgets by object name and fail the test
 * when one is missing.
 */
#include "tests/hosts/HostTestSupport.h"

#include <QToolButton>

#include "control/Parlomat.h"

namespace parlomat::testing {

LexbenchFixture::LexbenchFixture() {
  // The factory captures `this`, so `engine` and `log` must outlive every control it makes.
  sim.registry.registerFactory(Parlomat::kProgId, [this] {
    return std::make_unique<hosts::RecordingDispatch>(std::make_unique<Parlomat>(engine), log);
  });
}

LexbenchFixture::~LexbenchFixture() {
  // Explicit reset destroys the window and its control while `log` and the simulated services they
  // use still exist.
  window.reset();
}

// Returns the chosen input if listed, else the default. `fallsBack` is true when a chosen id was
// not found, e.g. chosen "b" with only default "a" listed returns "a".
std::optional<AudioInput> FakeAudioInputs::inUse(bool* fallsBack) const {
  if (fallsBack) *fallsBack = false;
  const AudioInput* fallback = nullptr;
  for (const AudioInput& in : inputs) {
    if (!chosenId.isEmpty() && in.id == chosenId) return in;
    if (in.isDefault) fallback = &in;
  }
  if (fallsBack) *fallsBack = !chosenId.isEmpty();
  if (fallback) return *fallback;
  return std::nullopt;
}

void LexbenchFixture::makeWindow(RecordFiles* files, AudioInputs* inputs) {
  // A null `files` falls back to the simulated files. `inputs` passes through as given, even null.
  // The end callback counts endings in `ended`.
  hosts::HostServices services{sim.registry, sim.dialogs,         files ? *files : sim.files,
                               folder(),     [this] { ++ended; }, inputs};
  window = std::make_unique<lexbench::LexbenchWindow>(services);
}

QAction* LexbenchFixture::action(const std::string& name) const {
  QAction* a = window->findChild<QAction*>(QString::fromStdString(name));
  // EXPECT rather than ASSERT lets `caption` and `checked` return empty or false for a missing
  // action.
  EXPECT_NE(a, nullptr) << name;
  return a;
}

QString LexbenchFixture::caption(const std::string& name) const {
  QAction* a = action(name);
  return a ? a->text() : QString();
}

bool LexbenchFixture::checked(const std::string& name) const {
  QAction* a = action(name);
  return a && a->isCheckable() && a->isChecked();
}

void LexbenchFixture::trigger(const std::string& name) {
  QAction* a = action(name);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->isEnabled()) << name;
  a->trigger();
}

void LexbenchFixture::click(const std::string& name) {
  auto* b = widget<QToolButton>(name);
  ASSERT_NE(b, nullptr);
  b->click();
}

std::vector<std::string> LexbenchFixture::takeCalls() {
  std::vector<std::string> out = log.lines();
  log.clear();
  return out;
}

void LexbenchFixture::writeSettings(
    const std::vector<std::pair<lexbench::Field, std::string>>& texts, int32_t recordNumber) {
  lexbench::UserSettingsRecord r;
  r.recordNumber = recordNumber;
  for (const auto& [field, text] : texts) r.fields[field] = text;
  const auto bytes = r.toBytes();
  writeFile(settingsPath(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void LexbenchFixture::load() {
  trigger("mnuOSO");
  // Clearing the log keeps the opening calls out of later `takeCalls`.
  log.clear();
}

}  // namespace parlomat::testing
