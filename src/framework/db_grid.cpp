/*
 * Keeps a table view and a dataset on the same record in both directions, and sizes the columns. A
 * click arrives in currentChanged, which moves the dataset; a scroll of the dataset arrives in
 * FollowDataSet, which moves the view. Both raise syncing_, so the echo of one movement does not
 * start another. A model reset clears the view's current cell, so its column is noted in
 * keptColumn_ beforehand and used again afterwards.
 */
#include "framework/db_grid.h"

#include <QHeaderView>

#include "data/dataset.h"
#include "data/field.h"
#include "framework/guarded_action.h"

namespace crv {

QVariant CellRowValue(const TField& field, const TRecordBuffer& row, const char* name) {
  const TDataSet* ds = field.DataSet();
  const TField* f = ds ? ds->FindField(QLatin1String(name)) : nullptr;
  // The field's Index, not its place on the screen, selects the value; a row too short for it also
  // gives null.
  return f && f->Index() < int(row.size()) ? row[f->Index()] : QVariant();
}

void TDBGrid::ApplyCellLook(QStyleOptionViewItem* option, const QModelIndex& index) const {
  TDataSet* ds = DataSet();
  TField* field = model_->ColumnField(index.column());
  // A row being inserted is not stored yet: it keeps the grid's look.
  if (!OnCellLook || !ds || !field || !ds->Active() || ds->State() == dsInsert) return;
  TRecordBuffer row;
  // Row r is record r+1 here, since the insert state with its extra row has already returned. A
  // record that cannot be read leaves the option as it was.
  if (!ds->ReadRecord(index.row() + 1, row)) return;
  TCellLook look{option->text, option->font, {}, {}, bool(option->state & QStyle::State_Selected)};
  OnCellLook(*field, row, look);
  option->text = look.text;
  option->font = look.font;
  // Text and font are already applied by now; only the hook's colours are withheld from a selected
  // cell.
  if (look.highlighted) return;
  if (look.background.isValid()) option->backgroundBrush = look.background;
  if (look.color.isValid()) option->palette.setColor(QPalette::Text, look.color);
}

void TDBGrid::FitTextColumnsToContents(int maxChars) {
  const int rows = model_->rowCount();
  // With an average character width of 7 pixels and maxChars 60 the limit is 60 * 7 + 12 = 432
  // pixels.
  const int limit = fontMetrics().averageCharWidth() * maxChars + 12;
  for (int c = 0; c < model_->columnCount(); ++c) {
    TField* field = model_->ColumnField(c);
    if (!field || !IsTextType(field->DataType()) || isColumnHidden(c)) continue;
    // Starting from the present width means that short contents do not narrow a column; only the
    // limit can. The row loop stops once the limit is reached, so long tables are not always read
    // to the end.
    int wanted = columnWidth(c);
    for (int r = 0; r < rows && wanted < limit; ++r) {
      QStyleOptionViewItem option;
      option.font = font();
      const QModelIndex index = model_->index(r, c);
      option.text = index.data(Qt::DisplayRole).toString();
      ApplyCellLook(&option, index);
      wanted = std::max(wanted, QFontMetrics(option.font).horizontalAdvance(option.text) + 12);
    }
    setColumnWidth(c, std::min(wanted, limit));
  }
}

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), model_(new TDataSetModel(this)) {
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setFixedWidth(14);
  connect(model_, &TDataSetModel::CurrentRowChanged, this, &TDBGrid::FollowDataSet);
  connect(model_, &QAbstractItemModel::modelReset, this, &TDBGrid::ApplyColumnWidths);
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    if (currentIndex().isValid()) keptColumn_ = currentIndex().column();
  });
}

void TDBGrid::SetDataSet(TDataSet* dataSet) { model_->SetDataSet(dataSet); }

void TDBGrid::SetReadOnly(bool readOnly) {
  model_->ReadOnly = readOnly;
  setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                           : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
}

void TDBGrid::SetSelectedIndex(int column) {
  // Remembered even when the model has no such column yet, so a choice made before the columns
  // exist takes effect when the dataset is followed later.
  if (column >= 0) keptColumn_ = column;
  const int row = std::max(0, model_->CurrentRow());
  if (column >= 0 && column < model_->columnCount()) setCurrentIndex(model_->index(row, column));
}

void TDBGrid::ApplyColumnWidths() {
  for (int c = 0; c < model_->columnCount(); ++c) {
    const TGridColumn& col = model_->Columns()[c];
    int width = col.Width;
    if (width <= 0) {
      TField* f = model_->ColumnField(c);
      // An explicit DisplayWidth wins, then the size of a text field, then 11 characters for other
      // types, or 10 without a field. The title may widen this, within 4 to 30 characters: a text
      // field of size 50 is cut to 30, which at 7 pixels a character gives 222 pixels.
      int chars = f ? (f->DisplayWidth > 0 ? f->DisplayWidth : (IsTextType(f->DataType()) ? f->Size() : 11)) : 10;
      chars = std::clamp(std::max<int>(chars, f ? f->DisplayName().size() : 4), 4, 30);
      width = fontMetrics().averageCharWidth() * chars + 12;
    }
    setColumnWidth(c, width);
  }
}

void TDBGrid::FollowDataSet(int row) {
  if (syncing_) return;
  syncing_ = true;
  int column = currentIndex().isValid() ? currentIndex().column() : keptColumn_;
  // The kept column may no longer exist after a rebuild with fewer columns.
  if (column >= model_->columnCount()) column = 0;
  if (row >= 0 && column < model_->columnCount()) {
    const QModelIndex target = model_->index(row, column);
    if (currentIndex() != target) setCurrentIndex(target);
    scrollTo(target);
  }
  syncing_ = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (syncing_ || !current.isValid()) return;
  TDataSet* ds = DataSet();
  // A move within the active row changes only the column and leaves the dataset alone.
  if (!ds || !ds->Active() || current.row() == model_->CurrentRow()) return;
  syncing_ = true;
  RunGuarded([&] {
    if (ds->State() == dsInsert && current.row() >= ds->RecordCount() + 1) return;
    // Called before the move, so that if it raises, SetRecNo is not reached and the dataset stays
    // on its record.
    ds->CheckBrowseMode();
    ds->SetRecNo(current.row() + 1);
  });
  // Must be lowered before FollowDataSet, which returns at once while it is set.
  syncing_ = false;
  FollowDataSet(model_->CurrentRow());  // back on the dataset's record after a refusal
}

}  // namespace crv
