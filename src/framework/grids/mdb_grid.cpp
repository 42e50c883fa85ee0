// TMDBGrid: construction, dataset hooking, the controller's mode messages,
// focus, reading, writing and the text exchange files.
#include "framework/grids/mdb_grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>

#include "common/formats.h"
#include "framework/medit.h"
#include "framework/operator_boxes.h"
#include "common/text_routines.h"
#include "data/db_errors.h"
#include "data/dataset_exchange.h"
#include "data/mem_dataset.h"
#include "data/ado_table.h"
#include "framework/grid_style.h"
#include "framework/grids/column_formats.h"
#include "framework/grids/mdb_grid_delegate.h"
#include "framework/grids/quiet_run.h"
#include "framework/ruzev_conf.h"
#include "framework/type_ahead.h"

namespace crv {

TMDBGrid::TMDBGrid(QWidget* parent, TRuzevConf* conf)
    : TDBGrid(parent), RuzevControl(this), delegate_(new TMDBGridDelegate(this)) {
  setItemDelegate(delegate_);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, kGridBackground);  // 15790062
  setPalette(pal);
  // Tab leaves the grid; Enter walks the cells.
  setTabKeyNavigation(false);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  setShowGrid(true);
  setMouseTracking(true);
  TDBGrid::SetReadOnly(false);
  SetRuzevConf(conf);
  // The grid learns that the keyboard left it for another window (a box),
  // not where it lands when it comes back: a refused exit of the field
  // before it takes the focus back there, and the window system then
  // gives it to that field, the grid never told.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (focusInside_ && now && !Inside(now) && now->window() == window()) LeftWhileAway();
  });
}

TMDBGrid::~TMDBGrid() {
  DetachDataSet();
  SetRuzevConf(nullptr);
}

// ---------------------------------------------------------------- dataset

void TMDBGrid::SetDataSet(TDataSet* dataSet) {
  DetachDataSet();
  TDBGrid::SetDataSet(dataSet);
  AttachDataSet();
}

void TMDBGrid::AttachDataSet() {
  DetachDataSet();
  TDataSet* ds = DataSet();
  if (!ds) return;
  hooked_ = ds;
  saved_ = {ds->BeforeInsert, ds->BeforeDelete, ds->BeforeScroll, ds->BeforePost,
            ds->BeforeEdit,   ds->AfterScroll,  ds->AfterPost,    ds->AfterDelete,
            ds->OnNewRecord};
  auto chain = [](const TDataSetNotifyEvent& own, TDataSet& d) {
    if (own) own(d);
  };
  ds->BeforeInsert = [this, chain](TDataSet& d) {
    HookBeforeInsert(d);
    chain(saved_.BeforeInsert, d);
  };
  ds->BeforeDelete = [this, chain](TDataSet& d) {
    HookBeforeDelete(d);
    chain(saved_.BeforeDelete, d);
  };
  ds->BeforeScroll = [this, chain](TDataSet& d) {
    if (Checking()) CheckRowEvent(onRigExit);
    chain(saved_.BeforeScroll, d);
  };
  ds->BeforePost = [this, chain](TDataSet& d) {
    HookBeforePost(d);
    chain(saved_.BeforePost, d);
  };
  ds->BeforeEdit = [this, chain](TDataSet& d) {
    if (Checking()) CheckRowEvent(onRigEdit);
    chain(saved_.BeforeEdit, d);
  };
  ds->AfterScroll = [this, chain](TDataSet& d) {
    if (Checking()) CheckRowEvent(onRigEnter);
    chain(saved_.AfterScroll, d);
  };
  ds->AfterPost = [this, chain](TDataSet& d) {
    HookAfterPost(d);
    chain(saved_.AfterPost, d);
  };
  ds->AfterDelete = [this, chain](TDataSet& d) {
    HookAfterDelete(d);
    chain(saved_.AfterDelete, d);
  };
  ds->OnNewRecord = [this, chain](TDataSet& d) {
    if (Checking()) CheckRowEvent(onRigCreate);
    chain(saved_.OnNewRecord, d);
  };
  if (MControlDBGrid) MControlDBGrid->SetDataSet(ds);
}

