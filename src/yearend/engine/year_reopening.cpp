/*
 * Takes the company back one fiscal year in a fixed order: opening entries, year change, fiscal
 * save, closing entries, balances. ReopeningRefusal is the check for callers to make first;
 * ReopenPreviousYear does not repeat it. The steps run inside one transaction, where the first
 * failing Outcome returns before the commit. The parameters held in the context change along the
 * way, so they are restored separately on failure.
 */
#include "yearend/engine/year_reopening.h"

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "ledger/engine/maintenance_runs.h"
#include "yearend/engine/year_end_ids.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

// The opening kinds of the current year and the closing kinds of the
// previous one (not its depreciation, 21), in their order of removal.
constexpr int kOpeningKinds[] = {8, 6, 7, 9, 4, 5};
constexpr int kClosingKinds[] = {16, 14, 15, 17, 18, 19, 20, 12, 13, 10, 11};

Outcome Run(TMAdoConnection& db, const QString& sql, const QVariantList& values) {
  Prepared statement(db, sql);
  if (!statement.Execute(values)) return Outcome::Failure(statement.Error());
  return Outcome::Success();
}

// The year is taken once, before PARACON changes, and later steps count from it: with 2024
// current, the opening entries of 2024 go, then the save and the closing entries of 2023.
Outcome Reopen(CompanyContext& company, const RunProgress& progress) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  const int year = company.FiscalYear();
  progress.Phase(QStringLiteral("Rimozione scritture di apertura ") + QString::number(year), 6);
  for (int kind : kOpeningKinds) {
    progress.Step();
    if (Outcome r = RemoveYearEndEntries(company, year, kind); !r) return r;
  }
  if (Outcome r = Run(db, QStringLiteral("UPDATE PARACON SET ANNOFISCALE = ? WHERE COD = '01'"), {year - 1}); !r)
    return r;
  // The row is read back so that the context agrees with the year just written before
  // RebuildBalances receives it.
  if (!ReadParacon(db, QStringLiteral("01"), &company.MutableParacon()))
    return FailureWithReason(QStringLiteral("Tabella parametri contabili vuota"), db.LastError());
  const QString previous = QString::number(year - 1);
  progress.Phase(QStringLiteral("Rimuovi salvataggio dati fiscali"), 1);
  progress.Phase(QStringLiteral("Storna saldi generale"), 0);
  if (Outcome r = Run(db, QStringLiteral("DELETE FROM SALDIFISC WHERE ANNO = ?"), {previous}); !r) return r;
  progress.Phase(QStringLiteral("Storna saldi x centro di costo"), 0);
  if (Outcome r = Run(db, QStringLiteral("DELETE FROM SALDIFISCCENTRO WHERE ANNO = ?"), {previous}); !r) return r;
  if (Outcome r = Run(db, QStringLiteral("UPDATE PARACON SET OKSAVEFISC = 0 WHERE COD = '01'"), {}); !r) return r;
  // The read above came before this update, so the flag in memory is cleared by hand.
  company.MutableParacon().OKSAVEFISC = false;
  progress.Phase(QStringLiteral("Rimozione scritture di chiusura ") + previous, 11);
  for (int kind : kClosingKinds) {
    progress.Step();
    if (Outcome r = RemoveYearEndEntries(company, year - 1, kind); !r) return r;
  }
  // Comes after both removals, so the rebuild no longer meets the removed entries, and before the
  // commit, so its failure undoes them too.
  if (Outcome r = RebuildBalances(company); !r) return r;
  return tx.Commit();
}

}  // namespace

// Reads into a local record, so a failed read leaves the context's parameters as they were. A
// missing row without an error goes on with the parameters already held.
FailureText ReopeningRefusal(CompanyContext& company) {
  TRecParacon paracon;
  TMAdoConnection& db = company.Connection();
  if (ReadParacon(db, QStringLiteral("01"), &paracon))
    company.MutableParacon() = paracon;
  else if (!db.LastError().isEmpty())
    return db.LastError();  // unread is not unsaved
  if (company.Paracon().OKSAVEFISC) return FailureText(FailureKind::Refused, QString::fromUtf8(kReopenSaved));
  Prepared before(db, QStringLiteral("SELECT IDDOC FROM MOVCON WHERE DATREG < ? LIMIT 1"));
  if (!before.Query({SqlDate(company.YearStart())})) return before.Error();
  if (!before.Row()) return FailureText(FailureKind::Refused, QString::fromUtf8(kReopenNoPreviousYear));
  return FailureText();
}

Outcome ReopenPreviousYear(CompanyContext& company, const RunProgress& progress) {
  // The transaction covers the database, not this record in memory: without the copy a failed run
  // would leave the context in the earlier year.
  const TRecParacon before = company.Paracon();
  const Outcome r = Reopen(company, progress);
  if (!r) company.MutableParacon() = before;
  return r;
}

}  // namespace crv
