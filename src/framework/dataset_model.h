#pragma once
// TDataSetModel shows any dataset in a QTableView, live: it is a data link
// of the dataset and follows its scrolls, edits and changes. Row r is the
// record number r+1 of the current view; while an insert is pending the new
// record shows as an extra row at InsertRecNo(). Columns are the visible
// fields unless set with SetColumns; each column carries the look that
// StyleGrid and the grids give it.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <memory>
#include <optional>

#include "data/dataset.h"

namespace crv {

struct TGridColumn {
  QString FieldName;
  QString Title;           // empty: the field's display name
  Qt::Alignment Alignment; // 0: the field's alignment
  Qt::Alignment TitleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  QColor Color;            // cell background; invalid: the view's
  QColor FontColor;
  std::optional<QFont> Font;
  std::optional<QFont> TitleFont;
  QColor TitleFontColor;
  bool ReadOnly = false;
  int Width = 0;           // pixels; 0: from the field
};

class TDataSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TDataSetModel(QObject* parent = nullptr);
  ~TDataSetModel() override;

  void SetDataSet(TDataSet* dataSet);
  TDataSet* DataSet() const;

  // Explicit columns; an empty list goes back to one column per visible field.
  void SetColumns(const std::vector<TGridColumn>& columns);
  std::vector<TGridColumn>& Columns() { return columns_; }
  bool AutoColumns() const { return autoColumns_; }
  TField* ColumnField(int column) const;
  // Re-reads everything after columns were changed in place.
  void Refresh();

  bool ReadOnly = false;

  // The view row of the active record (-1 when none).
  int CurrentRow() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  // The dataset's active record moved (or the view was rebuilt).
  void CurrentRowChanged(int row);

 private:
  class Link;
  friend class Link;
  void Rebuild();
  void RowChanged(int row);
  const QVariant* CellValue(int row, const TField* field) const;

  std::unique_ptr<Link> link_;
  std::vector<TGridColumn> columns_;
  bool autoColumns_ = true;
  mutable int cachedRow_ = -1;
  mutable TRecordBuffer cached_;
  int lastRow_ = -1;
};

}  // namespace crv
