#include "framework/grids/mdb_grid_delegate.h"

#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

#include "data/field.h"
#include "framework/grids/mdb_grid.h"

namespace crv {

namespace {

TMGridLink* PickListLink(TMDBGrid* grid, int column) {
  TField* f = grid->Model()->ColumnField(column);
  if (!f) return nullptr;
  TMGridLink* link = grid->LinkForColumn(f->FieldName());
  return link && link->HasPickList() ? link : nullptr;
}

// The item of a pick list for the cell's integer value; empty for a null.
QString PickListCellText(const QString& items, const QModelIndex& index) {
  bool ok = false;
  const int value = index.data(Qt::EditRole).toString().toInt(&ok);
  return ok ? PickListText(items, value) : QString();
}

bool IsFunctionKey(int key, Qt::KeyboardModifiers mods) {
  if (key == Qt::Key_Insert && !(mods & (Qt::ControlModifier | Qt::AltModifier))) return true;
  if (key == Qt::Key_Delete && (mods & Qt::ControlModifier)) return true;
  return key >= Qt::Key_F3 && key <= Qt::Key_F9;
}

}  // namespace

TMDBGridDelegate::TMDBGridDelegate(TMDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* TMDBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
  auto* edit = new QLineEdit(parent);
  edit->setFrame(false);
  // A text longer than its column is typed whole: the column's own check
  // refuses it when the cell is left, rather than cutting what is typed.
  if (TMGridLink* link = PickListLink(grid_, index.column())) {
    auto* completer = new QCompleter(PickListItems(link->PListEdit), edit);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    edit->setCompleter(completer);
  }
  editor_ = edit;
  editorColumn_ = index.column();
  return edit;
}

void TMDBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (!edit) return;
  TMGridLink* link = PickListLink(grid_, index.column());
  const QString text = link ? PickListCellText(link->PListEdit, index)
                            : index.data(Qt::EditRole).toString();
  if (editor == editor_) initialText_ = text;
  edit->setText(text);
}

void TMDBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                    const QModelIndex& index) const {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (!edit || editor == closing_) return;
  if (editor == editor_ && edit->text() == initialText_) return;
  grid_->WriteCell(index.column(), edit->text());
}

bool TMDBGridDelegate::CommitAndClose() {
  QLineEdit* edit = editor_;
  if (!edit) return true;
  const QString text = edit->text();
  const bool changed = text != initialText_;
  const int column = editorColumn_;
  // A text longer than its column is refused with the cell still open on
  // it, all of it selected, for the operator to shorten, as a form field
  // keeps it.
  if (changed && !grid_->TextFits(column, text)) {
    grid_->cellRefused_ = true;
    if (editor_ == edit) {
      edit->setFocus(Qt::OtherFocusReason);
      edit->selectAll();
    }
    return false;
  }
  // The focus goes back to the grid before the editor closes, so that
  // hiding it never moves the focus out of the grid.
  closing_ = edit;
  grid_->setFocus(Qt::OtherFocusReason);
  emit closeEditor(edit, QAbstractItemDelegate::NoHint);
  closing_ = nullptr;
  editor_ = nullptr;
  return !changed || grid_->WriteCell(column, text);
}

bool TMDBGridDelegate::CommitOpenEditor() {
  QLineEdit* edit = editor_;
  if (!edit || !edit->isVisible() || closing_ == edit) return true;
  return CommitAndClose();
}

void TMDBGridDelegate::DropEditor() {
  QLineEdit* edit = editor_;
  if (!edit) return;
  closing_ = edit;
  if (edit->hasFocus()) grid_->setFocus(Qt::OtherFocusReason);
  emit closeEditor(edit, QAbstractItemDelegate::RevertModelCache);
  closing_ = nullptr;
  editor_ = nullptr;
}

void TMDBGridDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (TMGridLink* link = PickListLink(grid_, index.column()))
    option->text = PickListCellText(link->PListVisual, index);
  grid_->ApplyCellLook(option, index);
}

