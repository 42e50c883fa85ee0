/*
 * Runs two dialogs about a company's composition: the form of one partner, and a small one that
 * asks from which date a new composition starts. Company must be filled before Edit or Prepare,
 * since the rules and the keys are taken from it. On the partner form the role in QUALIFICA leads:
 * ApplyRoleFlags turns it into four marks, and ApplyPartnerRule opens or closes groups of fields
 * from those marks and from Company. Save hands the row to the engine together with
 * previousPartner_, the code under which the partner was loaded. The second dialog checks its date
 * and stores nothing.
 */
#include "registry/windows/partner_dialog.h"

#include <QVBoxLayout>

#include "common/clock.h"
#include "common/dates.h"
#include "framework/operator_boxes.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/mmemo.h"
#include "framework/outcome_box.h"
#include "registry/engine/partners.h"
#include "registry/windows/current_registry.h"
#include "registry/engine/subject_store.h"
#include "registry/windows/address_rules.h"
#include "registry/windows/person_dialog.h"
#include "registry/windows/registry_form.h"

namespace crv {

namespace {

// Numbers for sets of fields that are opened and closed together. The constructor assigns them
// with Group, where 0 ends the current set, and ApplyPartnerRule switches them.
enum PartnerGroup { kShareGroup = 1, kAmountGroup = 2, kOfficeGroup = 3, kPartnerFlagsGroup = 4, kContractGroup = 5 };

}  // namespace

TWinDLGANASOC::TWinDLGANASOC(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDLGANASOC");
  setWindowTitle(QStringLiteral(" Gestione dati soci"));
  Config->DisableConfOK = true;
  BOK->setText(QStringLiteral("ok"));
  if (std::optional<RegistryContext> context = CurrentRegistryContext()) {
    ShapeLikeTable(Row, context->Registry(), kPartnersTable);
    // The roles are read once per window. A failure is shown and the form is still built; a role
    // that is not found later simply leaves the four marks blank.
    ShowOnFailure(roles_.Load(context->Tables()));
  }
  auto* area = new QWidget(LayoutArea());
  (new QVBoxLayout(LayoutArea()))->addWidget(area);
  FieldRows r(this, area);
  r.Bind(&Row);
  IKANA = r.Text("IKANA", QStringLiteral("cod.ana"), 6);
  IKANA->NotEnableVar = true;
  IKANA->setFocusPolicy(Qt::NoFocus);
  r.Shown("IKANA_DES", QString(), 40)->setToolTip(QStringLiteral("Descrizione ditta corrente"));
  r.Shown("IKANA_CODFISC", QString(), 16)->setToolTip(QStringLiteral("Codice fiscale"));
  NRSTO = r.Text("NRSTO", QStringLiteral("Storico"), 2);
  NRSTO->NotEnableVar = true;
  NRSTO->setFocusPolicy(Qt::NoFocus);
  r.Row();
  COD = r.Code("COD", QStringLiteral("Codice socio (riferimento anagrafica)"), 6, "ANADITTE", "DATI_PENNARK", 40);
  COD->Link.ObjName = QStringLiteral("DES");
  COD->HelpOnLine = QStringLiteral("Codice anagrafica, [F3] - Lista, [F4] - Visualizza, [F8] - Nuovo");
  r.Row();
  r.Shown("SOCIO_DOMCITTA", QStringLiteral("Domicilio"), 30);
  r.Shown("SOCIO_DOMPR", QString(), 3);
  r.Shown("SOCIO_DOMVIA", QString(), 31);
  r.Shown("SOCIO_DOMNUMCIV", QString(), 8);
  r.Shown("SOCIO_DOMDATVAR", QStringLiteral("data variaz."), 10);
  r.Shown("SOCIO_TEL", QStringLiteral("Tel."), 13);
  r.Shown("SOCIO_FAX", QStringLiteral("Fax"), 13);
  r.Row();
  QUALIFICA = r.Code("QUALIFICA",
                     QStringLiteral("Qualifica (gruppo)                                (descrizione qualifica)"), 2,
                     "QUALIFICA", "DATI_TABELLE", 30);
  QUALIFICA->Required = true;
  r.Row();
  OKSOCI = r.Flag("OKSOCI", QStringLiteral("Soc"), QStringLiteral("Elenco soci"));
  OKAMM = r.Flag("OKAMM", QStringLiteral("Amm"), QStringLiteral("Componente consiglio di amministrazione"));
  OKCOLL = r.Flag("OKCOLL", QStringLiteral("Coll"), QStringLiteral("Componente organo di controllo"));
  OKASS = r.Flag("OKASS", QStringLiteral("Ass"), QStringLiteral("Associato in partecipazione"));
  // These three marks only show what the role implies. OKSOCI is left open to the operator, which
  // is why it alone has a change handler.
  for (TMEditStr* flag : {OKAMM, OKCOLL, OKASS}) {
    flag->NotEnableVar = true;
    flag->setFocusPolicy(Qt::NoFocus);
  }
  r.Row();
  PARTEDAL = r.Date("PARTEDAL", QStringLiteral("dal .."));
  PARTEAL = r.Date("PARTEAL", QStringLiteral(".. al"));
  PARTEAL->NotEnableVar = true;
  r.Row();
  r.Group(kShareGroup);
  QUOTAPERC = r.Number("QUOTAPERC", QStringLiteral("%Quota"), 2, 10);
  r.Group(kAmountGroup);
  r.Number("QUOTAEURO", QStringLiteral("quota in euro"), 2);
  QUOTAUTILI = r.Number("QUOTAUTILI", QStringLiteral("% utili"), 2, 10);
  QUOTAPERD = r.Number("QUOTAPERD", QStringLiteral("%Perd."), 2, 10);
  // INPSCODSOG stays outside the groups because it goes against the amounts around it: it is open
  // for a family business, where they are closed.
  r.Group(0);
  INPSCODSOG = r.Text("INPSCODSOG", QStringLiteral("Codice soggetto\r\nx CodLine F24 »"), 2);
  r.Group(kPartnerFlagsGroup);
  r.Row();
  r.Flag("OCCPREV", QStringLiteral("Occupazione\r\nprevalente .... "));
  r.Text("OCCPREVMESI", QStringLiteral("Mesi occupaz.\r\nprevalente ....."), 2);
  r.Flag("DETLAV", QStringLiteral("Detrazione per\r\nlavoro autonomo"));
  r.Flag("IVS740", QStringLiteral("Soggetto IVS /\r\nInps gest. straordinaria ...."));
  r.Group(kOfficeGroup);
  r.Row();
  r.Code("CODCAR", QStringLiteral("Codice carica"), 2, "CODCAR", "DATI_TABELLE", 30);
  r.Date("DATCAR", QStringLiteral("data carica"));
  r.Date("SCADCAR", QStringLiteral("scad. carica"));
  r.Flag("NOSCADCAR", QStringLiteral("Fino a\r\nrevoca ......"));
  r.Group(kContractGroup);
  r.Heading(QStringLiteral(" Contratto di associazione in partecipazione"));
  r.Date("CONTRDATA", QStringLiteral("Data contratto"));
  r.Upper("CONTRNUM", QStringLiteral("Numero registrazione"), 16);
  r.Upper("CONTRREG", QStringLiteral("Registrato in .."), 40, 24);
  r.Row();
  r.Date("CONTRDATINI", QStringLiteral("Decorrenza"));
  r.Date("CONTRDATEND", QStringLiteral("Cessato il .."));
  r.Number("CONTRPERC", QStringLiteral("%Utili"), 2, 10);
  r.Number("CONTRQUOTA", QStringLiteral("quota fissa"), 2);
  r.Flag("CONTRMENS", QStringLiteral("Mensile"));
  r.Flag("CONTRANNO", QStringLiteral("Annuale"));
  r.Group(0);
  r.Heading(QStringLiteral(" Note varie ... "));
  r.Memo("ANNOTAZIONI", QString());

  QUALIFICA->OnChangeValue = [this](QObject*, const QString&, const QString&) { ApplyRoleFlags(); };
  // The role must suit the kind of company, so the check gets the familyBusiness mark along with
  // the code. An empty answer means the role is accepted.
  QUALIFICA->OnValid = [this](QObject*, bool& abort) {
    const QString refusal = CheckPartnerRole(QUALIFICA->Value(), Company.familyBusiness, roles_);
    if (refusal.isEmpty()) return;
    ShowErrorBox(refusal);
    abort = true;
  };
  OKSOCI->OnChangeValue = [this](QObject*, const QString&, const QString&) { ApplyPartnerRule(); };
  // The share is copied to profits and losses: typing 25 sets both to 25, over whatever they held.
  // They can still be changed afterwards, as nothing flows back from them. In a family business
  // both are closed and stay untouched.
  QUOTAPERC->OnChangeValue = [this](QObject*, double, double now) {
    if (Company.familyBusiness) return;
    QUOTAUTILI->SetValue(Currency::FromDouble(now));
    QUOTAPERD->SetValue(Currency::FromDouble(now));
  };
  // There are three answers: a refusal shows its message and holds the operator in the field, a
  // notice shows one and lets him go on, and an accepted code passes silently.
  INPSCODSOG->OnValid = [this](QObject*, bool& abort) {
    switch (CheckInpsSubjectCode(INPSCODSOG->Value())) {
      case InpsCodeCheck::Refused:
        ShowErrorBox(QString::fromUtf8(kInpsOwnerCodeMessage));
        abort = true;
        break;
      case InpsCodeCheck::Notice: ShowErrorBox(QString::fromUtf8(kInpsCodeNotice)); break;
      case InpsCodeCheck::Accepted: break;
    }
  };
  COD->OnChangeValue = [this](QObject*, const QString&, const QString&) { ShowPartner(); };
  // A company cannot be entered as its own partner. An empty code is let through here.
  COD->OnValid = [this](QObject*, bool& abort) {
    if (COD->Value().isEmpty() || COD->Value() != IKANA->Value()) return;
    ShowErrorBox(QStringLiteral("Codice uguale a codice ditta"));
    abort = true;
  };
  COD->OnDisplay = [this](TMEditStr*, const QString&) {
    if (COD->Value().isEmpty()) {
      ShowErrorBox(QStringLiteral("Codice riferimento anagrafica assente"));
      return;
    }
    TWinDLGANANEW person(this);
    person.CallerCode = Company.code;
    person.CallerTaxCode = Company.taxCode;
    if (person.Run(COD->Value())) {
      // The person's data may have changed while COD kept its value, so no change handler would
      // run; the description and the address are refreshed by hand.
      COD->TestLinkRecord();
      ShowPartner();
    }
  };
  COD->OnNew = [this](TMEditStr*, QString& value, bool& abortNew) {
    TWinDLGANANEW person(this);
    person.CallerCode = Company.code;
    person.CallerTaxCode = Company.taxCode;
    // An empty code asks the person dialog for a new entry. Only when it ends well does the new
    // code go back to the field; otherwise the insertion is called off.
    abortNew = !person.Run(QString());
    if (!abortNew) value = person.COD->Value();
  };
  Config->FocusNEW = COD;
  Config->FocusVAR = QUALIFICA;
  Config->OnChangeData = [this](QObject*) { BOK->setEnabled(Config->HasChanges()); };
  resize(1100, 620);
}

// Sets all four marks anew, so nothing of the former role remains; an unknown role clears them
// all. A role that is both partner and director gives X in OKSOCI and OKAMM and so opens the share
// fields and the office fields.
void TWinDLGANASOC::ApplyRoleFlags() {
  const PartnerRole* role = roles_.Find(QUALIFICA->Value());
  OKSOCI->SetValue(role && role->partner ? QStringLiteral("X") : QString());
  OKAMM->SetValue(role && role->director ? QStringLiteral("X") : QString());
  OKCOLL->SetValue(role && role->controller ? QStringLiteral("X") : QString());
  OKASS->SetValue(role && role->associate ? QStringLiteral("X") : QString());
  // Called directly because OKAMM, OKCOLL and OKASS have no change handler: going from one role to
  // another may leave OKSOCI as it was and still need other groups.
  ApplyPartnerRule();
}

// Derives the state of the fields from the marks and from Company alone, so it can be repeated at
// any time. It also fills an empty start date, but does not replace a valid one.
void TWinDLGANASOC::ApplyPartnerRule() {
  const bool partner = IsMarked(OKSOCI->Value());
  if (partner) {
    Config->EnableGroupFields(kShareGroup);
    Config->EnableGroupFields(kPartnerFlagsGroup);
    // A family business has the INPS code and no amounts or percentages of profit and loss; for
    // other companies it is the reverse.
    if (Company.familyBusiness) {
      INPSCODSOG->EnableField();
      Config->DisableGroupFields(kAmountGroup);
    } else {
      INPSCODSOG->DisableField();
      Config->EnableGroupFields(kAmountGroup);
    }
    PARTEDAL->EnableField();
    // With a known start of the composition, an empty date takes that start and the field is
    // locked. Otherwise the date stays editable and an empty one becomes 1 January of the
    // reference year: 2020 gives 1 January 2020, and 0 falls back to the current year.
    if (Company.compositionStart.isValid()) {
      if (!PARTEDAL->Date().isValid()) PARTEDAL->SetValue(Company.compositionStart);
      PARTEDAL->SetReadOnlyStyle();
    } else {
      if (!PARTEDAL->Date().isValid())
        PARTEDAL->SetValue(QDate(Company.referenceYear > 0 ? Company.referenceYear : Today().year(), 1, 1));
      PARTEDAL->SetEditableStyle();
    }
    // Must follow both branches, since it overrides the editable style: with Company.rows above 1,
    // a partner already stored keeps his date locked.
    if (Company.rows > 1 && !previousPartner_.isEmpty()) PARTEDAL->SetReadOnlyStyle();
  } else {
    INPSCODSOG->DisableField();
    PARTEDAL->DisableField();
    for (int group : {kShareGroup, kAmountGroup, kPartnerFlagsGroup}) Config->DisableGroupFields(group);
  }
  // Independent of the partner mark: a director or controller who holds no share still gets the
  // office fields.
  if (IsMarked(OKAMM->Value()) || IsMarked(OKCOLL->Value()))
    Config->EnableGroupFields(kOfficeGroup);
  else
    Config->DisableGroupFields(kOfficeGroup);
  if (IsMarked(OKASS->Value()))
    Config->EnableGroupFields(kContractGroup);
  else
    Config->DisableGroupFields(kContractGroup);
}

// Fills the address lines from the subject's own row. When the code is empty or not found they are
// blanked, so the address of the partner shown before does not remain.
void TWinDLGANASOC::ShowPartner() {
  std::optional<RegistryContext> context = CurrentRegistryContext();
  RegistryRow row;
  bool found = false;
  if (context && !COD->Value().isEmpty()) ShowOnFailure(SelectRow(context->Registry(), kSubjectTable, {"COD"}, {COD->Value()}, &row, &found));
  for (const char* column : {"DOMCITTA", "DOMPR", "DOMVIA", "DOMNUMCIV", "TEL", "FAX"})
    SetFieldText(this, QStringLiteral("SOCIO_") + column, found ? RowText(row, column) : QString());
  const QDate changed = found ? RowDate(row, "DOMDATVAR") : QDate();
  SetFieldText(this, QStringLiteral("SOCIO_DOMDATVAR"), changed.isValid() ? DateToDMYText(changed) : QString());
}

// Loads one partner of Company, or starts a new one when the code is empty. Returns false, with a
// message, if the partner cannot be read, and silently without a registry context.
bool TWinDLGANASOC::Prepare(const QString& partner, const QString& composition) {
  std::optional<RegistryContext> context = CurrentRegistryContext();
  if (!context) return false;
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfNORMAL);
  Config->SetControlsViewMode();
  saved_ = false;
  // Kept apart from COD because the operator may change that field: Save needs the loaded code as
  // well as the new one.
  previousPartner_ = partner;
  RegistryRow row;
  if (!partner.isEmpty()) {
    bool found = false;
    if (!SelectRow(context->Registry(), kPartnersTable, {"IKANA", "COD", "NRSTO"}, {Company.code, partner, composition},
                   &row, &found) ||
        !found) {
      ShowErrorBox(QStringLiteral("Codice riferimento anagrafica assente"));
      return false;
    }
  }
  // Set after the read, so that a new partner's row also carries its company and its composition.
  row.insert("IKANA", Company.code);
  row.insert("NRSTO", composition);
  {
    // The description and the address are brought up to date by explicit calls here, not left to
    // the handler of COD.
    SilentScope silent(Config);
    FillSingleRow(Row, row);
    ReadControls(nullptr);
    SetFieldText(this, QStringLiteral("IKANA_DES"), Company.name);
    SetFieldText(this, QStringLiteral("IKANA_CODFISC"), Company.taxCode);
    COD->TestLinkRecord();
    ShowPartner();
  }
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  {
    // This second pass follows SetControlsVarMode, so the rules for roles and groups have the last
    // word on which fields are open.
    SilentScope silent(Config);
    if (partner.isEmpty()) {
      QUALIFICA->SetValue(QString::fromLatin1(Company.familyBusiness ? kCollaboratorRole : kPartnerRole));
      ApplyRoleFlags();
      if (Company.compositionStart.isValid()) PARTEDAL->SetValue(Company.compositionStart);
      // A proposal of 40 puts 40 into the share, the profits and the losses; a family business
      // gets the share alone. Zero or less proposes nothing and leaves the fields empty.
      const double proposed = ProposedShare(Company.currentPercent);
      if (proposed > 0) QUOTAPERC->SetValue(Currency::FromDouble(proposed));
      if (proposed > 0 && !Company.familyBusiness) {
        QUOTAUTILI->SetValue(Currency::FromDouble(proposed));
        QUOTAPERD->SetValue(Currency::FromDouble(proposed));
      }
    }
    ApplyPartnerRule();
  }
  Config->StoreOriginalValues();
  // A new partner starts with one change counted, because the proposed role, date and shares are
  // not stored yet. An existing one starts at 0.
  Config->SetNrChangeNormal(partner.isEmpty() ? 1 : 0);
  Config->SetIsChangeData(partner.isEmpty());
  BOK->setEnabled(Config->HasChanges());
  return true;
}

