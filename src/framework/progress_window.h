#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include "framework/progress.h"

class QLabel;
class QProgressBar;

namespace crv {

// The circular activity indicator: twelve dots, one lit.
class ProgressSpinner : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressSpinner(QWidget* parent = nullptr);
  void SetPosition(int position);  // 0 (none) .. 12
  int Position() const { return position_; }
  QSize sizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int position_ = 0;
};

// The one progress window: title, main bar with counter, Esc hint, spinner
// and two sub bars. It shows a ProgressState and never takes the focus.
class TWinProgress : public QWidget {
  Q_OBJECT
 public:
  explicit TWinProgress(QWidget* parent = nullptr);
  void ShowState(const ProgressState& state);

  QLabel* Titolo;
  QProgressBar* ProgressBar;
  QLabel* LabPASSI;
  QLabel* LAB_ESC;
  ProgressSpinner* AutoProg;
  QWidget* PANEL_SUB;
  QLabel* LAB_SUB;
  QProgressBar* SubProgress;
  QLabel* LAB_RIG;
  QWidget* PANEL_SUB2;
  QLabel* LAB_SUB2;
  QProgressBar* SubProgress2;
  QLabel* LAB_RIG2;
};

// The progress routines' screen side: the window, and Esc seen by an
// application event filter while the job polls for it. While polling, the
// job's input is held back: the filter swallows keys and clicks meant for
// other windows (unless a modal box of the job is up). A job run from a
// modal window (a form's program) has its window's input held back while
// it pumps the events itself; between its polls that window's own loop
// delivers the operator's input.
class QtProgressView : public QObject, public ProgressView {
  Q_OBJECT
 public:
  QtProgressView();
  ~QtProgressView() override;

  void Open(const ProgressState& state) override;
  void Repaint(const ProgressState& state) override;
  void Close() override;
  bool TakeEscPressed() override;

  TWinProgress* Window() const { return window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void SetFiltering(bool on);
  static void PaintWhenOnScreen(QWidget* box);

  QPointer<TWinProgress> window_;
  // The modal window up when the progress opened: the job's own, not a box
  // it asked for.
  QPointer<QWidget> modalAtOpen_;
  bool pumping_ = false;  // the events come from the poll for Esc
  bool filtering_ = false;
  bool escDown_ = false;
  bool escPressed_ = false;
  QElapsedTimer sincePump_;
};

}  // namespace crv
