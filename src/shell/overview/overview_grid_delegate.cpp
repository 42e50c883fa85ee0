/*
 * Connects the grid's painting to the overview's texts and colours. The delegate hands each cell
 * to the grid's ApplyCellLook, while OverviewCellLook fills in a look from the field and its
 * record.
 */
#include "shell/overview/overview_grid_delegate.h"

#include "data/dataset.h"
#include "data/field.h"
#include "framework/db_grid.h"
#include "shell/overview/overview_display.h"

namespace crv {

// The grid is also the QObject parent, so it deletes the delegate and grid_ cannot outlive it.
OverviewGridDelegate::OverviewGridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void OverviewGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  // The base class fills the option from the model first; reversed, it would overwrite the grid's
  // look.
  QStyledItemDelegate::initStyleOption(option, index);
  grid_->ApplyCellLook(option, index);
}

// The overview's own look: coded columns as names, rows coloured by their
// VAT position.
void OverviewCellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
  auto value = [&](const char* name) { return CellRowValue(field, row, name); };
  // A record shorter than the field's index gives an invalid QVariant, not a read past its end.
  look.text = OverviewCellText(field, field.Index() < int(row.size()) ? row[field.Index()] : QVariant());
  // The text is already set here, so a selected cell still shows the coded name and skips just the
  // row colours.
  if (look.highlighted) return;
  const OverviewRowLook colours = OverviewRowColours(value("IVA_CREDITO").toDouble(), value("IVA_DEBITO").toDouble(),
                                                     value("TIPORIGA").toString());
  if (colours.background.isValid()) look.background = colours.background;
  if (colours.text.isValid()) look.color = colours.text;
}

}  // namespace crv
