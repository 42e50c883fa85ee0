#include "yearend/engine/history_archive.h"

#include <QFile>

#include "books/paracon.h"
#include "common/periods.h"
#include "data/ado_connection.h"
#include "data/attached_database.h"
#include "data/history_copies.h"
#include "data/nested_transaction.h"
#include "data/table_tools.h"
#include "ledger/engine/maintenance_runs.h"
#include "ledger/engine/side_record_kinds.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

Outcome Failure(const char* text) { return Outcome::Failure(QString::fromUtf8(text)); }
// The failure with the engine's reason (a busy company, a full disk).
Outcome Failure(const char* text, const FailureText& reason) {
  return FailureWithReason(QString::fromUtf8(text), reason);
}

// A database file, with the journal a killed writer may have left beside
// it: a later file of the same name must not be rolled back with it.
void RemoveDatabaseFile(const QString& path) {
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
}

// The bounds of the fiscal year by the closing month of the company's own
// parameters in the database (December when it has none).
FiscalYearPeriod YearIn(TMAdoConnection& db, int year) {
  bool ok = false;
  const QVariant month =
      db.SelectValue(QStringLiteral("SELECT MESECHIUSURA FROM main.PARACON WHERE COD = '01'"), {}, &ok);
  return FiscalYearBounds(year, ok && !month.isNull() ? month.toInt() : 12);
}

// The documents of the year the company (main) and the history file (sto)
// hold, by the headers that carry them.
bool SameDocumentsOfYear(TMAdoConnection& db, int year, bool* any) {
  const FiscalYearPeriod bounds = YearIn(db, year);
  const QVariantList period{bounds.first, bounds.last};
  for (const char* table : {"GIOCON", "MOVIVA"}) {
    const QString company = QStringLiteral("SELECT IDDOC FROM main.%1 WHERE DATREG >= ? AND DATREG <= ?").arg(table);
    const QString history = QStringLiteral("SELECT IDDOC FROM sto.%1").arg(table);
    bool ok = false;
    if (db.SelectValue(QStringLiteral("SELECT count(*) FROM (%1)").arg(company), period, &ok).toInt() > 0) *any = true;
    if (!ok) return false;
    for (const QString& difference : {company + QStringLiteral(" EXCEPT ") + history,
                                      history + QStringLiteral(" EXCEPT ") + company}) {
      const int missing = db.SelectValue(QStringLiteral("SELECT count(*) FROM (%1)").arg(difference), period, &ok).toInt();
      if (!ok || missing != 0) return false;
    }
  }
  return true;
}

// The history copy, opened under its temporary name: only the year's
// movements kept, the fiscal year set, the balances rebuilt.
Outcome PrepareHistoryCopy(const HistoryTransfer& t, const QString& path, const RunProgress& progress) {
  TMAdoConnection db;
  if (!db.Open(path)) return Failure("Errore durante la selezione della ditta storico", db.LastError());
  const FiscalYearPeriod bounds = YearIn(db, t.year);
  if (!DeleteMovementsByDate(db, true, bounds.first, bounds.last, SideTablesArchivedWithTheYear()))
    return Failure("Errore durante il trasferimento a storico", db.LastError());
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  const QDateTime now = QDateTime::currentDateTime();
  const QString op = t.session.operatorCode;
  if (!db.Execute(QStringLiteral("INSERT INTO PARACON (COD, MESECHIUSURA, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, "
                                 "FLAGTRASF, STATMODE, STATOP) SELECT '01', 12, ?, ?, ?, ?, ?, 1, 0, '' "
                                 "WHERE NOT EXISTS (SELECT 1 FROM PARACON WHERE COD = '01')"),
                  {op, now, op, now, now}) ||
      !db.Execute(QStringLiteral("UPDATE PARACON SET ANNOFISCALE = ? WHERE COD = '01'"), {t.year}))
    return Outcome::Failure(db.LastError());
  TRecParacon paracon;
  if (!ReadParacon(db, QStringLiteral("01"), &paracon))
    return Failure("Errore durante il trasferimento a storico", db.LastError());
  CompanyContext history(db, t.companyCode, paracon, t.decimals, t.session);
  if (Outcome r = RebuildBalances(history, progress); !r) return r;
  if (Outcome r = tx.Commit(); !r) return r;
  bool ok = false;
  if (db.SelectValue(QStringLiteral("PRAGMA integrity_check"), {}, &ok).toString() != QLatin1String("ok") || !ok)
    return Failure("Errore durante il trasferimento a storico");
  return Outcome::Success();
}

