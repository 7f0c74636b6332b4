/*
 * Turns level readings into pixel widths and paints the meter. The timer calls refresh, which
 * takes a reading from the source. showReading turns that reading into a Drawn (live, bar, peak)
 * and repaints only when the Drawn differs from the last one. resizeEvent works the Drawn out
 * again for the new width. paintEvent draws from the cached Drawn, colouring the bar by zone, and
 * a non-empty notice takes the place of both bar and peak.
 */
#include "hosts/common/LevelMeter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace parlomat::hosts {

namespace {
constexpr int kFrame = 1;
const QColor kGround(24, 24, 24);
const QColor kLiveGround(14, 44, 20);
const QColor kGreen(40, 200, 70);
const QColor kYellow(230, 200, 40);
const QColor kRed(220, 40, 40);
const QColor kScale(70, 70, 70);
}  // namespace

LevelMeter::LevelMeter(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LevelMeter"));
  // paintEvent fills every pixel of its rectangle first, so Qt need not erase the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setToolTip(QStringLiteral("The input level: how loud the microphone hears"));
  timer_.setInterval(kRefreshMs);
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, &LevelMeter::refresh);
}

QSize LevelMeter::sizeHint() const {
  return {220, 18};
}

QSize LevelMeter::minimumSizeHint() const {
  return {80, 12};
}

void LevelMeter::setActive(bool on) {
  if (on) {
    if (!timer_.isActive()) timer_.start();
    refresh();
  } else {
    timer_.stop();
    // An empty reading is not live, so the bar, the peak mark and the green ground all go.
    showReading({});
  }
}

void LevelMeter::refresh() {
  if (source_) showReading(source_());
}

int LevelMeter::pixelsFor(double dbfs, int width) {
  // A level at or below kLowestDb gives no pixels, and so does NaN, which fails the comparison.
  if (width <= 0 || !(dbfs > kLowestDb)) return 0;
  // kLowestDb maps to 0 and 0 dB to the full width. For example, -12 dB on 218 pixels gives 48/60
  // = 0.8, so lround(174.4) = 174 pixels. Levels above 0 dB are capped at the full width.
  const double part = std::min(1.0, (dbfs - kLowestDb) / -kLowestDb);
  return static_cast<int>(std::lround(part * width));
}

LevelMeter::Drawn LevelMeter::drawnFor(const LevelReading& r) const {
  const int inside = std::max(0, width() - 2 * kFrame);
  Drawn d;
  d.live = r.live;
  if (!r.live) return d;
  d.bar = pixelsFor(r.rmsDbfs(), inside);
  d.peak = pixelsFor(r.peakDbfs(), inside);
  return d;
}

void LevelMeter::showReading(const LevelReading& r) {
  reading_ = r;
  const Drawn d = drawnFor(r);
  if (d == drawn_) return;
  drawn_ = d;
  update();
}

void LevelMeter::setNotice(const QString& text) {
  if (text == notice_) return;
  notice_ = text;
  update();
}

void LevelMeter::resizeEvent(QResizeEvent*) {
  // No update call here: a resize repaints anyway, and drawn_ must be in the new width's pixels so
  // the next showReading compares like with like.
  drawn_ = drawnFor(reading_);
}

void LevelMeter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect all = rect();
  p.fillRect(all, kScale);
  const QRect inside = all.adjusted(kFrame, kFrame, -kFrame, -kFrame);
  p.fillRect(inside, drawn_.live ? kLiveGround : kGround);
  const int w = inside.width();
  if (notice_.isEmpty() && drawn_.bar > 0) {
    // The bar in its zones: each part of it takes the colour of the zone it is in.
    const int loud = pixelsFor(kLoudDb, w);
    const int clip = pixelsFor(kClipDb, w);
    const int x = inside.left();
    const int h = inside.height();
    const int y = inside.top();
    p.fillRect(QRect(x, y, std::min(drawn_.bar, loud), h), kGreen);
    if (drawn_.bar > loud)
      p.fillRect(QRect(x + loud, y, std::min(drawn_.bar, clip) - loud, h), kYellow);
    if (drawn_.bar > clip) p.fillRect(QRect(x + clip, y, drawn_.bar - clip, h), kRed);
  }
  if (notice_.isEmpty() && drawn_.peak > 0) {
    // The mark is two pixels wide and ends on the peak's last pixel, held inside the bar area.
    const int x = inside.left() + std::min(drawn_.peak, w) - 1;
    const int loud = pixelsFor(kLoudDb, w);
    const int clip = pixelsFor(kClipDb, w);
    const QColor mark = drawn_.peak > clip ? kRed : drawn_.peak > loud ? kYellow : kGreen;
    p.fillRect(QRect(x - 1, inside.top(), 2, inside.height()), mark.lighter(130));
  }
  // Ticks every 12 dB so the scale reads at a glance.
  p.setPen(kScale);
  for (double db = kLowestDb + 12; db < 0; db += 12) {
    const int x = inside.left() + pixelsFor(db, w);
    p.drawLine(x, inside.bottom() - 2, x, inside.bottom());
  }
  if (!notice_.isEmpty()) {
    QFont f = font();
    f.setPixelSize(std::max(9, inside.height() - 4));
    p.setFont(f);
    p.setPen(QColor(255, 120, 120));
    p.drawText(inside, Qt::AlignCenter, notice_);
  }
}

}  // namespace parlomat::hosts
