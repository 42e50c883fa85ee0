/*
 * Edits one registry subject in a tabbed dialog that can move on to other subjects without
 * closing. Seven datasets hold one record each for the bound controls, while others hold the
 * lists. Prepare loads a subject by tax code, or sets defaults for a new one, applies the rules
 * and then takes the result as the unchanged state. Saving asks about gaps, gathers the controls
 * and five of the lists into a SubjectData and hands it to the engine with the history blocks kept
 * since loading. An empty COD marks a subject not yet registered, and much of the flow turns on
 * it.
 */
#include "registry/windows/subject_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "books/registry_lookups.h"
#include "common/clock.h"
#include "framework/operator_boxes.h"
#include "common/program_identity.h"
#include "common/tax_codes.h"
#include "data/ado_connection.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/mmemo.h"
#include "framework/outcome_box.h"
#include "framework/small_controls.h"
#include "framework/window_binding.h"
#include "data/dataset.h"
#include "registry/windows/current_registry.h"
#include "registry/windows/registry_form.h"

namespace crv {

// Shared by all instances of the dialog. While it is not set, the print button for the partners
// does nothing.
std::function<void(TWinDLGANAGRA&, const QString&)> TWinDLGANAGRA::PrintPartners;

// The order of the steps matters: the fields are shaped before controls are bound to them, and
// BuildButtons connects buttons and tabs that the pages built by BuildHeader must already have
// created.
TWinDLGANAGRA::TWinDLGANAGRA(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDLGANAGRA");
  setWindowTitle(QStringLiteral(" Gestione dati anagrafica comune"));
  Config->DisableConfOK = true;
  BOK->setText(QStringLiteral("ok"));
  ShapeDataSets();
  BuildHeader();
  BuildButtons();
  ConnectRules();
  Config->FocusNEW = COGNOME;
  Config->FocusVAR = COGNOME;
  resize(1160, 780);
}

TWinDLGANAGRA::~TWinDLGANAGRA() = default;

std::optional<RegistryContext> TWinDLGANAGRA::Context() const { return CurrentRegistryContext(); }

QString TWinDLGANAGRA::SubjectCode() const { return COD->Value(); }

void TWinDLGANAGRA::ShapeDataSets() {
  std::optional<RegistryContext> context = CurrentRegistryContext();
  // Without a registry connection the datasets stay closed. Prepare notices that Subject is not
  // active and calls this again.
  if (!context) return;
  TMAdoConnection& db = context->Registry();
  ShapeLikeTable(Subject, db, kSubjectTable);
  ShapeLikeTable(Deeds, db, kDeedsTable);
  ShapeLikeTable(Returns, db, kReturnsTable);
  ShapeLikeTable(Registrations, db, kRegistrationsTable);
  ShapeLikeTable(Company, db, kCompanyTable);
  ShapeLikeTable(Records, db, kRecordsTable);
  ShapeLikeTable(Identification, db, kIdentificationTable);
  // From here on just the listed columns are loaded, and just these come back out of the grids
  // when the subject is gathered. The order of the names must match the titles set below.
  ShapeLikeTable(Contacts, db, kContactsTable, {"TIPO", "DES", "RECAPITO"});
  ShapeLikeTable(Insurance, db, kInsuranceTable,
                 {"CODAZ", "CCDITTA", "POSASS", "CCPOSASS", "SEDE", "DATAISCR", "ANNOTAZIONI"});
  ShapeLikeTable(OtherRegistrations, db, kOtherRegistrationsTable, {"DATAINI", "DATAEND", "NUMERO", "DES"});
  ShapeLikeTable(Activities, db, kActivitiesTable,
                 {"ATT2007", "DESATT", "ATT2004", "ATT2002", "ATTDATINI", "ATTDATEND"});
  ShapeLikeTable(Licences, db, kLicencesTable, {"DATAINI", "DATAEND", "NUMERO", "DES"});
  ShapeLikeTable(Units, db, "ANALOC", {"COD", "DES", "TIPOSEDE", "LEGCITTA", "LEGPR", "DATAOPEN", "DATACLOSE"});
  SetTitles(Contacts, {"Tipo", "Descrizione", "Recapito"});
  // The two C.C. titles belong to different columns, CCDITTA and CCPOSASS; position alone tells
  // them apart.
  SetTitles(Insurance, {"Codice ditta", "C.C.", "Posizione ass.", "C.C.", "Sede", "Data iscrizione", "Annotazioni"});
  SetTitles(OtherRegistrations, {"Dal", "Al", "Numero", "Descrizione"});
  SetTitles(Activities, {"Attività 2007", "Descrizione attività", "Cod. 2004", "Cod. 2002", "Inizio", "Fine"});
  SetTitles(Licences, {"Dal", "Al", "Numero", "Descrizione"});
  SetTitles(Units, {"Cod.", "Descrizione unità locale", "Tipo sede", "Comune", "Pr", "Dal", "Al"});

  // The partner list has its own set of fields, declared by hand. The loop below runs over the
  // fields and not over the titles, so a field added here needs a title at the same place in
  // partnerTitles: ten of each now.
  Partners.FieldDefs().Clear();
  Partners.FieldDefs().Add("COD", ftString, 6);
  Partners.FieldDefs().Add("NOMINATIVO", ftString, 60);
  Partners.FieldDefs().Add("QUALIFICA", ftString, 2);
  Partners.FieldDefs().Add("DESQUALIFICA", ftString, 60);
  Partners.FieldDefs().Add("INPSCODSOG", ftString, 2);
  Partners.FieldDefs().Add("DATCAR", ftDate);
  Partners.FieldDefs().Add("QUOTAPERC", ftFloat);
  Partners.FieldDefs().Add("QUOTAEURO", ftFloat);
  Partners.FieldDefs().Add("RAPLEG", ftString, 1);
  Partners.FieldDefs().Add("SCADCAR", ftDate);
  Partners.Open();
  const char* partnerTitles[] = {"Socio", "Cognome e nome o ragione sociale", "Qual.", "Descrizione qualifica",
                                 "INPS", "in carica dal", "% quota", "Euro", "R.L.", "Scad. carica"};
  for (int i = 0; i < Partners.FieldCount(); ++i) Partners.Fields(i)->DisplayLabel = QString::fromUtf8(partnerTitles[i]);

  // The same pairing holds here, with five fields and five entries in linkTitles.
  Links.FieldDefs().Clear();
  Links.FieldDefs().Add("IKANA", ftString, 6);
  Links.FieldDefs().Add("DES", ftString, 60);
  Links.FieldDefs().Add("QUALIFICA", ftString, 2);
  Links.FieldDefs().Add("DESQUALIFICA", ftString, 60);
  Links.FieldDefs().Add("DATA", ftDate);
  Links.Open();
  const char* linkTitles[] = {"Codice", "Cognome e nome o ragione sociale", "Qualifica", "Descrizione qualifica", "Data"};
  for (int i = 0; i < Links.FieldCount(); ++i) Links.Fields(i)->DisplayLabel = QString::fromUtf8(linkTitles[i]);
  ShowOnFailure(roles_.Load(context->Tables()));
}

void TWinDLGANAGRA::BuildHeader() {
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(4, 4, 4, 4);
  auto* header = new QWidget(LayoutArea());
  FieldRows h(this, header);
  h.Bind(&Subject);
  CODFISC = h.Upper("CODFISC", QStringLiteral("Codice fiscale"), 16);
  CODFISC->SetInputType(esCodFisc);
  COD = h.Text("COD", QStringLiteral("cod.ana"), 6);
  // The code is not typed by the operator: it comes from the registry on loading or from the
  // engine on the first save.
  COD->setReadOnly(true);
  COD->setFocusPolicy(Qt::NoFocus);
  COD->NotEnableVar = true;
  TIPOSOG = h.Choice("TIPOSOG", QStringLiteral("Tipo soggetto"),
                     {QStringLiteral("0. Privato"), QStringLiteral("1. Ditta indiv./profess."),
                      QStringLiteral("2. Società di persone"), QStringLiteral("3. Società di capitali"),
                      QStringLiteral("4. Ente non commerciale")});
  h.Row();
  DES = h.Text("DES", QStringLiteral("Cognome e nome o Ragione Sociale"), 60, 60);
  DES->setFocusPolicy(Qt::NoFocus);
  DES->NotEnableVar = true;
  box->addWidget(header);

  PAGINE = new QTabWidget(LayoutArea());
  PAGINE->setObjectName("PAGINE");
  box->addWidget(PAGINE, 1);
  // The object name given to each page is what the shortcut buttons search for, so renaming a page
  // here means changing their table too.
  auto page = [this](const QString& caption, const char* name) {
    auto* w = new QWidget(PAGINE);
    w->setObjectName(name);
    PAGINE->addTab(w, caption);
    return w;
  };
  BuildSubjectPage(page(QStringLiteral("Anagrafica"), "PAGE_ANAGRAFICA"));
  BuildVariousPage(page(QStringLiteral("Varie"), "PAGE_VARIE"));
  BuildRepresentativePage(page(QStringLiteral("Rapp. leg"), "PAGE_RAPPLEG"));
  BuildRegistrationsPage(page(QStringLiteral("Iscrizioni"), "PAGE_ISCRIZIONI"));
  BuildUnitsPage(page(QStringLiteral("Unità locali"), "PAGE_UNITA"));
  BuildIdentificationPage(page(QStringLiteral("Identificazione"), "PAGE_IDENTIFICAZIONE"));
  BuildCompanyPage(page(QStringLiteral("Società / imp.fam."), "PAGE_SOCIETA"));
  BuildReturnsPage(page(QStringLiteral("Gestione dich."), "PAGE_DICHIARAZIONI"));
  BuildFlagsPage(page(QStringLiteral("Flag / note"), "PAGE_FLAG"));
}

void TWinDLGANAGRA::BuildButtons() {
  auto* bar = new QWidget(LayoutArea());
  auto* rows = new QVBoxLayout(bar);
  rows->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  rows->addLayout(row);
  // The lambda captures row by reference. Once row points to the second layout further down, the
  // same lambda puts its buttons on the second line.
  auto button = [&](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, bar);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    return b;
  };
  BPAGPREC = button("BPAGPREC", QStringLiteral("Sezione\r\nprecedente"));
  BPAGSUCC = button("BPAGSUCC", QStringLiteral("Sezione\r\nsuccessiva"));
  row->addSpacing(12);
  // The index is held within the tabs, so the section buttons stop at the first and last page and
  // do not wrap around.
  connect(BPAGPREC, &QPushButton::clicked, this, [this] { PAGINE->setCurrentIndex(std::max(0, PAGINE->currentIndex() - 1)); });
  connect(BPAGSUCC, &QPushButton::clicked, this,
          [this] { PAGINE->setCurrentIndex(std::min(PAGINE->count() - 1, PAGINE->currentIndex() + 1)); });
  struct Shortcut {
    const char* name;
    const char* caption;
    const char* page;
    const char* inner;
  };
  // Each shortcut names an outer page and a page inside a tab widget nested in it; both have to be
  // brought to the front for the target to be seen.
  const Shortcut shortcuts[] = {
      {"BGOINPS", "Dati inps e iscrizioni ..", "PAGE_ISCRIZIONI", "PAGE_INPS"},
      {"BGOSCRITTURE", "depositario scritture", "PAGE_ISCRIZIONI", "PAGE_SCRITTURE"},
      {"BGOATTIVITA", "attività esercitate", "PAGE_ISCRIZIONI", "PAGE_ATTIVITA"},
      {"BGOSOCI", "Elenco soci e collaboratori", "PAGE_SOCIETA", "PAGE_SOCI"},
      {"BGOSTATO", "Stato società", "PAGE_SOCIETA", "PAGE_STATO"},
      {"BGOCOLLEGAMENTI", "Collegam. ", "PAGE_FLAG", "PAGE_COLLEGAMENTI"},
      {"BGONOTE", "Note         ", "PAGE_FLAG", "PAGE_NOTE"},
  };
  for (const Shortcut& s : shortcuts) {
    QPushButton* b = button(s.name, QString::fromUtf8(s.caption));
    const QString pageName = s.page, innerName = s.inner;
    connect(b, &QPushButton::clicked, this, [this, pageName, innerName] {
      if (auto* p = PAGINE->findChild<QWidget*>(pageName)) PAGINE->setCurrentWidget(p);
      // A page of a QTabWidget is a child of its internal stacked widget, so the tab widget is two
      // parents up. If the page sits elsewhere the cast gives null and nothing is switched.
      if (auto* inner = PAGINE->findChild<QWidget*>(innerName))
        if (auto* tabs = qobject_cast<QTabWidget*>(inner->parentWidget() ? inner->parentWidget()->parentWidget() : nullptr))
          tabs->setCurrentWidget(inner);
    });
  }
  row->addStretch(1);
  row = new QHBoxLayout;
  rows->addLayout(row);
  row->addStretch(1);
  BCERCA = button("BCERCA", QStringLiteral("cerca ditta .."));
  BDITTAPREC = button("BDITTAPREC", QStringLiteral("<"));
  BDITTAPREC->setToolTip(QStringLiteral("Ditta precedente"));
  BDITTASUCC = button("BDITTASUCC", QStringLiteral(">"));
  BDITTASUCC->setToolTip(QStringLiteral("Ditta successiva"));
  qobject_cast<QVBoxLayout*>(LayoutArea()->layout())->addWidget(bar);

