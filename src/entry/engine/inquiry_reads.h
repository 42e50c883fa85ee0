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

// Reads the rows of a list query: up to one page straight from the
// prepared statement (the first page opens at once and the connection's
// prepared statements stay valid), a longer list into pages. false when
// more than one page is there (rows then hold nothing useful).
bool SelectFirstPage(TMAdoConnection& db, const QString& sql, const QVariantList& values, QList<QVariantList>* rows,
                     QString* error);
template <typename Line>
bool LoadInquiryLines(TMAdoConnection& db, const QString& sql, const QVariantList& values,
                      typename PagedLines<Line>::Builder build, PagedLines<Line>* lines, QString* error) {
  QList<QVariantList> rows;
  error->clear();
  if (SelectFirstPage(db, sql, values, &rows, error)) {
    lines->SetRows(std::move(rows), std::move(build));
    return true;
  }
  return error->isEmpty() && lines->Load(&db, sql, values, std::move(build), error);
}

}  // namespace crv
