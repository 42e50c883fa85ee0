// TMDBGrid: the column lookup links, the field hooks and the cell writes.
#include "framework/operator_boxes.h"
#include "data/db_errors.h"
#include "data/field.h"
#include "data/read_only_field.h"
#include "framework/grids/mdb_grid.h"
#include "framework/grids/quiet_run.h"
#include "framework/ruzev_conf.h"

namespace crv {

// The three link slots are tried in order and the first match wins. The name comparison is
// case-sensitive, and a slot with a blank ColName never matches. The pointer returned is to a
// member of the grid, so callers must not delete it.
TMGridLink* TMDBGrid::LinkForColumn(const QString& fieldName) {
  for (TMGridLink* link : {&LinkCol1, &LinkCol2, &LinkCol3}) {
    if (!link->ColName.isEmpty() && link->ColName == fieldName) return link;
  }
  return nullptr;
}

// A closed dataset, an unknown column and a blank value all give the same empty string, so callers
// cannot tell them apart.
QString TMDBGrid::GetColumnText(const QString& columnName) const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return QString();
  TField* f = ds->FindField(columnName);
  return f ? f->AsString() : QString();
}

void TMDBGrid::SetColumnText(const QString& columnName, const QString& text) {
  if (columnName.isEmpty()) return;
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  RunQuietly([&] {
    TField* f = ds->FieldByName(columnName);
    // Only a browsing dataset has to be opened for the write. A row already in edit or insert
    // keeps its state, so the text joins its pending changes; nothing is posted here.
    if (ds->State() == dsBrowse) {
      if (ds->IsEmpty())
        ds->Insert();
      else
        ds->Edit();
    }
    // A read-only column (a description the operator cannot type) is
    // still written by its link.
    WriteReadOnlyField(*f, [&] { f->SetAsString(text); });
  });
}

// True means that no value was chosen. Without a handler or a usable link the answer is false and
// value stays as passed in.
bool TMDBGrid::ColAskSelView(TMGridLink* link, QString& value) {
  bool abort = false;
  TRuzevConf* conf = RuzevConf();
  if (link && link->Usable() && conf && conf->onGridColSelView) {
    // Starts as refused: the handler must clear the flag for its choice to count.
    abort = true;
    conf->onGridColSelView(this, link, value, abort);
  }
  return abort;
}

void TMDBGrid::ColSelectFromList(TMGridLink* link) {
  TRuzevConf* conf = RuzevConf();
  if (NotEnableGrid || ReadOnly() || !conf || !conf->EditMode() || !link || !link->Usable())
    return;
  QString value = GetColumnText(link->ColName);
  ColF3Running = true;
  const bool abort = ColAskSelView(link, value);
  ColF3Running = false;
  if (!abort) SetColumnText(link->ColName, value);
}

// Unlike the selection and the new-record call, this one does not ask for edit mode, since it
// writes nothing back to the column.
void TMDBGrid::ColDisplay(TMGridLink* link) {
  TRuzevConf* conf = RuzevConf();
  if (!link || !link->Usable() || !conf || !conf->onGridColDisplay) return;
  ColF4Running = true;
  conf->onGridColDisplay(this, link, GetColumnText(link->ColName));
  ColF4Running = false;
}

void TMDBGrid::ColNew(TMGridLink* link) {
  TRuzevConf* conf = RuzevConf();
  if (!conf || !conf->EditMode() || !link || !link->PTableNew || !link->Usable() ||
      !conf->onGridColNew)
    return;
  QString value = GetColumnText(link->ColName);
  // Starts as accepted, the reverse of ColAskSelView: the value is written back unless the handler
  // sets the flag.
  bool abort = false;
  ColF8Running = true;
  conf->onGridColNew(this, link, value, abort);
  ColF8Running = false;
  if (!abort) SetColumnText(link->ColName, value);
}

void TMDBGrid::ColClearSync(TMGridLink* link) {
  if (!link) return;
  for (int n = 1; n <= 6; ++n) {
    const QString column = link->SyncCol(n);
    if (!column.isEmpty()) SetColumnText(column, QString());
  }
}

