#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>

#include "data/lists/list_columns.h"
#include "data/lists/list_object.h"
#include "data/lists/list_row_pages.h"

namespace crv {

// The rows of a list query shown through the columns of its definition.
// The rows stay with the engine (ListRowPages): the view asks only for the
// cells it paints and the model reads their pages.
class ListRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ListRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // Runs the list's query; false with the engine's error.
  bool Load(const TObjRec& def, TMAdoConnection* connection, const QString& sql, const QVariantList& values,
            const QList<int>& runningTotalFields, QString* error);
  void SetColumns(const QList<ListColumn>& columns, int sortState);
  void Clear();

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : pages_.Count(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(shown_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Value of a field (by name, without regard to case) in a row.
  QVariant Value(int row, const QString& field) const;
  QVariant ValueAt(int row, int fieldIndex) const { return pages_.Value(row, fieldIndex); }
  int FieldIndex(const QString& field) const;
  bool HasField(const QString& field) const { return FieldIndex(field) >= 0; }
  QVariantList Row(int row) const { return pages_.Row(row); }
  const QStringList& FieldNames() const { return pages_.FieldNames(); }
  // The definition column shown at a view column.
  const ListColumn* ShownColumn(int viewColumn) const;
  int ViewColumnOfField(int field) const;

  // First row from `from` whose fields start with the given texts (without
  // regard to case); -1 when none.
  int LocatePartial(const QStringList& fields, const QVariantList& values, int from = 0) const;
  // First row whose field equals the value exactly (as text, trimmed).
  int LocateExact(const QString& field, const QVariant& value) const;
  // First row from `from` that the test accepts; -1 when none.
  int LocateIf(int from, const std::function<bool(const QVariantList& row)>& test) const;

 private:
  TObjRec def_;
  ListRowPages pages_;
  QList<ListColumn> columns_;
  QList<int> shown_;  // indexes into columns_
  int sortState_ = 0;
  int okBoll_ = -1, okProvv_ = -1, okCont_ = -1, nrig_ = -1, hideMulti_ = -1;
};

}  // namespace crv
