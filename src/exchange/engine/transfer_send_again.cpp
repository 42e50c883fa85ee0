/*
 * Puts the documents, parties and deletions of a stored package back among those to export, by
 * lowering their marks in the company database. The package is first opened on a connection of its
 * own to see that it is readable and complete, then attached to the company's connection so that
 * plain UPDATE statements can match ids across both files. The updates share one transaction, so a
 * failure in one undoes the others.
 */
#include "exchange/engine/transfer_send_again.h"

#include <QFileInfo>

#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "exchange/engine/transfer_deletions.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_tables.h"

namespace crv {

Outcome MarkStoredTransferToSendAgain(TMAdoConnection& company, const QString& transferDatabase, int* marked) {
  *marked = 0;
  const QString name = QFileInfo(transferDatabase).fileName();
  {
    // The block ends this connection's life before the same file is attached below.
    TMAdoConnection stored;
    bool ok = false;
    if (!QFileInfo::exists(transferDatabase) || !stored.Open(transferDatabase))
      return FailureWithReason(QStringLiteral("File ") + name + QStringLiteral(" non leggibile"), stored.LastError());
    if (stored.SelectValue(QStringLiteral("SELECT count(*) FROM INFO WHERE COD = '01'"), {}, &ok).toInt() != 1 || !ok)
      return Outcome::Failure(QStringLiteral("Il trasferimento ") + name + QStringLiteral(" non è completo"));
  }
  if (!company.Execute(QStringLiteral("ATTACH DATABASE ? AS resent"), {transferDatabase}))
    return FailureWithReason(QStringLiteral("File ") + name + QStringLiteral(" non leggibile"), company.LastError());
  // Declared before the transaction so that it is destroyed after it, on early returns too: SQLite
  // refuses to detach a database while a transaction is open. Cached statements are dropped first,
  // since one still reading the attached file would keep it locked.
  struct Detach {
    TMAdoConnection& db;
    ~Detach() {
      ForgetPreparedStatements(db);
      db.Execute(QStringLiteral("DETACH DATABASE resent"));
    }
  } detach{company};
  // A package may have no deletions table; a statement naming it would then fail to prepare, so
  // its text is left empty and the loop skips it.
  const bool deletions = HasTableIn(company, QStringLiteral("resent"), QString::fromLatin1(kDeletionsTable));
  NestedTransaction tx(company);
  if (!tx.Began()) return tx.BeginFailure();
  // A VAT document's journal header goes with it; a journal entry sent
  // alone by itself; a customer or supplier that it sent new or changed
  // (one it carried as sent before, in an account's chain, has not to go
  // again). Counted: the documents and the deletions.
  const QString again = QString::number(int(kMarkChangedSent)), sent = QString::number(int(kMarkSent));
  // Rows marked below kMarkSent, or with no mark, are left alone and not counted, so a second run
  // finds nothing to do. Journal headers of VAT documents are updated uncounted: two VAT documents
  // with their headers and one entry alone, all still marked sent, give 3, not 5.
  const struct {
    QString sql;
    bool counted;
  } statements[] = {
      {QStringLiteral("UPDATE main.MOVIVA SET FLAGTRASF = %1 WHERE IDDOC IN (SELECT IDDOC FROM resent.MOVIVA) AND "
                      "COALESCE(FLAGTRASF, 0) >= %2"),
       true},
      {QStringLiteral("UPDATE main.GIOCON SET FLAGTRASF = %1 WHERE IDDOC IN (SELECT IDDOC FROM resent.GIOCON) AND "
                      "COALESCE(OKIVA, 0) = 0 AND COALESCE(FLAGTRASF, 0) >= %2"),
       true},
      {QStringLiteral("UPDATE main.GIOCON SET FLAGTRASF = %1 WHERE IDDOC IN (SELECT IDDOC FROM resent.MOVIVA) AND "
                      "COALESCE(FLAGTRASF, 0) >= %2"),
       false},
      {QStringLiteral("UPDATE main.CLIENTI SET FLAGTRASF = %1 WHERE COD IN (SELECT COD FROM resent.CLIENTI WHERE "
                      "COALESCE(FLAGTRASF, 0) < %2) AND COALESCE(FLAGTRASF, 0) >= %2"),
       false},
      {QStringLiteral("UPDATE main.FORNITO SET FLAGTRASF = %1 WHERE COD IN (SELECT COD FROM resent.FORNITO WHERE "
                      "COALESCE(FLAGTRASF, 0) < %2) AND COALESCE(FLAGTRASF, 0) >= %2"),
       false},
      {deletions ? QStringLiteral("UPDATE main.MOVCANC SET FLAGTRASF = %3 WHERE IDDOC IN (SELECT IDDOC FROM "
                                  "resent.MOVCANC) AND COALESCE(FLAGTRASF, 0) >= %2")
                 : QString(),
       true},
  };
  for (const auto& [sql, counted] : statements) {
    if (sql.isEmpty()) continue;
    Prepared mark(company, QString(sql)
                               .replace(QLatin1String("%1"), again)
                               .replace(QLatin1String("%2"), sent)
                               .replace(QLatin1String("%3"), QString::number(int(kMarkNew))));
    if (!mark.Execute({}))
      return FailureWithReason(QStringLiteral("Marcatura dei movimenti da trasferire di nuovo"), mark.Error());
    // Added up before the commit, so the total holds only when the outcome is a success.
    if (counted) *marked += int(mark.Changes());
  }
  return tx.Commit();
}

}  // namespace crv
