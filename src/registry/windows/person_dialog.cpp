/*
 * Edits the base data of one subject as a single row of the in-memory Subject dataset, which the
 * controls are bound to. Run calls Prepare, which empties the row, loads the subject if a code is
 * given and applies the field rules, and then shows the dialog modally. While the operator types,
 * the handlers set in ConnectRules reapply those rules, and a tax code already in the registry
 * loads its subject in place. Save moves the controls into the row and hands it to
 * SaveSubjectBase. The flags reading_, existing_ and saved_ carry the state between these steps.
 */
#include "registry/windows/person_dialog.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "books/registry_lookups.h"
#include "framework/operator_boxes.h"
#include "common/tax_codes.h"
#include "data/ado_connection.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mmemo.h"
#include "framework/outcome_box.h"
#include "framework/small_controls.h"
#include "registry/windows/current_registry.h"
#include "registry/engine/subject_links.h"
#include "registry/engine/subject_rules.h"
#include "registry/engine/subject_store.h"
#include "registry/windows/address_rules.h"
#include "registry/windows/registry_form.h"

namespace crv {

namespace {

// Each number ties the fields that Build adds after a Group call to the rule that enables or
// disables them together, so both sides must use the same constant. Group(0) in Build ends a
// group: no rule here switches the fields that follow it.
constexpr int kPersonGroup = 1;
constexpr int kCompanyGroup = 2;
constexpr int kDomicileGroup = 3;
constexpr int kBusinessGroup = 5;
constexpr int kCorrespondenceGroup = 10;

}  // namespace

// Shapes the two datasets before Build binds controls to them. Without a registry context the
// dialog is still built, but Prepare looks for the context again and refuses to go on if there is
// none.
TWinDLGANANEW::TWinDLGANANEW(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDLGANANEW");
  setWindowTitle(QStringLiteral(" Gestione dati anagrafica comune"));
  Config->DisableConfOK = true;
  BOK->setText(QStringLiteral("ok"));
  if (std::optional<RegistryContext> context = CurrentRegistryContext()) {
    ShapeLikeTable(Subject, context->Registry(), kSubjectTable);
    ShowOnFailure(roles_.Load(context->Tables()));
  }
  // These names are the keys of the rows that ReadSubject builds from the links; a column renamed
  // here must be renamed there too.
  Links.FieldDefs().Add("IKANA", ftString, 6);
  Links.FieldDefs().Add("DES", ftString, 60);
  Links.FieldDefs().Add("QUALIFICA", ftString, 2);
  Links.FieldDefs().Add("DESQUALIFICA", ftString, 60);
  Links.FieldDefs().Add("DATA", ftDate);
  Links.Open();
  Build();
  ConnectRules();
  Config->FocusNEW = CODFISC;
  Config->FocusVAR = COGNOME;
  resize(1060, 640);
}

// Lays out a header and three tabs. Each field is bound to the Subject column of the same name,
// and the object names are also what ConnectRules searches for.
void TWinDLGANANEW::Build() {
  auto* box = new QVBoxLayout(LayoutArea());
  auto* header = new QWidget(LayoutArea());
  FieldRows h(this, header);
  h.Bind(&Subject);
  CODFISC = h.Upper("CODFISC", QStringLiteral("Codice fiscale"), 16);
  CODFISC->SetInputType(esCodFisc);
  CODFISC->Required = true;
  COD = h.Text("COD", QStringLiteral("cod.ana"), 6);
  // COD and DES are filled by code, from Save and UpdateDescription, so they are kept out of the
  // operator's way and take no focus.
  COD->NotEnableVar = true;
  COD->setFocusPolicy(Qt::NoFocus);
  h.Row();
  DES = h.Text("DES", QString(), 60, 50);
  DES->NotEnableVar = true;
  DES->setFocusPolicy(Qt::NoFocus);
  // The position of a choice is its stored value, so the options must keep their order:
  // ApplyKindRule and UpdateDescription pass that number on.
  TIPOSOG = h.Choice("TIPOSOG", QStringLiteral("Tipo soggetto"),
                     {QStringLiteral("0. Privato"), QStringLiteral("1. Ditta individuale"),
                      QStringLiteral("2. Società di persone"), QStringLiteral("3. Società di capitali"),
                      QStringLiteral("4. Ente non commerciale")});
  box->addWidget(header);
  PAGINE = new QTabWidget(LayoutArea());
  PAGINE->setObjectName("PAGINE");
  box->addWidget(PAGINE, 1);

  auto* main = new QWidget(PAGINE);
  main->setObjectName("PAGE_ANAGRAFICA");
  PAGINE->addTab(main, QStringLiteral("Anagrafica"));
  FieldRows r(this, main);
  r.Bind(&Subject);
  r.Group(kPersonGroup);
  COGNOME = r.Upper("COGNOME", QStringLiteral("Cognome"), 24);
  NOME = r.Upper("NOME", QStringLiteral("Nome"), 20);
  // TaxCodeEntered sets this by position, 1 for M and 2 for F.
  SESSO = r.Choice("SESSO", QStringLiteral("Sesso"), {QStringLiteral("0. .."), QStringLiteral("1. M"), QStringLiteral("2. F")});
  r.Row();
  DATNASC = r.Date("DATNASC", QStringLiteral("Data di nascita"));
  NASCCOD = r.Code("NASCCOD", QStringLiteral("Comune di nascita"), 4, "NEWCOM", "DATI_TABELLE", 0);
  r.Upper("NASCCITTA", QString(), 37, 30);
  r.Upper("NASCPR", QStringLiteral("Pr"), 2, 3);
  r.Row();
  r.Choice("STATCIV", QStringLiteral("Stato civile"),
           {QStringLiteral("0. .."), QStringLiteral("1. Celibe / nubile"), QStringLiteral("2. Coniugato/a"),
            QStringLiteral("3. Vedovo/a"), QStringLiteral("4. Separato/a"), QStringLiteral("5. Divorziato/a"),
            QStringLiteral("6. Deceduto/a"), QStringLiteral("7. Tutelato/a"), QStringLiteral("8. Figlio minore")});
  r.Choice("NAZIONALITA", QStringLiteral("Nazionalità"), {QStringLiteral("0. Italiana"), QStringLiteral("1. Estera")});
  r.Group(kCompanyGroup);
  r.Row();
  RAGSOC = r.Upper("RAGSOC", QStringLiteral("Ragione sociale"), 60, 45);
  r.Row();
  r.Date("DATCOST", QStringLiteral("Data costituzione"));
  r.Code("NATGIU", QStringLiteral("Natura giuridica"), 2, "NATGIU");
  r.Group(0);
  r.Heading(QStringLiteral(" Sede legale"));
  LEGDATVAR = r.Date("LEGDATVAR", QStringLiteral("data variaz."));
  r.TownLine(QStringLiteral("LEG"), AddressEntry::TownLookedUp);
  r.Row();
  r.StreetLine(QStringLiteral("LEG"));
  r.Heading(QStringLiteral(" Domicilio fiscale"));
  DOMDIV = r.Flag("DOMDIV", QStringLiteral("Domicilio diverso dalla sede legale"));
  r.Group(kDomicileGroup);
  r.Date("DOMDATVAR", QStringLiteral("data variaz."));
  // The first control of the town line is kept because the focus goes there when DOMDIV is marked.
  DOMCOD = std::get<0>(r.TownLine(QStringLiteral("DOM"), AddressEntry::TownLookedUp));
  r.Row();
  r.StreetLine(QStringLiteral("DOM"));
  r.Group(0);
  r.Row();
  CODREG = r.Code("CODREG", QStringLiteral("Regione"), 2, "REGIONI", "DATI_TABELLE", 20);
  r.Code("CODENTE", QStringLiteral("Ente locale"), 2, "CODENTI", "DATI_TABELLE", 20);
  r.Heading(QStringLiteral(" Residenza estera"));
  r.Text("ESTCODFISC", QStringLiteral("Codice fiscale estero"), 25);
  r.Upper("ESTSTATO", QStringLiteral("Stato estero"), 25);
  r.Upper("ESTSTATOCOD", QStringLiteral("Stato cod"), 6);
  r.Row();
  r.Upper("ESTSTATODES", QStringLiteral("Stato federato, provincia, contea"), 32);
  r.Upper("ESTSTATOLOC", QStringLiteral("Località di residenza estera"), 25);
  r.Upper("ESTSTATOIND", QStringLiteral("Indirizzo estero"), 39);
  r.Stretch();

  auto* various = new QWidget(PAGINE);
  various->setObjectName("PAGE_VARIE");
  PAGINE->addTab(various, QStringLiteral("Varie"));
  FieldRows v(this, various);
  v.Bind(&Subject);
  v.Text("TEL", QStringLiteral("Telefono"), 13);
  v.Text("FAX", QStringLiteral("Fax"), 13);
  v.Text("EMAIL", QStringLiteral("E-mail"), 60, 36);
  v.Row();
  INDCORTIPO = v.Choice("INDCORTIPO", QStringLiteral("Indirizzo per la corrispondenza"),
                        {QStringLiteral("0. Sede legale"), QStringLiteral("1. Domicilio fiscale"), QStringLiteral("2. Altro")});
  v.Choice("INDCORTIT", QStringLiteral("Titolo"),
           {QStringLiteral("0. Spettabile"), QStringLiteral("1. Gentile"), QStringLiteral("2. Egregio")});
  v.Group(kCorrespondenceGroup);
  v.Row();
  v.Upper("INDCORCOD", QStringLiteral("Comune"), 4);
  v.Upper("INDCORCITTA", QString(), 37, 30);
  v.Text("INDCORCAP", QStringLiteral("Cap"), 5);
  v.Upper("INDCORPR", QStringLiteral("Pr"), 2, 3);
  v.Row();
  v.Upper("INDCORIND", QStringLiteral("Indirizzo"), 50, 40);
  v.Group(0);
  v.Row();
  v.Upper("INDCORPRESSO", QStringLiteral("Presso"), 50, 40);
  v.Upper("INDCORCPOSTA", QStringLiteral("Casella postale"), 8);
  v.Stretch();

  auto* flags = new QWidget(PAGINE);
  flags->setObjectName("PAGE_FLAG");
  PAGINE->addTab(flags, QStringLiteral("Flag / note"));
  FieldRows f(this, flags);
  f.Bind(&Subject);
  f.Flag("OKCONT", QStringLiteral("Contabilità"));
  f.Flag("OKFISC", QStringLiteral("Dichiarazioni"));
  f.Flag("OKPAGHE", QStringLiteral("Paghe"));
  f.Flag("OKCLIENTE", QStringLiteral("Cliente dello studio"));
  f.Group(kBusinessGroup);
  OKAZIENDA = f.Flag("OKAZIENDA", QStringLiteral("Azienda"));
  OKPROF = f.Flag("OKPROF", QStringLiteral("Professionista"));
  f.Group(0);
  f.Heading(QStringLiteral(" Collegamenti"));
  GRID_LINKS = new TMRXDBGrid(flags);
  GRID_LINKS->setObjectName("GRID_LINKS");
  // The grid shows Links, which is filled on reading; Save does not write it back.
  GRID_LINKS->SetDataSet(&Links);
  f.Layout()->addWidget(GRID_LINKS, 1);
  f.Heading(QStringLiteral(" Note"));
  f.Memo("NOTEDITTA", QString());
}

void TWinDLGANANEW::ConnectRules() {
  // Loading a subject also sets CODFISC. Without the reading_ test that change could start a
  // second lookup and load from within the first.
  CODFISC->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (!reading_) TaxCodeEntered();
  };
  TIPOSOG->OnChangeValue = [this](QObject*, int oldValue, int) {
    if (reading_) return;
    // Only an existing subject needs the confirmation. When it is refused the old kind is put back
    // and the rules are not run, since the groups and the description still match it.
    if (existing_ && !AskConfirmation(QStringLiteral("Conferma variazione tipo soggetto?"))) {
      SilentScope silent(Config);
      TIPOSOG->SetValue(oldValue);
      return;
    }
    ApplyKindRule();
    UpdateDescription();
  };
  auto description = [this](QObject*, const QString&, const QString&) { UpdateDescription(); };
  COGNOME->OnChangeValue = description;
  NOME->OnChangeValue = description;
  RAGSOC->OnChangeValue = description;
  DOMDIV->OnChangeValue = [this](QObject*, const QString&, const QString&) { ApplyDomicileRule(); };
  // Chooses the next field by the mark: the domicile's town if it is marked, otherwise the region,
  // skipping the domicile fields. The focus change is queued so that it runs after the current
  // departure has finished; an aborted departure leaves the focus alone.
  DOMDIV->OnDepart = [this](QObject*, bool& abort) {
    if (abort) return;
    QWidget* next = IsMarked(DOMDIV->Value()) ? static_cast<QWidget*>(DOMCOD) : static_cast<QWidget*>(CODREG);
    QMetaObject::invokeMethod(this, [next] { next->setFocus(Qt::TabFocusReason); }, Qt::QueuedConnection);
  };
  // The domicile rule depends on the legal address only while no separate domicile is marked. The
  // correspondence rule runs on each change, after the domicile rule, because it may draw on
  // either address.
  auto legal = [this](QObject*, const QString&, const QString&) {
    if (!IsMarked(DOMDIV->Value())) ApplyDomicileRule();
    ApplyCorrespondenceRule();
  };
  // Address controls are found by prefix plus suffix, and a suffix without such a control is
  // skipped.
  for (const QString& s : AddressSuffixes())
    if (auto* e = findChild<TMEditStr*>(QStringLiteral("LEG") + s)) e->OnChangeValue = legal;
  for (const QString& s : AddressSuffixes())
    if (auto* e = findChild<TMEditStr*>(QStringLiteral("DOM") + s))
      e->OnChangeValue = [this](QObject*, const QString&, const QString&) { ApplyCorrespondenceRule(); };
  LEGDATVAR->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime&) {
    if (!IsMarked(DOMDIV->Value())) ApplyDomicileRule();
  };
  INDCORTIPO->OnChangeValue = [this](QObject*, int, int) { ApplyCorrespondenceRule(); };
  Config->OnChangeData = [this](QObject*) { BOK->setEnabled(Config->HasChanges()); };
}

