#include "data/operator_sessions.h"

#include <QDir>

#include "common/folders.h"
#include "data/lock_ini.h"
#include "data/session_liveness.h"
#include "data/user_lock.h"
#include "platform/held_file.h"

namespace crv {

namespace {

// A gone session's file proves its end to the stations of other computers
// while a lock or a connection still names it; then it goes.
void ForgetGoneSession(const SessionName& session) {
  QDir folder(ProgramFolder);
  const QStringList names =
      folder.entryList({QStringLiteral("AZ*.LOK"), QStringLiteral("USER*.LOK")}, QDir::Files | QDir::Hidden);
  for (const QString& name : names) {
    QStringList named;
    if (ReadConnectKeys(folder.filePath(name), {QStringLiteral("SESSIONE")}, named) &&
        named[0].trimmed() == session.session)
      return;
  }
  RemoveUnheldFile(SessionFile(session));
}

// Every witness of the operator's sessions but the held file of his log-in:
// this process, the slots of this computer, the sessions' own files and
// the session his USER file names.
bool OperatorSessionLives(const QString& operatorCode) {
  if (ActsForOperator(operatorCode) || OperatorSlotsHeld(operatorCode)) return true;
  for (const SessionName& session : SessionFilesOf(operatorCode)) {
    if (!SessionGone(session)) return true;
    ForgetGoneSession(session);
  }
  return RecordedLogInLives(operatorCode);
}

}  // namespace

bool RecordedLogInLives(const QString& operatorCode) {
  SessionName last;
  if (!ReadSessionName(UserLockFile(operatorCode), QString(), &last) || last.session.isEmpty()) return false;
  last.operatorCode = operatorCode;
  return !IsThisSession(last.session) && !SessionGone(last);
}

bool IsOperatorConnected(const QString& operatorCode) {
  return LookAtFile(SessionLockFile(operatorCode)).state == FileLook::Held || OperatorSessionLives(operatorCode);
}

bool WhileOperatorAway(const QString& operatorCode, const std::function<void()>& release) {
  // Taking the file fails while his log-in holds it; taken, it keeps a
  // log-in of his out until released. One that got through before it was
  // ours holds his slot and his session.
  HeldFile logIn;
  if (!logIn.Open(SessionLockFile(operatorCode))) return false;
  const bool away = !OperatorSessionLives(operatorCode);
  if (away && release) release();
  logIn.CloseAndRemove();
  return away;
}

QString LastStationOf(const QString& operatorCode) {
  SessionName last;
  if (!ReadSessionName(UserLockFile(operatorCode), QString(), &last)) return QString();
  return last.StationText().trimmed();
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