bool TWinDLGANASOC::Edit(const QString& partner, const QString& composition) {
  if (!Prepare(partner, composition)) return false;
  // A new partner begins at the code, an existing one at the role.
  FocusWhenShown({partner.isEmpty() ? static_cast<QWidget*>(COD) : static_cast<QWidget*>(QUALIFICA)});
  ShowModal();
  return saved_;
}

bool TWinDLGANASOC::Save() {
  std::optional<RegistryContext> context = CurrentRegistryContext();
  if (!context || !CommitCurrentField()) return false;
  RegistryRow row;
  try {
    if (Row.IsEmpty()) Row.Append(); else Row.Edit();
    // The answer is held until Post has closed the row, so a refused control does not leave Row in
    // edit state for the next attempt.
    const bool written = WriteControls(nullptr);
    Row.Post();
    if (!written) return false;
    row = CurrentRow(Row);
  } catch (const std::exception&) {
    ShowErrorBox(QString::fromUtf8(kSaveFailedMessage));
    return false;
  }
  // If the engine refuses, the method leaves before the resets below, so the form keeps its input
  // and the operator can correct it and try again.
  const Outcome r = SavePartner(*context, row, previousPartner_);
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  ShowErrorBox(QStringLiteral("Dati della scheda corrente aggiornati con successo"), 1);
  Config->StoreOriginalValues();
  Config->SetNrChangeNormal(0);
  Config->SetIsChangeData(false);
  // The saved code becomes the loaded one. If 000010 was changed to 000011 and saved, a second
  // save from the same window must refer to 000011.
  previousPartner_ = RowText(row, "COD");
  saved_ = true;
  return true;
}

