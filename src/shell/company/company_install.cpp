/*
 * Puts a new company's database in place by copying an existing one, then fills in its first
 * accounting row. InstallCompany lets the operator choose between a standard company and the empty
 * template, and both choices end in the same copy under a progress window. InitCompanyParameters
 * writes through DataControl->DBDitta, so the copied database has to be open there before it is
 * called. InstallCompany explains a failure in a message box, while InitCompanyParameters only
 * returns false.
 */
#include "shell/company/company_install.h"

#include <QFileInfo>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "data/ado_table.h"
#include "data/audit_stamps.h"
#include "data/data_control.h"
#include "data/history_copies.h"
#include "framework/lists/list_pickers.h"
#include "common/company_paths.h"

namespace crv {

namespace {

StandardCompanyPicker& Picker() {
  static StandardCompanyPicker picker;
  return picker;
}

bool PickStandardCompany(QString& companyCode) {
  // An installed picker replaces the list window and its answer is returned as it is; the test for
  // an empty code covers the list window only.
  if (Picker()) return Picker()(companyCode);
  if (!OpenList(QStringLiteral("DITTE"), QStringLiteral("ARCSTD"), nullptr, QVariant(), QString()))
    return false;
  companyCode = LookupKey;
  return !companyCode.isEmpty();
}

bool CopyWithProgress(const QString& title, const QString& source, const QString& target) {
  ProgressOpen(title, 3);
  ProgressStep();
  const bool copied = CopyFileToFolder(source, target);
  // Closed before the result is returned, so the caller's error box does not come up over an open
  // progress window.
  ProgressClose();
  return copied;
}

bool InstallStandardCopy(const QString& target) {
  QString standard;
  if (!PickStandardCompany(standard)) {
    ShowErrorBox(QStringLiteral("Installazione interrotta"));
    return false;
  }
  const QString source = GetCompanyDatabasePath(standard);
  // A company can have its DITTE row before its database exists, so the file itself is tested.
  if (!QFileInfo(source).isFile()) {
    ShowErrorBox(QStringLiteral("La ditta scelta come standard non risulta installata"));
    return false;
  }
  if (!CopyWithProgress(QStringLiteral("Copia archivi standard ..."), source, target)) {
    ShowErrorBox(QStringLiteral("Copia archivi standard fallita"));
    return false;
  }
  return true;
}

}  // namespace

void InstallStandardCompanyPicker(StandardCompanyPicker picker) { Picker() = std::move(picker); }

bool InstallCompany(const QString& companyCode) {
  EnsureFolder(GetCompanyFolder(companyCode));
  const QString target = GetCompanyDatabasePath(companyCode);
  // The empty-archive question answers Yes by default once the operator
  // asked for standard archives and none exist to pick.
  int emptyDefault = 0;
  if (AskConfirmation(QStringLiteral("Vuole installare gli archivi standard?"), 1)) {
    // Once there are standard archives this answer is final: a cancelled pick or a failed copy
    // does not lead on to the empty archives.
    if (ListHasRows(QStringLiteral("DITTE"), QStringLiteral("ARCSTD"))) return InstallStandardCopy(target);
    ShowErrorBox(QStringLiteral("Nessun archivio standard disponibile"), 1);
    emptyDefault = 1;
  }
  if (!AskConfirmation(QStringLiteral("Vuole inizializializzare gli archivi vuoti?"), emptyDefault)) {
    ShowErrorBox(QStringLiteral("Installazione interrotta"));
    return false;
  }
  if (!CopyWithProgress(QStringLiteral("Inizializza archivi vuoti ..."), EmptyCompanyTemplatePath(),
                        target)) {
    ShowErrorBox(QStringLiteral("Installazione archivi vuoti fallita"));
    return false;
  }
  return true;
}

bool InitCompanyParameters(const QString& fiscalYear) {
  if (!DataControl) return false;
  TMAdoTable table(&DataControl->DBDitta);
  table.SetTableName(QStringLiteral("PARACON"));
  table.SetIndexName(QStringLiteral("PrimaryKey"));
  try {
    table.Open();
    // A copied database may already hold row "01". It is then edited and keeps its MESECHIUSURA;
    // the stamp, the key and month 12 go only to a new row.
    if (SeekKey(table, TKeyValues{TKeyValue(QStringLiteral("01"))})) {
      table.Edit();
    } else {
      table.Append();
      StampNewRecord(table);
      table.FieldByName("COD")->SetAsString(QStringLiteral("01"));
      table.FieldByName("MESECHIUSURA")->SetAsInteger(12);
    }
    bool isNumber = false;
    const int year = fiscalYear.trimmed().toInt(&isNumber);
    // " 2024 " is stored as 2024, text that is not a number as 0.
    table.FieldByName("ANNOFISCALE")->SetAsInteger(isNumber ? year : 0);
    table.FieldByName("MONETABASE")->SetAsString(QStringLiteral("Euro"));
    table.FieldByName("NRDECBASE")->SetAsInteger(2);
    table.FieldByName("NRDECLIST")->SetAsInteger(2);
    table.FieldByName("NRDECQTA")->SetAsInteger(0);
    table.FieldByName("DIVISA")->SetAsString(QStringLiteral("Lire"));
    table.FieldByName("CAMBIO")->SetAsFloat(0.0005164568);
    table.FieldByName("NRDECDIVISA")->SetAsInteger(0);
    table.FieldByName("OKSAVEFISC")->SetAsInteger(0);
    table.Post();
    table.Close();
    return true;
  } catch (const std::exception&) {
    try {
      // The exception may have come before any edit began, so a failure of Cancel itself is
      // swallowed and the table still gets closed.
      table.Cancel();
    } catch (...) {
    }
    table.Close();
    return false;
  }
}

}  // namespace crv
