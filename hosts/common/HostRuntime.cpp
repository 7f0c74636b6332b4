/*
 * Puts the engine and the control's editor windows on the Qt platform and registers the control;
 * destruction hands the platform its own windows back before the editor windows go.
 */
#include "hosts/common/HostRuntime.h"

#include <QCoreApplication>

#include "control/Parlomat.h"

namespace parlomat::hosts {

HostRuntime::HostRuntime(const std::string& folder) : folder_(folder) {
  qt.platform().controlFolder = folder;
  engine = makeEngine(qt.platform());
  editorWindows = std::make_unique<editors::EditorWindows>(*engine);
  qt.platform().windows = editorWindows.get();
  registerParlomat(qt.registry, engine);
}

HostRuntime::~HostRuntime() {
  // Done before the reset, so the platform never points at editor windows that no longer exist.
  qt.platform().windows = &qt.windows;
  editorWindows.reset();
}

HostServices HostRuntime::services() {
  Platform& p = qt.platform();
  return HostServices{
      qt.registry, qt.dialogs, qt.files,  folder_, [] { QCoreApplication::exit(0); },
      &qt.inputs,  p.waveIn,   p.waveOut, p.loop};
}

}  // namespace parlomat::hosts
