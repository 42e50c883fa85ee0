#include "data/user_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "data/company_lock.h"
#include "common/folders.h"
#include "data/lock_ini.h"
#include "data/named_lock.h"
#include "data/operator_sessions.h"
#include "platform/held_file.h"
#include "platform/sleeper.h"
#include "platform/station_id.h"

namespace crv {

namespace {

struct SessionLock {
  HeldFile file;
  QString operatorCode;
  HeldFile presence;  // a run started by a sibling program
};

SessionLock& Session() {
  static SessionLock lock;
  return lock;
}

// A look at whether the operator is connected holds his file for the time
// of a file removal: a few tries 20 ms apart are far beyond it.
constexpr int kSessionAttempts = 10;
constexpr int kSessionPauseMs = 20;

}  // namespace

QString SessionLockFile(const QString& operatorCode) {
  return QDir(ProgramFolder).filePath(QStringLiteral("ACTIVEUSER") + operatorCode + QStringLiteral(".lck"));
}

bool HoldsUserSession(const QString& operatorCode) {
  return Session().file.IsOpen() && Session().operatorCode == operatorCode;
}

QString UserLockFile(const QString& operatorCode) {
  return QDir(ProgramFolder).filePath(QStringLiteral("USER") + operatorCode + QStringLiteral(".LOK"));
}

bool OpenUserPresenceLock(const QString& operatorCode) {
  const QString name = QStringLiteral("ACTIVEUSER%1-%2-%3.lck")
                           .arg(operatorCode, GetStationId())
                           .arg(QCoreApplication::applicationPid());
  return Session().presence.Open(QDir(ProgramFolder).filePath(name));
}

QStringList UserPresenceFiles(const QString& operatorCode) {
  QDir folder(ProgramFolder);
  QStringList paths;
  const QString pattern = QStringLiteral("ACTIVEUSER") + operatorCode + QStringLiteral("-*.lck");
  for (const QString& name : folder.entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name))
    paths << folder.filePath(name);
  return paths;
}

bool OpenUserSessionLock(const QString& operatorCode) {
  if (HoldsUserSession(operatorCode)) return true;
  if (Session().file.IsOpen()) CloseUserSessionLock(Session().operatorCode);
  if (!Session().file.Open(SessionLockFile(operatorCode))) return false;
  Session().operatorCode = operatorCode;
  return true;
}

bool CloseUserSessionLock(const QString& operatorCode) {
  Session().presence.CloseAndRemove();
  if (!Session().file.IsOpen()) return true;
  Session().file.CloseAndRemove();
  Session().operatorCode.clear();
  return true;
}

Outcome ConnectUser(const QString& operatorCode, const QString& companyCode) {
  const QString station = GetStationId();
  bool opened = OpenUserSessionLock(operatorCode);
  for (int attempt = 1; !opened && attempt < kSessionAttempts; ++attempt) {
    PauseMs(kSessionPauseMs);
    opened = OpenUserSessionLock(operatorCode);
  }
  if (!opened) return Outcome::Failure(QStringLiteral("Utente già connesso"));
  // Written under the company's guard so that a LockCompany of another
  // operator either sees this file or is seen by our CheckCompanyLock.
  HeldFile guard;
  const QString guardName = CompanyGuardLockName(companyCode);
  if (!WaitForNamedLock(guardName, guard, false, 40, 50)) return Outcome::Failure(QString());
  const bool written = WriteConnectSection(UserLockFile(operatorCode), {{"IDSTATION", station},
                                                                        {"CODDITTA", companyCode},
                                                                        {"DATAORA", LockTimestamp()}});
  ReleaseNamedLock(guardName, guard, false);
  return written ? Outcome::Success() : Outcome::Failure(QString());
}

bool DisconnectUser(const QString& operatorCode) {
  bool result = true;
  const QString path = UserLockFile(operatorCode);
  if (QFile::exists(path)) {
    // A process that is not this operator's log-in must not wipe the USER
    // file of the station where he is logged in now.
    if (HoldsUserSession(operatorCode)) {
      result = QFile::remove(path);
    } else {
      bool removed = false;
      result = WhileOperatorAway(operatorCode, [&] { removed = QFile::remove(path); }) && removed;
    }
  }
  CloseUserSessionLock(operatorCode);
  return result;
}

bool UserLockHasCompany(const QString& userLockPath, const QString& companyCode) {
  QStringList values;
  if (!ReadConnectKeys(userLockPath, {"CODDITTA"}, values)) return false;
  return values[0] == companyCode;
}

}  // namespace crv
