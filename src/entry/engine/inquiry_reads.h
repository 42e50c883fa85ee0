#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

namespace crv {

class TMAdoConnection;

// The inquiries' reads: a WHERE text grown with its bound values, and a
// prepared read (parsed once per connection) that copies its rows.

struct InquiryWhere {
  QString text;
  QVariantList values;
  void Add(const QString& clause, const QVariant& value) {
    Add(clause);
    values.append(value);
  }
  void Add(const QString& clause) { text += (text.isEmpty() ? QString() : QStringLiteral(" AND ")) + clause; }
  QString Sql() const { return text.isEmpty() ? QString() : QStringLiteral(" WHERE ") + text; }
};

// False with the engine's text in error.
bool SelectRows(TMAdoConnection& db, const QString& sql, const QVariantList& values, QList<QVariantList>* rows,
                QString* error);

}  // namespace crv
