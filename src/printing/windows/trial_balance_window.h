#pragma once
// TWinBILVER: the trial balance of a period, printed through the grid
// report. The window stays open for another print.
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"
#include "printing/engine/trial_balance.h"

namespace crv {

class TDBGrid;
class TMEditDate;
class TMEditStr;
class TMRadioButton;

class TWinBILVER : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 607;
  explicit TWinBILVER(QWidget* parent = nullptr);
  ~TWinBILVER() override;

  TMRadioButton* SELSALDO;
  TMRadioButton* SELDITTE;
  TMRadioButton* SELOKPROVV;
  TMEditStr* CODCENTRO;
  TMEditStr* CENTRI_DES;
  TMEditDate* DAT1;
  TMEditDate* DAT2;
  TMemDataSet STAMPA;
  TDBGrid* ListaStampa;

  // A silent PDF instead of the print options (tests, unattended runs).
  QString PdfFileName;

  void InitDisplay() override;
  // The print run; false always, so the window stays in input.
  bool ConfirmNew() override;
  // The selection as the engine takes it.
  TrialBalanceChoice Choice() const;
  // The print of the choice; false when nothing was printed.
  bool RunPrint();
};

}  // namespace crv
