#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <utility>
#include <vector>

namespace crv {

struct TableInfo;

// The rows a dataset may reach at all: columns equal to values (a null value
// asks for NULL). Every statement of the keyset cursor carries it, so rows
// outside it are never read, counted or sought; the values are bound, never
// written into the statement's text.
class RowFilter {
 public:
  RowFilter() = default;
  RowFilter(const QString& column, const QVariant& value) { Equal(column, value); }
  RowFilter& Equal(const QString& column, const QVariant& value);

  bool IsEmpty() const { return equals_.empty(); }
  bool operator==(const RowFilter& other) const;
  bool operator!=(const RowFilter& other) const { return !(*this == other); }

  // The condition ("GRUPPO" = ? AND ...) on the table's columns, empty when
  // there is none, with the values in its order appended to bound. Raises
  // EDatabaseError for a column the table lacks.
  QString Condition(const TableInfo& table, QVariantList* bound) const;

 private:
  std::vector<std::pair<QString, QVariant>> equals_;
};

}  // namespace crv
