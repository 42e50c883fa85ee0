#pragma once
#include <QLabel>
#include <QWidget>

#include <memory>

#include "run_options.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/windows/quadro_windows_host.h"

namespace crv {

class TPCodeQuadroView;
class TRuzevConf;

// pcode_run edit: a plain window holding one quadro, open for input, so
// that its screen, its records and every rule of field input can be tried
// by hand. F2 saves the record, F4 and F7 move between records, Esc leaves,
// Ctrl+Left and Ctrl+Right page the sections.
class TRunEditWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TRunEditWindow(const RunOptions& options, QWidget* parent = nullptr);
  ~TRunEditWindow() override;
  // Opens the quadro; false with the reason when it does not open.
  bool Open(QString* error);
  TPCodeQuadro& Quadro() { return quadro_; }
  TPCodeQuadroView* View() const { return view_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AfterFieldExit();

  RunOptions options_;
  TConfPCode conf_;
  TPCodeQuadro quadro_;
  TQuadroWindowsHost host_;
  TRuzevConf* ruzev_ = nullptr;
  TPCodeQuadroView* view_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* help_ = nullptr;
  QuadroLabel titleLabel_, messageLabel_;
};

}  // namespace crv
