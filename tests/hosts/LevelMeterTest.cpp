#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "hosts/common/LevelMeter.h"
#include "tests/qt/QtTestSupport.h"

namespace parlomat::hosts {
namespace {

using parlomat::testing::PaintCounter;

LevelReading live(double rmsDb, double peakDb) {
  return LevelReading{std::pow(10.0, peakDb / 20), std::pow(10.0, rmsDb / 20), true};
}

// Counts the pixels of a colour family on what the meter shows.
struct Colours {
  int green = 0, yellow = 0, red = 0;
};
Colours look(QWidget& w) {
  const QImage shown = w.grab().toImage();
  Colours c;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QColor p = shown.pixelColor(x, y);
      if (p.green() > 150 && p.red() < 100) ++c.green;
      if (p.green() > 150 && p.red() > 180 && p.blue() < 100) ++c.yellow;
      if (p.red() > 180 && p.green() < 100) ++c.red;
    }
  }
  return c;
}

TEST(LevelMeter, PlacesLevelsOnADecibelScale) {
  const std::pair<double, int> cases[] = {
      {LevelReading::kFloorDb, 0},
      {-60.0, 0},
      {-45.0, 50},
      {-30.0, 100},
      {-12.0, 160},
      {0.0, 200},
      {6.0, 200},
  };
  for (const auto& [db, pixels] : cases) {
    EXPECT_EQ(LevelMeter::pixelsFor(db, 200), pixels) << db;
  }
  EXPECT_EQ(LevelMeter::pixelsFor(0.0, 0), 0);
}

// The bar takes the colour of the zone it reaches; a notice replaces it. A reading that draws as
// the one shown (silence after silence, a change too small to move the bar) is not drawn again;
// a device that starts or stops running is (its ground shows it).
TEST(LevelMeter, DrawsTheLevelInItsZonesAndOnlyWhenItsPictureChanges) {
  LevelMeter meter;
  meter.resize(200, 16);
  meter.show();
  PaintCounter paints(&meter);
  paints.take();

  struct Case {
    const char* name;
    LevelReading reading;
    bool drawn;  // drawn again after the case before
    bool green, yellow, red;
  };
  const Case cases[] = {
      {"silence, not listening", {}, false, false, false, false},
      {"silence, listening", live(LevelReading::kFloorDb, LevelReading::kFloorDb), true, false,
       false, false},
      {"silence again", live(LevelReading::kFloorDb, LevelReading::kFloorDb), false, false, false,
       false},
      {"speech", live(-30, -20), true, true, false, false},
      {"the same speech", live(-30, -20), false, true, false, false},
      {"speech a hair louder", live(-29.99, -19.99), false, true, false, false},
      {"loud", live(-8, -5), true, true, true, false},
      {"clipping", live(-1, 0), true, true, true, true},
      {"stopped", {}, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    meter.showReading(c.reading);
    EXPECT_EQ(meter.reading(), c.reading);
    EXPECT_EQ(paints.take() > 0, c.drawn);
    const Colours seen = look(meter);
    paints.take();  // the look's own drawing
    EXPECT_EQ(seen.green > 0, c.green);
    EXPECT_EQ(seen.yellow > 0, c.yellow);
    EXPECT_EQ(seen.red > 0, c.red);
  }

  meter.showReading(live(-10, -3));
  meter.setNotice(QStringLiteral("The input device stopped delivering sound"));
  EXPECT_GT(paints.take(), 0);
  const Colours noticed = look(meter);
  paints.take();
  EXPECT_EQ(noticed.green, 0);
  meter.setNotice(QStringLiteral("The input device stopped delivering sound"));
  EXPECT_EQ(paints.take(), 0);
  meter.setNotice({});
  EXPECT_GT(look(meter).green, 0);
}

// Active, it reads its source at once and then every refresh; inactive, it stops reading and
// shows an empty bar.
TEST(LevelMeter, ReadsItsSourceOnlyWhileActive) {
  LevelMeter meter;
  int reads = 0;
  LevelReading now = live(-20, -10);
  meter.setSource([&] {
    ++reads;
    return now;
  });
  EXPECT_FALSE(meter.isActive());
  QTest::qWait(3 * LevelMeter::kRefreshMs);
  EXPECT_EQ(reads, 0);

  meter.setActive(true);
  EXPECT_TRUE(meter.isActive());
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(meter.reading(), now);
  now = live(-40, -30);
  EXPECT_TRUE(QTest::qWaitFor([&] { return meter.reading() == now; }, 2000));

  meter.setActive(false);
  EXPECT_FALSE(meter.isActive());
  EXPECT_EQ(meter.reading(), LevelReading{});
  const int before = reads;
  QTest::qWait(3 * LevelMeter::kRefreshMs);
  EXPECT_EQ(reads, before);
}

}  // namespace
}  // namespace parlomat::hosts
