#include "shell/overview/overview_grid_delegate.h"

#include "data/dataset.h"
#include "data/field.h"
#include "framework/db_grid.h"
#include "shell/overview/overview_display.h"

namespace crv {

OverviewGridDelegate::OverviewGridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void OverviewGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  TDataSet* ds = grid_->DataSet();
  TField* field = grid_->Model()->ColumnField(index.column());
  if (!ds || !field || !ds->Active()) return;
  TRecordBuffer row;
  if (!ds->ReadRecord(index.row() + 1, row)) return;
  auto value = [&](const char* name) -> QVariant {
    TField* f = ds->FindField(QLatin1String(name));
    return f && f->Index() < int(row.size()) ? row[f->Index()] : QVariant();
  };
  option->text = OverviewCellText(*field, field->Index() < int(row.size()) ? row[field->Index()] : QVariant());
  if (option->state & QStyle::State_Selected) return;
  const OverviewRowLook look = OverviewRowColours(value("IVA_CREDITO").toDouble(), value("IVA_DEBITO").toDouble(),
                                                  value("TIPORIGA").toString());
  if (look.background.isValid()) option->backgroundBrush = look.background;
  if (look.text.isValid()) option->palette.setColor(QPalette::Text, look.text);
}

}  // namespace crv
