/*
 * Draws the progress state in a small window and detects Esc while a job occupies the GUI thread.
 * Open creates a new TWinProgress and waits briefly until it is on the screen; Repaint copies the
 * state into its widgets and draws at once, without the event loop. The event filter is on only
 * while the state has Esc enabled, and TakeEscPressed then processes pending events so that key
 * presses reach it. The filter leaves what it saw in escDown_ and escPressed_, which the next poll
 * reads.
 */
#include "framework/progress_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>
#include <QtMath>

#include "framework/message_boxes.h"
#include "framework/font_table.h"

namespace crv {
namespace {

// Shortest time between two event pumps, so that polling at each record stays cheap.
constexpr int kPumpIntervalMs = 20;
// The longest a box waits to be on the screen before its job starts.
constexpr int kOnScreenWaitMs = 300;

QProgressBar* Bar(QWidget* parent, const char* name) {
  auto* b = new QProgressBar(parent);
  b->setObjectName(name);
  b->setTextVisible(false);
  b->setFixedHeight(14);
  return b;
}

QLabel* Text(QWidget* parent, const char* name, int width = 0) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setStyleSheet("font: " + NamedFontCss(QStringLiteral("Verdana"), 8) + "; color:#202040;");
  if (width) l->setFixedWidth(width);
  return l;
}

QWidget* SubPanel(QWidget* parent, const char* name, QLabel*& line, QProgressBar*& bar,
                  QLabel*& counter, const char* lineName, const char* barName,
                  const char* counterName) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  line = Text(panel, lineName, 170);
  bar = Bar(panel, barName);
  counter = Text(panel, counterName, 90);
  counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(line);
  row->addWidget(bar, 1);
  row->addWidget(counter);
  panel->hide();
  return panel;
}

void SetBar(QProgressBar* bar, const ProgressBar& state) {
  // The maximum goes first because QProgressBar ignores a value outside its range: moving from 100
  // of 100 to 150 of 200 would otherwise lose the 150. A maximum of 0 shows Qt's busy indicator.
  bar->setMaximum(qMax(0, qRound(state.maximum)));
  bar->setValue(qRound(state.position));
  bar->setVisible(state.visible);
}

bool IsInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
      return true;
    default:
      return false;
  }
}

}  // namespace

ProgressSpinner::ProgressSpinner(QWidget* parent) : QWidget(parent) {
  setObjectName("AutoProg");
  setFixedSize(40, 40);
}

void ProgressSpinner::SetPosition(int position) {
  if (position == position_) return;
  position_ = position;
  update();
}

void ProgressSpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = rect().center();
  const double radius = width() / 2.0 - 6;
  for (int i = 1; i <= ProgressState::kSpinPositions; ++i) {
    // Dot 1 stands at the top and each next one 30 degrees clockwise, since y grows downwards; dot
    // 4 is at the right. Position 0 lights none.
    const double angle = (i - 1) * 2 * M_PI / ProgressState::kSpinPositions - M_PI / 2;
    const QPointF dot(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
    p.setPen(Qt::NoPen);
    p.setBrush(i == position_ ? QColor(0x1e, 0x5a, 0xc8) : QColor(0xc8, 0xd2, 0xe6));
    p.drawEllipse(dot, 3.5, 3.5);
  }
}

// The window does not take the keyboard, so Esc has to be caught by the view's application filter,
// not here.
TWinProgress::TWinProgress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
  setObjectName("WinProgress");
  setWindowTitle(" Attendere .. elaborazione in corso");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xf0, 0xf3, 0xfa));
  setPalette(pal);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setVerticalSpacing(2);
  Titolo = new QLabel(this);
  Titolo->setObjectName("Titolo");
  Titolo->setAlignment(Qt::AlignCenter);
  Titolo->setStyleSheet("font: " + NamedFontCss(QStringLiteral("Verdana"), 9, true) + "; color:#203070;");
  grid->addWidget(Titolo, 0, 0, 1, 2);

  auto* mainRow = new QHBoxLayout;
  ProgressBar = Bar(this, "ProgressBar");
  LabPASSI = Text(this, "LabPASSI", 110);
  LabPASSI->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  mainRow->addWidget(ProgressBar, 1);
  mainRow->addWidget(LabPASSI);
  grid->addLayout(mainRow, 1, 0);
  LAB_ESC = Text(this, "LAB_ESC");
  LAB_ESC->setText(" ESC per interrompere! ");
  LAB_ESC->setStyleSheet("font: " + NamedFontCss(QStringLiteral("Verdana"), 8, true) + "; color:#a00000;");
  LAB_ESC->hide();
  grid->addWidget(LAB_ESC, 2, 0);
  AutoProg = new ProgressSpinner(this);
  grid->addWidget(AutoProg, 1, 1, 2, 1, Qt::AlignCenter);

  PANEL_SUB = SubPanel(this, "PANEL_SUB", LAB_SUB, SubProgress, LAB_RIG, "LAB_SUB", "SubProgress",
                       "LAB_RIG");
  PANEL_SUB2 = SubPanel(this, "PANEL_SUB2", LAB_SUB2, SubProgress2, LAB_RIG2, "LAB_SUB2",
                        "SubProgress2", "LAB_RIG2");
  grid->addWidget(PANEL_SUB, 3, 0, 1, 2);
  grid->addWidget(PANEL_SUB2, 4, 0, 1, 2);
  // The empty last row takes the spare height, which keeps the rows above together at the top.
  grid->setRowStretch(5, 1);
  setFixedSize(631, 76);
}