bool TMDBGridDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(object);
  if (!edit || edit != editor_) return QStyledItemDelegate::eventFilter(object, event);
  if (event->type() == QEvent::FocusOut) {
    if (closing_ == edit) return true;  // closed by CommitAndClose
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // A box or another window takes the keyboard for a while: the cell stays
    // open as typed, neither written nor checked, until the keyboard is back
    // (a cancel's yes drops it, a command's exit writes it first).
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
      grid_->InsideFocusLost(reason);
      return false;
    }
    // A click on another cell: the value is taken as a key leaving the cell
    // takes it, its box holding the keys typed ahead; a refused value keeps
    // the cell.
    if (reason == Qt::MouseFocusReason && QApplication::focusWidget() == grid_) {
      grid_->LeaveCellInPlace([&] {
        if (CommitAndClose()) return;
        grid_->clickRefused_ = true;
        grid_->NextColumnOverride = 0;  // the cell is kept: Enter moves on from it
        // Only the press being delivered is the refused click.
        QMetaObject::invokeMethod(grid_, [grid = grid_] { grid->clickRefused_ = false; }, Qt::QueuedConnection);
      });
      return true;
    }
    const bool handled = QStyledItemDelegate::eventFilter(object, event);
    if (!grid_->Inside(QApplication::focusWidget())) grid_->InsideFocusLost(reason);
    return handled;
  }
  if (event->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(object, event);
  auto* ke = static_cast<QKeyEvent*>(event);
  const int key = ke->key();
  const bool leaves = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
                      key == Qt::Key_Backtab || IsFunctionKey(key, ke->modifiers()) || key == Qt::Key_Down ||
                      key == Qt::Key_Up || key == Qt::Key_Insert;
  if (!leaves) return EditorKey(edit, ke);
  // The cell's value is taken first: its checks may open a box.
  bool handled = false;
  grid_->LeaveCellInPlace([&] { handled = LeavingKey(object, ke); });
  return handled;
}

bool TMDBGridDelegate::LeavingKey(QObject* object, QKeyEvent* ke) {
  const int key = ke->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    const int column = editorColumn_;
    grid_->ColLeftWithEnter = true;
    const bool written = CommitAndClose();
    grid_->ColLeftWithEnter = false;
    if (!written && grid_->NextColumnOverride < 1) grid_->NextColumnOverride = column + 1;
    grid_->EnterPressed();
    return true;
  }
  // Tab moves on through the row's fields as Enter does, the value taken
  // first; past the last one it leaves the grid.
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(ke->modifiers() & Qt::ControlModifier)) {
    const bool backwards = key == Qt::Key_Backtab || (ke->modifiers() & Qt::ShiftModifier);
    const int column = editorColumn_;
    if (!CommitAndClose()) {
      if (grid_->NextColumnOverride < 1) grid_->NextColumnOverride = column + 1;
      grid_->EnterPressed();  // stays in the refused column
      return true;
    }
    QKeyEvent tab(QEvent::KeyPress, backwards ? Qt::Key_Backtab : Qt::Key_Tab, ke->modifiers());
    QApplication::sendEvent(grid_, &tab);
    return true;
  }
  if (IsFunctionKey(key, ke->modifiers())) {
    if (CommitAndClose()) grid_->FunctionKey(key);
    return true;
  }
  // Down, Up and Ins on the row being typed take its value first, as they
  // do on a cell that is not being edited: a refused value keeps the cell,
  // on its own row, for the value typed next.
  if ((key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Insert) &&
      !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const int column = editorColumn_;
    if (!CommitAndClose()) {
      if (grid_->NextColumnOverride < 1) grid_->NextColumnOverride = column + 1;
      grid_->EnterPressed();  // stays in the refused column
      return true;
    }
    QKeyEvent again(QEvent::KeyPress, key, ke->modifiers());
    QApplication::sendEvent(grid_, &again);
    return true;
  }
  return QStyledItemDelegate::eventFilter(object, ke);
}

bool TMDBGridDelegate::EditorKey(QLineEdit* edit, QKeyEvent* ke) {
  const QString typed = ke->text();
  if (!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && typed.size() == 1) {
    if (grid_->TypedRefused(editorColumn_, typed)) return true;
    const QString text = grid_->TypedText(editorColumn_, typed);
    if (!text.isEmpty() && text != typed) {
      edit->insert(text);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(edit, ke);
}

}  // namespace crv
