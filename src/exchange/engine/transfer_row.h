#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace crv {

// One row of the transfer as the operator's answers see it: the columns of
// its table with their values, account and code columns already renumbered
// where a register window is to be filled from it.
struct TransferRow {
  QString table;
  QStringList columns;
  QVariantList values;
  QVariant Value(const QString& column) const {
    const int i = columns.indexOf(column);
    return i < 0 ? QVariant() : values.value(i);
  }
  QString Text(const QString& column) const { return Value(column).toString().trimmed(); }
  void Set(const QString& column, const QVariant& value) {
    const int i = columns.indexOf(column);
    if (i >= 0) values[i] = value;
  }
};

}  // namespace crv
