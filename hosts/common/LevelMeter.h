#pragma once
// A live input level meter: a bar of the sound's loudness (its root mean square) on a decibel
// scale from kLowestDb to 0 dBFS, with a mark at its peak; green, yellow from kLoudDb, red from
// kClipDb. While active it reads its source every kRefreshMs and is drawn again only when what
// it shows changes (silence costs nothing); a device that runs shows on a dark green ground even
// in silence. Inactive, it reads nothing and shows an empty grey bar.
// A notice (say, that the device stopped) is written over the bar in place of the level.
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/qt/InputLevel.h"

namespace parlomat::hosts {

class LevelMeter : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 40;  // 25 times a second
  static constexpr double kLowestDb = -60.0;
  static constexpr double kLoudDb = -12.0;
  static constexpr double kClipDb = -3.0;

  using Source = std::function<LevelReading()>;

  explicit LevelMeter(QWidget* parent = nullptr);

  // Where the level comes from (AudioInputs::level, a device's inputLevel, ...).
  void setSource(Source source) { source_ = std::move(source); }
  // Reads the source while on; off, the bar empties and the reading stops.
  void setActive(bool on);
  bool isActive() const { return timer_.isActive(); }
  // Shows a reading as a refresh does (and tests).
  void showReading(const LevelReading& r);
  const LevelReading& reading() const { return reading_; }
  // A short text in place of the level; empty to show the level again.
  void setNotice(const QString& text);
  const QString& notice() const { return notice_; }

  // Where a level in dBFS falls across `width` pixels.
  static int pixelsFor(double dbfs, int width);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // What the bar shows, in pixels: two readings that draw alike need no new drawing.
  struct Drawn {
    bool live = false;
    int bar = 0;
    int peak = 0;
    bool operator==(const Drawn&) const = default;
  };
  Drawn drawnFor(const LevelReading& r) const;
  void refresh();

  Source source_;
  QTimer timer_;
  LevelReading reading_;
  Drawn drawn_;
  QString notice_;
};

}  // namespace parlomat::hosts
