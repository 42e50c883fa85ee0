#include "data/company_lock.h"

#include <QDir>
#include <QFile>

#include "common/folders.h"
#include "data/lock_ini.h"
#include "data/named_lock.h"
#include "data/operator_sessions.h"
#include "data/user_lock.h"
#include "platform/held_file.h"
#include "platform/station_id.h"

namespace crv {

namespace {

// The guard is held for a few file operations; 2 seconds is far beyond.
constexpr int kGuardAttempts = 40;
constexpr int kGuardPauseMs = 50;

class CompanyGuard {
 public:
  explicit CompanyGuard(const QString& companyCode) : name_(CompanyGuardLockName(companyCode)) {
    held_ = WaitForNamedLock(name_, file_, false, kGuardAttempts, kGuardPauseMs);
  }
  ~CompanyGuard() {
    if (held_) ReleaseNamedLock(name_, file_, false);
  }
  bool held() const { return held_; }

 private:
  QString name_;
  HeldFile file_;
  bool held_ = false;
};

Notice GoneLockNotice(const QString& companyCode, const QString& holder, const QString& station) {
  return GoneHolderNotice(QStringLiteral("Uso esclusivo dell'azienda ") + companyCode, holder, station);
}

// The operators whose USER file names the company, but for operatorCode:
// false when one of them is connected; the files of those who are not are
// removed on the way (told in *released).
bool NoOtherUserOnCompany(const QString& operatorCode, const QString& companyCode, Notices* released) {
  const QString own = UserLockFile(operatorCode);
  QDir folder(ProgramFolder);
  const QStringList names =
      folder.entryList({QStringLiteral("USER*.LOK")}, QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& name : names) {
    const QString path = folder.filePath(name);
    if (path == own) continue;
    if (!UserLockHasCompany(path, companyCode)) continue;
    const QString user = name.mid(4, name.size() - 8);
    const QString station = LastStationOf(user);
    bool removed = false;
    // Held while his file goes: a log-in of his cannot write it meanwhile.
    if (!WhileOperatorAway(user, [&] { removed = QFile::remove(path); }) || !removed) return false;
    if (released)
      *released << GoneHolderNotice(QStringLiteral("Collegamento all'azienda ") + companyCode, user, station);
  }
  return true;
}

}  // namespace

QString CompanyLockFile(const QString& companyCode) {
  return QDir(ProgramFolder).filePath(QStringLiteral("AZ") + companyCode + QStringLiteral(".LOK"));
}

QString CompanyGuardLockName(const QString& companyCode) { return QStringLiteral("AZ") + companyCode; }

Outcome CheckCompanyLock(const QString& operatorCode, const QString& companyCode, Notices* released) {
  const QString path = CompanyLockFile(companyCode);
  if (!QFile::exists(path)) return Outcome::Success();
  QStringList v;
  if (!ReadConnectKeys(path, {"IDSTATION", "CODUSER"}, v)) return Outcome::Failure(QString());
  const QString station = v[0], holder = v[1];
  if (holder == operatorCode && station == GetStationId()) return Outcome::Success();
  const Outcome held = Outcome::Failure(QStringLiteral("Azienda ") + companyCode +
                                        QStringLiteral(" in uso esclusivo dall'operatore ") + holder);
  // This operator's own lock at another station, met by his log-in here,
  // was left by a log-in of his that is gone: he has one at a time.
  const bool ownLeft = holder == operatorCode && HoldsUserSession(operatorCode);
  if (!ownLeft && IsOperatorConnected(holder)) return held;
  // Removed under the guard, as the lock it read: a station that took the
  // company meanwhile keeps it.
  CompanyGuard guard(companyCode);
  if (!guard.held()) return held;
  QStringList now;
  if (!ReadConnectKeys(path, {"IDSTATION", "CODUSER"}, now)) return QFile::exists(path) ? held : Outcome::Success();
  if (now != v || (!ownLeft && IsOperatorConnected(holder)) || !QFile::remove(path)) return held;
  if (released) *released << GoneLockNotice(companyCode, holder, station);
  return Outcome::Success();
}

bool LockCompany(const QString& operatorCode, const QString& companyCode, Notices* released) {
  // The checks and the writing run under the company's guard: two stations
  // racing for the same company cannot both win.
  CompanyGuard guard(companyCode);
  if (!guard.held()) return false;
  const QString path = CompanyLockFile(companyCode);
  Notices taken;
  if (QFile::exists(path)) {
    QStringList v;
    if (!ReadConnectKeys(path, {"CODUSER", "IDSTATION"}, v)) return false;
    // The same operator takes his own lock over from another station.
    if (v[0] != operatorCode) {
      if (IsOperatorConnected(v[0])) return false;
      taken << GoneLockNotice(companyCode, v[0], v[1]);
    }
  }
  if (!NoOtherUserOnCompany(operatorCode, companyCode, released)) return false;
  if (!WriteConnectSection(path, {{"IDSTATION", GetStationId()},
                                  {"CODUSER", operatorCode},
                                  {"DATAORA", LockTimestamp()}}))
    return false;
  if (released) *released << taken;
  return true;
}

bool UnlockCompany(const QString& operatorCode, const QString& companyCode) {
  CompanyGuard guard(companyCode);
  if (!guard.held()) return false;
  const QString path = CompanyLockFile(companyCode);
  if (!QFile::exists(path)) return true;
  QStringList v;
  if (!ReadConnectKeys(path, {"CODUSER", "IDSTATION"}, v)) return false;
  if (v[0] != operatorCode || v[1] != GetStationId()) return false;
  return QFile::remove(path);
}

bool RemoveCompanyLockOf(const QString& operatorCode, const QString& companyCode) {
  CompanyGuard guard(companyCode);
  if (!guard.held()) return false;
  const QString path = CompanyLockFile(companyCode);
  if (!QFile::exists(path)) return true;
  QStringList v;
  if (!ReadConnectKeys(path, {"CODUSER"}, v)) return false;
  return v[0] != operatorCode || QFile::remove(path);
}

}  // namespace crv