// Brings the dialog to a clean state for one subject; an empty code means a new one. Returns
// false, after a message, when there is no registry or the subject can't be read. It can be called
// again on the same dialog, as the one-time preparation is guarded by its flags.
bool TWinDLGANANEW::Prepare(const QString& code) {
  std::optional<RegistryContext> context = CurrentRegistryContext();
  if (!context) {
    ShowErrorBox(QStringLiteral("Archivio anagrafica comune non disponibile"));
    return false;
  }
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfNORMAL);
  Config->SetControlsViewMode();
  existing_ = false;
  saved_ = false;
  {
    // Both datasets are emptied before any read, so a new subject, or one whose read fails,
    // doesn't show the data of the previous one.
    SilentScope silent(Config);
    FillSingleRow(Subject, RegistryRow());
    FillRows(Links, {});
    ReadControls(nullptr);
  }
  if (!code.trimmed().isEmpty() && !ReadSubject(code.trimmed())) return false;
  CODFISC->NotEnableVar = existing_;
  // For an existing subject Tab passes over the kind, which then takes the focus only by a click;
  // a new subject can reach it both ways.
  TIPOSOG->setFocusPolicy(existing_ ? Qt::ClickFocus : Qt::StrongFocus);
  // A new subject is put in this mode too; existing_ is what tells the two cases apart.
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  {
    SilentScope silent(Config);
    ApplyKindRule();
    ApplyDomicileRule();
    ApplyCorrespondenceRule();
  }
  // Must come last, so that values set by the rules above don't count as changes made by the
  // operator.
  TakeUnchanged();
  return true;
}