  connect(BCERCA, &QPushButton::clicked, this, [this] {
    QString taxCode;
    // A cancelled search or an empty tax code leaves the present subject on screen.
    if (SearchSubject && SearchSubject(taxCode) && !taxCode.isEmpty()) MoveToSubject(taxCode);
  });
  // Walks PickedCodes from the subject shown. With three codes and the last one shown, at is 2 and
  // a step forward gives 3, which is outside the list, so nothing happens. A subject not in the
  // list has at = -1: forward goes to the first code, back gives -2 and stops.
  auto step = [this](int delta) {
    const int at = PickedCodes.indexOf(COD->Value());
    const int to = at + delta;
    if (to < 0 || to >= PickedCodes.size()) return;
    std::optional<RegistryContext> context = Context();
    if (!context) return;
    bool ok = false;
    const QString code = PickedCodes[to];
    // The list holds subject codes while MoveToSubject wants a tax code, hence this query. If it
    // fails or finds no tax code, the dialog stays where it is.
    const QString other = context->Registry()
                              .SelectValue(QStringLiteral("SELECT CODFISC FROM ANADITTE WHERE COD = ?"), {code}, &ok)
                              .toString()
                              .trimmed();
    if (ok && !other.isEmpty()) MoveToSubject(other);
  };
  connect(BDITTAPREC, &QPushButton::clicked, this, [step] { step(-1); });
  connect(BDITTASUCC, &QPushButton::clicked, this, [step] { step(+1); });