void TMDBGrid::DetachDataSet() {
  if (!hooked_) return;
  // The dataset may be gone already: the model's link forgets it then.
  if (DataSet() == hooked_) {
    TDataSet* ds = hooked_;
    ds->BeforeInsert = saved_.BeforeInsert;
    ds->BeforeDelete = saved_.BeforeDelete;
    ds->BeforeScroll = saved_.BeforeScroll;
    ds->BeforePost = saved_.BeforePost;
    ds->BeforeEdit = saved_.BeforeEdit;
    ds->AfterScroll = saved_.AfterScroll;
    ds->AfterPost = saved_.AfterPost;
    ds->AfterDelete = saved_.AfterDelete;
    ds->OnNewRecord = saved_.OnNewRecord;
    for (int i = 0; i < ds->FieldCount(); ++i) {
      TField* f = ds->Fields(i);
      if (hookedFields_.contains(f)) {
        f->OnChange = nullptr;
        f->OnValidate = nullptr;
      }
    }
  }
  hookedFields_.clear();
  saved_ = {};
  hooked_ = nullptr;
}

void TMDBGrid::SetReadOnly(bool readOnly) {
  TDBGrid::SetReadOnly(readOnly);
  viewport()->update();
}

void TMDBGrid::SetDesignReadOnly(bool readOnly) {
  designReadOnly_ = readOnly;
  SetReadOnly(readOnly);
}

// ---------------------------------------------------------------- formats

void TMDBGrid::PrepareForStyle() {
  if (!KeepFormats) PrepareColumns();
  AttachFieldEvents();
}

void TMDBGrid::PrepareColumns() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  const bool wasActive = ds->Active();
  const bool events = DisableEvent;
  DisableEvent = true;
  if (!wasActive) RunQuietly([&] { ds->Open(); });
  if (ds->Active()) {
    for (int c = 0; c < Model()->columnCount(); ++c) {
      TField* f = Model()->ColumnField(c);
      if (!f || !IsNumericType(f->DataType())) continue;
      // A pick-list column shows its items, not a number.
      if (TMGridLink* link = LinkForColumn(f->FieldName()); link && link->HasPickList()) continue;
      const TypeInputLine line = ParseTypeInput(TypeInput.value(c));
      const int decimals = line.Decimals.isEmpty() ? 0 : NrDecFromCode(line.Decimals);
      const ColumnFormats formats = NumericColumnFormats(line.Kind, decimals, f->DisplayFormat);
      if (formats.Keep) continue;
      f->DisplayFormat = formats.Display;
      f->EditFormat = formats.Edit;
    }
  }
  if (!wasActive) RunQuietly([&] { ds->Close(); });
  DisableEvent = events;
}

// ---------------------------------------------------------------- files

bool TMDBGrid::SaveToFile(const QString& fileName) {
  TDataSet* ds = DataSet();
  return ds && ExportDataSetToCsv(*ds, fileName);
}

bool TMDBGrid::LoadFromFile(const QString& fileName, int mode) {
  TDataSet* ds = DataSet();
  return ds && ImportCsvToDataSet(*ds, fileName, mode);
}

bool TMDBGrid::ReadData() { return !FireConvalid(onReadData); }

bool TMDBGrid::WriteData() { return !FireConvalid(onWriteData); }

// ---------------------------------------------------------------- help

QString TMDBGrid::GetColumnHelp() const { return HelpOnLine.value(SelectedIndex()); }

void TMDBGrid::ShowColumnHelp() { ShowHelp(GetColumnHelp()); }

QString TMDBGrid::ColumnName(int column) const {
  return Model()->headerData(column, Qt::Horizontal).toString().simplified();
}

TField* TMDBGrid::SelectedField() const {
  const int column = exitingColumn_ >= 0 ? exitingColumn_ : SelectedIndex();
  return Model()->ColumnField(column);
}

