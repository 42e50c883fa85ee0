/*
 * Keeps the rows and columns of the status grid consistent and filters repaint requests on their
 * way to the widget. Activating an item renumbers the rows from it onwards, while a change of
 * widths, visible columns or years rebuilds the column list; both end in LayoutChanged, which a
 * derived class can override. Repaint requests made while the update counter is above zero or
 * during destruction are dropped, not queued, so whoever suspends painting must ask for a repaint
 * after EndUpdate.
 */
#include "framework/statusgrid_grid.h"

#include "framework/statusgrid_sql_runner.h"

namespace crv {

// ---- Tsch_items ----

Tsch_item* Tsch_items::Add() {
  const bool first = items_.empty();
  items_.push_back(std::make_unique<Tsch_item>(grid_));
  Tsch_item* item = items_.back().get();
  item->SetnrLiv(first ? 0 : 1);
  grid_->RenumberRows(item);
  return item;
}

int Tsch_items::IndexOf(const Tsch_item* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return int(i);
  return -1;
}

void Tsch_items::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  Tsch_item* item = Item(index);
  // Deactivate while the item is still in the list: RenumberRows looks it up there, and once it
  // was erased would return without closing the gap.
  if (item->Active()) item->SetActive(false);
  items_.erase(items_.begin() + index);
}

void Tsch_items::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

// ---- SchedulingGrid ----

SchedulingGrid::SchedulingGrid() : items_(this) {
  // Virtual calls made here reach only the base versions, so a derived class calls
  // CompleteCreation once it is built to run its own BuildColumns and AfterLayout.
  BuildColumns(nrAnni_);
}

SchedulingGrid::~SchedulingGrid() {
  // Set first so that nothing done while the items go reaches renumbering or painting. The list is
  // cleared directly, as Delete would deactivate and renumber item by item.
  destroying_ = true;
  items_.items_.clear();
}

void SchedulingGrid::CompleteCreation() {
  BuildColumns(nrAnni_);
  AfterLayout();
}

void SchedulingGrid::SetQueryRunner(SchedulingQueryRunner* runner) {
  if (!runner) query_ = nullptr;
  runner_ = runner;
  // An owned runner is freed once another replaces it; passing the owned one back in keeps it
  // alive.
  if (runner != ownedRunner_.get()) ownedRunner_.reset();
}

void SchedulingGrid::SetQuery(TMAdoQuery* query) {
  query_ = query;
  if (!query) {
    SetQueryRunner(nullptr);
    return;
  }
  auto runner = std::make_unique<SchedulingSqlRunner>(query);
  runner_ = runner.get();
  ownedRunner_ = std::move(runner);
}

void SchedulingGrid::SetQueryConnection(TMAdoConnection* connection) {
  query_ = nullptr;
  if (!connection) {
    SetQueryRunner(nullptr);
    return;
  }
  auto runner = std::make_unique<SchedulingSqlRunner>(*connection);
  runner_ = runner.get();
  ownedRunner_ = std::move(runner);
}

void SchedulingGrid::SetNrAnni(int years) {
  // Clamp before comparing, so an out-of-range count that comes out at the current one does not
  // rebuild the columns.
  years = ClampSchedulingYears(years);
  if (years == nrAnni_) return;
  nrAnni_ = years;
  BuildColumns(nrAnni_);
}

void SchedulingGrid::SetTitolo(const QString& title) {
  if (title == titolo_) return;
  titolo_ = title;
  RepaintCell(1, 0);
}

void SchedulingGrid::SetMaxvalGraph(double value) {
  if (value == maxvalGraph_) return;
  maxvalGraph_ = value;
  RepaintAll();
}

void SchedulingGrid::SetMarkText(QString& field, const QString& text) {
  if (field == text) return;
  field = text;
  RepaintAll();
}

void SchedulingGrid::SetTextRich(const QString& t) { SetMarkText(textRich_, t); }
void SchedulingGrid::SetTextProv(const QString& t) { SetMarkText(textProv_, t); }
void SchedulingGrid::SetTextDef(const QString& t) { SetMarkText(textDef_, t); }

QString SchedulingGrid::MarkText(int mark) const {
  switch (mark) {
    case kMarkRich: return textRich_;
    case kMarkProv: return textProv_;
    case kMarkDef: return textDef_;
    default: return {};
  }
}

