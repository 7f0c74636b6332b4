#pragma once
// The waveform of a take in the voice training window: the sound's extent in each column of
// pixels, with the words the endpointer found on a lighter ground, and the rest of the take
// dimmed. Drawn once per take (the pixels are computed when the take or the size changes).
#include <QWidget>
#include <cstdint>
#include <vector>

#include "templates/WordSpan.h"

namespace parlomat::hosts {

class TakeWaveform : public QWidget {
  Q_OBJECT

 public:
  explicit TakeWaveform(QWidget* parent = nullptr);

  // Shows `samples` (unsigned 8-bit) with its words; an empty take clears the picture.
  void setTake(const std::vector<uint8_t>& samples, const std::vector<templates::WordSpan>& words);
  void clear();
  // A line written in place of the waveform (while recording, say); empty for none.
  void setNotice(const QString& text);
  size_t sampleCount() const { return samples_.size(); }
  const QString& notice() const { return notice_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void computeColumns();

  std::vector<uint8_t> samples_;
  std::vector<templates::WordSpan> words_;
  // Per column: the lowest and highest sample, as offsets from silence.
  std::vector<std::pair<int, int>> columns_;
  QString notice_;
};

}  // namespace parlomat::hosts
