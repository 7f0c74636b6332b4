/*
 * Implements the status window as a lazily created frameless tool widget. Its label Image1 shows
 * either a built-in picture, copied from the hidden labels Image2 and Image3, or an image file.
 * The member shown_ records what Image1 holds, so that repeated requests for the same picture do
 * nothing. Closing the window clears both the label and shown_, so the next request always draws
 * again.
 */
#include "platform/qt/QtStatusWindow.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <functional>

#include "platform/qt/QtText.h"

namespace parlomat {

namespace {

// A picture that reports a click.
class ClickablePicture : public QLabel {
 public:
  ClickablePicture(QWidget* parent, std::function<void()> clicked)
      : QLabel(parent), clicked_(std::move(clicked)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The press is accepted, so it is not passed on to the parent form.
    event->accept();
    clicked_();
  }

 private:
  std::function<void()> clicked_;
};

// The coordinates fit the 40 by 55 picture: a rounded head, then a holder.
void drawMicrophone(QPainter& p) {
  const QColor green(0, 190, 40);
  const QColor dark(0, 90, 20);
  p.setPen(QPen(dark, 1.5));
  p.setBrush(green);
  p.drawRoundedRect(QRectF(14, 7, 12, 24), 6, 6);
  // The holder: a U around the lower half of the head, a stem and a foot.
  p.setPen(QPen(green, 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Qt measures arc angles in sixteenths of a degree. A start of 180° with a span of 180° runs
  // through the bottom, forming the U. Its lowest point, at y = 37, is where the stem begins.
  p.drawArc(QRectF(9, 15, 22, 22), 180 * 16, 180 * 16);
  p.drawLine(QPointF(20, 37), QPointF(20, 44));
  p.drawLine(QPointF(13, 46), QPointF(27, 46));
}

void drawPause(QPainter& p) {
  const QColor grey(170, 170, 170);
  p.setPen(QPen(QColor(90, 90, 90), 1.5));
  p.setBrush(grey);
  p.drawRoundedRect(QRectF(11, 14, 7, 27), 2, 2);
  p.drawRoundedRect(QRectF(22, 14, 7, 27), 2, 2);
}

}  // namespace

class QtStatusWindow::Form : public QWidget {
 public:
  explicit Form(std::function<void()> cleared)
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("StatusBar"));
    setWindowTitle(qt::programTitle());
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(kWidth, kHeight);
    move(kLeft, kTop);

    cleared_ = std::move(cleared);
    // A click anywhere on the window reaches this label, because it covers the whole form.
    image1 = new ClickablePicture(this, [this] { closeForm(); });
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(0, 0, kWidth, kHeight);
    image1->setAlignment(Qt::AlignCenter);
    image2 = new QLabel(this);
    image2->setObjectName(QStringLiteral("Image2"));
    // These labels stay hidden. They exist only as a store of the built-in pictures, which
    // showBuiltIn copies into Image1.
    image2->setPixmap(builtInPicture(Picture::Listening));
    image2->hide();
    image3 = new QLabel(this);
    image3->setObjectName(QStringLiteral("Image3"));
    image3->setPixmap(builtInPicture(Picture::Stopped));
    image3->hide();
  }

  // Closing unloads the picture too: a reopened window starts blank until it is given one.
  void closeForm() {
    hide();
    image1->clear();
    // The callback resets shown_ to Nothing. Without this, a later request for the picture that
    // was showing would be skipped and the window would stay blank.
    cleared_();
  }

  QLabel* image1;
  QLabel* image2;
  QLabel* image3;

 private:
  std::function<void()> cleared_;
};

QtStatusWindow::QtStatusWindow() = default;
QtStatusWindow::~QtStatusWindow() = default;

QtStatusWindow::Form& QtStatusWindow::form() {
  // The form is created on first use. Its callback captures this, which stays valid because the
  // form is owned by form_ and destroyed along with it.
  if (!form_) form_ = std::make_unique<Form>([this] { shown_ = {}; });
  return *form_;
}

QWidget* QtStatusWindow::window() const {
  return form_.get();
}

void QtStatusWindow::show() {
  Form& f = form();
  // The position is reset only when the window opens, so a visible window is not moved.
  if (!f.isVisible()) {
    f.move(kLeft, kTop);
    f.show();
  }
}

void QtStatusWindow::showBuiltIn(Picture p) {
  Form& f = form();
  if (shown_.kind == Shown::Kind::BuiltIn && shown_.builtIn == p) return;
  // Any Picture other than Listening gets the stopped picture.
  f.image1->setPixmap((p == Picture::Listening ? f.image2 : f.image3)->pixmap());
  // Resetting shown_ first discards the path, time and size left over from a file.
  shown_ = {};
  shown_.kind = Shown::Kind::BuiltIn;
  shown_.builtIn = p;
}

bool QtStatusWindow::showFile(const std::string& path) {
  if (path.empty()) return false;
  const QString name = qt::fromPath(path);
  const QFileInfo info(name);
  const QDateTime modified = info.lastModified();
  // The file is skipped only if it still exists and its modification time and size match the ones
  // recorded. A changed or deleted file is loaded again.
  if (shown_.kind == Shown::Kind::File && shown_.path == name && info.exists() &&
      shown_.modified == modified && shown_.size == info.size()) {
    return true;
  }
  QPixmap picture;
  // A failed load leaves both the window and shown_ as they were.
  if (!picture.load(name)) return false;
  Form& f = form();
  // Only larger images are shrunk, keeping their proportions. For example, 80 × 110 becomes 40 ×
  // 55. Smaller images keep their size and are centred by the label.
  if (picture.width() > kWidth || picture.height() > kHeight) {
    picture = picture.scaled(kWidth, kHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  f.image1->setPixmap(picture);
  shown_ = {};
  shown_.kind = Shown::Kind::File;
  shown_.path = name;
  shown_.modified = modified;
  shown_.size = info.size();
  return true;
}

void QtStatusWindow::close() {
  // Close never creates the form. Before the first show it does nothing.
  if (form_) form_->closeForm();
}

bool QtStatusWindow::isOpen() const {
  return form_ && form_->isVisible();
}

// Each call draws a fresh pixmap. The pixels outside the drawing stay transparent, so the red
// ground of the form shows through.
QPixmap QtStatusWindow::builtInPicture(Picture p) {
  QPixmap picture(kWidth, kHeight);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  if (p == Picture::Listening) {
    drawMicrophone(painter);
  } else {
    drawPause(painter);
  }
  return picture;
}

}  // namespace parlomat