void SchedulingGrid::SetDefaultRowHeight(int h) {
  if (h == defaultRowHeight_ || h <= 0) return;
  defaultRowHeight_ = h;
  if (!destroying_) LayoutChanged();
}

int SchedulingGrid::RowHeight(int row) const {
  if (row == 0) return kSchedulingHeaderHeight;
  if (row == 1) return kSchedulingScaleHeight;
  return defaultRowHeight_;
}

Tsch_item* SchedulingGrid::ItemAtRow(int row) const {
  if (row < kSchedulingFirstItemRow) return nullptr;
  for (int i = 0; i < items_.Count(); ++i) {
    Tsch_item* item = items_.Item(i);
    if (item->Active() && item->Row() == row) return item;
  }
  return nullptr;
}

int SchedulingGrid::ColumnOfMonth(int yearIndex, int month) const {
  for (int c = 0; c < columns_.size(); ++c)
    if (columns_[c].kind == Tsch_ColKind::Month && columns_[c].yearIndex == yearIndex &&
        columns_[c].month == month)
      return c;
  // A hidden or absent month gives -1, which RepaintCell ignores, so callers that only repaint
  // need not check.
  return -1;
}

int SchedulingGrid::ColumnOfYear(int yearIndex) const {
  for (int c = 0; c < columns_.size(); ++c)
    if (columns_[c].kind == Tsch_ColKind::Year && columns_[c].yearIndex == yearIndex) return c;
  return -1;
}

QRect SchedulingGrid::CellRect(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount_) return {};
  int x = 0, y = 0;
  // With widths 20 and 100 and the 1-pixel line, column 2 starts at 20 + 1 + 100 + 1 = 122.
  for (int c = 0; c < col; ++c) x += columns_[c].width + kSchedulingGridLine;
  for (int r = 0; r < row; ++r) y += RowHeight(r) + kSchedulingGridLine;
  return QRect(x, y, columns_[col].width, RowHeight(row));
}

QSize SchedulingGrid::TotalSize() const {
  int w = 0, h = 0;
  for (const auto& c : columns_) w += c.width + kSchedulingGridLine;
  for (int r = 0; r < rowCount_; ++r) h += RowHeight(r) + kSchedulingGridLine;
  return QSize(w, h);
}

Tsch_item* SchedulingGrid::FindItem(const QString& code) const {
  for (int i = 0; i < items_.Count(); ++i)
    if (items_.Item(i)->Cod() == code) return items_.Item(i);
  return nullptr;
}

void SchedulingGrid::RefreshItems() {
  for (int i = 0; i < items_.Count(); ++i) items_.Item(i)->LoadData();
}

void SchedulingGrid::BuildColumns(int years) {
  BeginUpdate();
  columns_ = BuildSchedulingColumns(settings_, years);
  EndUpdate();
  if (!destroying_) LayoutChanged();
}

void SchedulingGrid::RenumberRows(Tsch_item* from) {
  if (destroying_) return;
  const int start = items_.IndexOf(from);
  if (start < 0) return;
  BeginUpdate();
  // Numbering goes on from the nearest active item before the start. If that one is on row 5 and
  // the items from the start on are active, inactive, active, they get 6, -1 and 7, and the grid
  // has 8 rows. With no active item at all, rowCount_ falls back to kSchedulingFirstItemRow.
  int last = kSchedulingFirstItemRow - 1;
  for (int i = start - 1; i >= 0; --i) {
    if (items_.Item(i)->Active()) {
      last = items_.Item(i)->Row();
      break;
    }
  }
  for (int i = start; i < items_.Count(); ++i) {
    Tsch_item* item = items_.Item(i);
    item->row_ = item->Active() ? ++last : -1;
  }
  rowCount_ = last + 1;
  EndUpdate();
  LayoutChanged();
  RepaintAll();
}

void SchedulingGrid::EndUpdate() {
  // Calls nest, and painting resumes when the count is back to 0; a surplus call is ignored.
  if (updating_ > 0) --updating_;
}

void SchedulingGrid::RepaintCell(int col, int row) {
  if (updating_ == 0 && !destroying_ && col >= 0 && row >= 0) InvalidateCell(col, row);
}

void SchedulingGrid::RepaintRow(int row) {
  if (updating_ == 0 && !destroying_ && row >= 0) InvalidateRow(row);
}

void SchedulingGrid::RepaintAll() {
  if (updating_ == 0 && !destroying_) InvalidateAll();
}

}  // namespace crv
