/*
 * Reads and writes Lexbench.ini with Qt's INI settings. Reading first checks that the file exists,
 * can be read and looks like a settings file, then takes each value that checks out and leaves the
 * default for each one that does not, joining what went wrong into one text. Writing builds a
 * whole new file beside the old one and renames it into place, so the old file stays unless the
 * new one was fully written.
 */
#include "hosts/lexbench/ListeningSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>

#include "platform/qt/QtText.h"

namespace parlomat::lexbench {

namespace {

const QString kMethodKey = QStringLiteral("Recognition/Method");
const QString kAcceptanceKey = QStringLiteral("Recognition/Template_Acceptance");
const QString kDeviceKey = QStringLiteral("Input/Device");
const QString kDeviceNameKey = QStringLiteral("Input/Device_Name");

// Whether the bytes read as a settings file: text, each line blank, a comment, a [section] or a
// key=value pair. Qt's reader takes almost anything without a word, garbage included.
bool looksLikeSettings(const QByteArray& bytes) {
  const QString text = QString::fromUtf8(bytes);
  // Decoding and re-encoding changes bytes that are not valid UTF-8, so a binary file fails here
  // before any line is looked at.
  if (text.toUtf8() != bytes) return false;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    for (const QChar c : line) {
      // Any control character other than a tab rejects the file; a carriage return at the end of a
      // line was already cut off by trimmed(), so CRLF files pass.
      if (c.unicode() < 0x20 && c != QLatin1Char('\t')) return false;
    }
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) {
      continue;
    }
    const bool section = line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
    // indexOf returns -1 for no '=' and 0 for a line like "=5" with an empty key; both reject the
    // file.
    if (!section && line.indexOf(QLatin1Char('=')) <= 0) return false;
  }
  return true;
}

// Two bad values give "first problem; second problem".
void addProblem(std::string& problems, const std::string& problem) {
  if (!problems.empty()) problems += "; ";
  problems += problem;
}

}  // namespace

ListeningSettingsRead readListeningSettings(const std::string& path) {
  ListeningSettingsRead out;
  const QString name = qt::fromPath(path);
  const QFileInfo info(name);
  // A missing file is not a problem: out keeps every default and an empty problem.
  if (!info.exists()) return out;
  QFile raw(name);
  if (!info.isFile() || !raw.open(QIODevice::ReadOnly)) {
    out.problem = "it cannot be read";
    return out;
  }
  if (!looksLikeSettings(raw.readAll())) {
    out.problem = "it is not a settings file";
    return out;
  }
  raw.close();
  QSettings file(name, QSettings::IniFormat);
  if (file.status() != QSettings::NoError) {
    out.problem = "it is not a settings file";
    return out;
  }
  ListeningSettings& s = out.settings;
  if (file.contains(kMethodKey)) {
    const QString method = file.value(kMethodKey).toString().trimmed().toUpper();
    // The value is trimmed and upper-cased before the comparison; any other value is reported and
    // the default method stays.
    if (method == QLatin1String(kValleys) || method == QLatin1String(kTemplates)) {
      s.recognitionMethod = method.toStdString();
    } else {
      addProblem(out.problem, "the recognition method \"" + method.toLatin1().toStdString() +
                                  "\" is neither VALLEYS nor TEMPLATES");
    }
  }
  if (file.contains(kAcceptanceKey)) {
    bool ok = false;
    const QString text = file.value(kAcceptanceKey).toString().trimmed();
    const int acceptance = text.toInt(&ok);
    // For example, "85" is taken, while "101", "-1" or "abc" is reported and the default is kept.
    if (ok && acceptance >= 0 && acceptance <= 100) {
      s.templateAcceptance = acceptance;
    } else {
      addProblem(out.problem, "the template acceptance \"" + text.toLatin1().toStdString() +
                                  "\" is not a number from 0 to 100");
    }
  }
  s.inputDevice = file.value(kDeviceKey).toString().toUtf8();
  // The name is read only when an input id is set, so a leftover name never goes with the default
  // input.
  if (!s.inputDevice.isEmpty()) s.inputDeviceName = file.value(kDeviceNameKey).toString();
  return out;
}

std::string writeListeningSettings(const std::string& path, const ListeningSettings& s) {
  // Written whole beside the file and then put in its place, so a failed write (a full disk) or
  // a damaged file already there never leaves half a file.
  const QString name = qt::fromPath(path);
  const QString fresh = name + QStringLiteral(".new");
  // Removes a ".new" file left by an earlier failed write, so QSettings does not load its old keys
  // into the new file.
  QFile::remove(fresh);
  {
    QSettings file(fresh, QSettings::IniFormat);
    file.setValue(kMethodKey, QString::fromStdString(s.recognitionMethod));
    file.setValue(kAcceptanceKey, s.templateAcceptance);
    file.setValue(kDeviceKey, QString::fromUtf8(s.inputDevice));
    file.setValue(kDeviceNameKey, s.inputDevice.isEmpty() ? QString() : s.inputDeviceName);
    file.sync();
    // The existence check also catches a sync that reported no error but created no file.
    if (file.status() != QSettings::NoError || !QFileInfo::exists(fresh)) {
      QFile::remove(fresh);
      return "it could not be written";
    }
  }
  // std::rename replaces the existing file in one step, so no reader sees half a file.
  if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(name).constData()) != 0) {
    QFile::remove(fresh);
    return "it could not be replaced";
  }
  return {};
}

}  // namespace parlomat::lexbench
