/*
 * Clears the print marks of one register's rows between a start date and the end of the year. The
 * mode picks a pair of statements: one lists the matching document ids, the other clears a single
 * id. The ids are read whole before the first update, both inside one transaction. The caller's
 * count is written only after the commit, so a failure leaves it at zero.
 */
#include "printing/engine/print_marks_unlock.h"

#include <vector>

#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "data/failure_reason.h"

namespace crv {

const char* const kUnlockFailed = "Errore durante la transazione\roperazione annullata";

Outcome UnlockPrintMarks(CompanyContext& company, const UnlockChoice& c, int* unlocked,
                         const std::function<void(int done, int total)>& step) {
  *unlocked = 0;
  const Outcome failed = Outcome::Failure(QString::fromUtf8(kUnlockFailed));
  const int year = c.ANNO.trimmed().toInt();
  // The length test refuses "02024" and the number test "0000", before any date is built from the
  // year.
  if (c.ANNO.trimmed().size() != 4 || year <= 0 || !c.DAT1.isValid()) return failed;
  // The journal runs to the end of the fiscal year; the VAT registers to
  // the end of the calendar year.
  const QDate last = c.mode == 4 ? YearBounds(company, year).last : QDate(year, 12, 31);
  const QString from = SqlDate(c.DAT1), to = SqlDate(last);
  QString select, update;
  QVariantList params;
  switch (c.mode) {
    case 4:
      select = QStringLiteral("SELECT IDDOC FROM GIOCON WHERE DATREG >= ? AND DATREG <= ? AND OKBOLL = -1");
      update = QStringLiteral("UPDATE GIOCON SET OKBOLL = 0 WHERE IDDOC = ?");
      params = {from, to};
      break;
    case 5:
      select = QStringLiteral("SELECT IDDOC FROM MOVIVA WHERE NRPAGUNI > 0 AND DATREG >= ? AND DATREG <= ?");
      update = QStringLiteral("UPDATE MOVIVA SET NRPAGUNI = 0, NRRIGUNI = 0, OKBOLL = 0 WHERE IDDOC = ?");
      params = {from, to};
      break;
    case 1:
    case 2:
    case 3:
      select = QStringLiteral("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = ? AND CODATT = ? AND NRSEZ = ? AND "
                              "DATREG >= ? AND DATREG <= ? AND OKBOLL = -1");
      update = QStringLiteral("UPDATE MOVIVA SET OKBOLL = 0 WHERE IDDOC = ?");
      // The values stand in the order of the question marks: register, activity, section, then the
      // two dates, both included.
      params = {QString::number(c.mode), c.CODATT.trimmed(),
                c.mode == 3 ? QStringLiteral("A") : c.NRSEZ.trimmed(), from, to};
      break;
    default:
      return Outcome::Success();  // no register chosen: nothing to unlock
  }
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return FailureWithReason(failed.Message(), tx.BeginFailure());
  std::vector<qint64> rows;
  {
    Prepared q(db, select);
    if (!q.Query(params)) return FailureWithReason(failed.Message(), q.Error());
    while (q.Row()) {
      rows.push_back(q.Int(0));
      // False means either the end of the rows or a failed read; only the error text tells them
      // apart.
      if (!q.Next()) {
        if (!q.Error().isEmpty()) return FailureWithReason(failed.Message(), q.Error());
        break;
      }
    }
  }
  // The total is one more than the rows: three rows report 0, 1, 2 and 3 of 4, so the commit still
  // lies ahead at the last step.
  if (step) step(0, int(rows.size()) + 1);
  int done = 0;
  for (const qint64 iddoc : rows) {
    Prepared u(db, update);
    if (!u.Execute({iddoc})) return FailureWithReason(failed.Message(), u.Error());
    ++done;
    if (step) step(done, int(rows.size()) + 1);
  }
  if (Outcome r = tx.Commit(); !r) return FailureWithReason(failed.Message(), r);
  *unlocked = done;
  return Outcome::Success();
}

}  // namespace crv
