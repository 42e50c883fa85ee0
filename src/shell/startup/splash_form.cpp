/*
 * Shows the start's progress while the main thread is busy and no message loop is running, so each
 * step paints the window and handles pending events itself. The constructor lays out the labels
 * and reads the version, showEvent starts the clock and fills in the texts, and closeEvent uses
 * that clock to keep the window up for its shortest time.
 */
#include "shell/startup/splash_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>

#include "common/folders.h"
#include "common/program_identity.h"
#include "common/run_values.h"
#include "shell/startup/jpeg_image.h"

namespace crv {

QString ReadVersionFile(const QString& programFolder) {
  QFile file(QDir(programFolder).filePath(QStringLiteral("Vers") + QLatin1String(ProgramYear) +
                                          QStringLiteral(".inf")));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
  // Only the first line is wanted: a damaged file without line ends is not
  // read whole.
  QString line = QString::fromLatin1(file.readLine(1024));
  while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return line;
}

QString TSplashForm::PictureFile() {
  for (const QString& folder : {ProgramFolder, QCoreApplication::applicationDirPath()}) {
    // An empty folder would make QDir look in the current directory, so it is skipped.
    if (folder.isEmpty()) continue;
    const QString path = QDir(folder).filePath(QStringLiteral("SPLASH.JPG"));
    if (QFileInfo(path).isFile()) return path;
  }
  return QString();
}

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("SplashForm");
  setFixedSize(455, 267);
  setAutoFillBackground(true);
  QPalette look = palette();
  look.setColor(QPalette::Window, QColor(0x1F, 0x3A, 0x5F));
  look.setColor(QPalette::WindowText, Qt::white);
  setPalette(look);

  Picture = new QLabel(this);
  Picture->setObjectName("Picture");
  Picture->setGeometry(0, 0, 455, 267);
  Picture->setAlignment(Qt::AlignCenter);
  const QString pictureFile = PictureFile();
  const QImage image = pictureFile.isEmpty() ? QImage() : ReadJpegFile(pictureFile);
  // The picture is scaled to cover the whole window and the label cuts off what sticks out. An 800
  // x 600 picture becomes 455 x 341, which loses about 37 pixels at the top and at the bottom. A
  // null image leaves the blue panel visible.
  if (!image.isNull())
    Picture->setPixmap(QPixmap::fromImage(
        image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));

  LAB_VERS = new QLabel(this);
  LAB_VERS->setObjectName("LAB_VERS");
  LAB_VERS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LAB_VERS->setGeometry(255, 200, 190, 18);
  LAB_ANNO = new QLabel(this);
  LAB_ANNO->setObjectName("LAB_ANNO");
  LAB_ANNO->setGeometry(10, 200, 120, 18);
  for (QLabel* l : {LAB_VERS, LAB_ANNO}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  }
  InitBar = new QProgressBar(this);
  InitBar->setObjectName("InitBar");
  // Forty steps, so each StepProgress adds 2.5 percent.
  InitBar->setRange(0, 40);
  InitBar->setValue(0);
  InitBar->setTextVisible(true);
  InitBar->setFormat(QStringLiteral("%p%"));
  InitBar->setGeometry(10, 235, 435, 20);

  VersionText = ReadVersionFile(ProgramFolder);
}

int TSplashForm::MinimumShownMsecs = 800;

void TSplashForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Started at each showing; closeEvent measures the shortest time from here, not from
  // construction.
  shown_.start();
  LAB_VERS->setText(QStringLiteral("Vers. ") + VersionText);
  LAB_ANNO->setText(QLatin1String(ProgramYear));
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void TSplashForm::StepProgress() {
  // Further steps at the maximum leave the bar full but still repaint the window, so the start may
  // make more than forty.
  if (InitBar->value() < InitBar->maximum()) InitBar->setValue(InitBar->value() + 1);
  repaint();
  // Lets the system's paint and window events through, while clicks and keys wait until the start
  // can deal with them.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSplashForm::closeEvent(QCloseEvent* event) {
  // The bar runs to its end before the window goes, spread over what is
  // left of the window's shortest time on the screen.
  while (InitBar->value() < InitBar->maximum()) {
    // At least 1 inside the loop, so the division below is never by zero.
    const int stepsLeft = InitBar->maximum() - InitBar->value();
    // Worked out again on each round, so time spent painting shortens the waits that follow.
    // Closed at step 30 after 300 ms, the bar has 10 steps and 500 ms left and waits 50 ms on the
    // first. A window never shown has no valid clock and does not wait.
    const qint64 timeLeft = shown_.isValid() ? MinimumShownMsecs - shown_.elapsed() : 0;
    StepProgress();
    if (timeLeft > 0) QThread::msleep(static_cast<unsigned long>(timeLeft / stepsLeft));
  }
  event->accept();
}

}  // namespace crv