// Loads the row and its links by COD. The row is looked up before anything is touched, so when it
// is missing the controls and existing_ stay as they were.
bool TWinDLGANANEW::ReadSubject(const QString& code) {
  std::optional<RegistryContext> context = CurrentRegistryContext();
  if (!context) return false;
  RegistryRow row;
  bool found = false;
  if (!SelectRow(context->Registry(), kSubjectTable, {"COD"}, {code}, &row, &found) || !found) {
    ShowErrorBox(QStringLiteral("Codice riferimento anagrafica assente"));
    return false;
  }
  reading_ = true;
  {
    SilentScope silent(Config);
    FillSingleRow(Subject, row);
    ReadControls(nullptr);
  }
  QList<SubjectLink> links;
  // The links are only for display, so failing to load them doesn't fail the read.
  if (LoadSubjectLinks(context->Registry(), code, roles_, &links)) {
    QList<RegistryRow> rows;
    for (const SubjectLink& l : links)
      rows << RegistryRow{{"IKANA", l.subject}, {"DES", l.name}, {"QUALIFICA", l.role}, {"DESQUALIFICA", l.roleName},
                          {"DATA", l.date}};
    FillRows(Links, rows);
  }
  reading_ = false;
  existing_ = true;
  return true;
}

// Takes one of three ways: the caller's own tax code is refused and cleared, another code found in
// the registry loads that subject, and an unknown code of 16 characters fills in the birth data it
// contains. An unknown code of 11 characters changes nothing else.
void TWinDLGANANEW::TaxCodeEntered() {
  const QString taxCode = CODFISC->Value();
  if (taxCode.isEmpty()) return;
  const QString code = LookupRegistryCompany(taxCode, QStringLiteral("COD"));
  if (!code.isEmpty()) {
    if (!CallerTaxCode.isEmpty() && taxCode.compare(CallerTaxCode.trimmed(), Qt::CaseInsensitive) == 0) {
      ShowErrorBox(QStringLiteral("Il codice fiscale corrisponde alla ditta corrente"));
      SilentScope silent(Config);
      CODFISC->SetValue(QString());
      return;
    }
    if (ReadSubject(code)) {
      SilentScope silent(Config);
      ApplyKindRule();
      ApplyDomicileRule();
      ApplyCorrespondenceRule();
      // The loaded values become the new baseline, so later changes are measured against them and
      // not against the empty form.
      Config->StoreOriginalValues();
    }
    return;
  }
  QString municipality, sex;
  QDate birth;
  if (taxCode.size() == 16 && DecodeTaxCode(taxCode, &municipality, &sex, &birth)) {
    NASCCOD->SetValue(municipality);
    // Maps to the positions of the SESSO choice; a sex that is neither M nor F gives 0, the blank
    // option.
    SESSO->SetValue(sex == QLatin1String("M") ? 1 : sex == QLatin1String("F") ? 2 : 0);
    DATNASC->SetValue(birth);
  }
}

