#pragma once
// TMDBGrid: the data grid in which windows edit detail rows (VAT rows,
// journal rows, due dates...), usually over an in-memory dataset. It is a
// data control of the window's controller: it hooks its dataset's row
// operations so that window code can veto them while the window edits, walks
// the cells with Enter and appends a row after the last one, maps Ins, Del
// and F3-F9, formats numeric columns from TypeInput, saves and loads its rows
// as a text file, and carries up to three column lookup links.
#include <QPointer>
#include <QStringList>
#include <functional>

#include "data/dataset.h"
#include "framework/db_grid.h"
#include "framework/grids/control_db_grid.h"
#include "framework/grids/grid_link.h"
#include "framework/ruzev_conf.h"
#include "framework/ruzev_control.h"

class QLineEdit;

namespace crv {

class TMDBGrid;
class TMDBGridDelegate;

using TPressKeyField = std::function<void(TMDBGrid* sender, TField* currentField)>;
using TFieldChangeEvent = std::function<void(TField* sender)>;
using TFieldValidateEvent = std::function<void(TField* sender, bool& abortEvent)>;

class TMDBGrid : public TDBGrid, public RuzevControl {
  Q_OBJECT
 public:
  explicit TMDBGrid(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);
  ~TMDBGrid() override;

  // ---- settings (see also RuzevControl: Required, NotEnableVar,
  // NotWriteTable, NotReadTable)
  bool DisableInsert = false;   // no new rows while the window edits
  bool DisableDelete = false;   // no row deletion while the window edits
  bool DisableEvent = false;    // the grid's hooks are suspended (set around its own work)
  bool NotEnableGrid = false;   // the cell lists (F3) are off
  bool DisableAutoSetFirstCol = false;
  // While the window edits, Tab past the row's last field goes on to the
  // next row (a new one after the last), as Enter does, instead of leaving
  // the grid: for grids whose rows are typed one after the other.
  bool TabToNextRow = false;
  bool KeepFormats = false;     // restyling keeps the column formats
  QStringList HelpOnLine;       // help text per column (line n: column n)
  QStringList TypeInput;        // input type per column: kind "," decimals code
  TMGridLink LinkCol1, LinkCol2, LinkCol3;
  QPointer<TMControlDBGrid> MControlDBGrid;

  // ---- events
  TPressKeyField onPressF3, onPressF4, onPressF5, onPressF6, onPressF7, onPressF8, onPressF9;
  TConvalidEvent onRigCreate, onRigDelete, onRigAfterDelete, onRigValid, onRigPost, onRigEdit,
      onRigExit, onRigEnter;
  TNotifyEvent onAutoExit;
  TConvalidEvent onReadData, onWriteData;
  TConvalidEvent onDeleteData;  // kept for windows that set it; nothing fires it
  TFieldChangeEvent onFieldChange;
  TFieldValidateEvent onFieldValidate;

  // ---- run-time state read by window handlers
  bool ColF3Running = false, ColF4Running = false, ColF8Running = false;
  bool ColTesting = false;
  // On while a cell committed with Enter is tested: the grid's counterpart
  // of an edit left with Enter (the speed searches of the lists apply).
  bool ColLeftWithEnter = false;
  int LastColumn = 0;
  int NextColumnOverride = 0;
  bool DataSetAttached() const { return hooked_ != nullptr; }
  bool DesignReadOnly() const { return designReadOnly_; }

  // ---- dataset
  // Shows the dataset and hooks its row operations (AttachDataSet).
  void SetDataSet(TDataSet* dataSet);
  // Hooks the current dataset again (after a switch at run time).
  void AttachDataSet();
  // Read-only as designed; the mode messages start from it.
  void SetReadOnly(bool readOnly);
  void SetDesignReadOnly(bool readOnly);

  void PrepareColumns();
  void AttachFieldEvents();
  void PrepareForStyle() override;

  bool SaveToFile(const QString& fileName);
  // mode 0: empty first, 1: append, 2: insert.
  bool LoadFromFile(const QString& fileName, int mode);
  bool ReadData();
  bool WriteData();

  virtual QString GetColumnHelp() const;
  void ShowColumnHelp();
  using RuzevControl::SetChanged;

  TField* SelectedField() const;
  // Column (0-based) showing the field, -1 when none.
  int ColumnOfField(const QString& fieldName) const;
  bool ColumnReadOnly(int column) const;
  // The column a new row is typed from: the first that takes input (0 in
  // a read-only grid or one whose columns are all read-only).
  int FirstEditableColumn() const;

  // The name of a column in a message: its title.
  QString ColumnName(int column) const;

  // The text a cell shows (pick-list columns show their item).
  QString CellText(int row, int column) const;

  // ---- column links
  TMGridLink* LinkForColumn(const QString& fieldName);
  QString GetColumnText(const QString& columnName) const;
  void SetColumnText(const QString& columnName, const QString& text);
  bool ColAskSelView(TMGridLink* link, QString& value);
  void ColSelectFromList(TMGridLink* link);  // F3
  void ColDisplay(TMGridLink* link);         // F4
  void ColNew(TMGridLink* link);             // F8
  bool ColTestLink(TMGridLink* link, const QString& typed, QString& resultText);
  void ColSyncLink(TMGridLink* link);
  void ColClearSync(TMGridLink* link);

