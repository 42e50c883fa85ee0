#pragma once
#include <QString>

#include "common/notice.h"
#include "common/outcome.h"

namespace crv {

// AZ<company>.LOK in the program folder: the company taken for exclusive
// work, by which operator at which station, in which of his sessions
// (data/session_liveness.h).
QString CompanyLockFile(const QString& companyCode);

// Success when the lock is this operator's, taken in this session;
// otherwise a failure naming the holder ("Azienda <company> in uso
// esclusivo dall'operatore <holder>"), or without a text when the lock file
// cannot be read. The caller shows it. A lock whose session is gone is
// removed, and *released tells whose it was; one of another session of
// this same operator (a run a sibling program started for him) stands
// like any other while it lives.
Outcome CheckCompanyLock(const QString& operatorCode, const QString& companyCode, Notices* released = nullptr);
// Takes the company for exclusive work; false (silently) when another
// session holds it or another session is logged in to it, this operator's
// own included. What a session that is gone left - the company's lock, a
// USER file naming the company - does not stand in the way: it is taken
// over or removed, and *released tells whose it was (also when another
// operator still refuses the lock).
bool LockCompany(const QString& operatorCode, const QString& companyCode, Notices* released = nullptr);
// Gives the company back; only the session that took it can.
bool UnlockCompany(const QString& operatorCode, const QString& companyCode);

// Removes the company's lock when it names operatorCode, at whatever
// station (an office releasing what an operator left). True when no lock of
// his is left.
bool RemoveCompanyLockOf(const QString& operatorCode, const QString& companyCode);

// Gives the company lock back when the scope ends, whatever the path out
// (the lock taken beforehand by LockCompany).
class CompanyLockHold {
 public:
  CompanyLockHold(QString operatorCode, QString companyCode)
      : operator_(std::move(operatorCode)), company_(std::move(companyCode)) {}
  ~CompanyLockHold() { UnlockCompany(operator_, company_); }
  CompanyLockHold(const CompanyLockHold&) = delete;
  CompanyLockHold& operator=(const CompanyLockHold&) = delete;

 private:
  QString operator_, company_;
};

// The short named lock that serialises the check and the writing of a
// company's lock file and of the USER files naming it.
QString CompanyGuardLockName(const QString& companyCode);

}  // namespace crv
