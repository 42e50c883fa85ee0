#include "data/company_lock.h"

#include <QDir>
#include <QFile>

#include "common/folders.h"
#include "data/lock_ini.h"
#include "data/named_lock.h"
#include "data/operator_sessions.h"
#include "data/session_liveness.h"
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

Notice GoneLockNotice(const QString& companyCode, const SessionName& holder) {
  return GoneHolderNotice(QStringLiteral("Uso esclusivo dell'azienda ") + companyCode, holder.operatorCode,
                          holder.StationText());
}

bool ReadLockHolder(const QString& path, SessionName* holder) {
  return ReadSessionName(path, QStringLiteral("CODUSER"), holder);
}

// The lock this operator took in this session; one an older program wrote,
// without its session, is his at his station.
bool IsOwnLock(const SessionName& holder, const QString& operatorCode) {
  if (holder.operatorCode != operatorCode) return false;
  return holder.session.isEmpty() ? holder.station == GetStationId() : IsThisSession(holder.session);
}

// A lock, or a connection, stands while the session it names lives; one an
// older program wrote stands while its operator is connected.
bool HolderLives(const SessionName& holder) {
  return holder.session.isEmpty() ? IsOperatorConnected(holder.operatorCode) : !SessionGone(holder);
}

// The operators whose USER file names the company, but for this session's
// own: false when one of them lives; the files of those gone are removed
// on the way (told in *released).
bool NoOtherUserOnCompany(const QString& operatorCode, const QString& companyCode, Notices* released) {
  const QString own = UserLockFile(operatorCode);
  QDir folder(ProgramFolder);
  const QStringList names =
      folder.entryList({QStringLiteral("USER*.LOK")}, QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& name : names) {
    const QString path = folder.filePath(name);
    if (!UserLockHasCompany(path, companyCode)) continue;
    SessionName user;
    if (!ReadSessionName(path, QString(), &user)) return false;
    user.operatorCode = name.mid(4, name.size() - 8);
    if (user.session.isEmpty() ? path == own : IsThisSession(user.session)) continue;
    if (HolderLives(user)) return false;
    bool removed = false;
    // Held while his file goes: a log-in of his cannot write it meanwhile.
    if (!WhileOperatorAway(user.operatorCode, [&] { removed = QFile::remove(path); }) || !removed) return false;
    if (released)
      *released << GoneHolderNotice(QStringLiteral("Collegamento all'azienda ") + companyCode, user.operatorCode,
                                    user.StationText());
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
  SessionName holder;
  if (!ReadLockHolder(path, &holder)) return Outcome::Failure(QString());
  if (IsOwnLock(holder, operatorCode)) return Outcome::Success();
  const Outcome held = Outcome::Failure(QStringLiteral("Azienda ") + companyCode +
                                        QStringLiteral(" in uso esclusivo dall'operatore ") + holder.operatorCode);
  if (HolderLives(holder)) return held;
  // Removed under the guard, as the lock it read: a station that took the
  // company meanwhile keeps it.
  CompanyGuard guard(companyCode);
  if (!guard.held()) return held;
  SessionName now;
  if (!ReadLockHolder(path, &now)) return QFile::exists(path) ? held : Outcome::Success();
  if (now != holder || HolderLives(holder) || !QFile::remove(path)) return held;
  if (released) *released << GoneLockNotice(companyCode, holder);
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
    SessionName holder;
    if (!ReadLockHolder(path, &holder)) return false;
    // An older program's lock of his own is his to take over; any other,
    // his own of another session included, only once that session is gone.
    const bool olderOwn = holder.session.isEmpty() && holder.operatorCode == operatorCode;
    if (!olderOwn && !IsOwnLock(holder, operatorCode)) {
      if (HolderLives(holder)) return false;
      taken << GoneLockNotice(companyCode, holder);
    }
  }
  if (!NoOtherUserOnCompany(operatorCode, companyCode, released)) return false;
  QList<QPair<QString, QString>> keys{
      {"IDSTATION", GetStationId()}, {"CODUSER", operatorCode}, {"DATAORA", LockTimestamp()}};
  keys << ThisSessionKeys();
  if (!WriteConnectSection(path, keys)) return false;
  if (released) *released << taken;
  return true;
}

bool UnlockCompany(const QString& operatorCode, const QString& companyCode) {
  CompanyGuard guard(companyCode);
  if (!guard.held()) return false;
  const QString path = CompanyLockFile(companyCode);
  if (!QFile::exists(path)) return true;
  SessionName holder;
  if (!ReadLockHolder(path, &holder)) return false;
  return IsOwnLock(holder, operatorCode) && QFile::remove(path);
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
