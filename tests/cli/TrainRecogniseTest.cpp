// parlomat-cli train and recognise on real takes of spoken digits, and listen hearing a trained
// voice word by word: good files, files that cannot be read, and words that cannot be stored.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "matching/RecordFixtures.h"
#include "platform/SoundFile.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"

namespace parlomat::testing {
namespace {

// Builds the path of a take under tests/data/spoken-digits in PARLOMAT_SOURCE_DIR, adding ".wav",
// so digitFile("6_jackson_1") ends in "spoken-digits/6_jackson_1.wav".
std::string digitFile(const std::string& name) {
  return std::string(PARLOMAT_SOURCE_DIR) + "/tests/data/spoken-digits/" + name + ".wav";
}

// Splits text at each newline; getline drops the final newline, so "a\nb\n" gives two lines, not
// three, and empty text gives an empty vector.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Runs the command-line tool through SimFixture's cli() with the vocabulary named path("voice");
// training writes voice.SAY and voice.takes beside that name, as the first test expects.
class TrainRecognise : public SimFixture {
 public:
  // Two takes each of zero, one and six trained, by templates unless told otherwise.
  void trainDigits(const std::string& method = "TEMPLATES") {
    // Each word gets its own train run with take 0 only; a failing ASSERT here records a fatal
    // failure but returns only from this helper, so the calling test still goes on.
    for (const auto& [word, digit] : {std::pair{"zero", "0"}, {"one", "1"}, {"six", "6"}}) {
      const CliRun r = cli({"--set", "Recognition_Method=" + method, "train", path("voice"), word,
                            digitFile(std::string(digit) + "_jackson_0")});
      ASSERT_EQ(r.status, 0) << r.err;
    }
  }
  // Always matches by templates against the vocabulary at path("voice") as file 1; --json goes
  // before the files, and the files keep their order, which the output lines follow.
  CliRun recognise(std::vector<std::string> files, bool json = false) {
    std::vector<std::string> args = {"--set", "Recognition_Method=TEMPLATES", "--set",
                                     "Consider_This_Vocabulary_To_Match_Fileno_1=" + path("voice"),
                                     "recognise"};
    if (json) args.push_back("--json");
    args.insert(args.end(), files.begin(), files.end());
    return cli(args);
  }
};

TEST_F(TrainRecognise, EachTakeIsTrainedWithItsSoundAndRecognised) {
  const CliRun trained = cli({"--set", "Recognition_Method=TEMPLATES", "train", path("voice"),
                              "zero", digitFile("0_jackson_0"), digitFile("0_jackson_1")});
  ASSERT_EQ(trained.status, 0) << trained.err;
  EXPECT_EQ(trained.out, digitFile("0_jackson_0") + ": record 1 of \"zero\" trained into " +
                             path("voice.SAY") + ", the take kept in " + path("voice.takes") +
                             "\n" + digitFile("0_jackson_1") +
                             ": record 2 of \"zero\" trained into " + path("voice.SAY") +
                             ", the take kept in " + path("voice.takes") + "\n");
  for (const auto& [word, digit] : {std::pair{"one", "1"}, {"six", "6"}}) {
    ASSERT_EQ(cli({"--set", "Recognition_Method=TEMPLATES", "train", path("voice"), word,
                   digitFile(std::string(digit) + "_jackson_0"),
                   digitFile(std::string(digit) + "_jackson_1")})
                  .status,
              0);
  }
  // Both files were trained above, so each must be heard as its own word, one line per file in
  // argument order.
  const CliRun plain = recognise({digitFile("6_jackson_1"), digitFile("1_jackson_0")});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(lines(plain.out), (std::vector<std::string>{digitFile("6_jackson_1") + ": six",
                                                        digitFile("1_jackson_0") + ": one"}));

  const CliRun json = recognise({digitFile("0_jackson_1")}, true);
  ASSERT_EQ(json.status, 0) << json.err;
  // The first segment must start at 0, but its end varies, so only this prefix is compared
  // exactly; the rest is checked by substrings: chara with percent, the golden chara with points,
  // and an empty platinum list closing the object.
  const std::string head =
      "{\"file\":\"" + digitFile("0_jackson_1") + "\",\"segments\":[{\"start\":0,\"end\":";
  ASSERT_TRUE(startsWith(json.out, head)) << json.out;
  EXPECT_NE(json.out.find(",\"chara\":\"zero\",\"percent\":"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("],\"golden\":{\"chara\":\"zero\",\"points\":\""), std::string::npos)
      << json.out;
  EXPECT_TRUE(json.out.ends_with(",\"platinum\":[]}\n")) << json.out;
}

// Any sound file libsndfile reads is heard as the microphone would deliver it: here 32-bit float
// stereo at 44.1 kHz.
TEST_F(TrainRecognise, AnyFormatIsHeardAsTheMicrophoneWouldDeliverIt) {
  trainDigits();
  // The take is read as mono, resampled from 8000 to 44100 Hz, and each value is written twice,
  // once per channel, so N mono values become 2N interleaved floats.
  const std::vector<float> mono =
      resampleMono(readSoundMono(digitFile("1_jackson_1")), 8000, 44100);
  const std::string floatFile = path("one-float.wav");
  std::vector<float> stereo;
  for (float v : mono) stereo.insert(stereo.end(), {v, v});
  writeSoundFile(floatFile, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, stereo);
  const CliRun r = recognise({floatFile});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, floatFile + ": one\n");
}

// A take recorded 30 dB quieter (its loudest moment a step or two of the 8-bit scale) is lifted
// before it is made 8-bit and heard as the take itself is.
TEST_F(TrainRecognise, AQuietRecordingIsHeardAsItsLoudOriginal) {
  trainDigits();
  std::vector<float> quiet = readSoundMono(digitFile("6_jackson_1"));
  // 20·log10(0.0316) ≈ -30.0, so every value is scaled down by 30 dB.
  for (float& v : quiet) v *= 0.0316f;
  const std::string quietFile = path("six-quiet.wav");
  // Written as 16-bit PCM at the take's own 8000 Hz, so the quiet copy keeps more steps than 8
  // bits would before the recogniser lifts it.
  writeSoundFile(quietFile, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, quiet);
  // The loud original is recognised the same way to give the reference segment; its status is not
  // asserted, but the regex search below fails if it printed nothing.
  const CliRun loud = recognise({digitFile("6_jackson_1")}, true);
  const CliRun r = recognise({quietFile}, true);
  ASSERT_EQ(r.status, 0) << r.err;
  // The same stretch found and taken for the same word, about as sure (the quiet copy's 16 bits
  // are a little rougher).
  const std::regex segment(
      R"("segments":\[\{("start":\d+,"end":\d+,"chara":"\w+"),"percent":(\d+))");
  std::smatch heard, original;
  ASSERT_TRUE(std::regex_search(r.out, heard, segment)) << r.out;
  ASSERT_TRUE(std::regex_search(loud.out, original, segment)) << loud.out;
  EXPECT_EQ(heard[1], original[1]);
  EXPECT_NEAR(std::stoi(heard[2]), std::stoi(original[2]), 5);
}

// A file that cannot be read is named, the others are still handled, and the status tells of it.
TEST_F(TrainRecognise, UnreadableFilesAreNamedAndTheOthersStillHandled) {
  trainDigits();
  // Nine bytes of text under a .wav name: the file exists but is no sound, while missing.wav is
  // never created.
  writeFile(dir / "text.wav", {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'});
  const std::string missing = path("missing.wav"), text = path("text.wav");
  // The readable take sits between the two bad files, so handling must go on past a failure on
  // either side; status 1 reports the failures while stdout holds only the good result.
  const CliRun r = recognise({missing, digitFile("0_jackson_1"), text});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, digitFile("0_jackson_1") + ": zero\n");
  std::vector<std::string> errors;
  // Only lines starting with "parlomat-cli:" are counted, so other stderr text cannot change the
  // expected two, which follow the argument order.
  for (const std::string& line : lines(r.err)) {
    if (startsWith(line, "parlomat-cli:")) errors.push_back(line);
  }
  ASSERT_EQ(errors.size(), 2u) << r.err;
  EXPECT_TRUE(startsWith(errors[0], "parlomat-cli: recognise: " + missing + " cannot be read: "));
  EXPECT_TRUE(startsWith(errors[1], "parlomat-cli: recognise: " + text + " cannot be read: "));

  // Training also goes on past the missing take; the vocabulary already holds three records from
  // trainDigits, so the good take becomes record 4, the numbering running across words.
  const CliRun t = cli({"--set", "Recognition_Method=TEMPLATES", "train", path("voice"), "two",
                        missing, digitFile("6_jackson_1")});
  EXPECT_EQ(t.status, 1);
  EXPECT_TRUE(startsWith(t.err, "parlomat-cli: train: " + missing + " cannot be read: ")) << t.err;
  EXPECT_NE(t.out.find(digitFile("6_jackson_1") + ": record 4 of \"two\""), std::string::npos)
      << t.out;
}

TEST_F(TrainRecognise, BadCommandLinesAndSoundWithoutSpeech) {
  const std::string take = digitFile("0_jackson_0");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Every case is a usage error: status 2 and the text found in stderr. "twenty-one-characters"
  // has 21 characters, one over the limit of 20, and a word of two blanks counts as empty.
  const Case usage[] = {
      {{"train", path("voice"), "zero"}, "train needs VOCABULARY WORD TAKE.wav..."},
      {{"train", path("voice"), "  ", take}, "train: the word is empty"},
      {{"train", path("voice"), "twenty-one-characters", take}, "at most 20"},
      {{"recognise"}, "recognise needs one or more recordings"},
      {{"recognise", take}, "no vocabulary to match"},
      {{"--set", "Consider_This_Vocabulary_To_Match_Fileno_1=" + path("voice"), "recognise",
        "--verbose", take},
       "recognise: unexpected '--verbose'"},
  };
  for (const Case& c : usage) {
    SCOPED_TRACE(c.says);
    const CliRun r = cli(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Checked after every case, so no rejected command may leave a vocabulary file behind.
    EXPECT_FALSE(std::filesystem::exists(path("voice.SAY")));
  }
  const std::string silence = path("silence.wav");
  // 22050 values of 128, the 8-bit midpoint, at 22050 Hz: one second of silence.
  writeSound8BitMono(silence, std::vector<uint8_t>(22050, 128), 22050);
  // Both methods must refuse silence with status 1 and report it on stdout, not stderr.
  for (const char* method : {"TEMPLATES", "VALLEYS"}) {
    SCOPED_TRACE(method);
    const CliRun r = cli({"--set", std::string("Recognition_Method=") + method, "train",
                          path("voice"), "hush", silence});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, silence + ": no word heard, nothing trained\n");
  }
}

// Names are Latin-1 in the files and UTF-8 on the command line and in JSON.
TEST_F(TrainRecognise, ALatin1NameRoundTrips) {
  // "z\xC3\xA9ro" is UTF-8, the é taking two bytes; it is stored as Latin-1 and must come back in
  // the JSON as the same two bytes.
  const CliRun t = cli({"--set", "Recognition_Method=TEMPLATES", "train", path("voice"),
                        "z\xC3\xA9ro", digitFile("0_jackson_0")});
  ASSERT_EQ(t.status, 0) << t.err;
  // Only zero is trained, so the other take of zero must pick it as the golden chara.
  const CliRun r = recognise({digitFile("0_jackson_1")}, true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"golden\":{\"chara\":\"z\xC3\xA9ro\""), std::string::npos) << r.out;
}

// The listening cycle hears the trained voice word by word: words 0.3 s and 1 s apart are each
// published, in order, within a third of a second of their end.
TEST_F(TrainRecognise, ListeningPublishesEachWordSoonAfterItEnds) {
  trainDigits();
  // The language file gives each trained word an upper-case name with 100 points; listen publishes
  // these names, not the trained words.
  writeRecords(dir / "digits.Lang", std::vector{languageRecord(1, "ZERO", 0, {{"zero", 100}}),
                                                languageRecord(2, "ONE", 0, {{"one", 100}}),
                                                languageRecord(3, "SIX", 0, {{"six", 100}})});
  constexpr int kRate = 22050;
  // Half a second of silence first: 22050 / 2 = 11025 values of 128.
  std::vector<uint8_t> sound(kRate / 2, 128);
  std::vector<double> ends;
  // After each take, ends records where it stops in seconds, e.g. (11025 + T) / 22050 for a first
  // take of T values; the pause of 0.3, 1.0 or 1.5 s follows it.
  for (const auto& [name, pause] :
       {std::pair{"0_jackson_1", 0.3}, {"1_jackson_1", 1.0}, {"6_jackson_1", 1.5}}) {
    const std::vector<uint8_t> take = readSoundAs8BitMono(digitFile(name), kRate);
    sound.insert(sound.end(), take.begin(), take.end());
    ends.push_back(static_cast<double>(sound.size()) / kRate);
    sound.insert(sound.end(), static_cast<size_t>(pause * kRate), 128);
  }
  writeSound8BitMono(path("said.wav"), sound, kRate);
  // listen captures from said.wav instead of the microphone and prints JSON, one line per
  // published word, as asked by Send_words_one_by_one.
  const CliRun r =
      cli({"--set",          "Recognition_Method=TEMPLATES",
           "--set",          "Consider_This_Vocabulary_To_Match_Fileno_1=" + path("voice"),
           "--set",          "Multiple_Files=YES",
           "--set",          "Number_of_files_to_scan=1",
           "--set",          "Send_words_one_by_one=YES",
           "--set",          "Memory_Clean=YES",
           "--set",          "Consider_this_Lang_File_to_match=" + path("digits"),
           "--set",          "Enable_Artificial_Intelligence=YES",
           "--set",          "Add_To_Language=NO",
           "--set",          "Speech_sampling_time_in_ms=2000",
           "listen",         "--capture",
           path("said.wav"), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto published = lines(r.out);
  ASSERT_EQ(published.size(), 3u) << r.out;
  const char* const words[] = {"ZERO", "ONE", "SIX"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(published[i]);
    EXPECT_NE(published[i].find(std::string("{\"word\":\"") + words[i] + "\""), std::string::npos);
    // The first five characters are skipped and stod reads the number after them as the time of
    // publishing, which must fall between the take's end and 0.3 s later plus 0.01 s of slack.
    const double t = std::stod(published[i].substr(5));
    EXPECT_GE(t, ends[i]);
    EXPECT_LE(t, ends[i] + 0.3 + 0.01);
  }
}

}  // namespace
}  // namespace parlomat::testing
