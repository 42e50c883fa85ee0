#pragma once
#include <QStyledItemDelegate>

namespace crv {

class TDBGrid;

// Paints the overview's rows: the texts of coded columns and the row
// colours of a VAT credit, a VAT debt or an outdated database (selected
// cells keep the selection colours).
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
