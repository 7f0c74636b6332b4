/*
 * Builds and runs the modal dialog that offers to train a voice or to use the example voice. The
 * constructor lays out a column of plain-text labels, chosen from the VoiceState kind and its
 * problem text, and then a row of three buttons. Each button calls choose, which records the
 * OfferChoice and closes the dialog with accept or reject. askTrainingOffer builds the dialog,
 * runs it with exec and returns choice(). That value stays Quit when the window is closed without
 * pressing a button.
 */
#include "hosts/tarnwick/TrainingOffer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"

namespace parlomat::tarnwick {

namespace {

// Every label shows plain text with word wrap, so paths or problem text holding markup characters
// appear literally. The object name lets each label be found by name.
QLabel* makeLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

TrainingOffer::TrainingOffer(const VoiceState& state, const std::string& voice, bool noMicrophone,
                             QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TrainingOffer"));
  setWindowTitle(QStringLiteral("Tarnwick: your voice"));

  // Only a Damaged voice blocks training; Absent, Incomplete and any other kind leave the Train
  // button enabled.
  const bool canTrain = state.kind != VoiceState::Kind::Damaged;
  auto* heading =
      makeLabel("Heading", QStringLiteral("Tarnwick listens best to your own voice"), this);
  QFont big = heading->font();
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  heading->setFont(big);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 16, 18, 14);
  column->setSpacing(12);
  column->addWidget(heading);

  // The amber problem box appears only when the state carries a description.
  if (!state.problem.empty()) {
    auto* problem = makeLabel("Problem", qt::fromPath(state.problem), this);
    problem->setStyleSheet(
        QStringLiteral("QLabel { background: #fff4e5; border: 1px solid #e0a040; padding: 8px; "
                       "color: #5a3200; }"));
    column->addWidget(problem);
  }

  // The text is built in pieces: Absent adds a leading sentence and Incomplete a trailing one,
  // while Damaged assigns the whole text over whatever came before.
  QString offer;
  if (state.kind == VoiceState::Kind::Absent) {
    offer = QStringLiteral("No trained voice was found. ");
  }
  if (canTrain) {
    offer += QStringLiteral(
        "Train Tarnwick now: say \"windows\", \"shutoff\" and \"reboot\" three times each, one "
        "word at a time. It takes about a minute.");
    if (state.kind == VoiceState::Kind::Incomplete) {
      offer += QStringLiteral(" The new takes are added to the voice.");
    }
  } else {
    offer = QStringLiteral(
        "Its files are left as they are. Move them away, or mend them, to train the voice "
        "again.");
  }
  column->addWidget(makeLabel("Offer", offer, this));

  if (canTrain) {
    auto* words =
        makeLabel("Words", QStringLiteral("windows  \u00b7  shutoff  \u00b7  reboot"), this);
    words->setAlignment(Qt::AlignCenter);
    QFont wordFont = words->font();
    wordFont.setPointSizeF(wordFont.pointSizeF() * 1.5);
    wordFont.setBold(true);
    words->setFont(wordFont);
    words->setStyleSheet(QStringLiteral("QLabel { color: #1a4d8f; padding: 4px; }"));
    column->addWidget(words);
  }

  column->addWidget(
      makeLabel("Example",
                QStringLiteral("Or listen with the example voice, made of generated voices: it "
                               "hears real voices poorly."),
                this));
  if (noMicrophone) {
    auto* microphone =
        makeLabel("Microphone",
                  QStringLiteral("No microphone was found: connect one before you go on."), this);
    microphone->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    column->addWidget(microphone);
  }
  // The voice path, which has no extension, fills %1 in front of the first extension only.
  auto* where = makeLabel(
      "Where",
      QStringLiteral("Your voice is kept in %1.SAY, .takes and .Lang.").arg(qt::fromPath(voice)),
      this);
  where->setStyleSheet(QStringLiteral("QLabel { color: #606060; }"));
  column->addWidget(where);

  auto* train = new QPushButton(QStringLiteral("Train my voice"), this);
  train->setObjectName(QStringLiteral("Train"));
  // For a Damaged voice the Train button stays visible but disabled, and the Example button
  // becomes the default instead.
  train->setEnabled(canTrain);
  auto* example = new QPushButton(QStringLiteral("Use the example voice"), this);
  example->setObjectName(QStringLiteral("UseExample"));
  auto* quit = new QPushButton(QStringLiteral("Quit"), this);
  quit->setObjectName(QStringLiteral("Quit"));
  (canTrain ? train : example)->setDefault(true);
  // Each button goes through choose, so the choice is stored before the dialog closes.
  connect(train, &QPushButton::clicked, this, [this] { choose(OfferChoice::Train); });
  connect(example, &QPushButton::clicked, this, [this] { choose(OfferChoice::Example); });
  connect(quit, &QPushButton::clicked, this, [this] { choose(OfferChoice::Quit); });

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  // Quit sits alone on the left; the stretch pushes Example and Train to the right edge.
  buttons->addWidget(quit);
  buttons->addStretch(1);
  buttons->addWidget(example);
  buttons->addWidget(train);
  column->addSpacing(4);
  column->addLayout(buttons);
  setMinimumWidth(520);
}

// Quit rejects and both other choices accept, so exec's result only tells quit from go on;
// choice() tells Train from Example.
void TrainingOffer::choose(OfferChoice c) {
  choice_ = c;
  if (c == OfferChoice::Quit) {
    reject();
  } else {
    accept();
  }
}

OfferChoice askTrainingOffer(const VoiceState& state, const std::string& voice, bool noMicrophone,
                             QWidget* parent) {
  // The dialog lives on the stack, so its choice is read after exec returns and before the dialog
  // is destroyed.
  TrainingOffer offer(state, voice, noMicrophone, parent);
  offer.exec();
  return offer.choice();
}

}  // namespace parlomat::tarnwick
