/*
 * Computes where windows go, applies that to forms, and waits for a shown window to be painted.
 * The monitor rule is a pure function of sizes, apart from the code that looks up the screen.
 */
#include "framework/form_placement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace crv {

// On 1920x1080 with fraction 0.7 and no maxWidth, the width is 1344, the height 1054 and the left
// edge 1920 - 1344 - 1 = 575. A maxWidth of 1200 moves the left edge to 719.
QRect FormPlacementOnMonitor(const QSize& monitor, int maxWidth, double fraction) {
  const int mw = monitor.width(), mh = monitor.height();
  const int height = mh - 26;
  if (mh <= 600) return QRect(0, 0, mw, height);
  int width = int(std::lround(mw * fraction));
  // The monitor limit is applied last, so it wins over the 1024 minimum on a narrower screen.
  width = qMin(qMax(width, 1024), mw);
  int left = qMax(mw - width - 1, 0);
  if (maxWidth > 0) {
    if (width > maxWidth) width = maxWidth;
    left = mw - width - 1;
  }
  return QRect(left, 0, width, height);
}

void PlaceFormOnMonitor(QWidget* form, int maxWidth, double fraction) {
  if (!form) return;
  QScreen* screen = nullptr;
  if (QWidget* main = QApplication::activeWindow()) screen = main->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  form->setGeometry(FormPlacementOnMonitor(screen->geometry().size(), maxWidth, fraction));
}

void PlaceFormOverPanel(QWidget* form, QWidget* panel) {
  if (!form || !panel) return;
  // Qt hides a visible widget when its window flags change, so the form has to be shown after this
  // call.
  form->setWindowFlags(form->windowFlags() | Qt::FramelessWindowHint);
  const QRect client = panel->contentsRect();
  const QPoint global = panel->mapToGlobal(client.topLeft());
  // setGeometry takes screen coordinates for a window but parent coordinates for a child, hence
  // the two origins.
  QWidget* parent = form->isWindow() ? nullptr : form->parentWidget();
  const QPoint origin = parent ? parent->mapFromGlobal(global) : global;
  form->setGeometry(QRect(origin, client.size()));
}

bool WaitUntilOnScreen(QWidget* window, int msecs) {
  QElapsedTimer waited;
  waited.start();
  // The native window handle can be null until the window has been created.
  auto exposed = [window] { return window->windowHandle() && window->windowHandle()->isExposed(); };
  // Also stops when the window gets hidden during the event processing, instead of waiting out the
  // time.
  while (window->isVisible() && !exposed() && waited.elapsed() < msecs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(5);
  }
  if (!exposed()) return false;
  // Exposed does not yet mean painted: this paints at once, and the next event pass lets the
  // result go out.
  window->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return true;
}

void KeepDialogSize(QWidget* dialog) {
  dialog->setFixedSize(dialog->size().expandedTo(dialog->minimumSizeHint()));
}

}  // namespace crv