  // ---- keys (also reached from the cell editor)
  void EnterPressed();
  // Tab (Shift+Tab): the row's next (previous) field that takes input;
  // false past the last (first).
  bool TabPressed(bool backwards);
  // An empty grid of a record being written begins its first row when the
  // operator types into it or moves on with Tab, as Down on the last row
  // begins the next; false when there is nothing to begin.
  bool BeginFirstRow();
  // Down on the last row while editing: the row posted and a new one
  // appended on its first field (false: an ordinary Down).
  bool DownOnLastRow();
  // Ins, Del and F3-F9; true when the key was consumed.
  bool FunctionKey(int key);
  // Double click on a cell with a button bar.
  void DoubleClickAction();
  // The text a typed character becomes in a column ("B" upper case, "."
  // in numbers); empty: the character as typed.
  QString TypedText(int column, const QString& text) const;
  // A character a column drops (a letter in a number column).
  bool TypedRefused(int column, const QString& text) const;

  // ---- the controller's side
  void HandleModeMessage(int message) override;
  void Loaded() override;

  // The text the cell editor holds is written to the field through the
  // grid's cell write (tests and the delegate). False when refused.
  bool WriteCell(int column, const QString& text);
  // Whether a text fits the column's width; one longer is refused with a
  // box that names the column.
  bool TextFits(int column, const QString& text);

  // Runs the work of a key that leaves a cell or a row (Enter, Tab, the
  // arrows): a box that their checks open holds the keys typed ahead of it,
  // replayed once the cell or the row is taken and dropped when refused
  // (framework/type_ahead.h).
  void LeaveCellInPlace(const std::function<void()>& work);

 protected:
  void RunEntry() override;
  void RunExit() override;
  void keyPressEvent(QKeyEvent* e) override;
  // Tab reaches the widget's event() before keyPressEvent (the view would
  // walk every cell with it): the grid takes it here.
  bool event(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  // A click that left a cell whose value was refused stays in that cell.
  void mousePressEvent(QMouseEvent* e) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  friend class TMDBGridDelegate;
  struct SavedHandlers {
    TDataSetNotifyEvent BeforeInsert, BeforeDelete, BeforeScroll, BeforePost, BeforeEdit,
        AfterScroll, AfterPost, AfterDelete, OnNewRecord;
  };

  void DetachDataSet();
  // The grid's check of one dataset moment; throws EAbort on a veto.
  bool Checking() const;
  void Veto();
  void CheckRowEvent(const TConvalidEvent& event);
  void HookBeforeInsert(TDataSet& ds);
  void HookBeforeDelete(TDataSet& ds);
  void HookBeforePost(TDataSet& ds);
  void HookAfterPost(TDataSet& ds);
  void HookAfterDelete(TDataSet& ds);
  void TakeFocusBackToGrid();
  void ColumnEntered();
  // False when the column may not be left.
  bool ColumnExit(int column);
  void FieldChanged(TField& field);
  // Runs onFieldChange; a row the operator has just started is stored first
  // (and edited on), so that totals the handler takes over the rows count it.
  void NotifyFieldChange(TField& field);
  void FieldValidate(TField& field);
  void ApplyModeReadOnly(bool readOnly);
  // The operator cancelled: the open cell and the row being typed are
  // dropped, neither written nor posted.
  void DropRowBeingTyped();
  void EditorClosing(QLineEdit* editor);
  bool WriteCellValue(int column, const QString& text);
  // The focus is inside the grid (the grid or its cell editor).
  bool Inside(QWidget* w) const;
  void InsideFocusLost(Qt::FocusReason reason);
  // The keyboard came back from another window to a control outside the
  // grid.
  void LeftWhileAway();

  TMDBGridDelegate* delegate_;
  TDataSet* hooked_ = nullptr;
  SavedHandlers saved_;
  bool designReadOnly_ = false;
  bool focusInside_ = false;
  int awayAt_ = 0;  // the controller's status moves when the keyboard left for another window
  bool mouseOver_ = false;
  bool skipColumnExit_ = false;  // the column moves by program, unchecked
  bool typing_ = false;          // a cell typed by the operator is being written
  // Fields that carry the grid's change and validate hooks.
  QList<TField*> hookedFields_;
  // The column whose exit runs (it counts as the selected one meanwhile).
  int exitingColumn_ = -1;
  // A cell or a row was refused while the key leaving it was at work.
  bool cellRefused_ = false;
  // The cell being edited was refused as a click took the focus from its
  // editor: the click moves nowhere.
  bool clickRefused_ = false;
};

// The floating-point columns of the grid's set shown and typed with the
// company's amount decimals (TypeInput "A,I"); call before the grid opens.
void SetAmountColumns(TMDBGrid& grid, TDataSet& set);

}  // namespace crv
