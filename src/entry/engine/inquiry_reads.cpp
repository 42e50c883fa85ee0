/*
 * Runs a prepared query and copies its rows out as lists of values, either without limit or only
 * up to one page.
 */
#include "entry/engine/inquiry_reads.h"

#include "data/prepared_statements.h"

namespace crv {

bool SelectRows(TMAdoConnection& db, const QString& sql, const QVariantList& values, QList<QVariantList>* rows,
                QString* error) {
  rows->clear();
  Prepared q(db, sql);
  if (!q.Query(values)) {
    *error = q.Error();
    return false;
  }
  const int columns = q.ColumnCount();
  for (bool row = q.Row(); row; row = q.Next()) {
    QVariantList r;
    r.reserve(columns);
    for (int c = 0; c < columns; ++c) r.append(q.Value(c));
    rows->append(r);
  }
  *error = q.Error();
  // The cursor also stops on an error, so this tells a finished read from a broken one.
  return error->isEmpty();
}

bool SelectOnePage(TMAdoConnection& db, const QString& sql, const QVariantList& values, QList<QVariantList>* rows,
                   QString* error) {
  rows->clear();
  Prepared q(db, sql);
  if (!q.Query(values)) {
    *error = q.Error();
    return false;
  }
  const int columns = q.ColumnCount();
  for (bool row = q.Row(); row; row = q.Next()) {
    // Reached only when a row follows a full page, so exactly kPageRows rows still succeed. error
    // stays untouched here; the caller must clear it beforehand to tell overflow from failure.
    if (rows->size() == ListRowPages::kPageRows) return false;
    QVariantList r;
    r.reserve(columns);
    for (int c = 0; c < columns; ++c) r.append(q.Value(c));
    rows->append(std::move(r));
  }
  *error = q.Error();
  return error->isEmpty();
}

}  // namespace crv
