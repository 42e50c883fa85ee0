#pragma once
#include "framework/window_dialog.h"

namespace crv {

class TMComboBox;
class TMEditNum;
class TMEditStr;
class TMemDataSet;

// A plain asset card on one row of an asset set: what the assets dialog of
// a purchase needs to add, change or show an asset while the asset
// register's own window is not there. A new asset takes its code from the
// numbering group "CESPITI" and the proposals of RecCespiti.
class TWinAssetCard : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinAssetCard(QWidget* parent = nullptr);

  // mode 1 appends a new row, 2 changes the current one, 6 shows it; true
  // when confirmed. A new code given up goes back to its group.
  bool EditRow(int mode, TMemDataSet& rows);

  TMEditStr *COD, *DES, *CONTOPATR, *UNIPRO, *CODGRP, *CODSET, *CODCAT;
  TMEditNum *TOTACQ, *NOAMM;
  TMComboBox* TITUTI;

 private:
  void ShowRow(TMemDataSet& rows);
  void StoreRow(TMemDataSet& rows);
};

}  // namespace crv
