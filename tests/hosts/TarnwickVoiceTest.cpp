// Tarnwick's trained voice: how its files are judged, how the program chooses a voice or offers
// the training, the offer window itself, and parlomat-cli making the same files as the training.
// Voices are trained from real spoken digits with the calls every training makes.
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/LanguageRecord.h"
#include "engine/VocabularyRecord.h"
#include "hosts/tarnwick/TarnwickProgram.h"
#include "hosts/tarnwick/TarnwickVoice.h"
#include "hosts/tarnwick/TrainingOffer.h"
#include "platform/SoundFile.h"
#include "support/TestSupport.h"
#include "templates/TakeStore.h"
#include "templates/TakeTraining.h"

namespace parlomat::testing {
namespace {

namespace fs = std::filesystem;
using tarnwick::OfferChoice;
using tarnwick::VoiceChoice;
using tarnwick::VoiceState;
using Kind = VoiceState::Kind;

// Sample rate in Hz at which every spoken digit is read as 8-bit mono, both for training into the
// simulated files and for the takes handed to parlomat-cli.
constexpr int kRate = 22050;

// Builds the path of a spoken-digit recording from a name such as "2_jackson_0": the digit, then
// the take number; the folder is found relative to the source data folder.
std::string digitFile(const std::string& name) {
  return std::string(PARLOMAT_SOURCE_DATA) + "/../tests/data/spoken-digits/" + name + ".wav";
}

// The digit that stands for each command, and the takes of it trained.
const std::map<std::string, std::string> kStandsFor = {
    {"windows", "1"}, {"shutoff", "2"}, {"reboot", "3"}};

// Fixture shared by the voice-judging, voice-choosing, offer-window and parlomat-cli tests; sim,
// dir, path(), answer() and takeBoxes() come from SimFixture.
class TarnwickVoice : public SimFixture {
 public:
  // The voice variable is cleared both on entry and on exit, so a value from the shell or from a
  // TarnwickChoices case that set it cannot steer chooseVoice in a later test.
  TarnwickVoice() { ::unsetenv(tarnwick::kVoiceVariable); }
  ~TarnwickVoice() override { ::unsetenv(tarnwick::kVoiceVariable); }

  // Lets the case lambdas, which receive the fixture by reference, write extra records into the
  // same simulated files the checks read.
  RecordFiles& files() { return sim.files; }

  // Trains take `index` of each word's digit into the voice at `base`, as the training window
  // does; `language` also gives each word its language record.
  void train(const std::string& base, const std::vector<std::string>& words, int index = 0,
             bool language = true) {
    // For each word, take `index` of its digit is read: "shutoff" with index 1 reads
    // "2_jackson_1"; a word missing from kStandsFor makes at() throw.
    for (const std::string& w : words) {
      const auto sound = readSoundAs8BitMono(
          digitFile(kStandsFor.at(w) + "_jackson_" + std::to_string(index)), kRate);
      // ASSERT_TRUE here only returns from train, not from the calling test. The cases later read
      // and damage base.takes, so a trained take lands in the take store as well as in base.SAY.
      ASSERT_TRUE(TrainTake(sim.files, base + ".SAY", w, sound, kRate));
      // With `language` false the word gets no .Lang record; the cases use this to add a second
      // take of a word that already has its record, or to leave the record out on purpose.
      if (language) AddOwnWord(sim.files, base + ".Lang", w);
    }
  }

