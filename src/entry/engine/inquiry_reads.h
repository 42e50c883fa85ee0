#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

#include "data/lists/paged_lines.h"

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

// The rows of a list query when they fit in one page, read through the
// connection's prepared statement; false when there are more (rows then
// hold nothing useful) or on an error (error set).
bool SelectOnePage(TMAdoConnection& db, const QString& sql, const QVariantList& values, QList<QVariantList>* rows,
                   QString* error);

// A list query's rows as lines, read into pages. One account's list
// (oneAccount) mostly fits in one page: it is tried first through the
// prepared statement, parsed once per connection, and built at once; only
// a longer one is read again into pages. False with the engine's text.
template <typename Line>
bool LoadInquiryLines(TMAdoConnection& db, const QString& sql, const QVariantList& values,
                      const typename PagedLines<Line>::Builder& build, bool oneAccount, PagedLines<Line>* lines,
                      QString* error) {
  QList<QVariantList> rows;
  error->clear();
  if (oneAccount && SelectOnePage(db, sql, values, &rows, error)) {
    for (const QVariantList& row : rows) lines->append(build(row));
    return true;
  }
  return error->isEmpty() && lines->Load(&db, sql, values, build, error);
}

}  // namespace crv