  connect(BSTOLEG, &QPushButton::clicked, this, [this] { OpenHistory(kLegalSeatHistory); });
  connect(BSTODOM, &QPushButton::clicked, this, [this] { OpenHistory(kDomicileHistory); });
  connect(BSTORAP, &QPushButton::clicked, this, [this] { OpenHistory(kRepresentativeHistory); });
  connect(BLOCNEW, &QPushButton::clicked, this, [this] { NewUnit(); });
  connect(BLOCVAR, &QPushButton::clicked, this, [this] { ChangeUnit(); });
  connect(BLOCDEL, &QPushButton::clicked, this, [this] { DeleteUnit(); });
  connect(BSOCNEW, &QPushButton::clicked, this, [this] { NewPartner(); });
  connect(BSOCVAR, &QPushButton::clicked, this, [this] { ChangePartner(); });
  connect(BSOCDEL, &QPushButton::clicked, this, [this] { DeletePartnerOrHistory(); });
  connect(BSOCSTO, &QPushButton::clicked, this, [this] { SavePartnersToHistory(); });
  connect(BSOCPRINT, &QPushButton::clicked, this, [this] {
    if (PrintPartners) PrintPartners(*this, PartnersPrintTitle());
  });
  connect(SOCI_TAB, &QTabBar::currentChanged, this, [this](int tab) { ShowComposition(tab); });
  connect(GRID_ANASOCI, &QTableView::doubleClicked, this, [this] { ChangePartner(); });
  connect(GRID_ANALOC, &QTableView::doubleClicked, this, [this] { ChangeUnit(); });
  // The ok button follows the change state, so it is enabled just while there is something to
  // save.
  Config->OnChangeData = [this](QObject*) { BOK->setEnabled(Config->HasChanges()); };
}

