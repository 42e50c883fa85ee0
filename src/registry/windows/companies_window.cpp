/*
 * Edits the rows of DITTE and lets an operator bound to a group change only that group's
 * companies. The constructor binds the fields and hangs the hooks on Config; saving runs
 * AfterWrite, which fills the columns set by code and leaves the matching registry subject in
 * registryCode_. AfterNewPosted and AfterVarPosted pick that code up when the save is done, so the
 * subject is marked only for a row that was kept. Deletion runs through ConfirmDel, which holds
 * the company's lock while the row and then the files are removed.
 */
#include "registry/windows/companies_window.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include "books/registry_lookups.h"
#include "common/company_paths.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_table.h"
#include "data/company_lock.h"
#include "framework/company_lock_shown.h"
#include "data/data_control.h"
#include "data/operator_rights.h"
#include "data/table_tools.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "framework/operator_right_check.h"
#include "framework/window_list_services.h"
#include "registry/engine/companies_archive.h"
#include "registry/engine/group_membership.h"
#include "registry/windows/registry_form.h"
#include "data/failure_reason.h"

namespace crv {

TWinDITTE::TWinDITTE(TMAdoConnection* global, QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinDITTE");
  setWindowTitle(QStringLiteral("Archivio ditte"));
  WindowKind = WK_Register;
  ProcedureNo = kCompaniesProcedure;
  Master->SetConnection(global);
  Master->SetTableName(QStringLiteral("DITTE"));
  Master->SetIndexName(QStringLiteral("DES"));
  Config->ClassView = QStringLiteral("DITTE");
  Config->ClassPrint = QStringLiteral("DITTE");
  Config->FindKeyName = QStringLiteral("PrimaryKey");
  Config->SyncKey = QStringLiteral("PrimaryKey");
  Config->FindFieldName = QStringLiteral("COD");
  Config->FindDefInput = QStringLiteral("Codice ditta,B,4,0");

  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Cod."), 4, 5);
  COD->Required = true;
  COD->NotEnableVar = true;
  COD->HelpOnLine = QStringLiteral("Codice ditta");
  DES = r.Text("DES", QStringLiteral("Descrizione"), 50);
  DES->HelpOnLine = QStringLiteral("Descrizione della ditta (dato utile solo ai fini dell'elenco)");
  r.Row();
  // Its value travels by hand: onAfterRead loads it from the column and AfterWrite stores it.
  OKARCSTD = new TMRadioButton(area, Config);
  OKARCSTD->setObjectName("OKARCSTD_RADIO");
  OKARCSTD->setTitle(QStringLiteral(" Archivi standard .."));
  OKARCSTD->SetItems({QStringLiteral("Azienda normale"), QStringLiteral("Archivi standard")});
  OKARCSTD->SetColumns(2);
  OKARCSTD->HelpOnLine = QStringLiteral("Azienda normale oppure archivi standard copiati nelle nuove ditte");
  r.Add(OKARCSTD);
  r.Row();
  CODFISC = r.Upper("CODFISC", QStringLiteral("Codice fiscale"), 16);
  CODFISC->SetInputType(esCodFisc);
  CODFISC->Required = true;
  CODFISC->HelpOnLine = QStringLiteral("Codice fiscale della ditta");
  r.Row();
  TIPOCONT = new TMRadioButton(area, Config);
  TIPOCONT->setObjectName("TIPOCONT");
  TIPOCONT->setTitle(QStringLiteral(" Tipo contabilità .."));
  // The order of these items is a rule: AfterNewPosted reads index 0 and 1 as business, 2 and 3 as
  // professional, so a new item belongs at the end.
  TIPOCONT->SetItems({QStringLiteral("Ordinaria"), QStringLiteral("Semplificata"),
                      QStringLiteral("Ordinaria professionisti"), QStringLiteral("Semplificata professionisti")});
  TIPOCONT->SetColumns(2);
  TIPOCONT->HelpOnLine = QStringLiteral("Tipo di contabilità della ditta");
  r.Add(TIPOCONT);
  r.Row();
  GRUPPO = r.Code("GRUPPO", QStringLiteral("Grp."), 4, QStringLiteral("GRUPPI"), QStringLiteral("DATI_GLOBAL"), 30);
  GRUPPO->HelpOnLine = QStringLiteral("Codice gruppo dichiarazioni, [F3] - Lista");
  r.Row();
  DISABLE = r.Flag("DISABLE", QStringLiteral("Rimuovi la ditta dall'elenco corrente ->"),
                   QStringLiteral("Barrare con [X] per indicare disattivare la ditta dall'elenco di quelle correnti"));
  DISABLE->SetInputType(esUCase);
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = COD;
  Config->FocusVAR = DES;
  COD->OnDefault = [this](QObject*) {
    // Only a new row gets a proposed code; the 4 passed here matches the length of the COD field.
    if (Config->StatusForm() == sfNEW && Master->Connection())
      COD->SetValue(NextNumericCodeOn(*Master->Connection(), QStringLiteral("DITTE"), 4));
  };
  GRUPPO->OnDefault = [this](QObject*) {
    if (!OperatorGroup.isEmpty()) GRUPPO->SetValue(OperatorGroup);
  };
  OKARCSTD->OnChangeValue = [this](QObject*, int, int) {
    // A choice made while editing may empty the tax code; outside edit mode the value merely
    // follows the record, so nothing is touched.
    if (Config->EditMode()) ApplyArchiveKind(true);
  };
  Config->onAfterRead = [this](QObject*, bool&) {
    // Tests for nonzero because AfterWrite stores -1, not 1: a stored -1 selects item 1. A closed
    // or empty table selects item 0, the normal company.
    OKARCSTD->SetValue(Master->Active() && !Master->IsEmpty() &&
                               Master->FieldByName(QStringLiteral("OKARCSTD"))->AsInteger() != 0
                           ? 1
                           : 0);
  };
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    // Entering edit mode sets the tax code field to suit the record without clearing what is
    // stored in it.
    if (event == MC_OnNewEditMode || event == MC_OnVarEditMode) ApplyArchiveKind(false);
  };
  Config->onAfterWrite = [this](QObject*, bool& abort) { AfterWrite(abort); };
  resize(900, 420);
}