int TMDBGrid::ColumnOfField(const QString& fieldName) const {
  const auto& columns = Model()->Columns();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    if (columns[c].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return c;
  }
  return -1;
}

bool TMDBGrid::ColumnReadOnly(int column) const {
  if (column < 0 || column >= Model()->columnCount()) return true;
  if (Model()->Columns()[column].ReadOnly) return true;
  TField* f = Model()->ColumnField(column);
  return !f || f->ReadOnly;
}

int TMDBGrid::FirstEditableColumn() const {
  if (ReadOnly()) return 0;
  for (int c = 0; c < Model()->columnCount(); ++c)
    if (!ColumnReadOnly(c)) return c;
  return 0;
}

// ---------------------------------------------------------------- modes

void TMDBGrid::Loaded() {
  designReadOnly_ = ReadOnly();
  for (TMGridLink* link : {&LinkCol1, &LinkCol2, &LinkCol3}) link->CreateMDataLink();
  if (MControlDBGrid) {
    MControlDBGrid->Loaded();
    MControlDBGrid->SetDataSet(DataSet());
  }
}

void TMDBGrid::ApplyModeReadOnly(bool readOnly) {
  SetReadOnly(readOnly);
}

void TMDBGrid::HandleModeMessage(int message) {
  switch (message) {
    case MM_STOREVALUE:
    case MM_RESTOREVALUE:
      // The rows themselves are neither saved nor restored; the controller
      // has reset its counters already.
      isChange_ = false;
      break;
    case MM_CLEARVALUE: {
      TDataSet* ds = DataSet();
      const bool events = DisableEvent;
      DisableEvent = true;
      if (ds && ds->Active()) {
        if (auto* table = dynamic_cast<TMAdoTable*>(ds))
          RunQuietly([&] { DeleteAllRecords(*table); });
        else if (auto* mem = dynamic_cast<TMemDataSet*>(ds))
          RunQuietly([&] { mem->EmptyTable(); });
      }
      DisableEvent = events;
      SetSelectedIndex(0);
      break;
    }
    case MM_INSERTMODE:
      ApplyModeReadOnly(designReadOnly_);
      if (MControlDBGrid) MControlDBGrid->SetEditable(true);
      break;
    case MM_VARMODE:
      ApplyModeReadOnly(NotEnableVar || designReadOnly_);
      if (MControlDBGrid) MControlDBGrid->SetEditable(true);
      break;
    case MM_DROPTYPING:
      DropRowBeingTyped();
      break;
    case MM_VIEWMODE:
      ApplyModeReadOnly(true);
      if (MControlDBGrid) MControlDBGrid->SetEditable(false);
      break;
    default:
      break;
  }
}

void TMDBGrid::DropRowBeingTyped() {
  delegate_->DropEditor();
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || (ds->State() != dsEdit && ds->State() != dsInsert)) return;
  const bool events = DisableEvent;
  DisableEvent = true;
  RunQuietly([&] { ds->Cancel(); });
  DisableEvent = events;
}

// ---------------------------------------------------------------- focus

bool TMDBGrid::Inside(QWidget* w) const {
  for (; w; w = w->parentWidget()) {
    if (w == this) return true;
  }
  return false;
}

namespace {
bool WindowSwitch(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}
}  // namespace

void TMDBGrid::focusInEvent(QFocusEvent* e) {
  TDBGrid::focusInEvent(e);
  if (focusInside_) {
    // Back from the cell editor; or back from another window, which may
    // have opened while the grid waited for the exit of the field before
    // it to end: the grid enters now, as a field does.
    if (WindowSwitch(e->reason())) FocusGained(e->reason());
    return;
  }
  focusInside_ = true;
  FocusGained(e->reason());
  update();  // the frame too
  viewport()->update();
}

