#pragma once
#include <QStyledItemDelegate>

#include "framework/db_grid.h"

namespace crv {

// The overview's cell look (the grid's OnCellLook, which its print shares):
// the texts of coded columns and the row colours of a VAT credit, a VAT
// debt or an outdated database (selected cells keep the selection colours).
void OverviewCellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look);

// Paints the grid's cells through its OnCellLook.
class OverviewGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit OverviewGridDelegate(TDBGrid* grid);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  TDBGrid* grid_;
};

}  // namespace crv
