#pragma once
// The voice training window behind RunVoiceTraining (VoiceTraining.h). The files to train, the
// list of words and the takes a word needs on the left; on the right what comes next, the level
// meter while a take is recorded, the take's waveform once it is cut with what is wrong with it,
// and Record, Stop, Play, Keep and Redo. Finish stores the kept takes; Try it then listens with
// them through a control of the window's own (by member name, as any host) and lists each word
// heard with its confidence, or that it was rejected.
//
// Recording, playback and the try-it polling run on the platform's event loop, so the window works
// on the simulated platform as on the desktop. Every widget carries an object name for tests.
#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

#include "hosts/common/HostServices.h"
#include "hosts/common/VoiceTraining.h"
#include "hosts/common/VoiceTrainingTakes.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace parlomat {
class DispatchObject;
class Timer;
namespace editors {
class SoundPlayback;
}
}  // namespace parlomat

namespace parlomat::hosts {

class LevelMeter;
class TakeWaveform;

class VoiceTrainingWindow : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "Voice Training";
  // How often Try it looks for a word the control published.
  static constexpr int kTryPollMs = 50;

  // `services` must outlive the window; its loop, waveIn and waveOut are used when set (without
  // them, recording and playback are told to be unavailable).
  VoiceTrainingWindow(HostServices& services, const VoiceTrainingRequest& request,
                      QWidget* parent = nullptr);
  ~VoiceTrainingWindow() override;

  enum class Phase { Idle, Recording, Reviewing, Playing, Trying };
  Phase phase() const { return phase_; }
  // The words and their kept takes, names in Latin-1.
  const std::vector<WordTakes>& words() const { return words_; }
  int takesPerWord() const;
  // The take cut last, while it waits for Keep or Redo.
  const std::optional<TakeCheck>& currentCheck() const { return check_; }
  // True once a Finish stored every kept take (and no kept take waits since).
  bool finished() const;
  // The vocabulary and language files with their extensions, as typed.
  std::string vocabularyFile() const;
  std::string languageFile() const;

  // The buttons' handlers (tests call them as clicks do).
  void record();
  void stopRecording();
  void play();
  void keep();
  void redo();
  void finish();
  void startTrying();
  void stopTrying();
  void addWord();
  void renameWord();
  void removeWord();
  void clearTakes();

 protected:
  void reject() override;

 private:
  void build();
  void tell(const std::string& text);
  bool ask(const std::string& text);
  // The word the next take is for: the chosen one when it needs takes, else the first that does.
  int nextWordIndex() const;
  int selectedIndex() const;
  void selectWord(int index);
  void showWords();
  void showState();
  QString takeLabel(int word) const;
  // A word typed by the user as the files store it; empty (the user told) when it cannot be one.
  std::optional<std::string> acceptWord(const QString& typed, int except);
  // Something kept is not stored yet: a take, or a word's language record.
  bool anyUntrained() const;
  bool storeHasTakes() const;
  void takeEnded(TakeRecorder::End why);
  void playbackEnded();
  void pollHeard();
  bool send(const std::string& member, const std::string& text);
  bool send(const std::string& member, int16_t value);
  bool leave();

  HostServices& services_;
  VoiceTrainingRequest request_;
  std::vector<WordTakes> words_;
  Phase phase_ = Phase::Idle;
  int recordingFor_ = -1;  // the word of the take being recorded or reviewed
  std::vector<uint8_t> take_;
  std::optional<TakeCheck> check_;
  bool storedOnce_ = false;
  bool everyTakeStored_ = false;

  std::unique_ptr<TakeRecorder> recorder_;
  std::unique_ptr<editors::SoundPlayback> playback_;
  std::unique_ptr<DispatchObject> control_;
  std::unique_ptr<Timer> tryTimer_;
  // What the control shows of the last word it published, read by member name: the ranking
  // count, Platinum word 1, the Golden character, its points and the word's time length.
  struct Published {
    int32_t count = 0;
    std::string word, chara, points;
    int32_t length = 0;
    bool operator==(const Published&) const = default;
  };
  Published readPublished();
  Published lastSeen_;
  std::optional<Published> pending_;

  QLineEdit* vocabulary_ = nullptr;
  QLineEdit* language_ = nullptr;
  QPushButton* chooseVocabulary_ = nullptr;
  QPushButton* chooseLanguage_ = nullptr;
  QSpinBox* takes_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton *add_ = nullptr, *rename_ = nullptr, *remove_ = nullptr, *clear_ = nullptr;
  QLabel* prompt_ = nullptr;
  LevelMeter* meter_ = nullptr;
  TakeWaveform* waveform_ = nullptr;
  QLabel* notes_ = nullptr;
  QPushButton *record_ = nullptr, *stop_ = nullptr, *play_ = nullptr, *keep_ = nullptr,
              *redo_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* try_ = nullptr;
  QListWidget* heard_ = nullptr;
  QPushButton *finish_ = nullptr, *close_ = nullptr;
};

}  // namespace parlomat::hosts
