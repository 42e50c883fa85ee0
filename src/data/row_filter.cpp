/*
 * Keeps a list of column and value pairs and turns it into a SQL condition with bound values.
 * Pairs are joined by AND in the order added, which also counts when two filters are compared.
 */
#include "data/row_filter.h"

#include <QStringList>

#include "data/db_errors.h"
#include "data/schema/ddl.h"
#include "data/table_schema.h"

namespace crv {

RowFilter& RowFilter::Equal(const QString& column, const QVariant& value) {
  equals_.emplace_back(column, value);
  return *this;
}

bool RowFilter::operator==(const RowFilter& other) const {
  if (equals_.size() != other.equals_.size()) return false;
  for (size_t i = 0; i < equals_.size(); ++i) {
    const auto& [column, value] = equals_[i];
    const auto& [otherColumn, otherValue] = other.equals_[i];
    // Nullness is compared apart because a null text and an empty one can compare equal, yet they
    // ask for different rows.
    if (column.compare(otherColumn, Qt::CaseInsensitive) != 0 || value.isNull() != otherValue.isNull() ||
        value != otherValue)
      return false;
  }
  return true;
}

QString RowFilter::Condition(const TableInfo& table, QVariantList* bound) const {
  QStringList parts;
  for (const auto& [column, value] : equals_) {
    const int c = table.ColumnIndex(column);
    if (c < 0) DatabaseError(QStringLiteral("Campo %1 non trovato nella tabella %2").arg(column, table.name));
    const QString name = QuoteIdentifier(table.columns[c].name);
    // "= ?" with NULL bound matches nothing. GRUPPO 1 and a null SERIE give "GRUPPO" = ? AND
    // "SERIE" IS NULL, with 1 alone bound.
    if (!value.isValid() || value.isNull()) {
      parts << name + QStringLiteral(" IS NULL");
    } else {
      parts << name + QStringLiteral(" = ?");
      *bound << value;
    }
  }
  return parts.join(QStringLiteral(" AND "));
}

}  // namespace crv
