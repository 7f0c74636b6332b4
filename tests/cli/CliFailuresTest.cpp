// parlomat-cli tells the truth: exit 1 whenever the work failed (a failure box, a trace or output
// that could not be written), exit 2 for what the record files cannot hold; text goes in as
// Latin-1 and comes out as UTF-8; match files are only read; a recording that is not 8-bit mono
// is pointed out.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/CliApp.h"
#include "matching/RecordFixtures.h"
#include "support/CliRun.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

namespace parlomat::testing {
namespace {

// True when `s` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool validUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) return false;
    uint32_t cp = n == 0 ? c : c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(n) + 1;
  }
  return true;
}

// A wave file of `frames` frames of one loud stretch, in the given PCM (tag 1) or float (tag 3)
// format.
std::vector<uint8_t> waveOf(uint16_t tag, uint16_t channels, uint16_t bits, size_t frames) {
  std::vector<uint8_t> data;
  const size_t bytesPerSample = bits / 8;
  for (size_t f = 0; f < frames; ++f) {
    const bool loud = f > frames / 4 && f < frames / 2;
    const uint8_t level = loud ? ((f / 25) % 2 ? 188 : 68) : 128;
    for (uint16_t ch = 0; ch < channels; ++ch) {
      for (size_t b = 0; b < bytesPerSample; ++b)
        data.push_back(b + 1 == bytesPerSample ? level : 0);
    }
  }
  std::vector<uint8_t> v;
  auto put = [&v](uint32_t x, int n) {
    for (int i = 0; i < n; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  auto tagText = [&v](const char* t) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(t[i]));
  };
  const uint32_t rate = 8000;
  tagText("RIFF");
  put(static_cast<uint32_t>(36 + data.size()), 4);
  tagText("WAVE");
  tagText("fmt ");
  put(16, 4);
  put(tag, 2);
  put(channels, 2);
  put(rate, 4);
  put(rate * channels * bits / 8, 4);
  put(static_cast<uint32_t>(channels * bits / 8), 2);
  put(bits, 2);
  tagText("data");
  put(static_cast<uint32_t>(data.size()), 4);
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

// An output stream that cannot be written, as a full disk or a closed pipe.
class FailingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

class CliFailures : public SimFixture {
 protected:
  std::string take() {
    const std::string file = path("take.wav");
    if (!std::filesystem::exists(file)) writeFile(file, waveOf(1, 1, 8, 20000));
    return file;
  }
  std::vector<std::string> training(const std::string& addFile, const std::string& name) {
    return {"--set",    "Add_To_Vocabulary=YES",
            "--set",    "Consider_this_Vocabulary_to_Add=" + addFile,
            "--answer", "Yes",
            "--answer", name,
            "process",  take()};
  }
};

// Each failure, and its exit status: the boxes were shown and the command said nothing more.
TEST_F(CliFailures, EveryFailureExitsWithOne) {
  std::filesystem::create_directory(dir / "folder.SAY");
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string told;  // on standard error
  } cases[] = {
      {"training where the file cannot be made", training(path("no/folder/add"), "ka"),
       "Code BVATD"},
      {"matching a file that cannot be read",
       {"--set", "Consider_This_Vocabulary_To_Match_Fileno_1=" + path("folder"), "process", take()},
       "Code BVMTD"},
      {"a language word added where it cannot be",
       {"lang", path("no/folder/w.Lang"), "--add", "go", "--protocol", "go*=50"},
       "could not add go"},
      {"a trace that cannot be written",
       {"process", take(), "--trace", "/dev/full"},
       "the trace /dev/full could not be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CliRun r = cli(c.args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
  }
}

TEST_F(CliFailures, TrainingOnAReadOnlyMountExitsWithOne) {
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  ASSERT_TRUE(disk.makeReadOnly());
  const CliRun r = cli(training(disk / "add", "ka"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Code BVATD"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(disk / "add.SAY"));
}

TEST_F(CliFailures, OutputThatCannotBeWrittenExitsWithOne) {
  FailingBuffer broken;
  std::ostream out(&broken);
  std::ostringstream err;
  EXPECT_EQ(runCli({"members"}, out, err), 1);
  EXPECT_NE(err.str().find("the output could not be written"), std::string::npos) << err.str();
}

// The program itself with its standard output on a full device: the last buffer fails at exit.
TEST_F(CliFailures, TheProgramsStandardOutputOnAFullDeviceExitsWithOne) {
  const char* bin = std::getenv("PARLOMAT_COMPONENT_PATH");
  const std::string program = std::string(bin ? bin : "") + "/parlomat-cli";
  if (!bin || !std::filesystem::exists(program)) GTEST_SKIP() << "parlomat-cli not found";
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string errFile = path("err.txt");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int full = ::open("/dev/full", O_WRONLY);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (full < 0 || err < 0 || ::dup2(full, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(99);
    ::execl(program.c_str(), "parlomat-cli", "members", static_cast<char*>(nullptr));
    ::_exit(98);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const auto told = readFile(errFile);
  EXPECT_NE(std::string(told.begin(), told.end()).find("the output could not be written"),
            std::string::npos);
}

// Recognition named files that did not exist; they were made, each with a blank record.
TEST_F(CliFailures, MatchFilesThatDoNotExistAreNotMade) {
  const CliRun r =
      cli({"--set", "Consider_This_Vocabulary_To_Match_Fileno_1=" + path("nx"), "--set",
           "Consider_this_Lang_File_to_match=" + path("nx"), "--set", "Multiple_Files=YES", "--set",
           "Number_of_files_to_scan=1", "process", take()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(path("nx.SAY")));
  EXPECT_FALSE(std::filesystem::exists(path("nx.Lang")));
}

// A name typed in the terminal's UTF-8 is stored as Latin-1 (one byte a character) and listed
// back as UTF-8, in JSON too.
TEST_F(CliFailures, ALatin1NameRoundTripsThroughAnswerAddAndJson) {
  const std::string cafe = "caf\xc3\xa9";  // "café" in UTF-8
  const std::string words = path("w.Lang");
  CliRun r =
      cli({"lang", words, "--add", cafe, "--font", "F\xc3\xb6nt", "--protocol", cafe + "*=90"});
  ASSERT_EQ(r.status, 0) << r.err;
  const LanguageRecord stored = LanguageRecord::fromBytes(readFile(words));
  EXPECT_EQ(LanguageRecord::trimmed(stored.name), "caf\xe9");
  EXPECT_EQ(LanguageRecord::trimmed(stored.fontName), "F\xf6nt");
  EXPECT_EQ(LanguageRecord::trimmed(stored.protocols[1]), "caf\xe9*");

  r = cli({"lang", words, "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(validUtf8(r.out)) << r.out;
  EXPECT_NE(r.out.find("\"name\":\"" + cafe + "\",\"font\":\"F\xc3\xb6nt\""), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"protocol\":\"" + cafe + "*\""), std::string::npos) << r.out;
  r = cli({"lang", words});
  EXPECT_NE(r.out.find("\"" + cafe + "\""), std::string::npos) << r.out;

  const std::string vocabulary = path("v");
  r = cli(training(vocabulary, cafe));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(VocabularyRecord::fromBytes(readFile(vocabulary + ".SAY")).trimmedName(), "caf\xe9");
  r = cli({"vocab", vocabulary + ".SAY", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(validUtf8(r.out));
  EXPECT_NE(r.out.find("\"name\":\"" + cafe + "\""), std::string::npos) << r.out;

  // Recognised, the word comes out as UTF-8 as well.
  r = cli({"--set", "Consider_This_Vocabulary_To_Match_Fileno_1=" + vocabulary, "--set",
           "Multiple_Files=YES", "--set", "Number_of_files_to_scan=1", "--set",
           "Consider_this_Lang_File_to_match=" + path("w"), "process", take(), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(validUtf8(r.out));
  EXPECT_NE(r.out.find("{\"word\":\"" + cafe + "\""), std::string::npos) << r.out;
}

// Text Latin-1 cannot hold was stored as the bytes given, cut inside a character.
TEST_F(CliFailures, TextLatin1CannotHoldIsRefused) {
  const std::string words = path("w.Lang");
  const std::vector<std::vector<std::string>> cases = {
      {"lang", words, "--add", "\xce\xa9mega", "--protocol", "o*=50"},   // Greek capital omega
      {"lang", words, "--add", "go", "--protocol", "\xe6\x97\xa5*=50"},  // a CJK character
      {"lang", words, "--add", "go", "--font", "\xff\xfe", "--protocol", "g*=50"},  // not UTF-8
      {"--answer", "\xce\xa9", "lang", words},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[3]);
    const CliRun r = cli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Latin-1"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(words));
  }
}

// Words, fonts and protocols were cut to 40 bytes and the whole text printed as added; a second
// --add replaced the first.
TEST_F(CliFailures, OverLongFieldsAndASecondWordAreRefused) {
  const std::string words = path("w.Lang");
  const std::string forty(40, 'a');
  const std::vector<std::vector<std::string>> refused = {
      {"lang", words, "--add", forty + "b", "--protocol", "a*=50"},
      {"lang", words, "--add", "go", "--font", forty + "b", "--protocol", "g*=50"},
      {"lang", words, "--add", "go", "--protocol", forty + "bcdef*=50"},  // loses its '*' when cut
      {"lang", words, "--add", "go", "--add", "stop", "--protocol", "g*=50"},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(args.back());
    const CliRun r = cli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.find("at most 40") != std::string::npos ||
                r.err.find("one word is added at a time; 'go'") != std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(words));
  }
  // Forty characters fit, and trailing spaces are not counted.
  const CliRun r = cli({"lang", words, "--add", forty + "  ", "--font", forty, "--protocol",
                        std::string(39, 'a') + "*=50"});
  ASSERT_EQ(r.status, 0) << r.err;
  const LanguageRecord stored = LanguageRecord::fromBytes(readFile(words));
  EXPECT_EQ(LanguageRecord::trimmed(stored.name), forty);
  EXPECT_EQ(LanguageRecord::trimmed(stored.protocols[1]), std::string(39, 'a') + "*");
}

// A recording that is not 8-bit mono is analysed byte for byte as if it were; the control does
// just that, and the command line says so and what to use instead.
TEST_F(CliFailures, ARecordingThatIsNot8BitMonoIsPointedOut) {
  const struct {
    const char* what;
    uint16_t tag, channels, bits;
    std::string kind;  // empty: no warning
  } cases[] = {
      {"8-bit mono", 1, 1, 8, ""},
      {"16-bit mono", 1, 1, 16, "16-bit mono"},
      {"8-bit stereo", 1, 2, 8, "8-bit stereo"},
      {"16-bit stereo", 1, 2, 16, "16-bit stereo"},
      {"32-bit float mono", 3, 1, 32, "32-bit floating-point mono"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path("format.wav");
    writeFile(file, waveOf(c.tag, c.channels, c.bits, 20000));
    const CliRun r = cli({"process", file});
    EXPECT_EQ(r.status, 0) << r.err;
    if (c.kind.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(file + " is " + c.kind + ", not 8-bit mono PCM"), std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("listen --capture"), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace parlomat::testing
