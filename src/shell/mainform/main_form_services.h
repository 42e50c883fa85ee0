#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "registry/engine/subject_rules.h"

class QWidget;

namespace crv {

class ProcedureHost;

// The status of one VAT period read by the main window's VAT panel.
struct VatPeriodStatus {
  QString periodText;
  // Per register (0 purchases, 1 sales, 2 daily takings): state 0-4, checked.
  int registerState[3] = {0, 0, 0};
  bool registerChecked[3] = {false, false, false};
  QString signText, totalText, statusText;
  bool consolidated = false;
  QString note;
  QString f24Reference;
};

// A recently used company, newest first.
struct RecentCompany {
  QString code;
  QString name;
  QDateTime accessed;
};

// The work of other subsystems that the main window's commands start. Each
// subsystem sets its entries at start-up; a command whose entry is empty is
// disabled (or does nothing) until the entry exists.
struct MainFormServices {
  // The registry dialog of a subject by tax code (mode 0); host is null
  // when the dialog gets no callback; the presets apply to a subject the
  // registry does not hold yet (a new company: its kind and activity).
  std::function<void(const QString& taxCode, int mode, ProcedureHost* host, const NewSubjectPresets& presets)>
      CompanyRegistryDialog;
  // The common registry search; true with the chosen subject's tax code.
  std::function<bool(QString& taxCode)> SelectRegistrySubject;

  // VAT panel.
  std::function<bool(const QString& year, int period, VatPeriodStatus& status)> LoadVatPeriodStatus;
  std::function<bool(const QString& year)> IsQuarterlyVatYear;
  // The first period still to consolidate; empty year when unknown.
  std::function<void(QString& year, int& period)> LastConsolidatedVatPeriod;
  // The VAT settlement dialog; period -1 lets the dialog choose.
  std::function<void(const QString& year, int period, bool runAtOnce)> VatSettlementDialog;
  // The quadro viewer on the tax-return package's form that holds the key
  // (an F24 key: characters 4-7 are its year); settings "NAME=value;...".
  std::function<void(const QString& year, const QString& module, const QString& key,
                     const QString& recordNumber, const QString& settings)>
      ShowLinkedQuadro;

  // Consultations: the last account chosen elsewhere (the account cards
  // start from it) and whether a document belongs to a VAT register ("1"
  // purchases, "2" sales, "3" daily takings).
  std::function<QString()> LastChosenAccount;
  std::function<bool(const QString& iddoc, const QString& registerKind)> IsVatDocumentOfRegister;

  // The company data module's posting tables: opened at the main window's
  // first show (onDemand: AUTOOPEN.TXT is missing, each table opens on its
  // first use instead; a failure has been shown) and closed before the
  // company database changes or is maintained.
  std::function<bool(bool onDemand)> OpenPostingTables;
  std::function<bool()> ClosePostingTables;

  // Maintenance runs of the posting engine on the current company.
  std::function<void()> RecalculateBalances;
  std::function<void()> RebuildAccountDescriptions;
  std::function<void()> RecalculateSelfInvoiceInfo;
  std::function<bool(const QString& asset)> RecalculateDepreciationFunds;
  std::function<void(int newYear)> ChangeFiscalYear;

  // Data exchange and imports.
  std::function<void(const QString& companyCode)> ExportDitta;
  std::function<void()> ImportDitta;
  std::function<void()> ImportAnaTeam;
  // The conversion of the old company registries into the common registry.
  std::function<void()> ImportCompanyRegistries;
  // At exit while an update download runs: false keeps the program open.
  std::function<bool()> QueryAbortDownload;
  // The online update check, once after the main window first shows; its
  // notices for the status bar go to statusText.
  std::function<void(const std::function<void(const QString&)>& statusText)> CheckLiveUpdate;

  // The tax-return package.
  std::function<void(const QString& module)> LinkToFiscalProgram;
  // MENUFISC printed returns: true when the package's database opened;
  // linked gets whether a package company is linked to the company code.
  std::function<bool(const QString& companyCode, bool& linked)> FindFiscalCompany;
  std::function<void(const QString& folder)> ConsultaStampe;
  std::function<QString()> TaxReturnYear;

  // Agenda: the appointment dialog (true when something changed) and the
  // print of the day's appointments.
  std::function<bool(const QString& agenda, int key, const QString& title)> AgendaItemDialog;
  std::function<void()> PrintAgenda;

  // Company side: opening a company (or its history copy of a year) and
  // the recently used companies; forgetting the cached VAT codes after a
  // company change.
  std::function<bool(const QString& companyCode, const QString& year)> OpenCompany;
  std::function<QList<RecentCompany>()> RecentCompanies;
  std::function<void()> ResetVatCodeCache;
  // The company-code dialog; true with a code other than the current one.
  std::function<bool(QString& code)> CompanyCodeDialog;
  // The platform's input box for the history year; false when cancelled.
  std::function<bool(const QString& caption, const QString& prompt, QString& value)> InputBox;
  // Opens a list docked over a widget; true with the chosen key in LookupKey.
  std::function<bool(const QString& list, const QString& section, QWidget* dock)> OpenDockedList;
};

MainFormServices& MainServices();

}  // namespace crv