// ---------------------------------------------------------------- opening

bool TWinDLGANAGRA::Execute(const QString& taxCode) {
  if (taxCode.trimmed().isEmpty()) {
    ShowErrorBox(QStringLiteral("Indicare il codice fiscale nella scheda della ditta"));
    return false;
  }
  if (!Prepare(taxCode.trimmed())) return false;
  // This has to be queued before ShowModal, which does not return until the dialog closes. RAGSOC
  // and TIPOSOG are tried in turn when COGNOME cannot take the focus.
  FocusWhenShown({COGNOME, RAGSOC, TIPOSOG});
  ShowModal();
  // True means that the dialog was opened, not that anything was saved.
  return true;
}

// Runs for the first subject and again for each one reached from the open dialog, so the one-time
// work is guarded by Prepared and Displayed. The rest must leave nothing of the previous subject
// behind.
bool TWinDLGANAGRA::Prepare(const QString& taxCode) {
  std::optional<RegistryContext> context = Context();
  if (!context) {
    ShowErrorBox(QStringLiteral("Archivio anagrafica comune non disponibile"));
    return false;
  }
  if (!Subject.Active()) ShapeDataSets();
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  Config->SetStatusForm(sfNORMAL);
  Config->SetControlsViewMode();
  LoadByTaxCode(taxCode);
  CODFISC->setReadOnly(true);
  CODFISC->setFocusPolicy(Qt::NoFocus);
  // For a registered subject the kind is reached by mouse click alone; for a new one Tab stops on
  // it as well, as it still has to be chosen.
  TIPOSOG->setFocusPolicy(existedAtPrepare_ ? Qt::ClickFocus : Qt::StrongFocus);
  // Defaults go only to a subject without a code. One whose rows could not be read keeps its code
  // and so does not get them.
  if (COD->Value().isEmpty()) {
    SilentScope silent(Config);
    const NewSubjectValues v = NewSubjectDefaults(Presets, QString::fromLatin1(ProgramKind));
    if (v.kindSet) TIPOSOG->SetValue(v.kind);
    // The VAT number is preset just for kinds above 0, as kind 0 is the private person.
    if (v.kindSet && v.kind > 0) PIVA->SetValue(v.vatNumber);
    if (v.business) OKAZIENDA->SetValue(QStringLiteral("X"));
    if (v.professional) OKPROF->SetValue(QStringLiteral("X"));
    if (v.keepsAccounts) OKCONT->SetValue(QStringLiteral("X"));
    if (v.keepsTaxReturns) OKFISC->SetValue(QStringLiteral("X"));
    // The class is worked out from the kind, so this line has to follow the one that sets TIPOSOG.
    TIPOCDC->SetValue(DefaultChamberFeeClass(TIPOSOG->Value()));
    TIPOSEDE->SetValue(1);
  }
  // A new subject is edited in the same state as an existing one; the difference between them lies
  // in COD and existedAtPrepare_.
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  {
    SilentScope silent(Config);
    // The rules see the loaded values and the defaults together. They run before the unchanged
    // state is taken, so whatever they adjust does not count as an edit by the operator.
    ApplyAllRules();
  }
  // Must come before the change count is set below, since it puts that count back to zero.
  TakeUnchanged();
  // A subject not yet in the registry can be saved at once.
  if (COD->Value().isEmpty()) Config->SetNrChangeNormal(1);
  BOK->setEnabled(Config->HasChanges());
  previousKind_ = TIPOSOG->Value();
  // Previous and next walk the subjects of the last search.
  BDITTAPREC->setEnabled(PickedCodes.size() >= 2);
  // With fewer than two codes there is nowhere to step to.
  BDITTASUCC->setEnabled(PickedCodes.size() >= 2);
  BCERCA->setEnabled(bool(SearchSubject));
  PAGINE->setCurrentIndex(0);
  return true;
}

