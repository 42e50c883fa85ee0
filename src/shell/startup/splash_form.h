#pragma once
#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace crv {

// The start-up window: the picture, the version and the program year, and a
// bar the start-up steps advance while the data modules and windows are
// made. Borderless, 455 x 267, centred.
class TSplashForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSplashForm(QWidget* parent = nullptr);

  QLabel* Picture;
  QLabel* LAB_VERS;
  QLabel* LAB_ANNO;
  QProgressBar* InitBar;

  // One step of the bar, painted at once.
  void StepProgress();

  // The shortest time the window stays up, so that a fast start still
  // shows it: closing earlier runs the rest of the bar over what remains.
  static int MinimumShownMsecs;

  // The picture: SPLASH.JPG in the program folder, else next to the
  // executable; a plain panel when neither is readable.
  static QString PictureFile();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QElapsedTimer shown_;
};

// The first line of <program folder>/Vers<program year>.inf, possibly empty;
// empty when the file is missing or unreadable.
QString ReadVersionFile(const QString& programFolder);

}  // namespace crv
