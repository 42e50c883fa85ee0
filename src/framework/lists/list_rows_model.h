#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include "data/lists/list_columns.h"
#include "data/lists/list_object.h"

namespace crv {

// The rows of a list query shown through the columns of its definition.
// The rows live here once; the view asks only for the cells it paints.
class ListRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ListRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetData(const TObjRec& def, const QStringList& fieldNames, QList<QVariantList> rows);
  void SetColumns(const QList<ListColumn>& columns, int sortState);
  void Clear();

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(shown_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Value of a field (by name, without regard to case) in a row.
  QVariant Value(int row, const QString& field) const;
  QVariant ValueAt(int row, int fieldIndex) const { return rows_.value(row).value(fieldIndex); }
  int FieldIndex(const QString& field) const;
  bool HasField(const QString& field) const { return FieldIndex(field) >= 0; }
  const QList<QVariantList>& Rows() const { return rows_; }
  const QStringList& FieldNames() const { return names_; }
  // The definition column shown at a view column.
  const ListColumn* ShownColumn(int viewColumn) const;
  int ViewColumnOfField(int field) const;

  // First row from `from` whose fields start with the given texts (without
  // regard to case); -1 when none.
  int LocatePartial(const QStringList& fields, const QVariantList& values, int from = 0) const;
  // First row whose field equals the value exactly (as text, trimmed).
  int LocateExact(const QString& field, const QVariant& value) const;

 private:
  TObjRec def_;
  QStringList names_;
  QList<QVariantList> rows_;
  QList<ListColumn> columns_;
  QList<int> shown_;  // indexes into columns_
  int sortState_ = 0;
  int okBoll_ = -1, okProvv_ = -1, okCont_ = -1, nrig_ = -1, hideMulti_ = -1;
};

}  // namespace crv