// Brings controls, datasets and members back to blank before a load. The seven single datasets get
// one blank record each, because the controls read from a record; the lists are left with no
// records.
void TWinDLGANAGRA::ClearAll() {
  SilentScope silent(Config);
  for (TMemDataSet* ds : {&Subject, &Deeds, &Returns, &Registrations, &Company, &Records, &Identification})
    FillSingleRow(*ds, RegistryRow());
  for (TMemDataSet* ds : {&Contacts, &Insurance, &OtherRegistrations, &Activities, &Licences, &Units, &Partners, &Links})
    FillRows(*ds, {});
  ReadControls(nullptr);
  // Controls bound to no dataset are not reset by ReadControls, so they are emptied one by one;
  // otherwise they would go on showing the previous subject.
  for (int i = 0; i < Config->ControlCount(); ++i)
    if (auto* edit = dynamic_cast<TMEditStr*>(Config->GetControl(i)); edit && IsUnboundName(edit->objectName()))
      edit->SetValue(QString());
  kept_ = HistoryBlocks();
  saved_.clear();
  partnerLines_.clear();
  gridsReadable_ = true;
  // Removing the current tab makes QTabBar emit currentChanged, which would run ShowComposition
  // while the data is half cleared.
  SOCI_TAB->blockSignals(true);
  while (SOCI_TAB->count() > 0) SOCI_TAB->removeTab(0);
  SOCI_TAB->blockSignals(false);
}

