#pragma once
#include <array>
#include <functional>

#include "data/mem_dataset.h"
#include "framework/db_grid.h"
#include "framework/window_dialog.h"

class QPushButton;
class QTabWidget;

namespace crv {

class TMCheckBox;
class TMEditStr;

// " Prospetti informativi cespiti": the asset book by category, the three
// cross-checks of the assets against the ledger and the assets bought and
// sold in a year, read only (assets/engine/asset_summaries.h).
class TWinDlgInfoCespiti : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgInfoCespiti(QWidget* parent = nullptr);

  // Loads the fiscal year and shows the dialog modally.
  void Execute();

  // Published handlers.
  void ANNOChangeValue();
  void BLOADClick();
  void OKNOMOVCESPClick();
  void BPRINTClick();
  void BEXPORTClick();
  // F7 on a check grid: the movements of the row's account.
  void ShowRowAccount(TDataSet& list);
  // The colours of the book and of the check grids.
  void GraficaLibroCespiti(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const;
  void PaintCheckCell(const TDataSet& list, const TField& field, const TRecordBuffer& row,
                      TDBGrid::TCellLook& look) const;

  bool LoadLists();
  bool Loaded() const { return loaded_; }
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The account movements dialog; replaceable by tests.
  std::function<void(const QString& account)> ShowAccountMovements;

  TMEditStr* ANNO;
  TMCheckBox* OKNOMOVCESP;
  QPushButton *BLOAD, *BPRINT, *BEXPORT;
  QTabWidget* PAGER;
  TMemDataSet LIBRO_MEM, VALBENI, VALAMM, VALFONDI, ACQ_MEM, VEN_MEM;
  std::array<TDBGrid*, 6> Grids{};

 private:
  TDBGrid* CurrentGrid() const;
  bool loaded_ = false;
  bool printing_ = false;
  int year_ = 0;
};

}  // namespace crv
