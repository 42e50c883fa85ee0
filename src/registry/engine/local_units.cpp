/*
 * Loads, numbers, saves and deletes the local units of a subject together with their activities
 * and licences. The unit's row is keyed by IKANA and COD, while the dependent rows carry the same
 * code in UNILOC. Saving and deleting treat the three tables as one transaction and refuse the
 * code of the main seat.
 */
#include "registry/engine/local_units.h"

#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "registry/engine/registry_context.h"
#include "registry/engine/subject_store.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

constexpr int kUnitCodeWidth = 4;

}  // namespace

Outcome LoadLocalUnits(TMAdoConnection& db, const QString& subject, QList<RegistryRow>* units) {
  return SelectRows(db, kLocalUnitsTable, {"IKANA"}, {subject}, "COD", units);
}

Outcome LoadLocalUnit(TMAdoConnection& db, const QString& subject, const QString& code, LocalUnit* unit) {
  *unit = LocalUnit();
  bool found = false;
  if (Outcome r = SelectRow(db, kLocalUnitsTable, {"IKANA", "COD"}, {subject, code}, &unit->unit, &found); !r)
    return r;
  if (!found) return Outcome::Failure(QStringLiteral("Codice unità locale non presente"));
  if (Outcome r = LoadNumberedRows(db, kActivitiesTable, subject, code, &unit->activities); !r) return r;
  return LoadNumberedRows(db, kLicencesTable, subject, code, &unit->licences);
}

// Takes the highest code plus one: "0007" gives "0008" and a subject without units gets "0001".
// The result is empty when the query fails, the last code is not a number, or "9999" would need a
// fifth digit.
QString NextLocalUnitCode(TMAdoConnection& db, const QString& subject) {
  bool ok = false;
  // COD is sorted as the column sorts it, so the padding to four digits is what makes the last
  // text also the highest number.
  const QVariant last =
      db.SelectValue("SELECT COD FROM ANALOC WHERE IKANA = ? ORDER BY COD DESC LIMIT 1", {subject}, &ok);
  if (!ok) return QString();
  const QString text = last.toString().trimmed();
  int highest = 0;
  if (!text.isEmpty()) {
    bool numeric = false;
    highest = text.toInt(&numeric);
    if (!numeric || highest < 0) return QString();
  }
  const QString next = QString::number(highest + 1);
  return next.size() > kUnitCodeWidth ? QString() : next.rightJustified(kUnitCodeWidth, QLatin1Char('0'));
}

Outcome SaveLocalUnit(const RegistryContext& context, LocalUnit unit, QString* code) {
  TMAdoConnection& db = context.Registry();
  const Outcome failed = Outcome::Failure(QString::fromUtf8(kSaveFailedMessage));
  const QString subject = RowText(unit.unit, "IKANA");
  if (subject.isEmpty()) return failed;
  NestedTransaction tx(db);
  if (!tx.Began()) return FailureWithReason(failed.Message(), tx.BeginFailure());
  QString own = RowText(unit.unit, "COD");
  if (own.isEmpty()) {
    // The code is chosen inside the transaction that writes the unit; an empty one ends the save
    // before any write.
    own = NextLocalUnitCode(db, subject);
    if (own.isEmpty()) return Outcome::Failure(QStringLiteral("Errore assegnazione codice scheda"));
  }
  if (own == QLatin1String(kMainSeatUnit)) return failed;
  unit.unit.insert("COD", own);
  Outcome r = Outcome::Success();
  // Each step runs only if the one before succeeded, and r keeps the first failure for the
  // message.
  if (!(r = WriteRow(db, kLocalUnitsTable, {"IKANA", "COD"}, unit.unit)) ||
      !(r = RewriteNumberedRows(db, kActivitiesTable, subject, own, unit.activities)) ||
      !(r = RewriteNumberedRows(db, kLicencesTable, subject, own, unit.licences)) || !(r = tx.Commit()))
    return FailureWithReason(failed.Message(), r);
  // The caller learns the code only after the commit, so a failed save leaves its variable
  // unchanged.
  if (code) *code = own;
  return Outcome::Success();
}

Outcome DeleteLocalUnit(const RegistryContext& context, const QString& subject, const QString& code) {
  TMAdoConnection& db = context.Registry();
  const Outcome failed = Outcome::Failure(QStringLiteral("Non è stato possibile cancellare l'unità locale"));
  if (code.trimmed().isEmpty() || code == QLatin1String(kMainSeatUnit)) return failed;
  bool ok = false;
  // A unit named in ANASCRI as the place where the accounting records are kept cannot be deleted;
  // if this count cannot be read, the deletion is refused too.
  const QVariant keeps = db.SelectValue(
      "SELECT COUNT(*) FROM ANASCRI WHERE IKANA = ? AND SCRCONUNILOC = ?", {subject, code}, &ok);
  if (!ok) return FailureWithReason(failed.Message(), db.LastError());
  if (keeps.toInt() > 0)
    return Outcome::Failure(QStringLiteral("L'unità è stata indicata come deposito delle scritture contabili"));
  NestedTransaction tx(db);
  // A transaction that did not begin puts its failure in r, which skips the deletions and reaches
  // the same message.
  Outcome r = tx.Began() ? Outcome::Success() : tx.BeginFailure();
  if (!r || !(r = DeleteRows(db, kLocalUnitsTable, {"IKANA", "COD"}, {subject, code})) ||
      !(r = DeleteRows(db, kActivitiesTable, {"IKANA", "UNILOC"}, {subject, code})) ||
      !(r = DeleteRows(db, kLicencesTable, {"IKANA", "UNILOC"}, {subject, code})) || !(r = tx.Commit()))
    return FailureWithReason(failed.Message(), r);
  return Outcome::Success();
}

}  // namespace crv