 protected:
  // Base path of the default voice in the test folder; its files are this path plus ".SAY",
  // ".takes" and ".Lang".
  std::string voice() const { return path("Voice"); }
  // Host services wired to the simulated registry, dialogs and files, with the test folder as the
  // program's folder; the last member is left empty.
  hosts::HostServices host() { return {sim.registry, sim.dialogs, sim.files, dir.string(), {}}; }
};

// The order matters: the expected messages list missing words in this order, and each training
// request must carry exactly this list.
const std::vector<std::string> kAll = {"windows", "shutoff", "reboot"};

// Flips a byte inside the samples of take `k` (from 0) of a take store.
void damageTake(const std::string& store, size_t k) {
  // The store is read first only to learn each take's sample count, since entries have variable
  // length.
  const auto contents = templates::TakeStore(store).read();
  // The offset of take k is the header plus, for each earlier take, the fixed entry overhead and
  // its samples; e.g. k = 2 with takes of 5000 and 6000 samples gives kHeaderLength + 2 *
  // kEntryOverhead + 11000.
  size_t at = templates::TakeStore::kHeaderLength;
  for (size_t i = 0; i < k; ++i) {
    at += templates::TakeStore::kEntryOverhead + contents.takes[i].samples.size();
  }
  std::vector<uint8_t> bytes = readFile(store);
  // XOR with a nonzero mask always changes the byte, so the store no longer matches what was
  // written; at() throws if the offset lies past the end of the file.
  bytes.at(at + 24 + 10) ^= 0x5a;
  writeFile(store, bytes);
}

// One way of making a voice on disk, and the state and message checkVoice must give for it.
struct VoiceCase {
  const char* name;
  std::function<void(TarnwickVoice&, const std::string& base)> make;
  Kind kind;
  // withVoice fills in the path, so one expected text serves whatever folder the fixture made.
  std::string problem;  // with VOICE for the voice's path
  // The problem only starts so: what the system says about a file it cannot read follows.
  bool startsSo = false;
};

// Lets gtest print a parameter by its name instead of dumping the bytes of the struct with its
// std::function.
void PrintTo(const VoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class TarnwickVoices : public TarnwickVoice, public ::testing::WithParamInterface<VoiceCase> {
 public:
  void make(const std::string& base) { GetParam().make(*this, base); }
};

// Replaces every "VOICE" with the voice's path, e.g. "VOICE.Lang" with "/tmp/d/Voice" gives
// "/tmp/d/Voice.Lang"; each search restarts from the beginning of the text.
std::string withVoice(std::string text, const std::string& voice) {
  for (size_t at; (at = text.find("VOICE")) != std::string::npos;) text.replace(at, 5, voice);
  return text;
}

TEST_P(TarnwickVoices, AreJudgedByWhatTheyHoldAndLeftAsTheyAre) {
  const VoiceCase& c = GetParam();
  c.make(*this, voice());
  std::map<std::string, std::vector<uint8_t>> before;
  // Only regular files are snapshotted, so the cases that put a folder where a file belongs are
  // not read as files.
  for (const char* ext : {".SAY", ".takes", ".Lang"}) {
    if (fs::is_regular_file(voice() + ext)) before[ext] = readFile(voice() + ext);
  }
  const VoiceState state = tarnwick::checkVoice(sim.files, voice());
  EXPECT_EQ(state.kind, c.kind);
  // rfind(prefix, 0) == 0 is a starts-with test: the reason the system gives for failing to read
  // the file follows the expected prefix and differs between systems.
  if (c.startsSo) {
    EXPECT_EQ(state.problem.rfind(withVoice(c.problem, voice()), 0), 0u) << state.problem;
  } else {
    EXPECT_EQ(state.problem, withVoice(c.problem, voice()));
  }
  // Every file must be byte for byte as it was, showing that judging a voice only reads it.
  for (const auto& [ext, bytes] : before) EXPECT_EQ(readFile(voice() + ext), bytes) << ext;
  // No simulated file may be left open after the check, on any path through it, including the
  // failing ones.
  EXPECT_EQ(sim.files.openCount(), 0);
}

// The name generator uses each case's name, so the names must be unique and valid test
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Files, TarnwickVoices,
    ::testing::Values(
        VoiceCase{"Absent", [](TarnwickVoice&, const std::string&) {}, Kind::Absent, ""},
        VoiceCase{"Ready", [](TarnwickVoice& t, const std::string& v) { t.train(v, kAll); },
                  Kind::Ready, ""},
        VoiceCase{"AWordWithoutTakes",
                  [](TarnwickVoice& t, const std::string& v) {
                    // "windows" and "shutoff" get takes and records; "reboot" gets only a language
                    // record, so it is the one word without takes.
                    t.train(v, {"windows", "shutoff"});
                    AddOwnWord(t.files(), v + ".Lang", "reboot");
                  },
                  Kind::Incomplete, "The trained voice VOICE has no takes of \"reboot\"."},
        VoiceCase{"NoLanguageFile",
                  [](TarnwickVoice& t, const std::string& v) { t.train(v, kAll, 0, false); },
                  Kind::Incomplete,
                  "The trained voice VOICE has no language record of \"windows\", \"shutoff\" "
                  "and \"reboot\"."},
        VoiceCase{"OnlyALanguageFile",
                  [](TarnwickVoice& t, const std::string& v) {
                    // Language records for every word, but neither a .SAY nor a .takes file.
                    for (const auto& w : kAll) AddOwnWord(t.files(), v + ".Lang", w);
                  },
                  Kind::Incomplete,
                  "The trained voice VOICE has no takes of \"windows\", \"shutoff\" and "
                  "\"reboot\"."},
        VoiceCase{"ARecordBlankedLeavesItsTakeBehind",
                  [](TarnwickVoice& t, const std::string& v) {
                    // Record 3 of the vocabulary file is the one the expected message names,
                    // "reboot"; with its valley count set to zero that word counts as untrained
                    // even though its take is still in the store.
                    t.train(v, kAll);
                    auto f = t.files().open(v + ".SAY", VocabularyRecord::kLength);
                    VocabularyRecord r = VocabularyRecord::read(*f, 3);
                    r.valleyCount = 0;
                    r.write(*f, 3);
                  },
                  Kind::Incomplete, "The trained voice VOICE has no takes of \"reboot\"."},
        VoiceCase{"ALanguageRecordThatDoesNotGiveItsWord",
                  [](TarnwickVoice& t, const std::string& v) {
                    // "windows" and "reboot" get takes and records, "shutoff" only takes; the
                    // record then written at index 3 names "shutoff" but its one entry has the
                    // protocol "shut off", so the word never gives itself and the voice is judged
                    // damaged rather than incomplete.
                    t.train(v, {"windows", "reboot"});
                    t.train(v, {"shutoff"}, 0, false);
                    LanguageRecord r = LanguageRecord::blank(3);
                    LanguageRecord::setText(r.name, "shutoff");
                    r.entryCount = 1;
                    LanguageRecord::setText(r.protocols[1], "shut off");
                    r.ratings[1] = 100;
                    auto f = t.files().open(v + ".Lang", LanguageRecord::kLength);
                    r.write(*f, 3);
                  },
                  Kind::Damaged,
                  "The language file VOICE.Lang has a record of \"shutoff\" that does not give "
                  "the word for itself, so Tarnwick would never hear it; training cannot mend "
                  "that. Mend the record in the Language Editor, or move the file away."},
        VoiceCase{"ATakeStoreDamagedBeforeAWord",
                  [](TarnwickVoice& t, const std::string& v) {
                    // Takes are stored in training order, so take 2 is the first take of "reboot":
                    // the two before it stay usable and "reboot" is left with no take, which makes
                    // the voice damaged.
                    t.train(v, kAll);
                    damageTake(v + ".takes", 2);
                  },
                  Kind::Damaged,
                  "The take store VOICE.takes is damaged after its first 2 takes, and no take "
                  "can be added to it. The voice has no takes of \"reboot\"."},
        VoiceCase{"ATakeStoreDamagedAfterEveryWordIsHeardAndTold",
                  [](TarnwickVoice& t, const std::string& v) {
                    // Four takes: one of each word, then a second of "windows". Damaging take 3
                    // hits only that extra take, so every word keeps a take: the voice is ready
                    // but the damage is still reported.
                    t.train(v, kAll);
                    t.train(v, {"windows"}, 1, false);
                    damageTake(v + ".takes", 3);
                  },
                  Kind::Ready,
                  "The take store VOICE.takes is damaged after its first 3 takes, and no take "
                  "can be added to it. Tarnwick listens with the takes before the damage."},
        VoiceCase{"ATornTakeStoreIsWhole",
                  [](TarnwickVoice& t, const std::string& v) {
                    // Bytes that begin an entry are appended without the rest of it; a store cut
                    // short this way is read as whole, with no problem reported.
                    t.train(v, kAll);
                    std::vector<uint8_t> bytes = readFile(v + ".takes");
                    bytes.insert(bytes.end(), {'T', 'A', 'K', 'E', 4, 0});
                    writeFile(v + ".takes", bytes);
                  },
                  Kind::Ready, ""},
        VoiceCase{"AVocabularyFileThatCannotBeRead",
                  [](TarnwickVoice&, const std::string& v) { fs::create_directory(v + ".SAY"); },
                  Kind::Damaged, "The vocabulary file VOICE.SAY cannot be read: ", true},
        VoiceCase{"ATakeStoreThatCannotBeRead",
                  [](TarnwickVoice& t, const std::string& v) {
                    // As above for the take store, after a full training, so only the store's
                    // failure is reported.
                    t.train(v, kAll);
                    fs::remove(v + ".takes");
                    fs::create_directory(v + ".takes");
                  },
                  Kind::Damaged, "The take store VOICE.takes cannot be read: ", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's way to a voice: the offers it makes, the answers given, what training did.
struct ChoiceCase {
  // One run of chooseVoice: how the voice starts out, the answers and trainings supplied, and what
  // must be offered, chosen and shown.
  const char* name;
  const char* voiceVariable;  // TARNWICK_VOICE, relative to the test's folder; null: unset
  std::function<void(TarnwickVoice&, const std::string& base)> make;
  std::vector<OfferChoice> answers;  // to the offers, in turn
  // What each training does to the voice and whether the user finished it.
  std::vector<std::pair<std::vector<std::string>, bool>> trainings;
  // The kinds passed to the offer callback, one per offer, in order.
  std::vector<Kind> offered;  // the states the offers showed
  VoiceChoice::Kind chosen;
  // Boxes that must be shown with no offer, e.g. a damage the voice survives; each is answered
  // "OK".
  std::vector<std::string> boxes;  // texts of the boxes told, VOICE for the voice's path
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class TarnwickChoices : public TarnwickVoice, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(TarnwickChoices, OfferTheTrainingUntilTheVoiceCanBeUsedOrTheUserChoosesOtherwise) {
  const ChoiceCase& c = GetParam();
  // A relative variable value is placed in the test folder so each case stays inside its own
  // folder.
  const std::string base = c.voiceVariable ? path(c.voiceVariable) : voice();
  if (c.voiceVariable) ::setenv(tarnwick::kVoiceVariable, base.c_str(), 1);
  if (c.make) c.make(*this, base);
  // One "OK" answer per expected box is supplied before the choice runs, so each box shown is
  // dismissed.
  for (size_t i = 0; i < c.boxes.size(); ++i) answer("OK");

  std::vector<Kind> offered;
  std::vector<std::string> offeredPaths;
  std::vector<hosts::VoiceTrainingRequest> requests;
  size_t answered = 0;
  // The offer callback records the state and path it was shown and hands out the next scripted
  // answer; past the end of the script it flags a failure and returns Quit so the loop cannot run
  // forever.
  tarnwick::VoiceSteps steps{[&](const VoiceState& state, const std::string& at) {
                               offered.push_back(state.kind);
                               offeredPaths.push_back(at);
                               EXPECT_LT(answered, c.answers.size()) << "an offer too many";
                               return answered < c.answers.size() ? c.answers[answered++]
                                                                  : OfferChoice::Quit;
                             },
                             [&](const hosts::VoiceTrainingRequest& r) {
                               // The training callback trains the listed words with take 1, so its
                               // takes differ from the take-0 ones the case's maker wrote, and
                               // returns whether the user finished; an unscripted training fails
                               // and reports unfinished.
                               const size_t k = requests.size();
                               requests.push_back(r);
                               if (k >= c.trainings.size()) {
                                 ADD_FAILURE() << "a training too many";
                                 return false;
                               }
                               train(base, c.trainings[k].first, 1);
                               return c.trainings[k].second;
                             }};
  auto h = host();
  const VoiceChoice chosen = tarnwick::chooseVoice(h, steps);

  EXPECT_EQ(chosen.kind, c.chosen);
  // A path is returned only when a trained voice is chosen; Example and Quit carry an empty path.
  EXPECT_EQ(chosen.path, c.chosen == VoiceChoice::Kind::Trained ? base : std::string());
  EXPECT_EQ(offered, c.offered);
  for (const std::string& at : offeredPaths) EXPECT_EQ(at, base);
  EXPECT_EQ(requests.size(), c.trainings.size());
  for (const auto& r : requests) {
    // Vocabulary and language are both the base path without an extension, as checkVoice also
    // takes it.
    EXPECT_EQ(r.vocabulary.toStdString(), base);
    EXPECT_EQ(r.language.toStdString(), base);
    EXPECT_EQ(r.words, (QStringList{"windows", "shutoff", "reboot"}));
    EXPECT_EQ(r.takesPerWord, 3);
    EXPECT_FALSE(r.wordsEditable);
  }
  // Every box told must carry the program's title, and the texts must match the case's list in
  // order.
  std::vector<std::string> told;
  for (const auto& b : takeBoxes()) {
    told.push_back(b.text);
    EXPECT_EQ(b.title, "Parlomat Tarnwick");
  }
  std::vector<std::string> expected;
  for (const auto& b : c.boxes) expected.push_back(withVoice(b, base));
  EXPECT_EQ(told, expected);
}

// A voice with take 0 and a language record of every command word, which checkVoice judges ready.
const auto kReady = [](TarnwickVoice& t, const std::string& v) { t.train(v, kAll); };

INSTANTIATE_TEST_SUITE_P(
    Program, TarnwickChoices,
    ::testing::Values(
        ChoiceCase{"ATrainedVoiceIsUsedWithoutAnOffer",
                   nullptr,
                   kReady,
                   {},
                   {},
                   {},
                   VoiceChoice::Kind::Trained,
                   {}},
        ChoiceCase{"TheVoiceNamedByTheVariable",
                   "elsewhere/Mine",
                   [](TarnwickVoice& t, const std::string& v) {
                     // The variable's folder does not exist yet, and training needs it in place.
                     fs::create_directories(fs::path(v).parent_path());
                     t.train(v, kAll);
                   },
                   {},
                   {},
                   {},
                   VoiceChoice::Kind::Trained,
                   {}},
        ChoiceCase{"NoVoiceAndTheExampleChosen",
                   nullptr,
                   nullptr,
                   {OfferChoice::Example},
                   {},
                   {Kind::Absent},
                   VoiceChoice::Kind::Example,
                   {}},
        ChoiceCase{"NoVoiceAndQuit",
                   nullptr,
                   nullptr,
                   {OfferChoice::Quit},
                   {},
                   {Kind::Absent},
                   VoiceChoice::Kind::Quit,
                   {}},
        ChoiceCase{"TrainedAtTheOffer",
                   nullptr,
                   nullptr,
                   {OfferChoice::Train},
                   {{kAll, true}},
                   {Kind::Absent},
                   VoiceChoice::Kind::Trained,
                   {}},
        ChoiceCase{"TrainingGivenUpBringsTheOfferBack",
                   nullptr,
                   nullptr,
                   {OfferChoice::Train, OfferChoice::Example},
                   {{{}, false}},
                   {Kind::Absent, Kind::Absent},
                   VoiceChoice::Kind::Example,
                   {}},
        ChoiceCase{"ATrainingThatLeftAWordOutIsOfferedAgain",
                   nullptr,
                   nullptr,
                   {OfferChoice::Train, OfferChoice::Train},
                   {{{"windows", "shutoff"}, true}, {{"reboot"}, true}},
                   {Kind::Absent, Kind::Incomplete},
                   VoiceChoice::Kind::Trained,
                   {}},
        ChoiceCase{"AnIncompleteVoiceIsOffered",
                   "Partly",
                   [](TarnwickVoice& t, const std::string& v) { t.train(v, {"windows"}); },
                   {OfferChoice::Quit},
                   {},
                   {Kind::Incomplete},
                   VoiceChoice::Kind::Quit,
                   {}},
        ChoiceCase{"ADamagedVoiceIsOfferedAndTheExampleUsed",
                   nullptr,
                   [](TarnwickVoice& t, const std::string& v) {
                     // Damaging take 0, the only take of "windows", leaves that word without a
                     // usable take, so the damaged voice is offered.
                     t.train(v, kAll);
                     damageTake(v + ".takes", 0);
                   },
                   {OfferChoice::Example},
                   {},
                   {Kind::Damaged},
                   VoiceChoice::Kind::Example,
                   {}},
        ChoiceCase{"ADamageTheVoiceSurvivesIsTold",
                   nullptr,
                   [](TarnwickVoice& t, const std::string& v) {
                     // The extra "reboot" take is take 3; damaging it leaves every word a take, so
                     // the voice is used without an offer and the damage is told in a box.
                     t.train(v, kAll);
                     t.train(v, {"reboot"}, 1, false);
                     damageTake(v + ".takes", 3);
                   },
                   {},
                   {},
                   {},
                   VoiceChoice::Kind::Trained,
                   {"The take store VOICE.takes is damaged after its first 3 takes, and no take "
                    "can be added to it. Tarnwick listens with the takes before the damage."}}),
    [](const auto& info) { return std::string(info.param.name); });

// The offer as the user sees it: what it says for each state, and the buttons' answers.
TEST_F(TarnwickVoice, TheOfferSaysWhatItOffersAndAnswersWithTheButtonClicked) {
  // One offer window: the state shown, whether a microphone is missing, the button clicked and the
  // answer expected.
  struct Case {
    VoiceState state;
    bool noMicrophone;
    const char* click;
    OfferChoice choice;
  };
  const Case cases[] = {
      {{Kind::Absent, ""}, false, "Train", OfferChoice::Train},
      {{Kind::Absent, ""}, true, "UseExample", OfferChoice::Example},
      {{Kind::Incomplete, "The trained voice V has no takes of \"reboot\"."},
       false,
       "Train",
       OfferChoice::Train},
      {{Kind::Damaged, "The language file V.Lang cannot be read: bad."},
       false,
       "UseExample",
       OfferChoice::Example},
      {{Kind::Damaged, "The language file V.Lang cannot be read: bad."},
       false,
       "Quit",
       OfferChoice::Quit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.click) + " " + c.state.problem);
    // A fresh window for each case, on a path that is never read, since the window only shows it.
    tarnwick::TrainingOffer offer(c.state, "/home/me/Voice", c.noMicrophone);
    // A label that is absent reads as "(none)", so its absence can be compared like any text.
    const auto label = [&](const char* name) {
      QLabel* l = offer.findChild<QLabel*>(QString::fromLatin1(name));
      return l ? l->text().toStdString() : std::string("(none)");
    };
    // A damaged voice cannot be trained over; for it Train is disabled and Use example becomes the
    // default button.
    const bool canTrain = c.state.kind != Kind::Damaged;
    EXPECT_EQ(offer.windowTitle(), "Tarnwick: your voice");
    // The Problem label appears only when the state carries a problem.
    EXPECT_EQ(label("Problem"), c.state.problem.empty() ? "(none)" : c.state.problem);
    const std::string say =
        "Train Tarnwick now: say \"windows\", \"shutoff\" and \"reboot\" three times each, one "
        "word at a time. It takes about a minute.";
    if (c.state.kind == Kind::Absent) {
      EXPECT_EQ(label("Offer"), "No trained voice was found. " + say);
    } else if (c.state.kind == Kind::Incomplete) {
      EXPECT_EQ(label("Offer"), say + " The new takes are added to the voice.");
    } else {
      EXPECT_EQ(label("Offer"),
                "Its files are left as they are. Move them away, or mend them, to train the voice "
                "again.");
    }
    EXPECT_EQ(label("Where"), "Your voice is kept in /home/me/Voice.SAY, .takes and .Lang.");
    // The Microphone label exists exactly when the window was told there is no microphone.
    EXPECT_EQ(label("Microphone") != "(none)", c.noMicrophone);
    auto* train = offer.findChild<QPushButton*>("Train");
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->isEnabled(), canTrain);
    EXPECT_EQ(train->isDefault(), canTrain);
    EXPECT_EQ(offer.findChild<QPushButton*>("UseExample")->isDefault(), !canTrain);

    // The window is shown first, so that after the click isVisible() proves the click closed it.
    offer.show();
    auto* button = offer.findChild<QPushButton*>(QString::fromLatin1(c.click));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(offer.choice(), c.choice);
    EXPECT_FALSE(offer.isVisible());
    // Quit rejects the dialog; Train and Use example accept it.
    EXPECT_EQ(offer.result(),
              c.choice == OfferChoice::Quit ? QDialog::Rejected : QDialog::Accepted);
  }
}

// The program's own steps: with no trained voice the offer is what the user sees first.
TEST_F(TarnwickVoice, WithNoTrainedVoiceTheProgramShowsTheTrainingOffer) {
  // Unlike the scripted steps above, these show the real modal offer window.
  auto h = host();
  const tarnwick::VoiceSteps steps = tarnwick::interactiveVoiceSteps(h);
  std::string shown, offerText;
  bool trainEnabled = false;
  // A zero-delay timer fires once the modal window's event loop is running; it reads the window
  // and clicks Use example. If no modal window is active, it does nothing and the empty texts fail
  // the checks below.
  QTimer::singleShot(0, [&] {
    auto* offer = qobject_cast<tarnwick::TrainingOffer*>(QApplication::activeModalWidget());
    if (!offer) return;
    shown = offer->windowTitle().toStdString();
    offerText = offer->findChild<QLabel*>("Offer")->text().toStdString();
    trainEnabled = offer->findChild<QPushButton*>("Train")->isEnabled();
    offer->findChild<QPushButton*>("UseExample")->click();
  });
  const VoiceChoice chosen = tarnwick::chooseVoice(h, steps);
  EXPECT_EQ(shown, "Tarnwick: your voice");
  EXPECT_EQ(offerText.rfind("No trained voice was found. Train Tarnwick now: say \"windows\"", 0),
            0u)
      << offerText;
  EXPECT_TRUE(trainEnabled);
  EXPECT_EQ(chosen.kind, VoiceChoice::Kind::Example);
  // Choosing the example voice writes no voice files.
  EXPECT_FALSE(fs::exists(voice() + ".SAY"));
}

// parlomat-cli train and lang --add make, byte for byte, the files the training makes from the
// same takes, so a script trains Tarnwick as its own training does.
TEST_F(TarnwickVoice, ParlomatCliMakesTheFilesOfTheTraining) {
  // The same three takes of each word are trained through the program's own calls into voice() and
  // through parlomat-cli into cli/Voice, and the files are then compared.
  const std::string cli = PARLOMAT_CLI_PROGRAM;
  const std::string byCli = path("cli/Voice");
  fs::create_directories(path("cli"));
  const auto run = [&](const QStringList& args) {
    QProcess p;
    p.start(QString::fromStdString(cli), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  };
  for (const std::string& w : kAll) {
    QStringList takes;
    for (int i = 0; i < 3; ++i) {
      const std::string file = digitFile(kStandsFor.at(w) + "_jackson_" + std::to_string(i));
      takes << QString::fromStdString(file);
      // A take handed over whole, as the command line reads its files.
      const auto sound = readSoundWithInputGain(file, kRate, /*settled=*/true);
      // The whole take is trained into the simulated files, as the command line trains each of its
      // files.
      ASSERT_TRUE(TrainTake(sim.files, voice() + ".SAY", w, sound, kRate));
    }
    ASSERT_TRUE(AddOwnWord(sim.files, voice() + ".Lang", w));
    const QString word = QString::fromStdString(w);
    // parlomat-cli is told to use template recognition and given the word's three takes after its
    // name.
    run(QStringList{"--set", "Recognition_Method=TEMPLATES", "train", QString::fromStdString(byCli),
                    word} +
        takes);
    // The language record makes the word its own protocol with rating 100, the record the training
    // gives.
    run({"lang", QString::fromStdString(byCli + ".Lang"), "--add", word, "--protocol",
         word + "=100"});
  }
  for (const char* ext : {".SAY", ".takes", ".Lang"}) {
    SCOPED_TRACE(ext);
    // An empty file on both sides would match trivially, so each file the training made must hold
    // bytes.
    const auto made = readFile(voice() + ext);
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(readFile(byCli + ext), made);
  }
  // The files parlomat-cli made form a voice that checkVoice judges ready.
  EXPECT_EQ(tarnwick::checkVoice(sim.files, byCli).kind, Kind::Ready);
}

}  // namespace
}  // namespace parlomat::testing
