/*
 * Copies the current balances, in total and by centre, into yearly tables, and can take that copy
 * away again together with the closing entries that follow it. SaveFiscalBalances and
 * RemoveFiscalSave each run their work in one transaction and share the row deletion and the
 * OKSAVEFISC flag. The flag lives both in the database and in the context's parameters, so a
 * failed run has to put the second one back by hand. The other functions are checks that look for
 * year-end entries not yet posted and for result accounts that still hold a balance.
 */
#include "yearend/engine/fiscal_save.h"

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/maintenance_runs.h"
#include "ledger/engine/register_services.h"
#include "ledger/engine/year_end_lines.h"
#include "yearend/engine/year_end_ids.h"

namespace crv {

namespace {

Outcome Run(TMAdoConnection& db, const QString& sql, const QVariantList& values) {
  Prepared statement(db, sql);
  if (!statement.Execute(values)) return Outcome::Failure(statement.Error());
  return Outcome::Success();
}

// A query without a row counts as 0; only a failed query is an error.
Outcome Count(TMAdoConnection& db, const QString& sql, const QVariantList& values, int* count) {
  Prepared read(db, sql);
  if (!read.Query(values)) return Outcome::Failure(read.Error());
  *count = read.Row() ? int(read.Int(0)) : 0;
  return Outcome::Success();
}

// The saved rows of the year go, in total and by centre.
Outcome DeleteSavedRows(TMAdoConnection& db, const QString& year, const RunProgress& progress) {
  progress.Phase(QStringLiteral("Storna saldi generale"), 0);
  if (Outcome r = Run(db, QStringLiteral("DELETE FROM SALDIFISC WHERE ANNO = ?"), {year}); !r) return r;
  progress.Phase(QStringLiteral("Storna saldi x centro di costo"), 0);
  return Run(db, QStringLiteral("DELETE FROM SALDIFISCCENTRO WHERE ANNO = ?"), {year});
}

// The database is written first, and the copy in memory changes only if that succeeded. The
// transaction does not cover that copy, hence KeepingTheFlagOnFailure. True is stored as -1.
Outcome SetSaveFlag(CompanyContext& company, bool saved) {
  if (Outcome r = Run(company.Connection(), QStringLiteral("UPDATE PARACON SET OKSAVEFISC = ? WHERE COD = '01'"),
                      {saved ? -1 : 0});
      !r)
    return r;
  company.MutableParacon().OKSAVEFISC = saved;
  return Outcome::Success();
}

// The closing kinds the removal takes away, in its order.
constexpr int kClosingKinds[] = {16, 14, 15, 17, 18, 19, 20};

}  // namespace

// A blank key, an account without a SALDI row and a failed read all give zero, so a caller cannot
// tell them from a balance of zero.
Currency AccountBalance(CompanyContext& company, const QString& key) {
  const QString k = key.trimmed();
  if (k.isEmpty()) return Currency();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT coalesce(DAREFISC, 0) - coalesce(AVEREFISC, 0) FROM SALDI WHERE KEYCONTO = ?"));
  if (!read.Query({k}) || !read.Row()) return Currency();
  return Currency::FromDouble(read.Double(0));
}

// An entry is missing when no operation id is recorded for it and its builder still finds
// something to post. The id is tested first, so lines are not built for what is already posted.
MissingYearEndEntries FindMissingYearEndEntries(CompanyContext& company, int year) {
  MissingYearEndEntries missing;
  const QString y = QString::number(year);
  TMemDataSet lines;
  DefineEntryLineSet(lines);
  if (LoadAutoOperationId(company, y, 21) < 1 && BuildDepreciationEntryLines(company, year, true, lines))
    missing.depreciation = true;
  // Each accrual kind on its own: a kind whose closing entry is posted, or
  // that has nothing to close, misses nothing, whatever the other kinds
  // hold (otherwise every year with accruals of one kind only would warn).
  for (int k = 1; k <= 4 && !missing.accruals; ++k)
    if (LoadAutoOperationId(company, y, 9 + k) < 1 && BuildAccrualClosingLines(company, year, k, lines))
      missing.accruals = true;
  return missing;
}

// An empty text means no objection. Only the first account with a balance is named, UTILE before
// PERDITA, so clearing it may bring up the other.
QString ResultAccountRefusal(CompanyContext& company) {
  const TRecParacon& p = company.Paracon();
  for (const QString& account : {p.UTILE, p.PERDITA}) {
    if (AccountBalance(company, account).IsZero()) continue;
    const QString key = account.trimmed();
    return QStringLiteral("S/do conto ") + key + QStringLiteral(" ") + ReadAccountDescription(company, key).description +
           QStringLiteral("\rNon può essere <> 0");
  }
  return QString();
}

static Outcome DoSave(CompanyContext& company, const RunProgress& progress) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  const QString year = QString::number(company.FiscalYear());
  // The progress total is the saved rows to delete plus the balances to copy, plus one: counts of
  // 10, 20, 12 and 25 give 68. The balances are counted before they are rebuilt.
  int total = 1;
  for (const auto& [sql, values] : std::initializer_list<std::pair<QString, QVariantList>>{
           {QStringLiteral("SELECT count(*) FROM SALDIFISC WHERE ANNO = ?"), {year}},
           {QStringLiteral("SELECT count(*) FROM SALDIFISCCENTRO WHERE ANNO = ?"), {year}},
           {QStringLiteral("SELECT count(*) FROM SALDI"), {}},
           {QStringLiteral("SELECT count(*) FROM SALDICENTRO"), {}}}) {
    int n = 0;
    if (Outcome r = Count(db, sql, values, &n); !r) return r;
    total += n;
  }
  progress.Phase(QStringLiteral("Salvaggio dati in corso ..."), total);
  // Must come before the copies: INSERT OR IGNORE skips a row that clashes with an existing key,
  // so old amounts left in place could survive a new save.
  if (Outcome r = DeleteSavedRows(db, year, progress); !r) return r;
  // The balances as the journal gives them, not as they were kept.
  if (Outcome r = RebuildBalances(company); !r) return r;
  progress.Phase(QStringLiteral("Salva dati generale"), 0);
  // The year is a constant in the SELECT, so every balance row is copied under the current fiscal
  // year.
  if (Outcome r = Run(db,
                      QStringLiteral("INSERT OR IGNORE INTO SALDIFISC (ANNO, KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, "
                                     "DAREFISC, AVEREFISC) SELECT ?, KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, "
                                     "AVEREFISC FROM SALDI ORDER BY KEYCONTO"),
                      {year});
      !r)
    return r;
  progress.Phase(QStringLiteral("Salva dati x centro di costo"), 0);
  if (Outcome r = Run(db,
                      QStringLiteral("INSERT OR IGNORE INTO SALDIFISCCENTRO (ANNO, CODCENTRO, KEYCONTO, TIPOCONTO, "
                                     "DAREINI, AVEREINI, DAREFISC, AVEREFISC) SELECT ?, CODCENTRO, KEYCONTO, TIPOCONTO, "
                                     "DAREINI, AVEREINI, DAREFISC, AVEREFISC FROM SALDICENTRO ORDER BY CODCENTRO, "
                                     "KEYCONTO"),
                      {year});
      !r)
    return r;
  progress.Phase(QStringLiteral("Chiusura transazione ..."), 0);
  // Marked as saved only after both copies have succeeded, and within the same transaction.
  if (Outcome r = SetSaveFlag(company, true); !r) return r;
  return tx.Commit();
}