bool TWinDLGANASOC::ConfirmVar() { return Save(); }
bool TWinDLGANASOC::ConfirmNew() { return Save(); }

// A partner is identified by company, code and composition together, so the same person can be
// removed from one composition and remain in another.
bool TWinDLGANASOC::Delete(const QString& company, const QString& partner, const QString& composition) {
  std::optional<RegistryContext> context = CurrentRegistryContext();
  const Outcome r = context ? DeletePartner(*context, company, partner, composition)
                            : Outcome::Failure(QStringLiteral("Non è stato possibile cancellare i dati del socio"));
  ShowErrorBox(r ? QStringLiteral("I dati del socio sono stati cancellati") : r.Message(), r ? 1 : 0);
  return r.Ok();
}

// ---------------------------------------------------------------- new composition

TWinDlgAnastoSoc::TWinDlgAnastoSoc(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgAnastoSoc");
  setWindowTitle(QStringLiteral(" Crea nuova situazione composizione"));
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = true;
  auto* area = new QWidget(LayoutArea());
  (new QVBoxLayout(LayoutArea()))->addWidget(area);
  FieldRows r(this, area);
  PARTEDAL = r.Date("PARTEDAL", QStringLiteral("Nuova composizione dal"));
  PARTEDAL->HelpOnLine = QStringLiteral("Nuova composizione societaria dalla data ..");
  PARTEDAL->Required = true;
  r.Stretch();
  Config->FocusNEW = PARTEDAL;
  Config->FocusVAR = PARTEDAL;
  resize(480, 160);
}

// The new start must lie strictly after CurrentStart: with 1 March as the current start, 1 March
// is refused and 2 March accepted. If CurrentStart is not valid, any valid date passes. The typed
// date is committed first, so the check sees it.
bool TWinDlgAnastoSoc::Check() {
  if (!CommitCurrentField()) return false;
  const QDate start = PARTEDAL->Date();
  if (!start.isValid() || (CurrentStart.isValid() && start <= CurrentStart)) {
    ShowErrorBox(QStringLiteral("La nuova situazione deve essere successiva al ") + DateToDMYText(CurrentStart));
    return false;
  }
  return true;
}

bool TWinDlgAnastoSoc::ConfirmVar() { return Check(); }
bool TWinDlgAnastoSoc::ConfirmNew() { return Check(); }

// True means the date passed Check and the operator confirmed; it can then be read from PARTEDAL.
// Set CurrentStart before the call, because the comparison depends on it.
bool TWinDlgAnastoSoc::Execute() {
  PrepareForm();
  DoInitDisplay();
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  FocusWhenShown({PARTEDAL});
  return ShowModal() == mrOk;
}

}  // namespace crv
