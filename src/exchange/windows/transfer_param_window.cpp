/*
 * Edits a company's stored transfer parameters. InitDisplay reads the record from the parameters
 * file and ShowRecord spreads it over the fields; ConfirmNew checks the entries, gathers them with
 * RecordFromWindow and writes them back. ProgramKindShown, read once at construction, affects both
 * the reading of the file and whether the site can be edited. When ParametersFile is left empty,
 * InitDisplay must run before ConfirmNew, because that is where it gets its path.
 */
#include "exchange/windows/transfer_param_window.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "common/program_identity.h"
#include "common/folders.h"
#include "common/run_values.h"
#include "exchange/engine/installation_site.h"
#include "exchange/engine/transfer_numbers.h"
#include "framework/form_rows.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"

namespace crv {

TWinTrasfParam::TWinTrasfParam(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinTrasfParam");
  setWindowTitle(QStringLiteral(" Definizione Parametri di trasferimento"));
  ProcedureNo = kProcedure;
  Config->DisableConfOK = true;
  PANEL_KEY->hide();
  ProgramKindShown = TransferProgramKind(InstallationSettingsFile());
  auto* area = new QWidget(LayoutArea());
  FormRows r(this, area);
  SCELTA = r.Radio("SCELTA", QStringLiteral(" Tipo trasferimento "),
                   {QStringLiteral("Manuale ..."), QStringLiteral("Giornaliero"), QStringLiteral("Settimanale"),
                    QStringLiteral("Mensile"), QStringLiteral("Trimestrale")},
                   5);
  r.Row();
  Fields.Build(r, QStringLiteral("da Data:"), QStringLiteral("a Data:"), QStringLiteral("Progress.:"), 25);
  r.Row();
  SEDE = r.Upper("SEDE", QStringLiteral("Sede:"), 2);
  SEDE->Required = true;
  SEDE->setEnabled(false);
  r.Row();
  r.Add(new QLabel(QStringLiteral(" Ultimo periodo trasferito il:"), area));
  LastTrasf_Label = new QLabel(area);
  LastTrasf_Label->setObjectName("LastTrasf_Label");
  r.Add(LastTrasf_Label);
  r.Row();
  r.Stretch();
  // The web exchange fields are carried through, never shown.
  auto* web = new QWidget(area);
  // The four web fields must exist even though their parent is hidden and in no layout:
  // RecordFromWindow reads them, and without the values ShowRecord put there a save would blank
  // them in the file.
  web->hide();
  FormRows w(this, web);
  w.Heading(QStringLiteral(" » Accesso Web Corvela server"));
  WEBIP = w.Text("WEBIP", QStringLiteral("Indirizzo IP del server"), 16);
  WEBLOGIN = w.Text("WEBLOGIN", QStringLiteral("Login"), 16);
  w.Row();
  WEBPSW = w.Text("WEBPSW", QStringLiteral("Password"), 16);
  WEBCODDEST = w.Text("WEBCODDEST", QStringLiteral("Codice ditta destinaz."), 16);
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  // Set once Fields.Build has run, because the handler enables and disables widgets that Build
  // creates.
  SCELTA->OnChangeValue = [this](QObject*, int, int) { SCELTAClick(); };
  Config->FocusNEW = SCELTA;
  resize(640, 420);
}

void TWinTrasfParam::InitDisplay() {
  TWinNormal::InitDisplay();
  // A path set beforehand is kept, which lets the window work on a file other than the current
  // company's.
  if (ParametersFile.isEmpty()) ParametersFile = TransferParametersFile(CurrentCompanyCode);
  TRecTrasfPar par = ReadTrasfPar(ParametersFile, ProgramKindShown);
  // A record without a year takes the company's fiscal year. This comes before
  // StoreOriginalValues, so the year filled in here belongs to the original values.
  if (par.ANNO.isEmpty()) par.ANNO = QString::number(CurrentCompanyContext().FiscalYear());
  ShowRecord(par);
  Config->StoreOriginalValues();
}

void TWinTrasfParam::ShowRecord(const TRecTrasfPar& p) {
  // A stored choice outside the five radio items goes to the nearest one: 7 becomes 4 and -1
  // becomes 0.
  SCELTA->SetValue(qBound(0, p.SCELTA, 4));
  Fields.Load(p);
  SEDE->SetValue(p.SEDE);
  // The accountant's office is always "XX"; an installation at a client's
  // names the site of each company.
  SEDE->setEnabled(ProgramKindShown != QLatin1String("CRVWIN"));
  LastTrasf_Label->setText(p.DATA.isValid() ? p.DATA.date().toString(QStringLiteral("dd/MM/yyyy")) : QString());
  WEBIP->SetValue(p.SERVERIP);
  WEBLOGIN->SetValue(p.LOGIN);
  WEBPSW->SetValue(p.PASSWORD);
  WEBCODDEST->SetValue(p.CODDEST);
  // Called explicitly so that the date, month and quarter fields match the loaded periodicity,
  // whether or not SetValue has fired OnChangeValue.
  SCELTAClick();
}

// Starts from a new record rather than the one read from the file, so a member not assigned here
// is saved with its initial value. A member added to the record must also be carried through here
// to survive a save.
TRecTrasfPar TWinTrasfParam::RecordFromWindow() const {
  TRecTrasfPar p;
  p.STATO = 0;
  p.SCELTA = SCELTA->Value();
  Fields.Store(&p);
  p.SEDE = SEDE->Value().trimmed();
  p.SERVERIP = WEBIP->Value();
  p.LOGIN = WEBLOGIN->Value();
  p.PASSWORD = WEBPSW->Value();
  p.CODDEST = WEBCODDEST->Value();
  // DATA and OPER are written empty: saving forgets the last transfer.
  return p;
}

void TWinTrasfParam::SCELTAClick() { Fields.ApplyPeriodicity(SCELTA->Value()); }

bool TWinTrasfParam::ConfirmNew() {
  // The field still being edited is committed first, since the checks and the record below read
  // the fields' values.
  if (!CommitCurrentField()) return false;
  // Never a number already sent: the receiver orders by it.
  if (const FailureText refusal = TransferProgRefusal(CurrentCompanyContext().Connection(), Fields.PROG->Value());
      !refusal.isEmpty()) {
    ShowErrorBox(refusal);
    Fields.PROG->setFocus();
    return false;
  }
  // Tested only where the site can be typed; for the program kind CRVWIN the field is locked and
  // XX is the expected site.
  if (SEDE->isEnabled() && SEDE->Value().trimmed() == QLatin1String(kAccountantSite)) {
    ShowErrorBox(QStringLiteral("La sede XX è quella dello studio: indicare 00 per la sede principale del cliente o "
                                "il codice della sede secondaria"));
    SEDE->setFocus();
    return false;
  }
  // On a failed write the window stays open with its values, so the operator can confirm again.
  if (!WriteTrasfPar(ParametersFile, RecordFromWindow())) {
    ShowErrorBox(QStringLiteral("Impossibile scrivere il file ") + ParametersFile);
    return false;
  }
  // The record just written has no last transfer date, so the label must stop showing the old one.
  LastTrasf_Label->clear();
  Config->StoreOriginalValues();
  close();
  return true;
}

}  // namespace crv