void TMDBGrid::focusOutEvent(QFocusEvent* e) {
  TDBGrid::focusOutEvent(e);
  if (Inside(QApplication::focusWidget())) return;  // into the cell editor
  InsideFocusLost(e->reason());
  viewport()->update();
}

void TMDBGrid::InsideFocusLost(Qt::FocusReason reason) {
  if (!focusInside_) return;
  // A box or another window takes the focus for a while: still inside.
  if (WindowSwitch(reason)) {
    awayAt_ = RuzevConf() ? RuzevConf()->StatusMoves() : 0;
    return;
  }
  focusInside_ = false;
  update();
  FocusLost(reason);
}

void TMDBGrid::LeftWhileAway() {
  focusInside_ = false;
  update();
  // Entered, it is left as if directly; never entered, it owes nothing;
  // and nothing either to a record the window has left meanwhile.
  const bool sameRecord = !RuzevConf() || RuzevConf()->StatusMoves() == awayAt_;
  if (WaitsForEntry() || (focused_ && sameRecord))
    FocusLost(Qt::OtherFocusReason);
  else
    focused_ = false;
}

void TMDBGrid::RunEntry() {
  TRuzevConf* conf = RuzevConf();
  if (returning_) {
    // The focus came back after a refused exit: the grid never left.
    returning_ = false;
    focused_ = true;
    return;
  }
  if (Checking() && FireConvalid(onRigEnter)) {
    TakeFocusBackToGrid();
    return;
  }
  if (!currentIndex().isValid() && Model()->rowCount() > 0) SetSelectedIndex(0);
  // Keys typed on arrival go to a column that takes them.
  if (currentIndex().isValid() && !ReadOnly() && EditMode() && ColumnReadOnly(SelectedIndex()))
    RunQuietly([&] { SetSelectedIndex(FirstEditableColumn()); });
  ColumnEntered();
  if (conf) conf->CurrentControl = this;
  focused_ = true;
  ShowColumnHelp();
  LastColumn = SelectedIndex();
}

void TMDBGrid::RunExit() {
  TRuzevConf* conf = RuzevConf();
  exitRefused_ = false;
  auto refuse = [&] {
    exitRefused_ = true;
    TakeFocusBackToGrid();
  };
  // A command run from an open cell takes what the cell holds first.
  if (!delegate_->CommitOpenEditor()) {
    refuse();
    return;
  }
  if (Checking() && (FireConvalid(onRigValid) || FireConvalid(onRigExit))) {
    refuse();
    return;
  }
  if (Checking() && !ColumnExit(SelectedIndex())) {
    refuse();
    return;
  }
  ShowHelp(QString());
  if (conf) {
    conf->CurrentControl = nullptr;
    conf->LastControl = this;
  }
  TDataSet* ds = DataSet();
  if (ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert)) {
    // An inserted row nobody typed in goes away; a changed one is posted.
    RunQuietly([&] { ds->CheckBrowseMode(); });
    if (ds->State() == dsEdit || ds->State() == dsInsert) {
      refuse();
      return;
    }
  }
  if (Required && conf && !conf->AbortSetFocus && conf->EditMode() &&
      (!ds || !ds->Active() || ds->IsEmpty())) {
    ShowErrorBox("Compilazione della griglia obbligatoria ...");
    refuse();
    return;
  }
  if (conf) conf->InvalidateField = false;
  focused_ = false;
}

void TMDBGrid::TakeFocusBackToGrid() {
  const bool events = DisableEvent;
  DisableEvent = true;
  TRuzevConf* conf = RuzevConf();
  if (!conf) {
    setFocus(Qt::OtherFocusReason);
    RunQuietly([&] { SetSelectedIndex(LastColumn); });
  } else if (!conf->AbortSetFocus) {
    conf->InvalidateField = true;
    // Right after a box the window may not have the keyboard back yet: its
    // own focus field is where the keyboard returns (the cell kept open).
    QWidget* focus = QApplication::focusWidget();
    if (!focus && window()) focus = window()->focusWidget();
    if (focused_ && !Inside(focus)) {
      returning_ = true;
      setFocus(Qt::OtherFocusReason);
      RunQuietly([&] { SetSelectedIndex(LastColumn); });
    }
  }
  DisableEvent = events;
}

