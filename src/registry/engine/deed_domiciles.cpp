/*
 * Keeps the address copies in ANAATTI in step with their domicile in DOMATTI. DeedAddressColumns
 * fixes both the columns written and the order of the values bound to them.
 */
#include "registry/engine/deed_domiciles.h"

#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/schema/ddl.h"
#include "data/table_tools.h"
#include "data/failure_reason.h"

namespace crv {

const QStringList& DeedAddressColumns() {
  static const QStringList columns = {
      "ATTICOGNOME", "ATTINOME",     "ATTICODFISC",  "ATTICODCOM",   "ATTICITTA",    "ATTICAP",
      "ATTIPR",      "ATTITIPOLOGIA", "ATTIVIA",     "ATTINUMCIV",   "ATTIFRAZIONE", "ATTISTATO",
      "ATTISTATOCOD", "ATTISTATODES", "ATTISTATOLOC", "ATTISTATOIND"};
  return columns;
}

QString NextDeedDomicileCode(TMAdoConnection& db) { return NextNumericCodeOn(db, kDeedDomicilesTable, 2); }

Outcome PropagateDeedDomicile(TMAdoConnection& db, const QString& code, const RegistryRow& values,
                              const RowProgress& progress) {
  const Outcome failed = Outcome::Failure(QString::fromUtf8(kDeedDomicilePropagationFailed));
  // A blank code stands for no domicile, so no subject is touched.
  if (code.trimmed().isEmpty()) return Outcome::Success();
  QList<QVariantList> subjects;
  // The subjects are listed first, which gives progress its total and lets each be updated by its
  // own statement.
  if (!db.Select("SELECT IKANA FROM ANAATTI WHERE ATTICOD = ? ORDER BY IKANA", {code}, &subjects))
    return FailureWithReason(failed.Message(), db.LastError());
  NestedTransaction tx(db);
  if (!tx.Began()) return FailureWithReason(failed.Message(), tx.BeginFailure());
  if (progress.start) progress.start(subjects.size());
  QStringList sets;
  QVariantList address;
  for (const QString& column : DeedAddressColumns()) {
    sets << QuoteIdentifier(column) + QStringLiteral(" = ?");
    // A column missing from values or null is bound as an empty string object, so nothing of the
    // old address remains in it.
    const QVariant v = values.value(column);
    address << (v.isValid() && !v.isNull() ? QVariant(v.toString()) : QVariant(QString()));
  }
  // ATTICOD is tested again, so a subject moved to another domicile since the list was read keeps
  // its address. The bound values follow the same order: the columns, then IKANA, then the code.
  const QString sql = QStringLiteral("UPDATE ANAATTI SET ") + sets.join(QStringLiteral(", ")) +
                      QStringLiteral(" WHERE IKANA = ? AND ATTICOD = ?");
  for (const QVariantList& subject : subjects) {
    if (!db.Execute(sql, address + QVariantList{subject[0], code})) return FailureWithReason(failed.Message(), db.LastError());
    if (progress.step) progress.step();
  }
  if (Outcome r = tx.Commit(); !r) return FailureWithReason(failed.Message(), r);
  return Outcome::Success();
}

// The domicile counts as in use until RowExists has answered.
Outcome DeedDomicileInUse(TMAdoConnection& db, const QString& code, bool* inUse) {
  *inUse = true;
  return RowExists(db, "ANAATTI", "ATTICOD", code, inUse);
}

}  // namespace crv