void TMDBGrid::ColSyncLink(TMGridLink* link) {
  TRuzevConf* conf = RuzevConf();
  if (!link || !link->Usable() || !conf || !conf->onGridColTestRecord) return;
  // The answer is not used: FieldChanged has already accepted the value, and the handler is called
  // here for its own work on the final one.
  bool found = false;
  conf->onGridColTestRecord(this, link, GetColumnText(link->ColName), found);
}

// Returns whether the value may stand. In the focused cell, an unknown " 12 " opens the selection
// starting from "12"; choosing 15 returns true with resultText "15", while cancelling returns
// false with resultText empty.
bool TMDBGrid::ColTestLink(TMGridLink* link, const QString& typed, QString& resultText) {
  if (!link) return true;
  TRuzevConf* conf = RuzevConf();
  if (!link->Usable() || !conf) return true;
  bool found = true;
  const QString v = GetColumnText(link->ColName);
  TField* selected = SelectedField();
  // The selection opens only for the cell the operator is on. An unknown value written to a linked
  // column from elsewhere is refused without asking.
  const bool onThisCell =
      focused_ && selected && selected->FieldName().compare(link->ColName, Qt::CaseInsensitive) == 0;
  auto ask = [&](QString start) {
    if (!ColAskSelView(link, start)) {
      resultText = start;
      return true;
    }
    resultText.clear();
    return false;
  };
  if (conf->onGridColTestRecord) {
    if (!v.isEmpty()) {
      conf->onGridColTestRecord(this, link, v, found);
    } else {
      // An emptied code leaves nothing for its synchronised columns to describe, so they are
      // emptied before a required field asks for a value.
      ColClearSync(link);
      if (onThisCell && selected->Required) return ask(QString());
    }
  }
  if (!found && onThisCell && !v.isEmpty()) return ask(typed.trimmed());
  return found;
}

// ---------------------------------------------------------------- field hooks

void TMDBGrid::AttachFieldEvents() {
  TDataSet* ds = DataSet();
  if (ds && ds->Active()) {
    for (int i = 0; i < ds->FieldCount(); ++i) {
      TField* f = ds->Fields(i);
      const bool ours = hookedFields_.contains(f);
      bool hooked = false;
      // A handler someone else put on the field is kept. Fields already in hookedFields_ are set
      // again but not listed twice, so this can be called repeatedly.
      if (!f->OnChange || ours) {
        f->OnChange = [this](TField& field) { FieldChanged(field); };
        hooked = true;
      }
      if (!f->OnValidate || ours) {
        f->OnValidate = [this](TField& field) { FieldValidate(field); };
        hooked = true;
      }
      if (hooked && !ours) hookedFields_.append(f);
    }
  }
  if (MControlDBGrid) MControlDBGrid->SetDataSet(ds);
}

// The order matters: the link tests the value first, a value chosen instead replaces it, and only
// then are onFieldChange and the link's handler told, so both see the final value.
void TMDBGrid::FieldChanged(TField& field) {
  if (DisableEvent) return;
  TRuzevConf* conf = RuzevConf();
  const bool silent = conf && conf->Silent;
  TMGridLink* link = LinkForColumn(field.FieldName());
  if (link) {
    const QString t = field.AsString();
    QString result = t;
    ColTesting = true;
    const bool ok = ColTestLink(link, t, result);
    ColTesting = false;
    if (!ok) Abort();
    if (result != t) SetColumnText(link->ColName, result);
    if (onFieldChange && !silent) NotifyFieldChange(field);
    ColSyncLink(link);
  } else if (onFieldChange && !silent) {
    NotifyFieldChange(field);
  }
  TField* selected = SelectedField();
  if (focused_ && conf && selected == &field) conf->ExecNotifyCodes();
}

void TMDBGrid::NotifyFieldChange(TField& field) {
  TDataSet* ds = DataSet();
  // typing_ is set only while WriteCellValue stores a typed value, so other changes to a new row
  // do not post it.
  if (typing_ && ds && ds == hooked_ && ds->State() == dsInsert) {
    // Stored without the row checks; the value written again leaves the
    // row modified, so that they run when the row is left.
    const int column = SelectedIndex();
    // With DisableEvent set, FieldChanged and FieldValidate return at once, so posting and
    // rewriting the value cannot start this notification again. The previous setting is put back
    // afterwards.
    const bool events = DisableEvent;
    DisableEvent = true;
    if (RunQuietly([&] { ds->Post(); }) && RunQuietly([&] { ds->Edit(); }))
      RunQuietly([&] { field.SetValue(field.Value()); });
    // If storing the row moved the selection, it returns to the typed column, with skipColumnExit_
    // set around the move.
    if (SelectedIndex() != column) {
      skipColumnExit_ = true;
      RunQuietly([&] { SetSelectedIndex(column); });
      skipColumnExit_ = false;
    }
    DisableEvent = events;
  }
  onFieldChange(&field);
}

