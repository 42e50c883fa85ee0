#pragma once
// The cell editor of TMDBGrid: a line edit whose Enter, Ins and function
// keys go to the grid (after the typed text was written to the field), whose
// typed characters follow the column's input type, and which shows and
// takes pick-list columns through their items.
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace crv {

class TMDBGrid;

class TMDBGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TMDBGridDelegate(TMDBGrid* grid);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

  // The open editor, if any.
  QLineEdit* Editor() const { return editor_; }
  // Writes the editor's text (when changed) and closes it; false when the
  // text was refused.
  bool CommitAndClose();
  // The same for an editor still open (a command leaving the grid in place).
  bool CommitOpenEditor();
  // Closes the open editor without writing its text.
  void DropEditor();

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  // A key that leaves the cell (Enter, Tab, Down, Ins, a function key).
  bool LeavingKey(QObject* object, QKeyEvent* key);
  // Any other key typed into the cell.
  bool EditorKey(QLineEdit* edit, QKeyEvent* key);

  TMDBGrid* grid_;
  mutable QPointer<QLineEdit> editor_;
  mutable int editorColumn_ = -1;
  mutable QString initialText_;
  QLineEdit* closing_ = nullptr;
};

}  // namespace crv
