#include "shell/company/company_access.h"

#include "common/clock.h"
#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "data/data_control.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "data/named_lock.h"
#include "data/operator_rights.h"
#include "shell/company/named_lock_wait.h"

namespace crv {

namespace {

constexpr char kStartControl[] = "STARTCONTROL";
// Another station holds the lock for a few statements: 30 seconds of
// waiting means it is stuck, and the operator may give up sooner with Esc.
constexpr int kLockAttempts = 600;
constexpr int kLockPauseMs = 50;

// What the queries of one scope (everybody, the operator, the company)
// found: whether today has no access yet, and the latest access before today.
struct AccessScan {
  bool first = false;
  QDateTime previous;
};

// Runs the two queries of a scope; false when one failed (the scan keeps
// what it found so far).
bool ScanAccesses(TMAdoQuery& q, const QString& scopeCondition, const QVariantList& scopeValues,
                  const QDateTime& today, const QDateTime& tomorrow, AccessScan& scan) {
  const QString where = scopeCondition.isEmpty() ? QStringLiteral("WHERE ")
                                                 : QStringLiteral("WHERE ") + scopeCondition +
                                                       QStringLiteral(" AND ");
  try {
    q.Close();
    // One row at most each, sought on the access-date indexes: the cost
    // does not grow with the history.
    q.SetSql(QStringLiteral("SELECT LASDITTE.CODDITTA\nFROM LASDITTE\n") + where +
                 QStringLiteral("DATACC > ? AND DATACC <= ?\nLIMIT 1"),
             scopeValues + QVariantList{today, tomorrow});
    q.Open();
    scan.first = q.IsEmpty();
    q.Close();
    q.SetSql(QStringLiteral("SELECT LASDITTE.DATACC\nFROM LASDITTE\n") + where +
                 QStringLiteral("DATACC < ?\nORDER BY DATACC DESC\nLIMIT 1"),
             scopeValues + QVariantList{today});
    q.Open();
    if (!q.IsEmpty()) scan.previous = q.FieldByName("DATACC")->AsDateTime();
    q.Close();
    return true;
  } catch (const std::exception&) {
    q.Close();
    q.SQL.clear();
    q.Params.clear();
    return false;
  }
}

void Fire(const TDataControl::FirstAccessEvent& event, const QDateTime& previous) {
  if (!event) return;
  bool flag = false;
  event(flag, previous);
}

bool WriteAccess(TMAdoConnection& db, const QString& operatorCode, const QString& companyCode,
                 const QDateTime& now) {
  if (!db.Execute(QStringLiteral("UPDATE LASDITTE SET DATACC = ? WHERE CODOP = ? AND CODDITTA = ?"),
                  {now, operatorCode, companyCode}))
    return false;
  if (db.RowsAffected() > 0) return true;
  return db.Execute(QStringLiteral("INSERT INTO LASDITTE (CODOP, CODDITTA, DATACC) VALUES (?, ?, ?)"),
                    {operatorCode, companyCode, now});
}

}  // namespace

TMemDataSet& RecentCompaniesList() {
  static TMemDataSet* list = [] {
    auto* m = new TMemDataSet;
    m->SetFieldsDefinitionItems({QStringLiteral("CODDITTA;%1;4;0").arg(int(ftString)),
                                 QStringLiteral("DES;%1;50;0").arg(int(ftString)),
                                 QStringLiteral("DATACC;%1;0;0").arg(int(ftDateTime))});
    return m;
  }();
  return *list;
}

bool LoadRecentCompanies(const QString& operatorCode) {
  if (!DataControl) return false;
  TMemDataSet& list = RecentCompaniesList();
  TMAdoQuery& q = *DataControl->QueryGlobal;
  DisabledControls quiet(list);
  bool ok = false;
  try {
    if (!list.Active()) list.Open();
    q.Close();
    // An operator moved into a group no longer meets the companies of
    // others he opened before.
    QString sql = QStringLiteral("SELECT LASDITTE.CODDITTA, DITTE.DES, LASDITTE.DATACC\n"
                                 "FROM LASDITTE INNER JOIN DITTE ON LASDITTE.CODDITTA = DITTE.COD\n"
                                 "WHERE CODOP = ?\n");
    QVariantList params{operatorCode};
    if (!OperatorGroup.isEmpty()) {
      sql += QStringLiteral("AND DITTE.GRUPPO = ?\n");
      params << OperatorGroup;
    }
    q.SetSql(sql + QStringLiteral("ORDER BY DATACC DESC\nLIMIT ?"), params << kRecentCompaniesShown);
    q.Open();
    list.LoadDataset(q);
    ok = true;
  } catch (const std::exception&) {
  }
  q.Close();
  q.SQL.clear();
  q.Params.clear();
  return ok;
}

bool RecordCompanyAccess(const QString& operatorCode, const QString& companyCode) {
  if (!DataControl) return false;
  const QDateTime now = Now();
  const QDateTime today(now.date(), QTime(0, 0));
  const QDateTime tomorrow(now.date().addDays(1), QTime(0, 0));

  HeldFile lock;
  if (!WaitForNamedLockCancellable(kStartControl, lock, false,
                                   QStringLiteral("Attesa accesso archivio ditte ..."),
                                   kLockAttempts, kLockPauseMs))
    return false;

  AccessScan all, ofOperator, ofCompany;
  all.previous = ofOperator.previous = ofCompany.previous = now;
  TMAdoQuery& q = *DataControl->QueryGlobal;
  if (ScanAccesses(q, QString(), {}, today, tomorrow, all) &&
      ScanAccesses(q, QStringLiteral("CODOP = ?"), {operatorCode}, today, tomorrow, ofOperator))
    ScanAccesses(q, QStringLiteral("CODDITTA = ?"), {companyCode}, today, tomorrow, ofCompany);

  if (all.first) Fire(DataControl->OnFirstDailyAccess, all.previous);
  if (ofOperator.first) Fire(DataControl->OnFirstDailyOperatorAccess, ofOperator.previous);
  if (ofCompany.first) Fire(DataControl->OnFirstDailyCompanyAccess, ofCompany.previous);

  const bool written = WriteAccess(DataControl->DBGlobal, operatorCode, companyCode, now);
  LoadRecentCompanies(operatorCode);
  ReleaseNamedLock(kStartControl, lock, false);
  return written;
}

}  // namespace crv