void TMDBGrid::FieldValidate(TField& field) {
  if (DisableEvent) return;
  TRuzevConf* conf = RuzevConf();
  if (conf && conf->Silent) return;
  if (!onFieldValidate) return;
  bool abort = false;
  onFieldValidate(&field, abort);
  if (abort) {
    // Stored one-based so that 0 can mean no override: a refusal in column 2 stores 3, and
    // EnterPressed subtracts 1 to stay in column 2.
    NextColumnOverride = SelectedIndex() + 1;
    Abort();
  }
}

// ---------------------------------------------------------------- cell texts

QString TMDBGrid::CellText(int row, int column) const {
  const QModelIndex index = Model()->index(row, column);
  TField* f = Model()->ColumnField(column);
  TMGridLink* link = f ? const_cast<TMDBGrid*>(this)->LinkForColumn(f->FieldName()) : nullptr;
  if (link && link->HasPickList()) {
    // The field holds the item's number and PListVisual supplies its text; a null or non-numeric
    // value shows as empty.
    bool ok = false;
    const int value = index.data(Qt::EditRole).toString().toInt(&ok);
    return ok ? PickListText(link->PListVisual, value) : QString();
  }
  return index.data(Qt::DisplayRole).toString();
}

// ---------------------------------------------------------------- cell writes

bool TMDBGrid::TextFits(int column, const QString& text) {
  TField* f = Model()->ColumnField(column);
  // Only text columns with a positive size are limited. With size 10, ten characters pass and
  // eleven are refused.
  if (!f || !IsTextType(f->DataType()) || f->Size() <= 0 || text.size() <= f->Size()) return true;
  // Refused whole (never cut to fit), named by the column's title as the
  // screen shows it, saying what the column takes when its help says more.
  const QString title = ColumnName(column);
  const QString name = title.isEmpty() ? f->FieldName() : title;
  const QString help = HelpOnLine.value(column);
  ShowErrorBox(TextTooLongMessage(name, f->Size()) + (help.isEmpty() || help == name ? QString() : "\r" + help));
  return false;
}

bool TMDBGrid::WriteCell(int column, const QString& text) {
  const bool written = WriteCellValue(column, text);
  if (!written) cellRefused_ = true;
  return written;
}

bool TMDBGrid::WriteCellValue(int column, const QString& text) {
  TField* f = Model()->ColumnField(column);
  TDataSet* ds = DataSet();
  if (!f || !ds) return false;
  QString value = text;
  if (TMGridLink* link = LinkForColumn(f->FieldName()); link && link->HasPickList()) {
    const std::optional<int> item = PickListValue(link->PListEdit, text);
    if (!item) {
      ShowErrorBox("Valore non ammesso");
      return false;
    }
    // From here on the item's number stands for the typed text, in the length check as well as in
    // the write.
    value = QString::number(*item);
  }
  if (!TextFits(column, value)) return false;
  QVariant before;
  RunQuietly([&] { before = f->Value(); });
  int row = Model()->CurrentRow();
  if (row < 0) {
    // An empty grid: the typed value starts its first row.
    if (!RunQuietly([&] { ds->Append(); })) return false;
    row = Model()->CurrentRow();
  }
  typing_ = true;
  const bool ok = Model()->setData(Model()->index(row, column), value, Qt::EditRole);
  typing_ = false;
  // The old value is put back only while the row is still open and really differs. Events are off
  // meanwhile, so the restored value is not validated or notified as a new change.
  if (!ok && (ds->State() == dsEdit || ds->State() == dsInsert) && f->Value() != before) {
    // A refused change leaves the cell as it was.
    const bool events = DisableEvent;
    DisableEvent = true;
    RunQuietly([&] { f->SetValue(before); });
    DisableEvent = events;
  }
  return ok;
}

}  // namespace crv
