/*
 * Prints a list window's rows as the view shows them: PrintListRows copies the model into a memory
 * dataset, one field per column, lays a temporary TDBGrid over it with the view's font, widths and
 * hidden columns, and hands that grid to PrintGridReport. Dataset field, grid column and view
 * column share one index throughout.
 */
#include "framework/lists/list_print.h"

#include <QTableView>

#include "data/mem_dataset.h"
#include "framework/db_grid.h"
#include "framework/grid_print_hook.h"
#include "framework/lists/list_rows_model.h"

namespace crv {

namespace {

QString FieldNameOf(int column) { return QStringLiteral("C%1").arg(column + 1); }

bool IsTotal(const ListColumn& c) { return c.totalTag >= 100 && c.totalTag <= 104; }

// With 2 decimals this gives "#,##0.00;-#,##0.00; " and with 0 decimals "#,##0;-#,##0; ".
QString TotalFormat(int decimals) {
  const QString digits = QStringLiteral("#,##0") + (decimals > 0 ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString());
  return digits + QStringLiteral(";-") + digits + QStringLiteral("; ");
}

}  // namespace

bool PrintListRows(const ListRowsModel& model, const QTableView& view, const QString& title) {
  if (!GridPrintAvailable()) return false;
  const int columns = model.columnCount();
  // Declared before grid and so destroyed after it, since grid is given its address.
  TMemDataSet rows;
  for (int v = 0; v < columns; ++v) {
    const ListColumn* c = model.ShownColumn(v);
    if (c && IsTotal(*c))
      rows.FieldDefs().Add(FieldNameOf(v), ftFloat);
    else
      rows.FieldDefs().Add(FieldNameOf(v), ftString, 250);
  }
  rows.Open();
  for (int v = 0; v < columns; ++v) {
    const ListColumn* c = model.ShownColumn(v);
    TField* f = rows.Fields(v);
    // The definition's title: the view's header carries the sort marker.
    f->DisplayLabel = c ? c->title : model.headerData(v, Qt::Horizontal, Qt::DisplayRole).toString();
    f->DisplayWidth = c && c->width > 0 ? c->width : 10;
    if (c && IsTotal(*c)) {
      f->Tag = c->totalTag;
      f->DisplayFormat = TotalFormat(c->decimals);
    }
  }
  for (int r = 0; r < model.rowCount(); ++r) {
    rows.Append();
    for (int v = 0; v < columns; ++v) {
      const ListColumn* c = model.ShownColumn(v);
      const QModelIndex at = model.index(r, v);
      // Total columns take the raw number, as their fields are ftFloat; c->field counts from 1 and
      // ValueAt from 0, so field 3 is read at 2.
      if (c && IsTotal(*c))
        rows.Fields(v)->SetValue(model.ValueAt(r, c->field - 1).toDouble());
      else
        rows.Fields(v)->SetAsString(model.data(at, Qt::DisplayRole).toString());
    }
    rows.Post();
  }
  rows.First();

  TDBGrid grid;
  grid.setFont(view.font());
  grid.SetDataSet(&rows);
  for (int v = 0; v < columns; ++v) {
    TGridColumn& col = grid.Model()->Columns()[v];
    // Alignment is read from the first row; an empty list keeps the grid's own.
    const QVariant align = model.index(0, v).isValid() ? model.data(model.index(0, v), Qt::TextAlignmentRole) : QVariant();
    if (align.isValid()) col.Alignment = align.value<Qt::Alignment>();
    col.Width = view.columnWidth(v);
  }
  grid.Model()->Refresh();
  // Hidden columns stay in place at width 0, so the shared index still holds.
  for (int v = 0; v < columns; ++v) {
    grid.setColumnWidth(v, view.isColumnHidden(v) ? 0 : view.columnWidth(v));
    grid.setColumnHidden(v, view.isColumnHidden(v));
  }
  return PrintGridReport(grid, title);
}

}  // namespace crv
