#include "data/company_lock.h"

#include <QDir>
#include <QFile>

#include "common/folders.h"
#include "data/lock_ini.h"
#include "data/named_lock.h"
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

bool AnotherUserOnCompany(const QString& operatorCode, const QString& companyCode) {
  const QString own = UserLockFile(operatorCode);
  QDir folder(ProgramFolder);
  const QStringList names =
      folder.entryList({QStringLiteral("USER*.LOK")}, QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& name : names) {
    const QString path = folder.filePath(name);
    if (path == own) continue;
    if (UserLockHasCompany(path, companyCode)) return true;
  }
  return false;
}

}  // namespace

QString CompanyLockFile(const QString& companyCode) {
  return QDir(ProgramFolder).filePath(QStringLiteral("AZ") + companyCode + QStringLiteral(".LOK"));
}

QString CompanyGuardLockName(const QString& companyCode) { return QStringLiteral("AZ") + companyCode; }

Outcome CheckCompanyLock(const QString& operatorCode, const QString& companyCode) {
  const QString path = CompanyLockFile(companyCode);
  if (!QFile::exists(path)) return Outcome::Success();
  QStringList v;
  if (!ReadConnectKeys(path, {"IDSTATION", "CODUSER"}, v)) return Outcome::Failure(QString());
  if (v[1] == operatorCode && v[0] == GetStationId()) return Outcome::Success();
  return Outcome::Failure(QStringLiteral("Azienda ") + companyCode +
                          QStringLiteral(" in uso esclusivo dall'operatore ") + v[1]);
}

bool LockCompany(const QString& operatorCode, const QString& companyCode) {
  // The checks and the writing run under the company's guard: two stations
  // racing for the same company cannot both win.
  CompanyGuard guard(companyCode);
  if (!guard.held()) return false;
  const QString path = CompanyLockFile(companyCode);
  if (QFile::exists(path)) {
    QStringList v;
    if (!ReadConnectKeys(path, {"CODUSER"}, v)) return false;
    if (v[0] != operatorCode) return false;
  }
  if (AnotherUserOnCompany(operatorCode, companyCode)) return false;
  return WriteConnectSection(path, {{"IDSTATION", GetStationId()},
                                    {"CODUSER", operatorCode},
                                    {"DATAORA", LockTimestamp()}});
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

}  // namespace crv