void TMDBGrid::ColumnEntered() {
  ShowColumnHelp();
  LastColumn = SelectedIndex();
}

bool TMDBGrid::ColumnExit(int column) {
  TField* f = Model()->ColumnField(column);
  bool ok = true;
  TDataSet* ds = DataSet();
  // A new row nobody typed in goes away when the grid is left: its empty
  // fields ask for nothing.
  const bool untouchedNewRow = ds && ds->Active() && ds->State() == dsInsert && !ds->Modified();
  if (Checking() && f && f->Required && IsFieldEmpty(f->Value()) && !untouchedNewRow) {
    exitingColumn_ = column;
    // The grid's own change hook counts only on a linked column, where it
    // runs the link test (which may open the list).
    TMGridLink* link = LinkForColumn(f->FieldName());
    const bool changeHandler =
        f->OnChange && (!hookedFields_.contains(f) || (link && link->Usable()));
    if (changeHandler) {
      // A linked column tests its link, which may open the list.
      RunQuietly([&] {
        if (ds->State() != dsEdit && ds->State() != dsInsert) {
          if (!RunQuietly([&] { ds->Edit(); })) ds->Insert();
        }
        f->OnChange(*f);
      });
      ok = !IsFieldEmpty(f->Value());
    } else {
      ShowErrorBox(RequiredFieldMessage(ColumnName(column)));
      ok = false;
    }
    exitingColumn_ = -1;
  }
  if (!ok) {
    cellRefused_ = true;
    return false;
  }
  ShowHelp(QString());
  if (RuzevConf()) RuzevConf()->InvalidateField = false;
  return true;
}

void TMDBGrid::LeaveCellInPlace(const std::function<void()>& work) {
  cellRefused_ = false;
  TypeAheadExit typedAhead(TypeAheadExit::InPlace);
  work();
  if (cellRefused_) typedAhead.Refused();
}

void TMDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  const bool sameRow = current.row() == previous.row();
  const bool columnMoved = previous.isValid() && current.isValid() && sameRow &&
                           current.column() != previous.column();
  // A cell left by an arrow key or a click runs its exit here, holding the
  // keys typed ahead of its box as the other exits do.
  const auto leftCellTaken = [&] {
    TypeAheadExit typedAhead(TypeAheadExit::InPlace);
    const bool taken = ColumnExit(previous.column());
    if (!taken) typedAhead.Refused();
    return taken;
  };
  if (columnMoved && focused_ && !skipColumnExit_ && !DisableEvent && !leftCellTaken()) {
    // Refused: back to the column that was left.
    skipColumnExit_ = true;
    QMetaObject::invokeMethod(
        this, [this, previous] {
          if (previous.isValid()) setCurrentIndex(Model()->index(currentIndex().row(), previous.column()));
          skipColumnExit_ = false;
        },
        Qt::QueuedConnection);
    TDBGrid::currentChanged(current, previous);
    return;
  }
  TDBGrid::currentChanged(current, previous);
  if (current.isValid() && focused_ && (columnMoved || !previous.isValid() || !sameRow)) ColumnEntered();
}

void TMDBGrid::enterEvent(QEnterEvent* e) {
  TDBGrid::enterEvent(e);
  mouseOver_ = true;
}

void TMDBGrid::leaveEvent(QEvent* e) {
  TDBGrid::leaveEvent(e);
  mouseOver_ = false;
}

void SetAmountColumns(TMDBGrid& grid, TDataSet& set) {
  QStringList inputs;
  for (int i = 0; i < set.FieldCount(); ++i) {
    TField* field = set.Fields(i);
    if (!field->Visible) continue;
    inputs << (field->DataType() == ftFloat ? QStringLiteral("A,I") : QString());
  }
  grid.TypeInput = inputs;
}

}  // namespace crv
