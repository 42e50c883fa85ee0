// TMDBGrid: Enter walking the cells, Ins, Del, the function keys, typed
// characters and the double click.
#include <QKeyEvent>
#include <QMouseEvent>

#include "common/formats.h"
#include "framework/edit_keys.h"
#include "framework/grids/column_formats.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/grids/mdb_grid_delegate.h"
#include "framework/grids/quiet_run.h"
#include "framework/ruzev_conf.h"

namespace crv {

void TMDBGrid::EnterPressed() {
  const int columns = Model()->columnCount();
  const int current = SelectedIndex();
  int t = 0;
  bool stay = false;
  if (NextColumnOverride >= 1) {
    // The value just typed was refused: stay in its column (the first one
    // too: the row is not taken, nor checked again).
    t = NextColumnOverride - 1;
    NextColumnOverride = 0;
    stay = true;
  } else if (ReadOnly()) {
    if (current + 1 < columns) t = current + 1;
  } else {
    for (int c = current + 1; c < columns; ++c) {
      if (!ColumnReadOnly(c)) {
        t = c;
        break;
      }
    }
  }
  if (t > 0 || stay) {
    RunQuietly([&] { SetSelectedIndex(t); });
    return;
  }
  TDataSet* ds = DataSet();
  if (DataSetAttached() && ds && ds->Active()) {
    if (ds->State() == dsEdit || ds->State() == dsInsert) {
      RunQuietly([&] { ds->Post(); });
      // A refused row stays where it is.
      if (ds->State() == dsEdit || ds->State() == dsInsert) {
        cellRefused_ = true;
        return;
      }
    }
    const bool lastRow = ds->IsEmpty() || ds->RecNo() >= ds->RecordCount();
    if (lastRow) {
      TRuzevConf* conf = RuzevConf();
      if (conf && conf->EditMode() && !DisableInsert && !MControlDBGrid && !ReadOnly()) {
        RunQuietly([&] { ds->Append(); });
        // A new row the window refused (the rows are complete) leaves the
        // grid as the last row of a read-only grid does.
        if (ds->State() == dsInsert || !onAutoExit) {
          RunQuietly([&] { SetSelectedIndex(FirstEditableColumn()); });
          return;
        }
      }
      if (onAutoExit) {
        onAutoExit(this);
        return;
      }
    } else {
      RunQuietly([&] { ds->Next(); });
    }
  }
  if (ColumnReadOnly(t) && !ReadOnly()) {
    for (int c = 0; c < columns; ++c) {
      if (!ColumnReadOnly(c)) {
        t = c;
        break;
      }
    }
  }
  RunQuietly([&] { SetSelectedIndex(t); });
}

bool TMDBGrid::FunctionKey(int key) {
  TRuzevConf* conf = RuzevConf();
  if (!conf) return false;
  TDataSet* ds = DataSet();
  TField* field = SelectedField();
  TMGridLink* link = field ? LinkForColumn(field->FieldName()) : nullptr;
  const bool usable = link && link->Usable();
  auto press = [&](const TPressKeyField& event) {
    if (event) event(this, field);
  };
  switch (key) {
    case Qt::Key_Insert:
      if (conf->EditMode() && !ReadOnly()) {
        if (MControlDBGrid)
          MControlDBGrid->DoGridAction(CG_PressNew);
        else if (!DisableInsert && ds)
          RunQuietly([&] { ds->Append(); });  // the new row goes after the others
      }
      return true;
    case Qt::Key_Delete:
      if (conf->EditMode() && !ReadOnly() && ds && ds->Active() &&
          (!ds->IsEmpty() || ds->State() == dsInsert)) {
        if (MControlDBGrid)
          MControlDBGrid->DoGridAction(CG_PressDel);
        else if (!DisableDelete)
          RunQuietly([&] { ds->Delete(); });
      }
      return true;
    case Qt::Key_F3:
      if (usable && !link->DisableAutoF3)
        ColSelectFromList(link);
      else
        press(onPressF3);
      return true;
    case Qt::Key_F4:
      if (usable && !link->DisableAutoF4)
        ColDisplay(link);
      else
        press(onPressF4);
      return true;
    case Qt::Key_F8:
      if (usable && !link->DisableAutoF8)
        ColNew(link);
      else
        press(onPressF8);
      return true;
    case Qt::Key_F5: press(onPressF5); return true;
    case Qt::Key_F6: press(onPressF6); return true;
    case Qt::Key_F7: press(onPressF7); return true;
    case Qt::Key_F9: press(onPressF9); return true;
    default:
      return false;
  }
}

QString TMDBGrid::TypedText(int column, const QString& text) const {
  if (text.size() != 1) return QString();
  const QChar c = text.at(0);
  const TypeInputLine line = ParseTypeInput(TypeInput.value(column));
  if (line.Kind == "B" && c >= 'a' && c <= 'z') return QString(c.toUpper());
  TField* f = Model()->ColumnField(column);
  if (c == '.' && f && IsNumericType(f->DataType()) && EditMode()) {
    const int decimals = line.Decimals.isEmpty() ? 0 : NrDecFromCode(line.Decimals);
    return FilterTypedText(decimals > 0 ? InputKind::DecimalNumber : InputKind::WholeNumber, c,
                           true);
  }
  return QString();
}

bool TMDBGrid::BeginFirstRow() {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || !ds->IsEmpty() || ds->State() != dsBrowse || ReadOnly() || !EditMode() ||
      DisableInsert)
    return false;
  if (!RunQuietly([&] { ds->Append(); })) return false;
  setCurrentIndex(Model()->index(Model()->CurrentRow(), FirstEditableColumn()));
  return true;
}