// Takes one of three ways: a registered subject is read in full, an unknown tax code of 16
// characters is decoded for birth data, and for another one just the code itself is shown. It
// returns true even when reading failed; gridsReadable_ carries that news to the save.
bool TWinDLGANAGRA::LoadByTaxCode(const QString& taxCode) {
  loading_ = true;
  ClearAll();
  SilentScope silent(Config);
  CODFISC->SetValue(taxCode);
  ShowAges();
  // An empty answer is what makes the subject a new one.
  const QString code = LookupRegistryCompany(taxCode, QStringLiteral("COD"));
  existedAtPrepare_ = !code.isEmpty();
  if (existedAtPrepare_) {
    SubjectData data;
    std::optional<RegistryContext> context = Context();
    const Outcome r = context ? LoadSubject(*context, code, &data) : Outcome::Failure(QString());
    if (!r) {
      // Rows that cannot be read are shown empty, and such a subject is
      // never saved: the save would rewrite them under this subject.
      gridsReadable_ = false;
      ShowErrorBox(r.Message());
      data.lines.clear();
      // The code is put in although reading failed, so that COD is not empty and Prepare does not
      // take a registered subject for a new one.
      data.subject.insert("COD", code);
      data.subject.insert("CODFISC", taxCode);
    }
    ShowSubject(data);
    // Taken from the rows as loaded, before any edit, so that the save receives the earlier state
    // of these blocks along with the new data.
    kept_ = TakeHistoryBlocks(data);
    RefreshHistoryButtons();
    LoadPartnerTabs();
    LoadLinks();
    LoadUnits();
    ShowRepresentative();
  } else if (taxCode.size() == 16) {
    QString municipality, sex;
    QDate birth;
    if (DecodeTaxCode(taxCode, &municipality, &sex, &birth)) {
      NASCCOD->SetValue(municipality);
      // M gives 1 and F gives 2; other text gives 0.
      SESSO->SetValue(sex == QLatin1String("M") ? 1 : sex == QLatin1String("F") ? 2 : 0);
      DATNASC->SetValue(birth);
    }
    RefreshHistoryButtons();
  } else {
    RefreshHistoryButtons();
  }
  loading_ = false;
  return true;
}

void TWinDLGANAGRA::ShowAges() {
  const QString taxCode = CODFISC->Value();
  const int today = AgeFromTaxCode(taxCode, Today());
  // The second age refers to the fiscal year of the open company, or to the current year when none
  // is open. With fiscal year 2020 the label reads "al 31/12/2020" and the age is the one reached
  // on that day.
  const int year = CurrentCompanyOpen() ? RecParacon.ANNOFISCALE : Today().year();
  const int atYearEnd = AgeFromTaxCode(taxCode, QDate(year, 12, 31));
  LABEL_ETA_ANNO->setText(QStringLiteral("al 31/12/") + QString::number(year));
  // An age of zero or less is shown as blank.
  ETA_OGGI->SetValue(today > 0 ? QString::number(today) : QString());
  ETA_ANNO->SetValue(atYearEnd > 0 ? QString::number(atYearEnd) : QString());
}

// Fills every dataset first and the controls afterwards, since one page may show fields of several
// tables. Units, partners and links are not part of this: LoadByTaxCode calls their own loaders.
void TWinDLGANAGRA::ShowSubject(const SubjectData& data) {
  FillSingleRow(Subject, data.subject);
  FillSingleRow(Deeds, data.Detail(kDeedsTable));
  FillSingleRow(Returns, data.Detail(kReturnsTable));
  FillSingleRow(Registrations, data.Detail(kRegistrationsTable));
  FillSingleRow(Company, data.Detail(kCompanyTable));
  FillSingleRow(Records, data.Detail(kRecordsTable));
  FillSingleRow(Identification, data.Detail(kIdentificationTable));
  FillRows(Contacts, data.lines.value(kContactsTable));
  FillRows(Insurance, data.lines.value(kInsuranceTable));
  FillRows(OtherRegistrations, data.lines.value(kOtherRegistrationsTable));
  FillRows(Activities, data.lines.value(kActivitiesTable));
  FillRows(Licences, data.lines.value(kLicencesTable));
  ReadControls(nullptr);
  // The linked controls are tested last, when the codes they look up are already in place.
  for (int i = 0; i < Config->ControlCount(); ++i)
    if (auto* edit = dynamic_cast<TMEditStr*>(Config->GetControl(i)); edit && edit->PTable == QLatin1String("@LINK"))
      edit->TestLinkRecord();
}

// Makes the present contents the baseline for later changes. It belongs after the last value
// written by the program, both when loading and when saving.
void TWinDLGANAGRA::TakeUnchanged() {
  Config->StoreOriginalValues();
  Config->SetNrChangeNormal(0);
  Config->SetNrChangeWeb(0);
  Config->SetIsChangeData(false);
  BOK->setEnabled(false);
}

// A new subject has no code to search by, so its three buttons are disabled without a query. A
// button is enabled only if rows were found for its table; a failed query is reported.
void TWinDLGANAGRA::RefreshHistoryButtons() {
  const QString code = COD->Value();
  std::optional<RegistryContext> context = Context();
  for (auto [button, table] : {std::pair{BSTOLEG, kLegalSeatHistory}, std::pair{BSTODOM, kDomicileHistory},
                               std::pair{BSTORAP, kRepresentativeHistory}}) {
    bool any = false;
    if (context && !code.isEmpty()) ShowOnFailure(HasHistoryRows(context->Registry(), table, code, &any));
    button->setEnabled(any);
  }
}