void TWinDITTE::FormCreate() {
  TWinTabelle::FormCreate();
  // An operator of a group reaches only the group's companies, and keeps
  // new companies in it.
  Master->SetRowFilter(OperatorCompanies());
  // Works together with GRUPPO's OnDefault, which supplies the group that this operator cannot
  // type.
  if (!OperatorGroup.isEmpty()) GRUPPO->SetReadOnlyStyle();
}

void TWinDITTE::InitDisplay() {
  TWinTabelle::InitDisplay();
  if (CurrentCompanyCode.isEmpty()) return;
  // The key has to be set before GotoSelectedKey, which takes no argument and moves to the key
  // selected here.
  SetCurrentLookupKey(CurrentCompanyCode);
  GotoSelectedKey();
}

// Passes an operator without a group at once, with no query. For the others the group stays empty
// when there is no row or the read fails, and since OperatorGroup is not empty here, that counts
// as a foreign company and is refused. Stored blanks are trimmed, so "G1 " matches "G1", but case
// must agree.
bool TWinDITTE::GroupAllows() {
  if (OperatorGroup.isEmpty()) return true;
  QString group;
  if (Master->Active() && !Master->IsEmpty() && Master->Connection()) {
    // The group as stored: another station may have moved the company
    // out of the operator's group since the form read it.
    bool ok = false;
    group = Master->Connection()
                ->SelectValue(QStringLiteral("SELECT GRUPPO FROM DITTE WHERE COD = ?"),
                              {Master->FieldByName(QStringLiteral("COD"))->AsString()}, &ok)
                .toString()
                .trimmed();
    if (!ok) group.clear();
  }
  if (group == OperatorGroup) return true;
  ShowErrorBox(QString::fromUtf8(kForeignCompanyText));
  return false;
}

bool TWinDITTE::CanNew() {
  // There is no group check, as a new company has no stored group yet.
  return TWinTabelle::CanNew() && CheckOperatorRight(QStringLiteral("DITTENEW"), true);
}

bool TWinDITTE::CanModify() {
  // GroupAllows stands last because it queries the database and shows its own message: it runs
  // only when the base window and the operator's right have both agreed.
  return TWinTabelle::CanModify() && CheckOperatorRight(QStringLiteral("DITTEVAR"), true) && GroupAllows();
}

bool TWinDITTE::CanDelete() {
  return TWinTabelle::CanDelete() && CheckOperatorRight(QStringLiteral("DITTEDEL"), true) && GroupAllows();
}

// A standard-archives company is a model copied into new companies: it has
// no tax code.
void TWinDITTE::ApplyArchiveKind(bool clear) {
  const bool standard = OKARCSTD->Value() == 1;
  if (standard) {
    // Clearing is kept for the operator's own choice; a mere entry into edit mode passes false and
    // leaves the value alone.
    if (clear) CODFISC->SetValue(QString());
    CODFISC->SetReadOnlyStyle();
    CODFISC->setReadOnly(true);
  } else {
    CODFISC->SetEditableStyle();
    CODFISC->setReadOnly(false);
  }
  // Must follow the choice in both directions: a standard company's tax code is read-only, so if
  // it were still required the operator could not fill it in.
  CODFISC->Required = !standard;
}

