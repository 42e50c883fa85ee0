#include "data/user_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include "common/folders.h"
#include "data/company_lock.h"
#include "data/lock_ini.h"
#include "data/named_lock.h"
#include "data/operator_sessions.h"
#include "data/session_liveness.h"
#include "platform/held_file.h"
#include "platform/sleeper.h"
#include "platform/station_id.h"

namespace crv {

namespace {

struct OwnSessions {
  HeldFile logInFile;  // ACTIVEUSER<operator>.lck
  OperatorPresence logIn;
  OperatorPresence run;  // a run started by a sibling program
};

OwnSessions& Own() {
  static OwnSessions sessions;
  return sessions;
}

// A station releasing what the operator left holds his log-in file for a
// few file operations (nobody takes it to look): a few tries 20 ms apart
// are far beyond them.
constexpr int kSessionAttempts = 10;
constexpr int kSessionPauseMs = 20;
constexpr int kFilesCheckMs = 2000;

void CheckFilesWhileRunning() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  const QString name = QStringLiteral("sessionFilesCheck");
  if (app->findChild<QTimer*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* timer = new QTimer(app);
  timer->setObjectName(name);
  QObject::connect(timer, &QTimer::timeout, timer, [] { KeepSessionFilesInPlace(); });
  timer->start(kFilesCheckMs);
}

}  // namespace

QString SessionLockFile(const QString& operatorCode) {
  return QDir(ProgramFolder).filePath(QStringLiteral("ACTIVEUSER") + operatorCode + QStringLiteral(".lck"));
}

bool HoldsUserSession(const QString& operatorCode) {
  return Own().logIn.IsTaken() && Own().logIn.OperatorCode() == operatorCode;
}

bool ActsForOperator(const QString& operatorCode) {
  return HoldsUserSession(operatorCode) || (Own().run.IsTaken() && Own().run.OperatorCode() == operatorCode);
}

QString UserLockFile(const QString& operatorCode) {
  return QDir(ProgramFolder).filePath(QStringLiteral("USER") + operatorCode + QStringLiteral(".LOK"));
}

bool OpenUserPresenceLock(const QString& operatorCode) {
  if (!Own().run.Take(operatorCode, false)) return false;
  CheckFilesWhileRunning();
  return true;
}

bool OpenUserSessionLock(const QString& operatorCode) {
  if (HoldsUserSession(operatorCode)) return true;
  if (Own().logIn.IsTaken()) CloseUserSessionLock(Own().logIn.OperatorCode());
  const QString path = SessionLockFile(operatorCode);
  HeldFile file;
  const bool opened = file.Open(path);
  // Held by a log-in of his, or by a station releasing what he left; only
  // a file nobody can open for a look (made unreadable) is replaced below.
  if (!opened && LookAtFile(path).state != FileLook::Unreadable) return false;
  OperatorPresence& logIn = Own().logIn;
  if (!logIn.Take(operatorCode, true)) return false;
  // A live log-in of his keeps its slot and its session whatever became of
  // the file.
  if (logIn.SlotSharedWithOthers() || RecordedLogInLives(operatorCode) ||
      (!opened && !(QFile::remove(path) && file.Open(path)))) {
    logIn.Release();
    return false;
  }
  Own().logInFile = std::move(file);
  CheckFilesWhileRunning();
  return true;
}

bool CloseUserSessionLock(const QString&) {
  Own().run.Release();
  if (!Own().logIn.IsTaken()) return true;
  Own().logIn.Release();
  Own().logInFile.CloseAndRemove();
  return true;
}

void KeepSessionFilesInPlace() {
  OwnSessions& own = Own();
  own.logInFile.TakePathBack();
  own.logIn.KeepFileInPlace();
  own.run.KeepFileInPlace();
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
  QList<QPair<QString, QString>> keys{{"IDSTATION", station}, {"CODDITTA", companyCode}, {"DATAORA", LockTimestamp()}};
  keys << ThisSessionKeys();
  const bool written = WriteConnectSection(UserLockFile(operatorCode), keys);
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