// Pending changes are saved before leaving. If the save fails, or the operator declines one of its
// questions, the present subject stays open.
bool TWinDLGANAGRA::MoveToSubject(const QString& taxCode) {
  if (taxCode.trimmed().isEmpty()) return false;
  if (Config->HasChanges() && !SaveSubject()) return false;
  const QString other = LookupRegistryCompany(taxCode.trimmed(), QStringLiteral("COD"));
  // Asking for the subject already shown counts as success and does not reload it. An empty code
  // goes on to Prepare, which opens the tax code as a new subject.
  if (!other.isEmpty() && other == COD->Value()) return true;
  return Prepare(taxCode.trimmed());
}

// ---------------------------------------------------------------- saving

SubjectData TWinDLGANAGRA::GatherSubject() {
  SubjectData data;
  TMemDataSet* singles[] = {&Subject, &Deeds, &Returns, &Registrations, &Company, &Records, &Identification};
  // All seven must be in edit or insert state before the single WriteControls call, because the
  // controls write to fields spread over all of them.
  for (TMemDataSet* ds : singles) {
    if (ds->IsEmpty()) ds->Append(); else ds->Edit();
  }
  const bool written = WriteControls(nullptr);
  // Posted even when writing failed, so that no dataset stays in edit state. The exception after
  // it makes SaveSubject stop.
  for (TMemDataSet* ds : singles) ds->Post();
  if (!written) throw EDatabaseError("controls");
  data.subject = CurrentRow(Subject);
  data.details.insert(kDeedsTable, CurrentRow(Deeds));
  data.details.insert(kReturnsTable, CurrentRow(Returns));
  data.details.insert(kRegistrationsTable, CurrentRow(Registrations));
  data.details.insert(kCompanyTable, CurrentRow(Company));
  data.details.insert(kRecordsTable, CurrentRow(Records));
  data.details.insert(kIdentificationTable, CurrentRow(Identification));
  auto lines = [](TMemDataSet& ds) {
    // A grid row still being edited is posted first, so that its latest values are among the rows
    // read.
    if (ds.State() == dsEdit || ds.State() == dsInsert) ds.Post();
    return AllRows(ds);
  };
  // Just these five lists go into the data. Units, partners and links are not gathered here.
  data.lines.insert(kContactsTable, lines(Contacts));
  data.lines.insert(kOtherRegistrationsTable, lines(OtherRegistrations));
  data.lines.insert(kLicencesTable, lines(Licences));
  data.lines.insert(kActivitiesTable, lines(Activities));
  data.lines.insert(kInsuranceTable, lines(Insurance));
  return data;
}

bool TWinDLGANAGRA::FamilyBusiness() const {
  return IMPRFAM->Value() == QLatin1String("X") || IMPRCON->Value() == QLatin1String("X");
}

