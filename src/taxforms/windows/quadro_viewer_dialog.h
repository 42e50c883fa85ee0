#pragma once
#include <QTimer>

#include <memory>

#include "framework/window_dialog.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/windows/quadro_windows_host.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace crv {

class TMAdoTable;
class TPCodeQuadroView;

// " Visualizza quadro": one quadro of the tax-return package shown from an
// accounting window, read-only, section by section, until "chiudi" or Esc.
class TWinDlgFormFiscali : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgFormFiscali(QWidget* parent = nullptr);
  ~TWinDlgFormFiscali() override;

  // Checks the link to the package for the year's module and key, keeps the
  // settings ("NAME=value;...") as global values while it shows the quadro
  // that holds the key, then empties the global values and closes the
  // package's database. False when the link is refused.
  bool ShowLinkedQuadro(const QString& year, const QString& module, const QString& key,
                        const QString& recordNumber, const QString& settings);
  // The header and the configuration, then the dialog modally; refused for
  // a year before 2007.
  bool Execute(const QString& company, const QString& year, const QString& model, const QString& quadro,
               int record);
  // The runner's editing: the quadro opens for input with the editing loop
  // instead of read-only (the program's windows only view).
  void SetEditable(bool editable);
  // A panel on the left of the quadro (the runner's section menu).
  void SetSidePanel(QWidget* panel);
  // Runs the quadro inside the dialog with both view switches on (off when
  // editable).
  void ShowQuadro(const QString& quadro, int record);
  // "chiudi" and Esc close the quadro shown now: one a program shows over
  // the dialog's own, else its own.
  void BCLOSEQUADROClick();

  TPCodeQuadro& Quadro() { return quadro_; }
  TPCodeQuadroView* View() const { return view_; }
  TConfPCode& ConfPCode() { return conf_; }
  TQuadroWindowsHost& QuadroHostWindows() { return host_; }
  // Runs at the start of the display, before the quadro opens (tests).
  std::function<void()> onShowQuadro;

  QFrame* PANEL_TOP;
  QLabel *LAB_CODDITTA, *LAB_DESDITTA, *LAB_ANNO, *LAB_MOD, *LAB_QUADRO;
  QPushButton* BCLOSEQUADRO;
  QTimer* Timer;
  std::unique_ptr<TMAdoTable> DITTE_FISC;

 protected:
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;
  void showEvent(QShowEvent* event) override;

 private:
  void TimerTimer();
  TPCodeQuadro& ShownQuadro();

  TConfPCode conf_;
  TPCodeQuadro quadro_;
  TQuadroWindowsHost host_;
  TPCodeQuadroView* view_ = nullptr;
  QuadroLabel messageLabel_, titleLabel_;
  QString quadroName_;
  int record_ = 0;
  int ticks_ = 0;
  bool editable_ = false;
  QHBoxLayout* row_ = nullptr;
};

}  // namespace crv
