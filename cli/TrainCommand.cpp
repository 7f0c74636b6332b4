// train: stored takes of one word trained into a vocabulary file, with no boxes to answer. With the
// templates each file is one take, kept with its sound; with the valleys each file is processed as
// a loaded sample and every stretch analysed is trained.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliContext.h"
#include "cli/Json.h"
#include "cli/Text.h"
#include "engine/VocabularyRecord.h"
#include "templates/TakeStore.h"
#include "templates/TakeTraining.h"

namespace parlomat {

namespace {

// The texts of the training's own boxes; TrainingAnswers compares each shown box's text with these
// exactly.
constexpr const char* kAddQuestion = "Add playback to file ?";
constexpr const char* kNamePrompt = "Enter the Vyanjana name : ";

// Counts the records in a vocabulary file from its size on disk. A file that does not exist yet,
// or that stat cannot read, counts as 0 records.
int64_t recordsIn(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  return recordCountOf(static_cast<int64_t>(info.st_size), VocabularyRecord::kLength);
}

// While the command runs, the training's own question and name prompt are answered (and not
// echoed); every other box is echoed and gets its safe answer, as always.
struct TrainingAnswers {
  // The answerer says "Yes" to the add question and gives `name` at the name prompt. For every
  // other box it returns nothing, so that box gets its usual answer. The echo is wrapped so it
  // stays silent for those two texts. savedEcho is already set at this point because members are
  // initialised in declaration order before the body runs.
  TrainingAnswers(CliContext& c, const std::string& name) : c(c) {
    c.sim.dialogs.answerer = [name](const DialogRecord& r) -> std::optional<std::string> {
      if (r.kind == DialogRecord::Kind::Message && r.text == kAddQuestion) return "Yes";
      if (r.kind == DialogRecord::Kind::Input && r.text == kNamePrompt) return name;
      return std::nullopt;
    };
    c.sim.dialogs.onShow = [&c, echo = savedEcho](const DialogRecord& r) {
      if (r.text != kAddQuestion && r.text != kNamePrompt && echo) echo(r);
    };
  }
  // Runs however the command ends, including by an exception: it clears the answerer and puts the
  // saved echo back.
  ~TrainingAnswers() {
    c.sim.dialogs.answerer = nullptr;
    c.sim.dialogs.onShow = savedEcho;
  }
  CliContext& c;
  std::function<void(const DialogRecord&)> savedEcho = c.sim.dialogs.onShow;
};

}  // namespace

int trainCommand(CliContext& c, const Args& args) {
  // The arguments are VOCABULARY, then WORD, then at least one take.
  if (args.size() < 3) throw UsageError{"train needs VOCABULARY WORD TAKE.wav..."};
  const std::string& vocabulary = args[0];
  if (vocabulary.empty()) throw UsageError{"train: the vocabulary name is empty"};
  const std::optional<std::string> latin1 = text::latin1FromLocale(args[1]);
  if (!latin1) {
    throw UsageError{"train: '" + args[1] +
                     "' holds a character the vocabulary file cannot store: its names are "
                     "Latin-1 (ISO 8859-1)"};
  }
  const std::string word = trimSpaces(*latin1);
  if (word.empty()) throw UsageError{"train: the word is empty"};
  // The limit applies to the Latin-1 bytes after trimming.
  if (word.size() > VocabularyRecord::kNameLength) {
    throw UsageError{"train: '" + args[1] + "' is " + std::to_string(word.size()) +
                     " characters long; a trained name holds at most " +
                     std::to_string(VocabularyRecord::kNameLength)};
  }

  Parlomat& control = c.control();
  ControlState& s = c.engine->state;
  // The method and `say` are read from the state only after these two calls.
  control.Consider_this_Vocabulary_to_Add(vocabulary);
  control.Add_To_Vocabulary("YES");
  const bool byTemplates = s.recognitionMethod == kTemplates;
  const std::string say = s.vocabularyFileToAdd;
  const std::string store = templates::TakeStore::pathFor(say);
  const int32_t rate = recordingRate(s);
  TrainingAnswers answers(c, word);

  int status = kExitOk;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& file = args[i];
    std::optional<std::vector<uint8_t>> sound = readSound(c, "train", file, rate);
    if (!sound) {
      status = kExitFailed;
      continue;
    }
    // With templates, TrainTake trains each file as one take. A null result means no word was
    // heard and counts as a failure; an exception is reported and the next file is tried.
    if (byTemplates) {
      std::optional<TrainedTake> take;
      try {
        take = TrainTake(*c.sim.platform().files, say, word, *sound, rate);
      } catch (const std::exception& e) {
        c.err << "parlomat-cli: train: " << file << " could not be trained: " << e.what() << "\n";
        status = kExitFailed;
        continue;
      }
      c.out << file << ": ";
      if (!take) {
        c.out << "no word heard, nothing trained\n";
        status = kExitFailed;
        continue;
      }
      // A file that holds several words is still trained as one take, with only a note on the
      // error stream.
      if (take->words > 1) {
        c.err << "parlomat-cli: train: note: " << file << " holds " << take->words
              << " words; they are trained as one take\n";
      }
      c.out << "record " << take->record << " of " << json::quotePlain(word) << " trained into "
            << say << ", the take kept in " << store << "\n";
      continue;
    }
    // With valleys, the records ProcessSound trained are counted as the growth of the file's
    // record count around the call: 3 records before and 5 after reports "2 records". No growth
    // counts as a failure.
    const int64_t before = recordsIn(say);
    control.ProcessSound(std::move(*sound), rate);
    const int64_t trained = recordsIn(say) - before;
    c.out << file << ": ";
    if (trained == 0) {
      c.out << "no word heard, nothing trained\n";
      status = kExitFailed;
      continue;
    }
    c.out << trained << (trained == 1 ? " record" : " records") << " of " << json::quotePlain(word)
          << " trained into " << say << "\n";
  }
  // kExitFailed if any file failed, although every later file is still processed.
  return status;
}

}  // namespace parlomat
