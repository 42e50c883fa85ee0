// The main menu, the rules that show and enable its items for the open
// company, and the company readiness check.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "data/busy_wait.h"
#include "common/folders.h"
#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/ado_query.h"
#include "data/db_errors.h"
#include "books/company_values.h"
#include "books/paracon.h"
#include "exchange/engine/installation_site.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/received_packages.h"
#include "framework/menu_keys.h"
#include "framework/outcome_box.h"
#include "framework/window_run_values.h"
#include "shell/mainform/company_readiness.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/main_menu_table.h"
#include "shell/mainform/session_values.h"

namespace crv {

namespace {

// Builds the main menu from MainMenuTable and decides which entries and dashboard buttons can be
// used. Two answers are combined for each: a rule, kept as a property and set from the state of
// the company, and availability, meaning that the procedure, service or manual behind it exists.
// ApplyCompanyMenus writes the rules from the accounting type, the readiness check and the history
// state, and RefreshMenuAvailability joins them with availability. BuildMenus has to run first,
// because the rest finds entries by name in items_ and menus through the members it fills.
const char* const kRuleProperty = "crvRuleOn";
// This property and the next two are set just on entries of their kind. One that was never set
// reads as an invalid QVariant, and RefreshMenuAvailability tells the kinds apart by that.
const char* const kProcedureProperty = "crvProcedure";
const char* const kConsultationProperty = "crvConsultation";
const char* const kManualProperty = "crvManual";

}  // namespace

// Gives null for an unknown name. SetItemRule and SetItemVisible allow for that; the callers that
// use the result directly need a name that is in the table.
QAction* TMainForm::MenuItem(const QString& name) const { return items_.value(name); }

QAction* TMainForm::AddMenuEntry(QMenu* menu, const MainMenuLine& line) {
  QAction* a = menu->addAction(QString::fromUtf8(line.caption));
  a->setObjectName(line.name);
  // Procedure 0 means none: no property is set, and unless the entry has a consultation or a
  // manual, CommandAvailable judges it by name.
  if (line.procedure) a->setProperty(kProcedureProperty, line.procedure);
  if (line.consultation) {
    a->setStatusTip(QString::fromUtf8(line.consultation));
    a->setProperty(kConsultationProperty, QString::fromUtf8(line.consultation));
  }
  if (line.manual) {
    a->setStatusTip(QString::fromUtf8(line.manual));
    a->setProperty(kManualProperty, QString::fromUtf8(line.manual));
  }
  // The table line is captured by reference, so the table must live as long as the menu. A command
  // of the line's own goes before its consultation, manual or procedure.
  connect(a, &QAction::triggered, this, [this, &line] {
    if (line.command)
      line.command(*this, line);
    else if (line.consultation)
      RunConsultation(QString::fromUtf8(line.consultation), 0);
    else if (line.manual)
      ManualClick(QString::fromUtf8(line.manual));
    else
      RunProcedure(line.procedure);
  });
  // Must come before SetItemRule below, which looks the entry up in this map.
  items_.insert(a->objectName(), a);
  if (line.rules & kMenuHidden) a->setVisible(false);
  if (line.rules & kMenuRuledOff) SetItemRule(a->objectName(), false);
  return a;
}

// Reads the table as a flat list: a menu line opens a menu, and the lines after it go into that
// menu until the next one. The first line therefore has to be a menu line, as there is no menu to
// add to before it.
void TMainForm::BuildMenus() {
  QMenu* menu = nullptr;
  for (const MainMenuLine& line : MainMenuTable()) {
    if (line.IsMenu()) {
      menu = menuBar()->addMenu(QString::fromUtf8(line.caption));
      menu->setObjectName(line.name);
      menu->menuAction()->setObjectName(line.name);
      // Availability is worked out again at each opening, since a manual's file, for one, can come
      // or go while the program runs.
      connect(menu, &QMenu::aboutToShow, this, &TMainForm::RefreshMenuAvailability);
      ChooseNumberedEntriesByKey(menu);
      // Stores the menu in the member the line points to, through which ShowCompanyMenus and
      // HideBooks reach it later.
      this->*line.menu = menu;
    } else if (line.IsSeparator()) {
      menu->addSeparator();
    } else {
      AddMenuEntry(menu, line);
    }
  }
}

// Records what the company's state allows; the entry is enabled only if it is available as well.
// Each call refreshes the whole menu, so loops over many entries set the property directly and
// refresh once at the end.
void TMainForm::SetItemRule(const QString& name, bool enabled) {
  if (QAction* a = MenuItem(name)) {
    a->setProperty(kRuleProperty, enabled);
    RefreshMenuAvailability();
  }
}

void TMainForm::SetItemVisible(const QString& name, bool visible) {
  if (QAction* a = MenuItem(name)) a->setVisible(visible);
}

// Answers for entries that have no procedure, consultation or manual. A name not listed here
// counts as available, so a new command that depends on a service needs its own line.
bool TMainForm::CommandAvailable(const QString& name) const {
  const MainFormServices& s = MainServices();
  if (name == "mnuSelDitta") return bool(s.OpenCompany) && bool(s.OpenDockedList);
  if (name == "mnuEsportaDitta") return bool(s.ExportDitta);
  if (name == "mnuImportaDitta") return bool(s.ImportDitta);
  if (name == "mnuNEWANNO") return bool(s.ChangeFiscalYear);
  if (name == "mnuRESTARTCONT") return bool(s.RecalculateBalances);
  if (name == "mnuRESTARTDESCONTI") return bool(s.RebuildAccountDescriptions);
  if (name == "mnuRESTARTCESPITI") return bool(s.RecalculateDepreciationFunds);
  if (name == "mnuRESTARTTIPOREG") return bool(s.RecalculateSelfInvoiceInfo);
  if (name == "mnuEXITSTO") return bool(s.OpenCompany);
  if (name == "mnuIMPANATEAM") return bool(s.ImportAnaTeam);
  if (name == "mnuCONVANAGRA") return bool(s.ImportCompanyRegistries);
  return true;
}

void TMainForm::RefreshMenuAvailability() {
  for (QAction* a : std::as_const(items_)) {
    // An entry that was never given a rule counts as allowed. One with the rule true and a
    // procedure that is not available still ends up disabled.
    bool on = a->property(kRuleProperty).isValid() ? a->property(kRuleProperty).toBool() : true;
    const QVariant procedure = a->property(kProcedureProperty);
    const QVariant consultation = a->property(kConsultationProperty);
    const QVariant manual = a->property(kManualProperty);
    if (procedure.isValid())
      on = on && ProcedureAvailable(procedure.toInt());
    else if (consultation.isValid())
      on = on && bool(ConsultationOf(consultation.toString()));
    else if (manual.isValid())
      on = on && QFileInfo(ManualPath(manual.toString())).isFile();
    else
      on = on && CommandAvailable(a->objectName());
    a->setEnabled(on);
  }
  for (auto it = buttonProcedures_.cbegin(); it != buttonProcedures_.cend(); ++it) {
    QPushButton* b = it.key();
    const bool rule = b->property(kRuleProperty).isValid() ? b->property(kRuleProperty).toBool() : true;
    b->setEnabled(rule && it.value()());
  }
}

// Applies the new rule to this one button at once, where SetItemRule goes through everything. A
// button without a registered check follows the rule alone.
void TMainForm::SetButtonRule(QPushButton* button, bool enabled) {
  button->setProperty(kRuleProperty, enabled);
  const auto it = buttonProcedures_.constFind(button);
  button->setEnabled(enabled && (it == buttonProcedures_.cend() || it.value()()));
}

void TMainForm::ShowCompanyMenus(bool on) {
  for (const MainMenuLine& line : MainMenuTable())
    if (line.IsMenu() && (line.rules & kCompanyMenu)) (this->*line.menu)->menuAction()->setVisible(on);
  for (QPushButton* b : CompanyButtons()) SetButtonRule(b, on);
}

// Stores the entries' rules without applying them. Callers have to run RefreshMenuAvailability
// afterwards, as ShowOpeningCompany and ApplyCompanyMenus do.
void TMainForm::HideBooks() {
  for (const MainMenuLine& line : MainMenuTable()) {
    if (line.IsMenu() && (line.rules & kBooksMenu)) (this->*line.menu)->menuAction()->setVisible(false);
    if (!line.IsMenu() && (line.rules & kReadyCompanyEntry)) MenuItem(line.name)->setProperty(kRuleProperty, false);
  }
  for (QPushButton* b : CompanyButtons()) SetButtonRule(b, false);
}

// The buttons that need a ready company. PRESS_F[11] is left out: the lists depend on their own
// check and not on the company.
QList<QPushButton*> TMainForm::CompanyButtons() const {
  return {PRESS_F[1], PRESS_F[2], PRESS_F[3], PRESS_F[4], PRESS_F[5],  PRESS_F[6],
          PRESS_F[7], PRESS_F[8], PRESS_F[9], PRESS_F[10], PRESS_F[12], BPIANOCONTI};
}

// Runs the same check as ApplyCompanyMenus and shows its messages, but leaves the menus alone.
bool TMainForm::CheckCompanyReady() {
  const CompanyReadiness r = CheckCompanyReadiness();
  for (const QString& message : r.messages) ShowErrorBox(r.Failure(message));
  return r.ready;
}

void TMainForm::ApplyCompanyMenus() {
  const bool companyOpen = CurrentCompanyOpen();
  if (companyOpen) {
    // Has to come before the RecParacon fields are read further down.
    const Outcome parameters = LoadParacon(QStringLiteral("01"));
    // Another workstation holds the company: the menus stay as they are
    // until it can be read again.
    if (parameters.IsBusy()) {
      ShowErrorBox(parameters);
      return;
    }
    ShowOnFailure(parameters);
  }
  RefreshStatusPanels();
  const int type = CompanyAccountingType;
  bool ready = false;
  // A session on the standard archive is never checked, so it stays not ready and its books are
  // hidden below.
  if (companyOpen && !SessionStandardArchive()) {
    const CompanyReadiness r = CheckCompanyReadiness();
    for (const QString& message : r.messages) ShowErrorBox(r.Failure(message));
    // As with the parameters above, a busy company leaves the menus as they were.
    if (r.busy) return;
    ready = r.ready;
  }
  if (ready) {
    // Types 0-3 are the known ones; another keeps the entries' last rules.
    const bool knownType = type >= 0 && type <= 3;
    // Type 3, for example, is simplified, shows the fee billing menu and has no open items; type 0
    // is the opposite on the first two. Type 5 is unknown, so the entries for one kind of
    // accounting keep their rules.
    const bool simplified = type == 1 || type == 3;
    const bool openItems = !RecParacon.openItemsOff && !simplified;
    for (const MainMenuLine& line : MainMenuTable()) {
      if (line.IsMenu()) {
        if (!(line.rules & kBooksMenu)) continue;
        bool on = !(line.rules & kFeeBillingMenu) || type == 2 || type == 3;
        if (line.rules & kOutsideHistory) on = on && !HistoryConsultation;
        (this->*line.menu)->menuAction()->setVisible(on);
        continue;
      }
      if (line.IsSeparator()) continue;
      QAction* a = MenuItem(line.name);
      // The order matters, because each later line overwrites the rule. An entry marked both for a
      // ready company and for ordinary accounting is first allowed, then refused when the type is
      // 1.
      if (line.rules & kReadyCompanyEntry) a->setProperty(kRuleProperty, true);
      if (knownType && (line.rules & kOrdinaryOnly)) a->setProperty(kRuleProperty, !simplified);
      if (knownType && (line.rules & kSimplifiedOnly)) a->setProperty(kRuleProperty, simplified);
      if (line.rules & kOutsideHistory) a->setProperty(kRuleProperty, !HistoryConsultation);
      if (line.rules & kHistoryOnly) a->setProperty(kRuleProperty, HistoryConsultation);
      if (line.rules & kOpenItemsEntry) a->setVisible(openItems);
    }
    // All the buttons are allowed first and two are then taken back for simplified accounting, so
    // the order cannot be turned round.
    for (QPushButton* b : CompanyButtons()) SetButtonRule(b, true);
    if (knownType) {
      SetButtonRule(PRESS_F[5], !simplified);
      SetButtonRule(PRESS_F[7], !simplified);
    }
    ApplyTitleColour();
    // The numbering of these two entries depends on whether the open items entries are visible.
    MenuItem("mnuCOMPFOR")->setText(openItems ? "B.  Compensi a terzi" : "2.  Compensi a terzi");
    MenuItem("mnuCOMPCLI")->setText(openItems ? "C.  Documenti emessi c/ritenuta" : "3.  Documenti emessi c/ritenuta");
    MenuItem("mnuSAVEFISC")->setText(RecParacon.OKSAVEFISC ? "5.  Rimozione salvataggio dati es.fiscale"
                                                           : "5.  Salvataggio dati esercizio fiscale");
    // The import offered is the one this installation receives for the
    // company: at the office its client's accounting, at a client's head
    // office the office's corrections, at a secondary site its head
    // office's.
    const QString site = ReadTrasfPar(TransferParametersFile(CurrentCompanyCode),
                                      TransferProgramKind(InstallationSettingsFile()))
                             .SEDE;
    MenuItem("mnuIMPMOVCON")
        ->setText(QStringLiteral("1.  ") + QString::fromUtf8(TransferKindOf(ReceivingTransferKind(site)).importCaption));
    // The corrections go back to a client whose accounting the office
    // receives: the export, its consultation and its parameters show once
    // the company has imported a transfer ("1.  Importa contabilità
    // cliente").
    bool read = false;
    const bool receivesTransfers =
        ImportedAnyPackage(CurrentCompanyContext().Connection(), &read);
    // When the packages could not be read the three entries keep their visibility, since false
    // would then not mean that nothing was imported.
    if (read)
      for (const char* name : {"mnuEXPCLI", "mnuCONSEXP", "mnuCONFEXP"}) SetItemVisible(name, receivesTransfers);
  } else {
    HideBooks();
    // Set after HideBooks so that this rule is the one that stands. It goes by the accounting type
    // even when the company is not ready; an unknown type changes nothing.
    if (type == 1 || type == 3) SetItemRule("mnuCAUCON", false);
    if (type == 0 || type == 2) SetItemRule("mnuCAUCON", true);
  }
  // Turns the rules stored above into enabled entries; until this call they have no visible
  // effect.
  RefreshMenuAvailability();
}

}  // namespace crv
