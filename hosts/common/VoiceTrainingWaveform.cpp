/*
 * Draws one take as a waveform, one pixel column at a time. setTake copies the samples and word
 * spans, drops any notice and computes each column's lowest and highest sample, and resizeEvent
 * computes them again for a new width. paintEvent then fills the words' spans with a lighter
 * ground and draws each column's extent about the middle line, bright inside a word and dim
 * outside. Over that it writes the notice, or a placeholder when there is nothing to draw.
 */
#include "hosts/common/VoiceTrainingWaveform.h"

#include <QPainter>
#include <algorithm>

namespace parlomat::hosts {

namespace {
const QColor kGround(22, 22, 26);
const QColor kWordGround(34, 52, 40);
const QColor kWave(70, 210, 100);
const QColor kDimWave(70, 110, 80);
const QColor kAxis(60, 60, 66);
const QColor kText(170, 170, 176);
}  // namespace

TakeWaveform::TakeWaveform(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Waveform"));
  // paintEvent fills the whole rectangle itself, so Qt need not clear the background before each
  // paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TakeWaveform::sizeHint() const {
  return {420, 110};
}

QSize TakeWaveform::minimumSizeHint() const {
  return {160, 60};
}

void TakeWaveform::setTake(const std::vector<uint8_t>& samples,
                           const std::vector<templates::WordSpan>& words) {
  samples_ = samples;
  words_ = words;
  notice_.clear();
  computeColumns();
  update();
}

void TakeWaveform::clear() {
  setTake({}, {});
}

void TakeWaveform::setNotice(const QString& text) {
  // The same text again asks for no repaint.
  if (text == notice_) return;
  notice_ = text;
  update();
}

void TakeWaveform::resizeEvent(QResizeEvent*) {
  computeColumns();
}

void TakeWaveform::computeColumns() {
  columns_.clear();
  const int w = width();
  if (samples_.empty() || w <= 0) return;
  columns_.resize(static_cast<size_t>(w), {0, 0});
  const size_t n = samples_.size();
  for (int x = 0; x < w; ++x) {
    // Column x covers samples n*x/w up to n*(x+1)/w, and always at least one. With n = 22050 and w
    // = 420, column 0 covers samples 0 to 51 and column 1 covers 52 to 104. When there are fewer
    // samples than columns, neighbouring columns show the same sample.
    const size_t a = n * static_cast<size_t>(x) / static_cast<size_t>(w);
    const size_t b = std::max(a + 1, n * static_cast<size_t>(x + 1) / static_cast<size_t>(w));
    // lo and hi start at silence, so each column's line touches the middle even when all its
    // samples lie on one side.
    int lo = 0, hi = 0;
    for (size_t i = a; i < b && i < n; ++i) {
      const int v = samples_[i] - 128;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    columns_[static_cast<size_t>(x)] = {lo, hi};
  }
}

void TakeWaveform::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect all = rect();
  p.fillRect(all, kGround);
  const int w = width(), h = height();
  const int mid = h / 2;
  const double n = static_cast<double>(samples_.size());
  // Maps a sample index to its column; max(n, 1) keeps an empty take from dividing by zero.
  auto columnOf = [&](int64_t sample) { return static_cast<int>(sample * w / std::max(n, 1.0)); };
  for (const templates::WordSpan& word : words_) {
    const int a = columnOf(word.start), b = std::max(a + 1, columnOf(word.end));
    p.fillRect(QRect(a, 0, b - a, h), kWordGround);
  }
  if (!columns_.empty()) {
    p.setPen(kAxis);
    p.drawLine(0, mid, w, mid);
    // Half the height holds full scale (128 steps).
    const double scale = (h / 2 - 2) / 128.0;
    for (int x = 0; x < static_cast<int>(columns_.size()); ++x) {
      bool inWord = false;
      for (const templates::WordSpan& word : words_) {
        inWord = inWord || (x >= columnOf(word.start) && x <= columnOf(word.end));
      }
      p.setPen(inWord ? kWave : kDimWave);
      const auto [lo, hi] = columns_[static_cast<size_t>(x)];
      // hi is drawn above the middle because y grows downward. At h = 110 the scale is 53/128, so
      // an offset of 127 reaches 52 pixels up.
      p.drawLine(x, mid - static_cast<int>(hi * scale), x, mid - static_cast<int>(lo * scale));
    }
  }
  if (!notice_.isEmpty() || columns_.empty()) {
    p.setPen(kText);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    p.setFont(f);
    p.drawText(all.adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextWordWrap,
               notice_.isEmpty() ? QStringLiteral("The take's waveform shows here") : notice_);
  }
}

}  // namespace parlomat::hosts
