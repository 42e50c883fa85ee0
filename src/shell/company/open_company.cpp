#include "shell/company/open_company.h"

#include <QDir>
#include <QFileInfo>

#include "common/clock.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/company_lock.h"
#include "framework/company_lock_shown.h"
#include "books/company_values.h"
#include "data/data_control.h"
#include "data/history_copies.h"
#include "data/operator_rights.h"
#include "books/paracon.h"
#include "data/record_snapshot.h"
#include "data/versione.h"
#include "data/page_cache.h"
#include "framework/lists/win_select.h"
#include "framework/outcome_box.h"
#include "framework/window_run_values.h"
#include "data/schema/upkeep_indexes.h"
#include "shell/company/company_access.h"
#include "shell/company/company_install.h"
#include "common/company_paths.h"
#include "shell/company/company_record.h"
#include "framework/input_box.h"

namespace crv {

namespace {

// The company that was current when the opening began, with what the
// opening changes before the new database is known to open.
struct PreviousCompany {
  QString code;
  QString folder;
  QString databasePath;
  QString warehouse;
};

// Reloads the description of the previous company (its database and paths
// were not touched).
void RestorePreviousCompany(const PreviousCompany& previous) {
  if (LoadCompanySnapshot(previous.code)) LoadCompanyRecord(previous.code);
}

// The previous company back in full after its successor's database did not
// open: paths, code and its database on DBDitta again.
void ReinstatePreviousCompany(const PreviousCompany& previous) {
  CurrentCompanyCode = previous.code;
  CompanyFolder = previous.folder;
  CompanyDatabasePath = previous.databasePath;
  CurrentWarehouseCode = previous.warehouse;
  CloseConnection(DataControl->DBDitta);
  if (!previous.databasePath.isEmpty()) {
    OpenDatabaseResult reopened;
    OpenDatabaseFile(DataControl->DBDitta, previous.databasePath, true, true, reopened);
    for (const QString& message : reopened.messages) ShowErrorBox(message);
    if (reopened.Connected) SetPageCache(DataControl->DBDitta, kCompanyPageCacheMb);
  }
  RestorePreviousCompany(previous);
}

// The group of the company's DITTE row; false when there is no row.
bool ReadCompanyGroup(const QString& companyCode, QString& group) {
  bool ok = false;
  QList<QVariantList> rows;
  ok = DataControl->DBGlobal.Select(QStringLiteral("SELECT GRUPPO FROM DITTE WHERE COD = ?"),
                                    {companyCode}, &rows);
  if (!ok || rows.isEmpty()) return false;
  group = rows[0][0].toString().trimmed();
  return true;
}

// The fiscal year of a company being installed: a four-digit year from
// 2002 to the current one; empty after "Anno errato ...".
QString AskFiscalYear() {
  const QString thisYear = QString::number(Today().year());
  const QString answer = InputBox(QStringLiteral("Imposta esercizio fiscale"),
                                  QStringLiteral("Esercizio fiscale (>=2002)"), thisYear)
                             .trimmed();
  bool isNumber = false;
  answer.toInt(&isNumber);
  if (!isNumber || answer.size() != 4 || answer < QLatin1String("2002") || answer > thisYear) {
    ShowErrorBox(QStringLiteral("Anno errato ..."));
    return QString();
  }
  return answer;
}

void StampOperatorCompany(const QString& companyCode) {
  DataControl->DBGlobal.Execute(QStringLiteral("UPDATE \"USER\" SET CODAZ = ? WHERE COD = ?"),
                                {companyCode, OperatorCode});
}

void RunCompanyUpdate() {
  ReadCompanyVersion(QStringLiteral("01"));
  if (!CompanyUpdateHook) return;
  bool changed = false;
  QString version = RecVersioneDitta.REL;
  CompanyUpdateHook(changed, version);
  if (changed) {
    RecVersioneDitta.REL = version;
    WriteCompanyVersion(QStringLiteral("01"));
  }
}

}  // namespace

bool CheckFunctionAccess() { return true; }

bool OpenCompany(const QString& companyCode, const QString& year) {
  if (!DataControl) return false;
  const PreviousCompany previous{CurrentCompanyCode, CompanyFolder, CompanyDatabasePath,
                                 CurrentWarehouseCode};

  const bool history = !year.isEmpty();
  if (history && !QFileInfo(GetHistoryDatabasePath(year, companyCode)).isFile()) {
    ShowErrorBox(QStringLiteral("Non esiste lo storico per l'anno: ") + year);
    return false;
  }
  bool installed = false;

  if (!CheckCompanyLockShown(OperatorCode, companyCode)) return false;
  QString group;
  if (!ReadCompanyGroup(companyCode, group)) {
    ShowErrorBox(QStringLiteral("Codice ditta: ") + companyCode + QStringLiteral(" inesistente"));
    return false;
  }
  if (!OperatorGroup.isEmpty() && group != OperatorGroup) {
    ShowErrorBox(QStringLiteral("Accesso alla ditta ") + companyCode +
                 QStringLiteral(" non consentito all'operatore corrente"));
    return false;
  }

  LoadCompanySnapshot(companyCode);
  CompanyOpenDate = Today();
  CompanyOpenTime = Now().time();

  QString fiscalYear;
  if (!history && !QFileInfo(GetCompanyDatabasePath(companyCode)).isFile()) {
    if (!AskConfirmation(QStringLiteral("Ditta non installata\rProcedere con l'installazione?"), 0)) {
      RestorePreviousCompany(previous);
      return false;
    }
    fiscalYear = AskFiscalYear();
    if (fiscalYear.isEmpty() || !InstallCompany(companyCode)) {
      RestorePreviousCompany(previous);
      return false;
    }
    installed = true;
  }

  CurrentCompanyCode = companyCode;
  CurrentWarehouseCode = QStringLiteral("0000");
  if (history) {
    CompanyFolder = QDir(GetCompanyFolder(companyCode)).filePath(QStringLiteral("STO-") + year);
    CompanyDatabasePath = GetHistoryDatabasePath(year, companyCode);
  } else {
    CompanyFolder = GetCompanyFolder(companyCode);
    CompanyDatabasePath = GetCompanyDatabasePath(companyCode);
  }

  // Every later step works on DBDitta: a company whose database does not
  // open is not made current.
  CloseConnection(DataControl->DBDitta);
  OpenDatabaseResult opened;
  OpenDatabaseFile(DataControl->DBDitta, CompanyDatabasePath, true, false, opened);
  for (const QString& message : opened.messages) ShowErrorBox(message);
  if (!opened.Connected) {
    if (!opened.Failed)
      ShowErrorBox(QStringLiteral("Errore durante l'apertura di [") + CompanyDatabasePath +
                   QStringLiteral("]"));
    ReinstatePreviousCompany(previous);
    return false;
  }
  StampOperatorCompany(companyCode);

  if (!history && installed) InitCompanyParameters(fiscalYear);
  LoadCompanyRecord(companyCode);
  RunCompanyUpdate();
  // The company update has made the indexes the engines seek on; a history
  // copy or an update that could not run is given them here.
  EnsureCompanyIndexes(DataControl->DBDitta);
  SetPageCache(DataControl->DBDitta, kCompanyPageCacheMb);
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
  CurrentYearText = QString::number(RecParacon.ANNOFISCALE);
  ClearPreselectResults();
  RecordCompanyAccess(OperatorCode, companyCode);

  HistoryConsultation = history;
  const QString brellix =
      QDir(ParentFolder(ProgramFolder)).filePath(QStringLiteral("QV-BRELLIX/Brellix.exe"));
  BrellixLink = QFileInfo::exists(brellix) &&
                QFileInfo::exists(QDir(CompanyFolder).filePath(QStringLiteral("activeProd.txt")));
  return true;
}

}  // namespace crv