bool TMDBGrid::TabPressed(bool backwards) {
  if (!backwards && !MControlDBGrid) BeginFirstRow();
  const int columns = Model()->columnCount();
  const int step = backwards ? -1 : 1;
  for (int c = SelectedIndex() + step; c >= 0 && c < columns; c += step) {
    if (ReadOnly() || !ColumnReadOnly(c)) {
      RunQuietly([&] { SetSelectedIndex(c); });
      return true;
    }
  }
  return false;  // past the row's last (first) field: on to the next control
}

bool TMDBGrid::DownOnLastRow() {
  TDataSet* ds = DataSet();
  TRuzevConf* conf = RuzevConf();
  if (!DataSetAttached() || !ds || !ds->Active() || ReadOnly() || DisableInsert || MControlDBGrid || !conf ||
      !conf->EditMode())
    return false;
  // A new row not typed into yet is still to be typed; one with values is
  // taken, and the next one starts.
  if (ds->State() == dsInsert && !ds->Modified()) return false;
  if (ds->State() != dsInsert && !ds->IsEmpty() && ds->RecNo() < ds->RecordCount()) return false;
  if (ds->State() == dsEdit || ds->State() == dsInsert) {
    const TDataSetState before = ds->State();
    RunQuietly([&] { ds->Post(); });
    if (ds->State() == before) {
      cellRefused_ = true;  // a refused row stays
      return true;
    }
  }
  RunQuietly([&] { ds->Append(); });
  RunQuietly([&] { SetSelectedIndex(FirstEditableColumn()); });
  return true;
}

bool TMDBGrid::TypedRefused(int column, const QString& text) const {
  // A number column takes what a number is written with, as the number
  // edits do: a letter typed there is dropped, never a conversion error.
  if (text.size() != 1 || !text.at(0).isPrint()) return false;
  const QChar c = text.at(0);
  TField* f = Model()->ColumnField(column);
  if (!f || !IsNumericType(f->DataType())) return false;
  return !(c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-') ||
           c == QLatin1Char('+') || c == QLatin1Char(' '));
}

bool TMDBGrid::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const bool backwards = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
      LeaveCellInPlace([&] {
        if (!TabPressed(backwards)) {
          if (!backwards && TabToNextRow && EditMode() && !ReadOnly())
            EnterPressed();
          else
            QWidget::focusNextPrevChild(!backwards);
        }
      });
      k->accept();
      return true;
    }
  }
  if (e->type() == QEvent::Paint) {
    // The frame tells where the keyboard is, also on a grid with no rows.
    const bool handled = TDBGrid::event(e);
    DrawEditBorder(this, focusInside_);
    return handled;
  }
  return TDBGrid::event(e);
}

void TMDBGrid::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    LeaveCellInPlace([&] { EnterPressed(); });
    e->accept();
    return;
  }
  if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
    // Another row: the one left is taken first (its checks may refuse it).
    LeaveCellInPlace([&] {
      if (key == Qt::Key_Down && e->modifiers() == Qt::NoModifier && DownOnLastRow())
        e->accept();
      else
        TDBGrid::keyPressEvent(e);
    });
    return;
  }
  if (FunctionKey(key)) {
    e->accept();
    return;
  }
  // Typing into an empty grid starts its first row.
  const QString typed = e->text();
  if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && TypedRefused(SelectedIndex(), typed)) {
    e->accept();
    return;
  }
  if (!typed.isEmpty() && typed.at(0).isPrint()) BeginFirstRow();
  TDBGrid::keyPressEvent(e);
}

void TMDBGrid::DoubleClickAction() {
  if (!MControlDBGrid) return;
  MControlDBGrid->DoGridAction(MControlDBGrid->Editable() ? CG_PressVar : CG_PressView);
}

void TMDBGrid::mousePressEvent(QMouseEvent* e) {
  if (clickRefused_) {
    clickRefused_ = false;
    e->accept();
    return;
  }
  TDBGrid::mousePressEvent(e);
}

void TMDBGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  if (MControlDBGrid) {
    DoubleClickAction();
    return;
  }
  TDBGrid::mouseDoubleClickEvent(e);
}

}  // namespace crv
