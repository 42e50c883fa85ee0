/*
 * Lists the movements of an account's advances and totals them in the same pass. One UNION query
 * gives payments and open items the same ten columns, with payments filling INCREMENTI and open
 * items UTILIZZO; the loop reads them by position. The remainder is computed once at the end from
 * the two sums.
 */
#include "ledger/engine/advances.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"

namespace crv {

Outcome LoadAdvanceMovements(CompanyContext& company, const QString& account, QList<AdvanceMovement>* rows,
                             AdvanceTotals* totals) {
  rows->clear();
  *totals = AdvanceTotals();
  TMAdoConnection& db = company.Connection();
  QList<QVariantList> read;
  // The first SELECT names the columns for the whole union, so ORDER BY uses its aliases. KIND '1'
  // sorts before '2', which puts a payment ahead of an item of the same date. Both halves must
  // keep the same column order as the r[0] to r[9] reads below.
  if (!db.Select(
          "SELECT DATPAG AS DATMOV, ANTICIPO AS INCREMENTI, 0 AS UTILIZZO, '' AS NRDOC, '' AS SERIE, NULL AS DATDOC, "
          "0 AS NRPROT, CODRIF, NOTERIF, '1' AS KIND FROM NEWPAG WHERE KEYCONTO = ? AND IFNULL(ANTICIPO, 0) <> 0 "
          "UNION ALL "
          "SELECT DATDOC, 0, ANTICIPO, NRDOC, SERIE, DATDOC, NRPROT, '', '', '2' FROM NEWPART "
          "WHERE KEYCONTO = ? AND IFNULL(ANTICIPO, 0) <> 0 "
          "ORDER BY DATMOV, KIND",
          {account, account}, &read))
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di lettura degli anticipi"));
  for (const QVariantList& r : read) {
    AdvanceMovement m;
    m.DATMOV = DateFromSql(r[0]);
    m.INCREMENTI = Currency::FromDouble(r[1].toDouble());
    m.UTILIZZO = Currency::FromDouble(r[2].toDouble());
    m.NRDOC = r[3].toString().trimmed();
    m.SERIE = r[4].toString().trimmed();
    m.DATDOC = DateFromSql(r[5]);
    m.NRPROT = r[6].toLongLong();
    m.CODRIF = r[7].toString().trimmed();
    m.NOTERIF = r[8].toString().trimmed();
    m.kind = r[9].toInt();
    totals->TOTINC = totals->TOTINC + m.INCREMENTI;
    totals->TOTUTI = totals->TOTUTI + m.UTILIZZO;
    rows->append(m);
  }
  // Payments of 500 and 300 with 600 used leave 200; the result is negative when more was used
  // than paid.
  totals->RESIDUO = totals->TOTINC - totals->TOTUTI;
  return Outcome::Success();
}

}  // namespace crv
