/*
 * Runs a caller's INSERT over a table in consecutive date windows instead of one long read.
 * GatherByDate settles the starting date, then repeatedly looks up the date that closes the next
 * window and runs the insert for it. A failure ends the loop and undoes nothing gathered before
 * it.
 */
#include "exchange/engine/dated_reads.h"

#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"

namespace crv {

Outcome GatherByDate(TMAdoConnection& db, const QString& table, const PeriodRange& period, const QString& insert,
                     const QVariantList& params, int rowsPerRead) {
  const QString column = table + QStringLiteral(".DATREG");
  const QString last = period.last.isValid() ? SqlDate(period.last) : QString();
  const QString upTo = last.isEmpty() ? QString() : QStringLiteral(" AND %1 <= ?").arg(column);
  // Each statement alone is a read transaction of its own.
  const auto gather = [&](const QString& window, const QVariantList& bounds) {
    // The insert must already contain its WHERE, and its own placeholders must come before the
    // window's: params + bounds binds them in that order.
    Prepared run(db, insert + QStringLiteral(" AND ") + window);
    if (!run.Execute(params + bounds)) return FailureWithReason(QStringLiteral("Lettura di ") + table, run.Error());
    return Outcome::Success();
  };
  const auto failed = [&] { return FailureWithReason(QStringLiteral("Lettura di ") + table, db.LastError()); };
  QVariantList lastBound;
  if (!last.isEmpty()) lastBound << last;

  bool ok = false;
  QString from;
  if (period.first.isValid()) {
    from = SqlDate(period.first);
  } else {
    // A comparison with a date never matches NULL, so the undated rows need a run of their own.
    if (last.isEmpty())
      if (Outcome r = gather(column + QStringLiteral(" IS NULL"), {}); !r) return r;
    const QVariant least = db.SelectValue(
        QStringLiteral("SELECT min(%1) FROM %2 WHERE %1 IS NOT NULL").arg(column, table) + upTo, lastBound, &ok);
    if (!ok) return failed();
    if (least.isNull()) return Outcome::Success();
    from = least.toString();
  }
  // With rowsPerRead 3 and dates 1, 1, 2, 2, 3 the row at offset 2 has date 2, so the first window
  // takes four rows; the next starts after 2, finds no third row and takes the rest. Closing on a
  // whole date lets the next window use > without losing or repeating rows.
  for (bool inclusive = true;; inclusive = false) {
    const QString after = QStringLiteral("%1 %2 ?").arg(column, inclusive ? QStringLiteral(">=") : QStringLiteral(">"));
    // The window's last date: rowsPerRead rows on by the date's index.
    const QVariant end = db.SelectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 ORDER BY %1 LIMIT 1 OFFSET ?")
                                            .arg(column, table, after, upTo),
                                        QVariantList{from} + lastBound + QVariantList{rowsPerRead - 1}, &ok);
    if (!ok) return failed();
    if (end.isNull()) return gather(after + upTo, QVariantList{from} + lastBound);
    if (Outcome r = gather(after + QStringLiteral(" AND %1 <= ?").arg(column), {from, end.toString()}); !r) return r;
    from = end.toString();
  }
}

}  // namespace crv