Outcome Transfer(const HistoryTransfer& t, const RunProgress& progress, bool* companyTouched) {
  if (QFile::exists(t.historyDatabase)) {
    if (!HistoryTransferUnfinished(t.companyDatabase, t.historyDatabase, t.year))
      return Failure("Trasferimento a storico già effettuato");
    // Made by a run stopped before the company's deletion: made again.
    if (!QFile::remove(t.historyDatabase)) return Failure("Errore durante il trasferimento a storico");
  }
  progress.Phase(QStringLiteral("Copia di sicurezza ditta in corso"), 2);
  if (!CopyFileToFolder(t.companyDatabase, t.safetyCopy)) return Failure("Errore durante la copia di sicurezza della ditta");
  progress.Step();
  progress.Phase(QStringLiteral("Copia della ditta in corso"), 2);
  const QString preparing = t.historyDatabase + QStringLiteral(".tmp");
  RemoveDatabaseFile(preparing);
  if (!CopyFileToFolder(t.companyDatabase, preparing)) {
    QFile::remove(t.safetyCopy);
    return Failure("Errore durante la copia in storico della ditta");
  }
  progress.Step();
  if (Outcome r = PrepareHistoryCopy(t, preparing, progress); !r) {
    RemoveDatabaseFile(preparing);
    QFile::remove(t.safetyCopy);
    return r;
  }
  if (!QFile::rename(preparing, t.historyDatabase)) {
    RemoveDatabaseFile(preparing);
    QFile::remove(t.safetyCopy);
    return Failure("Errore durante il trasferimento a storico");
  }
  progress.Step();
  // Only now does the year leave the company database, in one transaction.
  bool deleted = false;
  FailureText reason;
  {
    TMAdoConnection db;
    *companyTouched = true;
    if (db.Open(t.companyDatabase)) {
      NestedTransaction tx(db);
      const FiscalYearPeriod bounds = YearIn(db, t.year);
      deleted = tx.Began() && DeleteMovementsByDate(db, false, bounds.first, bounds.last, SideTablesArchivedWithTheYear());
      if (deleted) progress.Step();
      reason = db.LastError();
      if (deleted) {
        const Outcome committed = tx.Commit();
        deleted = committed.Ok();
        reason = committed.Message();
      }
    } else {
      reason = db.LastError();
    }
  }
  if (!deleted) return Failure("Errore durante l'eliminazione dei movimenti trasferiti a storico", reason);
  QFile::remove(t.safetyCopy);
  return Outcome::Success();
}

}  // namespace

QString HistoryTransferRefusal(int year, int fiscalYear, const QString& confirmation, const QString& historyDatabase,
                               const QString& companyDatabase) {
  if (year < 1980) return QStringLiteral("Anno errato");
  if (year >= fiscalYear)
    return QStringLiteral("L'esercizio corrente ed i successivi non possono essere trasferiti a storico");
  if (confirmation.toUpper() != QLatin1String("SONO SICURO"))
    return QStringLiteral("Bisogna scrivere SONO SICURO nella casella per potere proseguire");
  if (QFile::exists(historyDatabase) && !HistoryTransferUnfinished(companyDatabase, historyDatabase, year))
    return QStringLiteral("Trasferimento a storico già effettuato");
  return QString();
}

bool HistoryTransferUnfinished(const QString& companyDatabase, const QString& historyDatabase, int year) {
  TMAdoConnection db;
  if (!db.Open(companyDatabase)) return false;
  AttachedDatabase history(db, historyDatabase, QStringLiteral("sto"));
  bool any = false;
  return history.Ok() && SameDocumentsOfYear(db, year, &any) && any;
}

Outcome TransferYearToHistory(const HistoryTransfer& t, const RunProgress& progress) {
  bool companyTouched = false;
  Outcome r = Outcome::Success();
  try {
    r = Transfer(t, progress, &companyTouched);
  } catch (...) {
    r = Failure("Azzeramento interrotto per errore imprevisto.");
  }
  if (r || !companyTouched) return r;
  // The company database is given back as the safety copy kept it, and the
  // history file goes: the year stays where it was.
  QFile::remove(t.historyDatabase);
  progress.Phase(QStringLiteral("Ripristino copia di sicurezza ditta in corso"), 2);
  // Not put back, the company is neither as it was nor transferred: the
  // failure is the copy's, whatever stopped the transfer.
  if (!CopyFileToFolder(t.safetyCopy, t.companyDatabase))
    return FailureThen(r, QStringLiteral("Errore durante il ripristino della copia di sicurezza"),
                       FailureKind::InputOutput);
  QFile::remove(t.safetyCopy);
  return FailureThen(r, QStringLiteral("Ripristino copia di sicurezza .."));
}

}  // namespace crv