// Runs inside the save, through Config->onAfterWrite, while the row can still be given values.
// Item 1 is stored as -1 with an empty tax code, item 0 as 0. For a normal company a subject found
// by tax code puts "X" in AUTOFLAG10; none found empties the flag.
void TWinDITTE::AfterWrite(bool& abort) {
  try {
    const bool standard = OKARCSTD->Value() == 1;
    Master->FieldByName(QStringLiteral("OKARCSTD"))->SetAsInteger(standard ? -1 : 0);
    if (standard) Master->FieldByName(QStringLiteral("CODFISC"))->SetAsString(QString());
    registryCode_ = standard ? QString() : LookupRegistryCompany(CODFISC->Value(), QStringLiteral("COD"));
    Master->FieldByName(QStringLiteral("AUTOFLAG10"))
        ->SetAsString(registryCode_.isEmpty() ? QString() : QStringLiteral("X"));
  } catch (const std::exception& e) {
    ShowWindowError(QString::fromUtf8(e.what()));
    // The exception ends here, and abort is what tells the save that it failed.
    abort = true;
  }
}

// Once the company row is committed: its registry subject is one of the
// office's clients. A failure here leaves the company saved, and says so.
void TWinDITTE::MarkRegistrySubject() {
  // Taken and cleared before the checks, so that an early return or a failed marking cannot hand
  // this code to a later save.
  const QString code = registryCode_;
  registryCode_.clear();
  if (code.isEmpty() || !DataControl || !RegistryDatabaseOpen) return;
  if (Outcome r = MarkRegistrySubjectKept(DataControl->DBPennark, code); !r)
    ShowWindowError(FailureWithReason(QStringLiteral("Anagrafica ") + code + QStringLiteral(" non contrassegnata come cliente"), r).Message());
}

// Marks the existing subject first, then offers the registry dialog for the tax code. A standard
// company stops at the empty tax code. With TIPOCONT at 1 the presets say business, at 3
// professional.
void TWinDITTE::AfterNewPosted() {
  if (!LastNewDone) return;
  MarkRegistrySubject();
  const QString taxCode = CODFISC->Value().trimmed();
  if (taxCode.isEmpty() || !OpenRegistryDialog) return;
  const int kind = TIPOCONT->Value();
  NewSubjectPresets presets;
  presets.kind = 1;  // "1. Ditta indiv./profess."
  presets.business = kind == 0 || kind == 1;
  presets.professional = kind == 2 || kind == 3;
  OpenRegistryDialog(taxCode, presets);
}

void TWinDITTE::AfterVarPosted() {
  // A changed row only has its subject marked; the registry dialog belongs to new companies.
  if (LastVarDone) MarkRegistrySubject();
}

bool TWinDITTE::ConfirmDel() {
  const QString code = COD->Value().trimmed();
  if (code.isEmpty()) return false;
  // Trimmed and compared without case, so "a1" is recognised as the current company "A1".
  if (code.compare(CurrentCompanyCode.trimmed(), Qt::CaseInsensitive) == 0) {
    ShowErrorBox(QStringLiteral("Non è possibile eliminare la ditta corrente"));
    return false;
  }
  // Taken before the files are looked at and the question is asked. An exit added after this point
  // has to unlock too, as the refusal and the normal end do.
  if (!LockCompanyTelling(OperatorCode, code)) {
    ShowErrorBox(QStringLiteral("Non è possibile eliminare la ditta. Ci sono altri utenti connessi"));
    return false;
  }
  const CompanyFiles files{GetCompanyFolder(code), GetCompanyDatabasePath(code)};
  // The second question is asked only when there is a database to lose; a company never opened has
  // none.
  if (QFileInfo::exists(files.database)) {
    ShowErrorBox(QStringLiteral("Proseguendo saranno eliminati tutti i dati e non sarà possibile ripristinali"));
    if (!AskConfirmation(QStringLiteral("E' sicuro di voler procedere con la cancellazione?"), 0)) {
      ShowErrorBox(QStringLiteral("Cancellazione non effettuata"));
      UnlockCompany(OperatorCode, code);
      return false;
    }
  }
  // The row goes first (the base deletion, which reports its own failure);
  // the files only once it is committed.
  const CompanyRemoval removal = RemoveCompany(files, [this] {
    // The empty message marks a failure the base deletion has already reported; the test on
    // Message() below relies on it to avoid a second box.
    return TWinTabelle::ConfirmDel() ? Outcome::Success() : Outcome::Failure(QString());
  });
  UnlockCompany(OperatorCode, code);
  if (!removal.outcome) {
    if (!removal.outcome.Message().isEmpty()) ShowErrorBox(removal.outcome.Message());
    return false;
  }
  // A folder left behind is only reported: the deletion still counts as done and returns true.
  if (removal.folderLeft)
    ShowErrorBox(QStringLiteral("La cartella ") + files.folder + QStringLiteral(" non è vuota"));
  return true;
}

}  // namespace crv