void TWinDLGANANEW::ApplyKindRule() {
  for (int group : {kPersonGroup, kCompanyGroup, kBusinessGroup}) {
    if (PersonDialogKindUsesGroup(TIPOSOG->Value(), group))
      Config->EnableGroupFields(group);
    else
      Config->DisableGroupFields(group);
  }
}

void TWinDLGANANEW::ApplyDomicileRule() {
  // The crv:: prefix is needed: inside the class the method of the same name hides the free
  // function.
  crv::ApplyDomicileRule(this, Config, IsMarked(DOMDIV->Value()), kDomicileGroup);
}

void TWinDLGANANEW::ApplyCorrespondenceRule() {
  crv::ApplyCorrespondenceRule(this, Config, INDCORTIPO->Value(), kCorrespondenceGroup);
}

void TWinDLGANANEW::UpdateDescription() {
  DES->SetValue(SubjectDescription(TIPOSOG->Value(), COGNOME->Value(), NOME->Value(), RAGSOC->Value()));
}

// Makes the present values the baseline and clears the change marks. OK is then disabled until
// OnChangeData finds a change.
void TWinDLGANANEW::TakeUnchanged() {
  Config->StoreOriginalValues();
  Config->SetNrChangeNormal(0);
  Config->SetIsChangeData(false);
  BOK->setEnabled(false);
}

