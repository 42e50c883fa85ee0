#pragma once
// TWinSTPCON: the balance sheet and the profit-and-loss statement of a
// period, the two sides of each next to each other, printed through the
// grid report. The window stays open for another print.
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"
#include "printing/engine/balance_sheet.h"

namespace crv {

class TDBGrid;
class TMEditDate;
class TMEditStr;
class TMRadioButton;

class TWinSTPCON : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 608;
  explicit TWinSTPCON(QWidget* parent = nullptr);
  ~TWinSTPCON() override;

  TMRadioButton* SELSALDO;
  TMRadioButton* SELDITTE;
  TMRadioButton* SELSEZIONI;
  TMRadioButton* SELOKPROVV;
  TMRadioButton* SELOKCHIU;
  TMEditStr* CODCENTRO;
  TMEditStr* CENTRI_DES;
  TMEditStr* UNIPRO;
  TMEditStr* UNIPRO_DES;
  TMEditDate* DAT1;
  TMEditDate* DAT2;
  TMemDataSet STAMPA;
  TDBGrid* ListaStampa;

  // A silent PDF instead of the print options (tests, unattended runs).
  QString PdfFileName;

  void InitDisplay() override;
  // The print run; false always, so the window stays in input.
  bool ConfirmNew() override;
  BalanceSheetChoice Choice() const;
  // The print of the choice; false when nothing was printed.
  bool RunPrint();

 private:
  // The unit is chosen for costs and revenues only.
  void ApplySections(int sections);
};

}  // namespace crv
