#include "data/operator_sessions.h"

#include "data/lock_ini.h"
#include "data/user_lock.h"
#include "platform/held_file.h"

namespace crv {

namespace {

// True while a run started for the operator by a sibling program lives;
// the files of those that ended are removed on the way.
bool OperatorPresent(const QString& operatorCode) {
  for (const QString& path : UserPresenceFiles(operatorCode)) {
    HeldFile presence;
    if (!presence.Open(path)) return true;
    presence.CloseAndRemove();
  }
  return false;
}

}  // namespace

bool WhileOperatorAway(const QString& operatorCode, const std::function<void()>& release) {
  // Taking the file fails while his log-in holds it, in whatever process of
  // whatever station; taken, it keeps a log-in of his out until released.
  HeldFile session;
  if (!session.Open(SessionLockFile(operatorCode))) return false;
  const bool away = !OperatorPresent(operatorCode);
  if (away && release) release();
  session.CloseAndRemove();
  return away;
}

bool IsOperatorConnected(const QString& operatorCode) { return !WhileOperatorAway(operatorCode, {}); }

QString LastStationOf(const QString& operatorCode) {
  QStringList values;
  if (!ReadConnectKeys(UserLockFile(operatorCode), {QStringLiteral("IDSTATION")}, values)) return QString();
  return values[0].trimmed();
}

Notice GoneHolderNotice(const QString& what, const QString& operatorCode, const QString& station) {
  QString text = what + QStringLiteral(" lasciato da ") + operatorCode;
  if (!station.isEmpty()) text += QStringLiteral(" su ") + station;
  return Notice(Notice::Done, text + QStringLiteral(", non più connesso: liberato"));
}

Outcome MeetRowMark(int statMode, const QString& holder, const QString& operatorCode, Notices* released) {
  const QString code = holder.trimmed();
  // A mark naming nobody is nobody's: the row is free.
  if (statMode == 0 || code.isEmpty() || code == operatorCode) return Outcome::Success();
  if (IsOperatorConnected(code))
    return Outcome::Failure(FailureKind::Held, QStringLiteral("Record bloccato dall' operatore: ") + code);
  if (released) *released << GoneHolderNotice(QStringLiteral("Blocco del record"), code, LastStationOf(code));
  return Outcome::Success();
}

}  // namespace crv