void TWinProgress::ShowState(const ProgressState& s) {
  if (height() != s.height) setFixedSize(631, s.height);
  Titolo->setText(s.title);
  SetBar(ProgressBar, s.main);
  LabPASSI->setText(s.counterText);
  LAB_ESC->setVisible(s.escEnabled);
  AutoProg->SetPosition(s.spinPosition);
  PANEL_SUB->setVisible(s.subStarted);
  LAB_SUB->setText(s.sub.lineText);
  SetBar(SubProgress, s.sub.bar);
  LAB_RIG->setText(s.sub.counterText);
  PANEL_SUB2->setVisible(s.sub2Started);
  LAB_SUB2->setText(s.sub2.lineText);
  SetBar(SubProgress2, s.sub2.bar);
  LAB_RIG2->setText(s.sub2.counterText);
}

QtProgressView::QtProgressView() = default;

QtProgressView::~QtProgressView() {
  SetFiltering(false);
  delete window_;
}

void QtProgressView::Open(const ProgressState& state) {
  delete window_;
  // Lets eventFilter tell the window that was already modal from a box the job opens later.
  modalAtOpen_ = QApplication::activeModalWidget();
  window_ = new TWinProgress;
  window_->ShowState(state);
  CentreOnScreen(window_);
  window_->setFixedSize(631, state.height);
  window_->show();
  PaintWhenOnScreen(window_);
  escDown_ = escPressed_ = false;
}

// The job that follows runs on this thread and may wait on another
// workstation: the box is put on the screen and painted now, or it stays
// an empty frame until the job ends. Events run (input held back) only
// while the screen has not shown it yet.
void QtProgressView::PaintWhenOnScreen(QWidget* box) {
  QElapsedTimer waited;
  waited.start();
  auto exposed = [box] { return box->windowHandle() && box->windowHandle()->isExposed(); };
  // Gives up after about 300 ms or when the box is hidden, so a screen that never exposes it
  // cannot stop the job; user input stays queued meanwhile.
  while (box->isVisible() && !exposed() && waited.elapsed() < kOnScreenWaitMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(2);
  }
  if (exposed()) box->repaint();
}

void QtProgressView::Repaint(const ProgressState& state) {
  SetFiltering(state.escEnabled);
  if (!window_) return;
  window_->ShowState(state);
  // repaint draws immediately; update would wait for an event loop that the job is not running.
  window_->repaint();
}

void QtProgressView::Close() {
  SetFiltering(false);
  delete window_;
  escDown_ = escPressed_ = false;
}

bool QtProgressView::TakeEscPressed() {
  // The job runs on the GUI thread: let the pending input reach the filter.
  if (filtering_ && (!sincePump_.isValid() || sincePump_.elapsed() >= kPumpIntervalMs)) {
    // Restarted before the events run, so a poll made from one of their handlers does not pump
    // again within 20 ms.
    sincePump_.start();
    // A nested poll restores the outer poll's flag instead of clearing it.
    const bool outer = pumping_;
    pumping_ = true;
    QCoreApplication::processEvents();
    pumping_ = outer;
  }
  // A press and release between two polls is kept in escPressed_ and reported once; a key held
  // down is reported at each poll until its release is seen.
  const bool pressed = escPressed_ || escDown_;
  escPressed_ = false;
  return pressed;
}

void QtProgressView::SetFiltering(bool on) {
  // Repaint calls this each time; without the test sincePump_ would be reset and the next poll
  // would always pump.
  if (on == filtering_) return;
  filtering_ = on;
  sincePump_.invalidate();
  if (on)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

// Returning true swallows the event. Only widgets are filtered, and other event types such as
// painting and timers pass, so the window keeps drawing during the pump.
bool QtProgressView::eventFilter(QObject* watched, QEvent* e) {
  if (!IsInput(e->type()) || !watched->isWidgetType()) return false;
  // A box the job asked for; the job's own modal window outside its polls.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && (modal != modalAtOpen_ || !pumping_)) return false;
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    auto* ke = static_cast<QKeyEvent*>(e);
    // Auto-repeat events are skipped, so one held key counts as a single press and its repeated
    // releases do not clear escDown_.
    if (ke->key() == Qt::Key_Escape && !ke->isAutoRepeat()) {
      const bool press = e->type() == QEvent::KeyPress;
      if (press && !escDown_) escPressed_ = true;
      escDown_ = press;
    }
  }
  return true;
}

}  // namespace crv
