// Opens both editors with a few records, as a user sees them, and saves a picture of every window
// to PNG files in the folder given (run under xvfb-run). Boxes are answered by scripted dialogs.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QLineEdit>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "editors/DataDisplay.h"
#include "editors/DataDisplayVE.h"
#include "editors/Database.h"
#include "editors/DatabaseVE.h"
#include "editors/EditorWindows.h"
#include "editors/FeaturesDisplay.h"
#include "editors/SplashWindows.h"
#include "platform/qt/QtFontList.h"
#include "platform/sim/SimPlatform.h"
#include "templates/TakeStore.h"
#include "templates/TemplateMethod.h"

namespace {

using namespace parlomat;

// Record files are the fixed-size 4292-byte records written back to back, with nothing between
// them.
void writeRecords(const std::string& path, const std::vector<std::array<uint8_t, 4292>>& lang) {
  std::ofstream f(path, std::ios::binary);
  for (const auto& r : lang) f.write(reinterpret_cast<const char*>(r.data()), r.size());
}

// Pending events are handled first so layout and painting are done before the grab. The file path
// is printed so the caller can collect the pictures.
void save(QWidget* w, const QString& folder, const char* name) {
  QApplication::processEvents();
  const QString file = folder + "/" + name + ".png";
  w->grab().save(file);
  std::printf("%s\n", file.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The first argument names the output folder, falling back to the system temp folder; mkpath
  // creates it if needed.
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  QDir().mkpath(folder);
  const std::string base = QDir(folder).filePath("look").toStdString();

  SimPlatform sim(folder.toStdString());
  QtFontList fonts;
  sim.platform().fonts = &fonts;
  sim.dialogs.setStrict(false);
  Engine engine(sim.platform());
  editors::EditorWindows windows(engine);
  sim.platform().windows = &windows;

  std::vector<std::array<uint8_t, 4292>> lang;
  const char* names[] = {"namaste", "dhanyavad", "shubh"};
  // Three language records numbered 1 to 3, each with two entries. Protocols and ratings are
  // filled from index 1, alongside entryCount 2.
  for (int n = 1; n <= 3; ++n) {
    LanguageRecord r = LanguageRecord::blank(n);
    LanguageRecord::setText(r.name, names[n - 1]);
    LanguageRecord::setText(r.fontName, "DejaVu Serif");
    r.divisionCount = static_cast<int16_t>(n + 1);
    r.totalTimeLength = 1200 * n;
    r.entryCount = 2;
    LanguageRecord::setText(r.protocols[1], "na*te");
    r.ratings[1] = 80;
    LanguageRecord::setText(r.protocols[2], "n?m?s?e");
    r.ratings[2] = 60;
    lang.push_back(r.toBytes());
  }
  const std::string words = base + ".Lang";
  writeRecords(words, lang);
  {
    std::ofstream f(base + ".SAY", std::ios::binary);
    for (int n = 1; n <= 3; ++n) {
      VocabularyRecord r = VocabularyRecord::blank(n);
      r.setName(names[n - 1]);
      r.valleyCount = 5;
      const auto b = r.toBytes();
      f.write(reinterpret_cast<const char*>(b.data()), b.size());
      // The first record was trained from a take: a second of a falling tone.
      if (n == 1) {
        // 22050 samples of a sine around 128 with amplitude 60. The old store is removed first so
        // append starts a fresh file instead of adding to a previous run's takes.
        std::vector<uint8_t> take(22050);
        for (size_t i = 0; i < take.size(); ++i) {
          take[i] = static_cast<uint8_t>(128 + 60 * std::sin(0.05 * static_cast<double>(i)));
        }
        std::remove(templates::TakeStore::pathFor(base + ".SAY").c_str());
        templates::TakeStore(templates::TakeStore::pathFor(base + ".SAY"))
            .append(1, TakeFingerprint(r), 22050, take);
      }
    }
  }

  ControlState& s = engine.state;
  s.languageFileToAdd = words;
  s.languageMatchRecord = 2;
  s.onDemandMode = 0;
  // Two memory divisions are filled so the "memory" pictures have content to show.
  s.memoryDivisionCount[1] = 2;
  s.memoryDivisionTime[1] = 900;
  s.memoryDivisionTime[2] = 1400;
  s.memoryDivisionChars[1] = "na";
  s.memoryDivisionChars[2] = "na ma";
  windows.showLanguageEditor();
  editors::Database* le = windows.languageEditor();
  save(le, folder, "language-editor");
  le->findChild<QAction*>("mnuViewAll")->trigger();
  save(le->dataDisplay(), folder, "language-list");
  le->findChild<QAction*>("mnuThisWord")->trigger();
  save(le->featuresDisplay(), folder, "word-summary");
  le->findChild<QAction*>("mnuDisplayMemory")->trigger();
  save(le, folder, "language-editor-memory");
  save(le->dataDisplay(), folder, "language-memory-list");

  // The editor is left through Exit and Continue before it is reopened below with no file to add.
  le->findChild<QAction*>("mnuExitContinue")->trigger();

  // Without a file to add, then with one chosen in the file dialog (Resave shows).
  s.languageFileToAdd.clear();
  windows.showLanguageEditor();
  le = windows.languageEditor();
  save(le, folder, "language-editor-no-file");
  // The answer is queued before the click so the file dialog that Command1 opens takes it.
  sim.dialogs.answer(words);
  QMetaObject::invokeMethod(le->findChild<QObject*>("Command1"), "click");
  save(le, folder, "language-editor-dialog");

  windows.showVocabularyEditorSplash();
  save(windows.splash(), folder, "splash");
  windows.splash()->close();
  editors::DatabaseVE* ve = windows.vocabularyEditor();
  save(ve, folder, "vocabulary-editor-empty");
  sim.dialogs.answer(base + ".SAY");
  ve->findChild<QAction*>("mnuOpenFile")->trigger();
  save(ve, folder, "vocabulary-editor");
  // Record 2 has no take in the store, so this picture shows the editor without one.
  ve->findChild<QAction*>("mnuNext")->trigger();
  save(ve, folder, "vocabulary-editor-no-take");
  ve->findChild<QAction*>("mnuPrevious")->trigger();
  ve->findChild<QAction*>("mnuViewAll")->trigger();
  save(ve->dataDisplay(), folder, "vocabulary-list");
  ve->close();
  save(windows.comingSplash(), folder, "coming-splash");
  return 0;
}
