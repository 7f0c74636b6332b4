#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "hosts/lexbench/ListeningSettings.h"
#include "support/TestSupport.h"

namespace parlomat::lexbench {
namespace {

namespace fs = std::filesystem;

class ListeningSettingsFile : public ::testing::Test {
 protected:
  ListeningSettingsFile() {
    dir = fs::temp_directory_path() /
          ("listening-settings-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    fs::create_directories(dir);
  }
  ~ListeningSettingsFile() override { fs::remove_all(dir); }
  std::string path(const std::string& name = kListeningSettingsFileName) const {
    return (dir / name).string();
  }
  void write(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }

  static inline int count = 0;
  fs::path dir;
};

ListeningSettings changed() {
  ListeningSettings s;
  s.recognitionMethod = "TEMPLATES";
  s.templateAcceptance = 72;
  s.inputDevice = "alsa_input.usb-Mic_1-00.mono-fallback";
  s.inputDeviceName = QStringLiteral("USB Mic \u00e9t\u00e9 & co");
  return s;
}

// What is saved is read back alike; a missing file means the defaults, without a word.
TEST_F(ListeningSettingsFile, RoundTripsAndAMissingFileMeansTheDefaults) {
  const ListeningSettingsRead missing = readListeningSettings(path());
  EXPECT_EQ(missing.settings, ListeningSettings{});
  EXPECT_EQ(missing.problem, "");
  EXPECT_EQ(missing.settings.recognitionMethod, "VALLEYS");
  EXPECT_EQ(missing.settings.templateAcceptance, kDefaultTemplateAcceptance);

  for (const ListeningSettings& s : {changed(), ListeningSettings{}}) {
    ASSERT_EQ(writeListeningSettings(path(), s), "");
    const ListeningSettingsRead back = readListeningSettings(path());
    EXPECT_EQ(back.problem, "");
    EXPECT_EQ(back.settings, s);
  }
  EXPECT_FALSE(fs::exists(path() + ".new"));
}

// A damaged file, or a value that cannot be used, means the default for what is damaged (the
// rest is read), and says what was wrong; writing replaces a damaged file.
TEST_F(ListeningSettingsFile, ADamagedFileMeansTheDefaultsAndIsToldThenReplaced) {
  std::mt19937 gen(3);
  std::string noise(600, '\0');
  for (char& c : noise) c = static_cast<char>(gen() % 256);
  struct Case {
    const char* name;
    std::string text;
    const char* method;
    int acceptance;
    const char* problem;  // a part of the words told
  };
  const Case cases[] = {
      {"random bytes", noise, "VALLEYS", kDefaultTemplateAcceptance, "not a settings file"},
      {"a method unknown", "[Recognition]\nMethod=SPEEDY\nTemplate_Acceptance=70\n", "VALLEYS", 70,
       "\"SPEEDY\" is neither VALLEYS nor TEMPLATES"},
      {"an acceptance too large", "[Recognition]\nMethod=TEMPLATES\nTemplate_Acceptance=300\n",
       "TEMPLATES", kDefaultTemplateAcceptance, "\"300\" is not a number from 0 to 100"},
      {"an acceptance not a number", "[Recognition]\nTemplate_Acceptance=many\n", "VALLEYS",
       kDefaultTemplateAcceptance, "\"many\" is not a number"},
      {"both bad", "[Recognition]\nMethod=\nTemplate_Acceptance=-1\n", "VALLEYS",
       kDefaultTemplateAcceptance, "neither VALLEYS nor TEMPLATES; the template acceptance"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.text);
    const ListeningSettingsRead r = readListeningSettings(path());
    EXPECT_EQ(r.settings.recognitionMethod, c.method);
    EXPECT_EQ(r.settings.templateAcceptance, c.acceptance);
    EXPECT_TRUE(r.settings.inputDevice.isEmpty());
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;

    ASSERT_EQ(writeListeningSettings(path(), changed()), "");
    const ListeningSettingsRead back = readListeningSettings(path());
    EXPECT_EQ(back.problem, "");
    EXPECT_EQ(back.settings, changed());
  }

  // In a folder, not a file: told, the defaults.
  fs::remove(path());
  fs::create_directory(path());
  const ListeningSettingsRead folder = readListeningSettings(path());
  EXPECT_EQ(folder.settings, ListeningSettings{});
  EXPECT_NE(folder.problem, "");
}

// A file that cannot be written says so and leaves what was there.
TEST_F(ListeningSettingsFile, AFailedWriteSaysSoAndLeavesTheFileAsItWas) {
  ASSERT_EQ(writeListeningSettings(path(), changed()), "");
  const std::vector<uint8_t> before = testing::readFile(path());
  // A file where its folder would be.
  std::ofstream(path("plain")) << "a file";
  EXPECT_NE(writeListeningSettings(path("plain") + "/Lexbench.ini", changed()), "");
  // The place of the file is taken by a folder that is not empty: it cannot be replaced.
  const std::string blocked = path("Blocked.ini");
  fs::create_directories(fs::path(blocked) / "inside");
  EXPECT_NE(writeListeningSettings(blocked, ListeningSettings{}), "");
  EXPECT_TRUE(fs::is_directory(blocked));
  EXPECT_FALSE(fs::exists(blocked + ".new"));
  EXPECT_EQ(testing::readFile(path()), before);
}

}  // namespace
}  // namespace parlomat::lexbench
