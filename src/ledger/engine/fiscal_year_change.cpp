#include "ledger/engine/fiscal_year_change.h"

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/operator_boxes.h"
#include "common/progress.h"
#include "data/ado_connection.h"
#include "data/company_lock.h"
#include "data/nested_transaction.h"
#include "ledger/engine/maintenance_runs.h"
#include "ledger/engine/posting_flags.h"

namespace crv {
namespace {

Outcome Exec(TMAdoConnection& db, const QString& sql, const QVariantList& values = {}) {
  if (!db.Execute(sql, values)) return Outcome::Failure(db.LastError());
  return Outcome::Success();
}

}  // namespace

Outcome MoveToFiscalYear(CompanyContext& company, int newYear) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  const QDateTime now = company.Now();
  if (Outcome r = Exec(db,
                       QStringLiteral("INSERT INTO PARACON (COD, MESECHIUSURA, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, "
                                      "FLAGTRASF, STATMODE, STATOP) SELECT '01', 12, ?, ?, ?, ?, ?, 1, 0, '' "
                                      "WHERE NOT EXISTS (SELECT 1 FROM PARACON WHERE COD = '01')"),
                       {company.OperatorCode(), now, company.OperatorCode(), now, now});
      !r)
    return r;
  if (Outcome r = Exec(db,
                       QStringLiteral("UPDATE PARACON SET ANNOFISCALE = ?, OKSAVEFISC = 0, TIPOIVAFISC = TIPOIVASUCC, "
                                      "OKINTFISC = OKINTSUCC, OKTERZIFISC = OKTERZISUCC WHERE COD = '01'"),
                       {newYear});
      !r)
    return r;
  if (Outcome r = Exec(db, QStringLiteral("UPDATE CODATT SET PROFISC = PROSUCC")); !r) return r;
  // The balance rebuild reloads the parameters: it works on the new year.
  if (Outcome r = RebuildBalances(company); !r) return r;
  return tx.Commit();
}

bool ChangeFiscalYear(CompanyContext& company, int newYear) {
  TRecParacon paracon;
  if (!ReadParacon(company.Connection(), QStringLiteral("01"), &paracon) || !paracon.OKSAVEFISC) {
    ShowErrorBox(QStringLiteral("Non e' stato eseguito il salvataggio dati fiscali"));
    return false;
  }
  const bool silent = PostingFlags.MaintenanceSilent;
  const QString op = company.OperatorCode();
  const QString code = company.CompanyCode();
  if (!silent) {
    if (!LockCompany(op, code)) {
      ShowErrorBox(QStringLiteral("Tutti i terminali devono essere chiusi per eseguire il cambio anno."));
      return false;
    }
    if (!AskConfirmation(QStringLiteral("Esegui cambio anno?"))) {
      UnlockCompany(op, code);
      return false;
    }
    ProgressOpen(QStringLiteral("Cambio anno"), 1);
  }
  const TRecParacon before = company.Paracon();
  Outcome r = Outcome::Failure(QString());
  try {
    r = MoveToFiscalYear(company, newYear);
  } catch (...) {
    r = Outcome::Failure(QStringLiteral("Errore imprevisto"));
  }
  // Rolled back: the company is still in its former year.
  if (!r) company.MutableParacon() = before;
  if (!silent) {
    ProgressClose();
    UnlockCompany(op, code);
    if (r)
      ShowErrorBox(QStringLiteral("Cambio anno eseguito correttamente"), 1);
    else
      ShowErrorBox((r.Message().isEmpty() ? QString() : r.Message() + "\r") +
                   QStringLiteral("Errore durante la fase di cambio anno"));
  }
  return bool(r);
}

}  // namespace crv
