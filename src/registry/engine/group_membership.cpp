#include "registry/engine/group_membership.h"

#include "common/clock.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv {

namespace {

QString TableOf(GroupMember kind) {
  return kind == GroupMember::Company ? QStringLiteral("DITTE") : QStringLiteral("\"USER\"");
}

Outcome Missing(GroupMember kind, const QString& code) {
  return Outcome::Failure((kind == GroupMember::Company ? QStringLiteral("Ditta ") : QStringLiteral("Utente ")) +
                          code + QStringLiteral(" non trovato in archivio"));
}

}  // namespace

Outcome JoinGroup(TMAdoConnection& global, const QString& operatorCode, GroupMember kind, const QString& code, const QString& group,
                  QString* heldGroup) {
  if (heldGroup) heldGroup->clear();
  if (group.trimmed().isEmpty()) return Outcome::Failure(QStringLiteral("Gruppo non indicato"));
  NestedTransaction tx(global);
  if (!tx.Began()) return tx.BeginFailure();
  const QString table = TableOf(kind);
  if (!global.Execute(QStringLiteral("UPDATE ") + table +
                          QStringLiteral(" SET GRUPPO = ?, VAROP = ?, VARDAT = ? WHERE COD = ? "
                                         "AND TRIM(COALESCE(GRUPPO, '')) = ''"),
                      {group.trimmed(), operatorCode, SqlDateTime(Now()), code}))
    return Outcome::Failure(global.LastError());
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

Outcome LeaveGroup(TMAdoConnection& global, const QString& operatorCode, GroupMember kind, const QString& code) {
  NestedTransaction tx(global);
  if (!tx.Began()) return tx.BeginFailure();
  if (!global.Execute(QStringLiteral("UPDATE ") + TableOf(kind) +
                          QStringLiteral(" SET GRUPPO = NULL, VAROP = ?, VARDAT = ? WHERE COD = ?"),
                      {operatorCode, SqlDateTime(Now()), code}))
    return Outcome::Failure(global.LastError());
  if (global.RowsAffected() == 0) return Missing(kind, code);
  return tx.Commit();
}

}  // namespace crv
