#pragma once
#include <QString>

#include "analysis/engine/reclassification_list.h"
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

class QLabel;
class QPushButton;

namespace crv {

class TMCheckBox;
class TMDBGrid;
class TMEditStr;

// "Riclassificazione piano dei conti": the sub-accounts with their balances
// and the codes of one kind of reclassification (reclassification_modes.h),
// typed straight into the list; the same window without codes is the chart
// of accounts with balances ("X") and the trial balance ("B"). The caller
// may set LocateCode before Execute and reads Chosen, ChosenCode and Changed
// after it.
class TWinDlgRicaSot : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgRicaSot(QWidget* parent = nullptr);

  void Execute(const QString& mode);
  QString LocateCode;
  bool Chosen = false;
  QString ChosenCode;
  bool Changed = false;

  void LoadList();
  void ClearList();
  void BLOADClick();
  void BPRINTClick();
  void BEXPORTClick();
  void BCOPYClick();
  void BOKClick() override;
  // The row the operator edited and left is written back.
  void ListaDettagliRigPost();
  // The mode the window was opened in.
  QString Mode() const { return mode_; }
  bool Loaded() const { return loaded_; }

  TMEditStr *MASTRO, *CONTO;
  TMCheckBox *OKSALDO, *OKRICA, *OKSOLORICA;
  QPushButton *BLOAD, *BPRINT, *BEXPORT, *BCOPY;
  TMDBGrid* ListaDettagli;
  TMemDataSet Dettagli;

 private:
  void DefineDetails();
  void ApplyModeColumns();
  void LinkColumns(bool withTables);
  ReclassificationListRow CurrentRow() const;

  QString mode_;
  bool loaded_ = false;
  bool filtering_ = false;
  bool printingBlack_ = false;  // the "T" column printed black
  ReclassificationCodeTables codeTables_;
};

}  // namespace crv
