#pragma once
// TDBGrid: a QTableView that shows a dataset through TDataSetModel and
// keeps the view's current row and the dataset's active record together
// (clicking a row scrolls the dataset; a scroll of the dataset moves the
// view). Refusals of the dataset (EAbort from its events) put the view back
// on the dataset's record; errors go to the error box.
#include <QColor>
#include <QFont>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <functional>

#include "framework/dataset_model.h"

namespace crv {

class TDBGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TDBGrid(QWidget* parent = nullptr);

  void SetDataSet(TDataSet* dataSet);
  TDataSet* DataSet() const { return model_->DataSet(); }
  TDataSetModel* Model() const { return model_; }
  // Editing through the cells; off for display grids.
  void SetReadOnly(bool readOnly);
  bool ReadOnly() const { return model_->ReadOnly; }
  int SelectedIndex() const { return currentIndex().column(); }
  void SetSelectedIndex(int column);
  // Called by StyleGrid before it styles the columns; grids that prepare
  // their columns from the dataset (formats, field hooks) override it.
  virtual void PrepareForStyle() {}

  QColor FixedColor;  // title and indicator cells

  // The look of one cell, shared by the screen and the grid report: the
  // hook gets the field, the stored values of the row being drawn and the
  // look so far, and may change text, font, background and text colour.
  struct TCellLook {
    QString text;
    QFont font;
    QColor background;  // invalid: the grid's own
    QColor color;       // invalid: the grid's own
    bool highlighted = false;
  };
  std::function<void(const TField& field, const TRecordBuffer& row, TCellLook& look)> OnCellLook;
  // Applies OnCellLook to a cell about to be painted (the grids' delegates
  // call it); a selected cell keeps the selection colours.
  void ApplyCellLook(QStyleOptionViewItem* option, const QModelIndex& index) const;
  // Widens the text columns of a filled display grid to what their cells
  // show, in the font of each cell's look, up to maxChars characters of
  // the grid's font: descriptions read whole instead of ending in "...".
  void FitTextColumnsToContents(int maxChars = 60);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void FollowDataSet(int row);
  void ApplyColumnWidths();
  TDataSetModel* model_;
  bool syncing_ = false;
  // The column to come back to after the model was rebuilt (a state change
  // of the dataset rebuilds it and the view forgets its current cell).
  int keptColumn_ = 0;
};

// The value of the named column in the row a cell-look hook gets (null
// when the field's dataset has no such column).
QVariant CellRowValue(const TField& field, const TRecordBuffer& row, const char* name);

}  // namespace crv
