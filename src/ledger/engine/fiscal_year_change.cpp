/*
 * Checks whether a company may change its fiscal year, and carries out the change. The check reads
 * the save mark afresh from the database; the move is a separate call that does not repeat it, so
 * a caller that needs the check must make it first. The move updates PARACON and CODATT and
 * rebuilds the balances in one transaction, then puts the parameters in memory back if that
 * transaction failed.
 */
#include "ledger/engine/fiscal_year_change.h"

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/maintenance_runs.h"

namespace crv {
namespace {

Outcome Exec(TMAdoConnection& db, const QString& sql, const QVariantList& values = {}) {
  if (!db.Execute(sql, values)) return Outcome::Failure(db.LastError());
  return Outcome::Success();
}

}  // namespace

Outcome CheckFiscalSaveDone(CompanyContext& company) {
  TRecParacon paracon;
  // A read that failed (a company another workstation holds) says so: it
  // does not tell that the save was never made.
  if (!ReadParacon(company.Connection(), QStringLiteral("01"), &paracon) && !company.Connection().LastError().isEmpty())
    return Outcome::Failure(company.Connection().LastError());
  if (!paracon.OKSAVEFISC)
    return Outcome::Failure(FailureKind::Refused, QStringLiteral("Non e' stato eseguito il salvataggio dati fiscali"));
  return Outcome::Success();
}

namespace {

// A return before Commit leaves no step in force, so the year cannot change without its balances.
Outcome MoveInsideTransaction(CompanyContext& company, int newYear, const RunProgress& progress, LeftDocuments* left) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  const QDateTime now = company.Now();
  // Row 01 has to exist first: the UPDATE below would match nothing, without an error, if it were
  // missing.
  if (Outcome r = Exec(db,
                       QStringLiteral("INSERT INTO PARACON (COD, MESECHIUSURA, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, "
                                      "FLAGTRASF, STATMODE, STATOP) SELECT '01', 12, ?, ?, ?, ?, ?, 1, 0, '' "
                                      "WHERE NOT EXISTS (SELECT 1 FROM PARACON WHERE COD = '01')"),
                       {company.OperatorCode(), now, company.OperatorCode(), now, now});
      !r)
    return r;
  // The SUCC columns are only read and keep their values. With OKSAVEFISC cleared,
  // CheckFiscalSaveDone refuses until the mark is set again.
  if (Outcome r = Exec(db,
                       QStringLiteral("UPDATE PARACON SET ANNOFISCALE = ?, OKSAVEFISC = 0, TIPOIVAFISC = TIPOIVASUCC, "
                                      "OKINTFISC = OKINTSUCC, OKTERZIFISC = OKTERZISUCC WHERE COD = '01'"),
                       {newYear});
      !r)
    return r;
  if (Outcome r = Exec(db, QStringLiteral("UPDATE CODATT SET PROFISC = PROSUCC")); !r) return r;
  // The balance rebuild reloads the parameters: it works on the new year.
  if (Outcome r = RebuildBalances(company, progress, left); !r) return r;
  return tx.Commit();
}

}  // namespace

Outcome MoveToFiscalYear(CompanyContext& company, int newYear, const RunProgress& progress, LeftDocuments* left) {
  // Kept as a copy: the rebuild reloads the parameters in memory, and a database rollback does not
  // undo that.
  const TRecParacon before = company.Paracon();
  const Outcome moved = MoveInsideTransaction(company, newYear, progress, left);
  // Rolled back: the company is still in its former year.
  if (!moved) company.MutableParacon() = before;
  return moved;
}

}  // namespace crv