bool TWinDLGANANEW::Run(const QString& code) {
  if (!Prepare(code)) return false;
  FocusWhenShown({CODFISC, COGNOME, RAGSOC});
  ShowModal();
  // Prepare cleared saved_, so this reports a save made during this run only.
  return saved_;
}

bool TWinDLGANANEW::Save() {
  std::optional<RegistryContext> context = CurrentRegistryContext();
  // The field still being edited is committed before the required fields are checked, so that its
  // latest text is included.
  if (!context || !CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  RegistryRow row;
  try {
    if (Subject.IsEmpty()) Subject.Append(); else Subject.Edit();
    const bool written = WriteControls(nullptr);
    // Posted before the result is tested, so a failed write doesn't leave the dataset in edit
    // state.
    Subject.Post();
    if (!written) return false;
    row = CurrentRow(Subject);
  } catch (const std::exception&) {
    ShowErrorBox(QString::fromUtf8(kSaveFailedMessage));
    return false;
  }
  QString code;
  const Outcome r = SaveSubjectBase(*context, row, CallerTaxCode, &code);
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  {
    SilentScope silent(Config);
    // The code returned by the store is shown in COD, where the caller reads it after Run. This
    // comes before TakeUnchanged, so it doesn't count as a change.
    COD->SetValue(code);
  }
  ShowErrorBox(QStringLiteral("Dati anagrafici aggiornati con successo"), 1);
  TakeUnchanged();
  saved_ = true;
  return true;
}

bool TWinDLGANANEW::ConfirmVar() { return Save(); }
bool TWinDLGANANEW::ConfirmNew() { return Save(); }

}  // namespace crv