// Asks about each missing value in the order of the table. These are warnings the operator may
// pass over: only the first one declined stops the save, and its field is then brought into view.
bool TWinDLGANAGRA::AskSaveQuestions() {
  auto field = [this](const char* name) { return findChild<QWidget*>(QString::fromLatin1(name)); };
  // A control that is not found gives an empty text and so counts as missing.
  auto text = [this](const char* name) {
    auto* edit = findChild<TMEditStr*>(QString::fromLatin1(name));
    return edit ? edit->Value() : QString();
  };
  const int kind = TIPOSOG->Value();
  struct Question {
    bool missing;
    const char* message;
    const char* focus;
  };
  // Kind 0 can meet just the first two questions, on region and local body. Kind 1 adds the
  // business ones, and from kind 2 the legal representative is checked as well.
  const bool business = kind >= 1;
  const Question questions[] = {
      {CODREG->Value().isEmpty(), "Manca il codice regione\rIgnora e prosegui ?", "CODREG"},
      {CODENTE->Value().isEmpty(), "Manca il codice Ente locale\rIgnora e prosegui ?", "CODENTE"},
      {business && PIVA->Value().isEmpty(), "Manca la partita iva\rIgnora e prosegui ?", "PIVA"},
      {business && TIPOLIQ->Value() == 0, "Manca tipo liquidazione iva\rIgnora e prosegui ?", "TIPOLIQ"},
      {business && IRAPCODAGE->Value().isEmpty() && !IRAPCODAGE->NotEnableField(),
       "Manca codice aliquota Irap\rIgnora e prosegui ?", "IRAPCODAGE"},
      {business && ATT2007->Value().isEmpty(), "Manca il codice attività\rIgnora e prosegui ?", "ATT2007"},
      {business && OKAZIENDA->Value().isEmpty() && OKPROF->Value().isEmpty(),
       "Non è stato indicato se azienda o profess.\rIgnora e prosegui ?", "OKAZIENDA"},
      {business && !OKAZIENDA->Value().isEmpty() && text("TIPOCONTAZIENDA").isEmpty(),
       "Manca indicazione tipo contabilità\rIgnora e prosegui ?", "TIPOCONTAZIENDA"},
      {business && !OKPROF->Value().isEmpty() && text("TIPOCONTPROF").isEmpty(),
       "Manca indicazione tipo contabilità\rIgnora e prosegui ?", "TIPOCONTPROF"},
      {business && TIPOCDC->Value() > 0 && TIPOSEDE->Value() == 0,
       "Manca la tipologia della sede principale\rIgnora e prosegui ?", "TIPOSEDE"},
      {business && SEDETIPO->Value() == 0,
       "Non è stato indicato l'indirizzo della sede principale\rIgnora e prosegui ?", "SEDETIPO"},
      {kind >= 2 && (RAPCOD->Value().isEmpty() || RAPCODCAR->Value().isEmpty()),
       "Dati relativi al rappr.leg. incompleti o vuoti\rIgnora e prosegui ?", "RAPCOD"},
  };
  for (const Question& q : questions) {
    if (!q.missing) continue;
    if (AskConfirmation(QString::fromUtf8(q.message))) continue;
    if (QWidget* w = field(q.focus)) {
      // Climbs from the field to the window and turns each tab widget on the way to the page
      // holding the field. Nested tabs need this at every level, or the field would get the focus
      // while hidden.
      for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
          tabs->setCurrentWidget(p);
      w->setFocus(Qt::OtherFocusReason);
    }
    return false;
  }
  return true;
}

bool TWinDLGANAGRA::SaveSubject() {
  std::optional<RegistryContext> context = Context();
  if (!context) return false;
  if (!gridsReadable_) {
    ShowErrorBox(QString::fromUtf8(kSaveFailedMessage));
    return false;
  }
  // The navigation buttons take no focus, so the field being typed in may not have been left yet.
  // Its value is settled before anything is checked or gathered.
  if (!CommitCurrentField()) return false;
  // If none of the three flags is set the first one becomes X; one set by the operator is left
  // alone. It happens before the questions, so it stays even if the save is then given up.
  if (ICIACCT1->Value().isEmpty() && ICIACCT2->Value().isEmpty() && ICIACCT3->Value().isEmpty())
    ICIACCT1->SetValue(QStringLiteral("X"));
  if (!AskSaveQuestions()) return false;
  // Only a notice: the save goes on after it. The partners' total and the owner's own share are
  // judged together.
  if (SharesWarning(PartnersPercent(), QUOTATIT->Value().ToDouble()))
    ShowErrorBox(QStringLiteral("Errata ripartizione delle quote (<>100)"));
  SubjectData data;
  try {
    data = GatherSubject();
  } catch (const std::exception&) {
    // Nothing has been passed to the engine at this point, so the operator can correct the fields
    // and try again.
    ShowErrorBox(QString::fromUtf8(kSaveFailedMessage));
    return false;
  }
  SubjectSaveResult result;
  // The qualifier is needed because the member of the same name hides the engine's function.
  const Outcome r = crv::SaveSubject(*context, data, kept_, &result);
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  if (result.history.Any()) ShowErrorBox(QStringLiteral("Variazione dati memorizzati con successo nello storico"), 1);
  {
    SilentScope silent(Config);
    // A new subject receives its code here, and from then on the dialog treats it as registered.
    COD->SetValue(result.code);
    FillSingleRow(Subject, data.subject);
  }
  // The blocks just saved become the earlier state for the next save, so a second save in the same
  // session does not start from the values first loaded.
  kept_ = TakeHistoryBlocks(data);
  RefreshHistoryButtons();
  ShowErrorBox(QStringLiteral("Dati anagrafici aggiornati con successo"), 1);
  TakeUnchanged();
  return true;
}

// The flag returned is set on loading and not by a save, so a subject that was new stays open
// after further saves too, until it is loaded again.
bool TWinDLGANAGRA::ConfirmVar() {
  if (!SaveSubject()) return false;
  // Only a subject that existed closes: a new one stays for the pages that
  // need it saved.
  return existedAtPrepare_;
}

// Prepare puts new subjects in the change state as well, so both confirmations share one path.
bool TWinDLGANAGRA::ConfirmNew() { return ConfirmVar(); }

}  // namespace crv
