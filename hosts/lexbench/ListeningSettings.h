#pragma once
// Lexbench's settings beyond its settings record: how the control recognises (the method and how
// sure the template method must be) and which audio input records. They live in a Qt settings
// file of their own, "Lexbench.ini" beside "UserSettings.Vset", so the record keeps its layout and
// moves between installations as before. A missing file, or a value that cannot be read, means
// its default; what was wrong is told, never fatal.
#include <QByteArray>
#include <QString>
#include <string>

#include "engine/ControlState.h"

namespace parlomat::lexbench {

inline constexpr const char* kListeningSettingsFileName = "Lexbench.ini";

struct ListeningSettings {
  std::string recognitionMethod = kValleys;             // kValleys or kTemplates
  int templateAcceptance = kDefaultTemplateAcceptance;  // 0 to 100
  QByteArray inputDevice;   // the input's id; empty for the system's default
  QString inputDeviceName;  // its name when chosen, to name it when it is gone

  bool operator==(const ListeningSettings&) const = default;
};

struct ListeningSettingsRead {
  ListeningSettings settings;
  // What could not be read, in words; empty when the file was sound or is missing.
  std::string problem;
};

ListeningSettingsRead readListeningSettings(const std::string& path);
// Replaces the file with these settings (a failed write leaves the file as it was). Returns what
// went wrong, empty on success.
std::string writeListeningSettings(const std::string& path, const ListeningSettings& s);

}  // namespace parlomat::lexbench