// Undoes a save and what was built on it: the saved rows, the flag and the closing entries go
// together, or the run fails as a whole.
static Outcome DoRemove(CompanyContext& company, const RunProgress& progress) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  const int fiscalYear = company.FiscalYear();
  const QString year = QString::number(fiscalYear);
  progress.Phase(QStringLiteral("Salvaggio dati in corso ..."), 1);
  if (Outcome r = DeleteSavedRows(db, year, progress); !r) return r;
  progress.Phase(QStringLiteral("Chiusura transazione ..."), 0);
  if (Outcome r = SetSaveFlag(company, false); !r) return r;
  for (int kind : kClosingKinds)
    if (Outcome r = RemoveYearEndEntries(company, fiscalYear, kind); !r) return r;
  // Comes after the removals, so the balances are worked out from a journal that no longer holds
  // the closing entries.
  if (Outcome r = RebuildBalances(company); !r) return r;
  return tx.Commit();
}

// The parameters the context holds follow the database: a run rolled back
// leaves the flag as it was.
static Outcome KeepingTheFlagOnFailure(CompanyContext& company, const Outcome& r, bool before) {
  // A failed commit is covered too, since by then SetSaveFlag has already changed the value in
  // memory.
  if (!r) company.MutableParacon().OKSAVEFISC = before;
  return r;
}

Outcome SaveFiscalBalances(CompanyContext& company, const RunProgress& progress) {
  // Read before the run starts, because DoSave overwrites it.
  const bool before = company.Paracon().OKSAVEFISC;
  return KeepingTheFlagOnFailure(company, DoSave(company, progress), before);
}

Outcome RemoveFiscalSave(CompanyContext& company, const RunProgress& progress) {
  const bool before = company.Paracon().OKSAVEFISC;
  return KeepingTheFlagOnFailure(company, DoRemove(company, progress), before);
}

}  // namespace crv
