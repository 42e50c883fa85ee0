#pragma once
// TWinPrnSetup (" Opzioni stampa ..."): the one print options dialog of the
// run. Every print shows it (unless PrintOptionsChosen is set) and reads
// the options from PrintOptions() afterwards. The dialog chooses a page
// printer (queue, input slot, paper, range, copies, colour mode, print date)
// or a dot-matrix port (port, print type, lines per page, range, copies),
// and print, preview or PDF.
#include <QString>
#include <vector>

#include "framework/window_dialog.h"
#include "printing/engine/print_options.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace crv {

class TMCheckBox;
class TMComboBox;
class TMEditNum;
class TMRadioButton;

class TWinPrnSetup : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinPrnSetup(QWidget* parent = nullptr);

  // Shows the dialog modally; true when the operator confirmed (print, PDF
  // or preview) and the port check passed.
  bool Execute();

  TPrintOptions& Options;

  QTabWidget* Pages;
  QWidget* PageLaser;
  QWidget* PageAghi;
  TMComboBox* SELPRINT;
  TMComboBox* SELCASSETTO;
  TMEditNum *PAG1, *PAG2, *NCOPIE;
  TMComboBox* TIPOCARTA;
  TMRadioButton* TIPOSTP_PANEL;  // 0 "a colori" (BCOLOR), 1 "bianco e nero" (BBN), 2 "lettura facilitata" (BLF)
  TMRadioButton* ORIENT_PANEL;   // 0 "Verticale" (VPRINT), 1 "Orizzontale" (HPRINT); hidden
  TMCheckBox* OKSTPDATA;
  QLabel* LAB_STPDATA;
  TMRadioButton* TPSELPORTA;
  TMRadioButton* TPTIPOSTP;
  TMEditNum *TPMAXRIGHE, *TOTCOPIE, *NPAG1, *NPAG2;
  QPushButton* BPRINT;
  QPushButton* BPRINTPDF;
  QPushButton* BSETUP;

  // The printer of the run: the queue the page printers print on and its
  // orientation (the dialog changes them).
  QString CurrentPrinter;
  bool CurrentLandscape = false;

  bool DotMatrixPage() const;
  // The steps of the dialog.
  void PrepareShow();
  void CollectOptions();
  void LoadPrinterState();
  bool TestPort();
  int BinCodeAt(int position) const;
  void ApplyBin(int position);
  void ApplyForcedOrientation();
  void PrinterChosen(int index);
  void PaperChosen(int type);
  void SetupClick();
  // A confirmation button: BPRINT (print), BPRINTPDF (pdf) or BOK (preview).
  void Confirm(bool preview, bool pdf);

 protected:
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;
  void BOKClick() override;
  void BCANCELClick() override;

 private:
  void Closing();
  std::vector<int> binCodes_;  // 1-based positions of the listed slots
  bool loading_ = false;
};

// The instance made at start-up (nullptr before).
TWinPrnSetup* PrintSetup();
void CreatePrintSetup();

}  // namespace crv
