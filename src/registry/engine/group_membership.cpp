/*
 * Reads and changes the GRUPPO column that ties companies and operators to a group. JoinGroup and
 * LeaveGroup first ask GroupsChangeable whether the acting operator may change groups, then write
 * inside a nested transaction; CompanyReached only reads and decides whether a company is open to
 * an operator.
 */
#include "registry/engine/group_membership.h"

#include "common/clock.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv {

namespace {

// USER is a reserved word in SQL, so the table name needs its quotes.
QString TableOf(GroupMember kind) {
  return kind == GroupMember::Company ? QStringLiteral("DITTE") : QStringLiteral("\"USER\"");
}

Outcome Missing(GroupMember kind, const QString& code) {
  return Outcome::Failure((kind == GroupMember::Company ? QStringLiteral("Ditta ") : QStringLiteral("Utente ")) +
                          code + QStringLiteral(" non trovato in archivio"));
}

}  // namespace

Outcome GroupsChangeable(const QString& operatorGroup) {
  if (operatorGroup.trimmed().isEmpty()) return Outcome::Success();
  return Outcome::Failure(QString::fromUtf8(kGroupsNotChangeableText));
}

Outcome JoinGroup(TMAdoConnection& global, const QString& operatorCode, GroupMember kind, const QString& code, const QString& group,
                  QString* heldGroup, const QString& limitGroup) {
  // Success alone does not mean the member joined: a non-empty heldGroup means it already had that
  // group. Clearing it first keeps an old value from being read that way.
  if (heldGroup) heldGroup->clear();
  if (Outcome allowed = GroupsChangeable(limitGroup); !allowed) return allowed;
  if (group.trimmed().isEmpty()) return Outcome::Failure(QStringLiteral("Gruppo non indicato"));
  NestedTransaction tx(global);
  if (!tx.Began()) return tx.BeginFailure();
  const QString table = TableOf(kind);
  // A null, empty or blank GRUPPO counts as no group, and the test sits in the UPDATE itself, so
  // the second of two stations changes no row.
  if (!global.Execute(QStringLiteral("UPDATE ") + table +
                          QStringLiteral(" SET GRUPPO = ?, VAROP = ?, VARDAT = ? WHERE COD = ? "
                                         "AND TRIM(COALESCE(GRUPPO, '')) = ''"),
                      {group.trimmed(), operatorCode, SqlDateTime(Now()), code}))
    return Outcome::Failure(global.LastError());
  // No row changed means the member is missing or already has a group; the read below tells which.
  if (global.RowsAffected() == 0) {
    QList<QVariantList> rows;
    if (!global.Select(QStringLiteral("SELECT GRUPPO FROM ") + table + QStringLiteral(" WHERE COD = ?"), {code},
                       &rows))
      return Outcome::Failure(global.LastError());
    if (rows.isEmpty()) return Missing(kind, code);
    const QString held = rows.first().value(0).toString().trimmed();
    // Nothing written though the member has no group: never a success.
    if (held.isEmpty()) return Outcome::Failure(QStringLiteral("Gruppo non assegnato a ") + code);
    if (heldGroup) *heldGroup = held;
    return Outcome::Success();
  }
  return tx.Commit();
}

Outcome LeaveGroup(TMAdoConnection& global, const QString& operatorCode, GroupMember kind, const QString& code,
                   const QString& limitGroup) {
  if (Outcome allowed = GroupsChangeable(limitGroup); !allowed) return allowed;
  NestedTransaction tx(global);
  if (!tx.Began()) return tx.BeginFailure();
  if (!global.Execute(QStringLiteral("UPDATE ") + TableOf(kind) +
                          QStringLiteral(" SET GRUPPO = NULL, VAROP = ?, VARDAT = ? WHERE COD = ?"),
                      {operatorCode, SqlDateTime(Now()), code}))
    return Outcome::Failure(global.LastError());
  // The UPDATE does not test GRUPPO, so no row changed can only mean an unknown code. A member
  // without a group is stamped and succeeds.
  if (global.RowsAffected() == 0) return Missing(kind, code);
  return tx.Commit();
}

Outcome CompanyReached(TMAdoConnection& global, const QString& operatorGroup, const QString& code) {
  const QString limit = operatorGroup.trimmed();
  if (limit.isEmpty()) return Outcome::Success();
  bool ok = false;
  // COALESCE turns a missing group into empty text, so a null result means there is no such
  // company. The empty text differs from the limit, and a company without a group is refused.
  const QVariant group =
      global.SelectValue(QStringLiteral("SELECT TRIM(COALESCE(GRUPPO, '')) FROM DITTE WHERE COD = ?"), {code}, &ok);
  if (!ok) return Outcome::Failure(global.LastError());
  if (group.isNull()) return Missing(GroupMember::Company, code);
  if (group.toString() != limit) return Outcome::Failure(QString::fromUtf8(kForeignCompanyText));
  return Outcome::Success();
}

}  // namespace crv
