#pragma once
// The status window `StatusBar` on Qt Widgets: a small borderless red window near the top left
// corner of the screen, without a taskbar entry, whose picture `Image1` fills it. `Image2` and
// `Image3` hold the built-in listening and stopped pictures. A click on the picture closes the
// window; the next show opens it again. Showing it never takes the focus from the user's window.
// The listening cycle shows its picture at every detection tick: a picture that is showing
// already is left alone, so the window is not redrawn hundreds of times a second for nothing.
#include <QDateTime>
#include <QPixmap>
#include <QString>
#include <memory>

#include "platform/Windows.h"

class QLabel;
class QWidget;

namespace parlomat {

class QtStatusWindow : public StatusWindow {
 public:
  static constexpr int kWidth = 40;
  static constexpr int kHeight = 55;
  static constexpr int kLeft = -2;
  static constexpr int kTop = 2;

  QtStatusWindow();
  ~QtStatusWindow() override;

  void show() override;
  void showBuiltIn(Picture p) override;
  // Loads the file with QPixmap, scaled to fit the window; false when it cannot be loaded.
  bool showFile(const std::string& path) override;
  void close() override;
  bool isOpen() const override;

  // The form, created on first use (nullptr before).
  QWidget* window() const;
  // The built-in pictures, drawn on a transparent ground of the window's size.
  static QPixmap builtInPicture(Picture p);

 private:
  class Form;
  Form& form();

  // What the picture shows: a built-in picture, or a file as it stood when it was loaded (a
  // file changed since is loaded again).
  struct Shown {
    enum class Kind { Nothing, BuiltIn, File } kind = Kind::Nothing;
    Picture builtIn = Picture::Listening;
    QString path;
    QDateTime modified;
    qint64 size = -1;
  };

  std::unique_ptr<Form> form_;
  Shown shown_;
};

}  // namespace parlomat
