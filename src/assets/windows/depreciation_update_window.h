#pragma once
#include <functional>

#include "assets/engine/depreciation_update.h"
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

class QPushButton;

namespace crv {

class TMDBGrid;
class TMEditNum;
class TMEditStr;

// "Aggiornamento automatico schede ammortamenti": the depreciation of the
// fiscal year for every owned asset at once. The list shows each asset
// depreciable in the year with the quota already recorded; the operator
// chooses the kind per asset (or for all with F11) and confirms, and the
// year's depreciation rows of the listed assets are replaced and every
// card's funds recalculated.
class TWinPROSPAMM : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 504;
  explicit TWinPROSPAMM(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;
  void PRESS_F11Click() override;

  // Published handlers.
  void TABDATITIPOChange();
  void TABDATICALCPERCChange();
  void TABDATICALCAMMChange();
  void TABDATICALCNOAMMChange();
  void BPRINTClick();
  void BEXPORTClick();

  // Reads the list of the fiscal year again.
  bool LoadList();
  int Year() const { return year_; }

  // The "Auto Calc" choice (1 to 3, 0 given up); replaceable by tests.
  std::function<int()> ChooseAutoKind;

  TMEditStr* ANNO;
  TMEditNum *AMMANT, *AMMORD, *NOAMM;
  TMDBGrid* Lista;
  QPushButton *BPRINT, *BEXPORT;
  TMemDataSet TABDATI;

 private:
  void ShowTotals();
  bool loaded_ = false;
  bool updating_ = false;
  int year_ = 0;
  DepreciationTotals startTotals_;
};

}  // namespace crv
