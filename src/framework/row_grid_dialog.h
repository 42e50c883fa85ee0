#pragma once
#include <QStringList>
#include <functional>

#include "framework/window_dialog.h"

class QPushButton;

namespace crv {

class FormRows;
class TMDBGrid;
class TMemDataSet;

// A modal dialog over rows kept in memory that the operator looks at or
// changes (due dates, payments, reversals, Intrastat, assets): the rows in
// a grid that adds and deletes none by itself (the dialog's own buttons and
// keys do), and a copy of the rows and of the fields for a cancelled change.
class TRowGridDialog : public TWinDialog {
  Q_OBJECT
 public:
  explicit TRowGridDialog(QWidget* parent = nullptr);

 protected:
  // The grid over rows: no insert, delete or table binding of its own, the
  // amounts aligned, the list of instalment kinds on TIPORATA when
  // typeItems is given ("0. Contanti;1. rim.dir;...").
  TMDBGrid* MakeRowGrid(QWidget* area, const char* name, TMemDataSet& rows, const char* typeItems = nullptr);
  // Every column read-only but the editable ones; the bold column's cells
  // in bold.
  static void OpenColumns(TMDBGrid& grid, const QStringList& editable, const QString& bold);
  // "+" and "-" (Ins and Del), taking no focus, on the form's current row.
  void AddRowButtons(FormRows& r, QWidget* area, QPushButton** add, QPushButton** remove);

  // Looking only: the fields closed, no OK.
  void OpenForViewing();
  // A change: the fields and the rows kept for a cancel, the count of
  // changes from zero.
  void OpenForChanging(TMemDataSet& rows, TMemDataSet& kept);
  // A cancelled change: the rows and the fields as they were; the grid's
  // events stay quiet while the rows come back when one is given.
  void PutBack(TMemDataSet& rows, TMemDataSet& kept, TMDBGrid* quiet = nullptr);
  // Posts the row being edited; false, with its error shown, when refused.
  static bool PostEditedRow(TMemDataSet& rows);
  // Changes the rows without the grid's events.
  static void Quietly(TMDBGrid* grid, const std::function<void()>& change);
};

}  // namespace crv
