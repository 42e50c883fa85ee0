/*
 * Lets the operator pick a received transfer, look through its contents and import it into the
 * current company. F11 leads to OpenPackage, which unpacks and checks the package, takes ownership
 * of it and fills the header fields; the tab bar then runs one query per tab on the transfer's own
 * database. Confirming goes through ConfirmNew, which checks the transfer against the company,
 * locks the company, settles the open questions through the resolver and only then writes. The
 * open import, its company context and the unpacked file belong together and are released in a
 * fixed order by CloseTransfer.
 */
#include "exchange/windows/transfer_import_window.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/dates.h"
#include "common/folders.h"
#include "common/program_identity.h"
#include "common/run_values.h"
#include "data/company_lock.h"
#include "framework/company_lock_shown.h"
#include "exchange/engine/installation_site.h"
#include "exchange/engine/transfer_check.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/received_packages.h"
#include "exchange/windows/awaited_payments_window.h"
#include "exchange/windows/held_versions_window.h"
#include "exchange/windows/transfer_dialogs.h"
#include "exchange/windows/transfer_import_resolver.h"
#include "exchange/windows/transfer_source_dialog.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "framework/window_run_values.h"

namespace crv {

namespace {

// Entries are separated by semicolons and matched by position to the columns of the query: title,
// type, width, alignment. ApplyColumnSpec reads the first three. A column added to kVatSql needs
// its entry at the same place here.
constexpr const char* kVatColumns =
    "ID               ,%,00,L;Codatt           ,A, 6,L;Causale          ,A,16,L;Data reg.        ,D,10,L;"
    "NrDoc            ,%, 6,R;S                ,A, 1,L;del              ,D,10,L;Ditta            ,A, 8,L;"
    "Ragione sociale  ,A,30,L;Tot. doc         ,#,15,R";
// A document has a customer or a supplier, and the left joins keep it listed when neither is
// found. IFNULL is needed because joining text to a NULL with || gives NULL, which would blank the
// name that was found.
constexpr const char* kVatSql =
    "SELECT MOVIVA.IDDOC, MOVIVA.CODATT, MOVIVA.DESIVA, MOVIVA.DATREG, MOVIVA.NRDOC, MOVIVA.SERIE, MOVIVA.DATDOC, "
    "MOVIVA.CODANA, IFNULL(CLIENTI.DES, '') || IFNULL(FORNITO.DES, '') AS DITTA, MOVIVA.TOTFATT FROM (MOVIVA LEFT "
    "JOIN CLIENTI ON MOVIVA.CODCLI = CLIENTI.COD) LEFT JOIN FORNITO ON MOVIVA.CODFOR = FORNITO.COD WHERE "
    "MOVIVA.TIPOREG = ?";
constexpr const char* kJournalColumns =
    "ID               ,%,00,L;Data reg         ,D,10,L;Descrizione      ,A,50,L";
constexpr const char* kPartyColumns =
    "Cod.             ,%,06,L;Ragione sociale  ,A,30,L;Indirizzo        ,A,30,L;Cap              ,A,05,L;"
    "Città            ,A,30,L;Pr               ,A,02,L;P.Iva            ,A,11,L;Cod.Fisc.        ,A,16,L";

// A value that holds no valid date shows as empty text.
QString ShortDate(const QVariant& v) {
  const QDate d = DateFromSql(v);
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace

// The position in this table is the tab's index, so the order here is the order on screen. A
// register type is given exactly where the statement has a ? to bind. The journal is split over
// two tabs by CODWIZAR: 1 goes to "Paghe", any other value or NULL to "Mov", and both leave out
// rows whose OKIVA is -1.
const TWinImpMovcon::TabList TWinImpMovcon::kTabs[14] = {
    {"&1 Ven", kVatSql, "2", kVatColumns},
    {"&2 Acq", kVatSql, "1", kVatColumns},
    {"&3 Cor",
     "SELECT MOVIVA.IDDOC, MOVIVA.CODATT, MOVIVA.DESIVA, MOVIVA.DATREG, MOVIVA.TOTFATT FROM (MOVIVA LEFT JOIN CLIENTI "
     "ON MOVIVA.CODCLI = CLIENTI.COD) LEFT JOIN FORNITO ON MOVIVA.CODFOR = FORNITO.COD WHERE MOVIVA.TIPOREG = ?",
     "3",
     "ID               ,%,00,L;Codatt           ,A, 6,L;Causale          ,A,16,L;Data reg.        ,D,10,L;"
     "Tot. doc         ,#,15,R"},
    {"&4 Mov",
     "SELECT GIOCON.IDDOC, GIOCON.DATREG, GIOCON.DESMOV FROM GIOCON WHERE IFNULL(GIOCON.CODWIZAR, 0) <> 1 AND "
     "IFNULL(GIOCON.OKIVA, 0) <> -1",
     nullptr, kJournalColumns},
    {"&5 Paghe",
     "SELECT GIOCON.IDDOC, GIOCON.DATREG, GIOCON.DESMOV FROM GIOCON WHERE GIOCON.CODWIZAR = 1 AND "
     "IFNULL(GIOCON.OKIVA, 0) <> -1",
     nullptr, kJournalColumns},
    {"&6 Cli", "SELECT CLIENTI.COD, CLIENTI.DES, CLIENTI.INDANA, CLIENTI.CAP, CLIENTI.CITTA, CLIENTI.PR, CLIENTI.PIVA, "
               "CLIENTI.CODFISC FROM CLIENTI",
     nullptr, kPartyColumns},
    {"&7 For", "SELECT FORNITO.COD, FORNITO.DES, FORNITO.INDANA, FORNITO.CAP, FORNITO.CITTA, FORNITO.PR, FORNITO.PIVA, "
               "FORNITO.CODFISC FROM FORNITO",
     nullptr, kPartyColumns},
    {"&8 Sottoc", "SELECT SOTTOC.COD, SOTTOC.DES FROM SOTTOC", nullptr,
     "Codice           ,A,08,L;Descrizione      ,A,30,L"},
    {"&9 Cod.iva", "SELECT CODIVA.COD, CODIVA.DES FROM CODIVA", nullptr,
     "Codice           ,A,02,L;Descrizione      ,A,30,L"},
    {"&A Cauiva", "SELECT CAUIVA.COD, CAUIVA.DES FROM CAUIVA", nullptr,
     "Codice           ,A,04,L;Descrizione      ,A,30,L"},
    {"&B Caucont", "SELECT CAUCON.COD, CAUCON.DES FROM CAUCON", nullptr,
     "Codice           ,A,04,L;Descrizione      ,A,50,L"},
    {"&C Centri", "SELECT CENTRI.COD, CENTRI.DES FROM CENTRI", nullptr,
     "Codice           ,A,04,L;Descrizione      ,A,30,L"},
    {"&U UniPro", "SELECT UNIPRO.COD, UNIPRO.DES FROM UNIPRO", nullptr,
     "Codice           ,A,02,L;Descrizione      ,A,30,L"},
    {"&D Cod.rit", "SELECT CODRIT.COD, CODRIT.DES FROM CODRIT", nullptr,
     "Codice           ,A,06,L;Descrizione      ,A,30,L"},
};

// Must run on an open dataset, since it changes existing fields. Entries and fields are paired by
// position and the shorter list ends the loop, so surplus fields keep their defaults.
void ApplyColumnSpec(TDataSet& data, const QString& spec) {
  const QStringList entries = spec.split(QLatin1Char(';'));
  for (int i = 0; i < entries.size() && i < data.FieldCount(); ++i) {
    const QStringList parts = entries[i].split(QLatin1Char(','));
    TField* field = data.Fields(i);
    field->DisplayLabel = parts.value(0);
    const QString width = parts.value(2).trimmed();
    // A width of "00" leaves the field's width alone, as for the ID columns. Otherwise one
    // character is added: "30" gives 31, and " 6", once trimmed, gives 7.
    if (width != QLatin1String("00")) field->DisplayWidth = width.toInt() + 1;
    // Only # columns, the document totals, get the grouped format, which has no decimal places.
    if (parts.value(1).trimmed() == QLatin1String("#")) field->DisplayFormat = QStringLiteral("###,###,###,###");
  }
}

TWinImpMovcon::TWinImpMovcon(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinImpMovcon");
  setWindowTitle(QStringLiteral("Importazione dati contabilità"));
  ProcedureNo = kProcedure;
  Config->DisableConfCANCEL = true;
  SetKeyCaption(11, QStringLiteral("Importa"));
  SetKeyCaption(10, QStringLiteral("Pag. attesa"));
  SetKeyCaption(7, QStringLiteral("Variati"));
  operatorFolder_ = CurrentSession().operatorFolder;
  Kind = SharedOpeningParameter > 0 ? SharedOpeningParameter : 1;
  // The opening parameter is shared between windows, so it is consumed here; left set, the next
  // window to read it would take this one's kind.
  SharedOpeningParameter = 0;
  // The menu opens the office's import; an installation at a client's
  // receives what its site receives.
  if (Kind == 1) Kind = ReceivingTransferKind(OwnSite());

  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* press = new QHBoxLayout;
  for (const char* text : {"Premere", " F11 ", "per selezionare il file origine"}) press->addWidget(new QLabel(QString::fromUtf8(text), area));
  press->addStretch(1);
  box->addLayout(press);
  auto* head = new QGridLayout;
  auto label = [&](const char* text, int row, int column) {
    head->addWidget(new QLabel(QString::fromUtf8(text), area), row, column);
  };
  auto edit = [&](const char* name, int chars, int row, int column) {
    auto* e = new QLineEdit(area);
    e->setObjectName(QString::fromLatin1(name));
    // The header fields only display what the package says about itself; OpenPackage fills them.
    e->setReadOnly(true);
    e->setMaxLength(chars);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (chars + 2));
    head->addWidget(e, row, column);
    return e;
  };
  label("File da importare ", 0, 0);
  LAB_IMPFILE = new QLabel(area);
  LAB_IMPFILE->setObjectName("LAB_IMPFILE");
  head->addWidget(LAB_IMPFILE, 0, 1, 1, 3);
  label("Già import. il .. ", 0, 4);
  LAB_DATIMP = new QLabel(area);
  LAB_DATIMP->setObjectName("LAB_DATIMP");
  head->addWidget(LAB_DATIMP, 0, 5, 1, 3);
  label("data trasfer.", 1, 0);
  DATAORA = edit("DATAORA", 10, 1, 1);
  label("Periodo trasferito -> dal ..", 1, 2);
  MOV_DAL = edit("MOV_DAL", 10, 1, 3);
  label("al", 1, 4);
  MOV_AL = edit("MOV_AL", 10, 1, 5);
  label("valuta", 1, 6);
  MONETABASE = edit("MONETABASE", 4, 1, 7);
  label("Nome procedura", 2, 0);
  NOMEPROC = edit("NOMEPROC", 16, 2, 1);
  label("vers. archivi", 2, 2);
  VERSIONE = edit("VERSIONE", 9, 2, 3);
  label("Sede ", 2, 4);
  SEDE = edit("SEDE", 4, 2, 5);
  head->setColumnStretch(8, 1);
  box->addLayout(head);
  TabControl = new QTabBar(area);
  TabControl->setObjectName("TabControl");
  for (const TabList& tab : kTabs) TabControl->addTab(QString::fromUtf8(tab.caption));
  box->addWidget(TabControl);
  ListaQuery = new TDBGrid(area);
  ListaQuery->setObjectName("ListaQuery");
  ListaQuery->SetReadOnly(true);
  box->addWidget(ListaQuery, 1);
  // Connected after the tabs are added, so building the bar does not trigger a list. Until a
  // package is open TabControlChange returns at once anyway.
  connect(TabControl, &QTabBar::currentChanged, this, [this] { TabControlChange(); });

  // An empty path stands for every way of not choosing: the dialog closed, or accepted without
  // Confirmed being set. PRESS_F11Click then stops without a message.
  ChoosePackage = [this] {
    TWinSelDiscoAcq dialog(operatorFolder_, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.Confirmed) return QString();
    return dialog.ChosenPath;
  };
  ShowNote = [this](const QString& note) {
    TNoteTrasfForm form(this, true);
    form.setWindowTitle(QStringLiteral(" Annotazioni ..."));
    form.NoteLabel->setText(QStringLiteral(" Note inviate dal trasmittente .."));
    form.NoteMemo->setPlainText(note);
    form.exec();
  };
  // OpenArchive is looked up when a register window is asked for, not now, so it may be assigned
  // after construction. While it is unset the call does nothing, and the resolver sees that as a
  // window left without saving.
  OpenRegisterWindow = [this](int procedure, int mode) {
    if (OpenArchive) OpenArchive(procedure, mode);
  };
  resize(900, 600);
}

TWinImpMovcon::~TWinImpMovcon() { CloseTransfer(); }

// Releases from the outside in: the grid lets go of the query, the query of the transfer's
// connection, then the transfer is closed and the import destroyed before the company context it
// was built on. The unpacked file is removed only when nothing has it open, and the run that
// unpacked it goes last. With nothing open it does no harm, so OpenPackage and the destructor both
// call it.
void TWinImpMovcon::CloseTransfer() {
  ListaQuery->SetDataSet(nullptr);
  Query.Close();
  Query.SetConnection(nullptr);
  if (import_) {
    import_->Transfer().Close();
    import_.reset();
  }
  company_.reset();
  if (!database_.isEmpty()) RemoveReceivedTransfer(database_);
  database_.clear();
  run_.reset();
}

// Read from the current company's parameter file on each call, so a changed site is seen at the
// next check.
QString TWinImpMovcon::OwnSite() const {
  return ReadTrasfPar(TransferParametersFile(CurrentCompanyCode), TransferProgramKind(InstallationSettingsFile())).SEDE;
}

void TWinImpMovcon::InitDisplay() {
  TWinNormal::InitDisplay();
  setWindowTitle(QString::fromUtf8(TransferKindOf(Kind).importCaption));
  for (int key : {3, 4, 5, 6, 8}) SetKeyButton(key, false);
  SetKeyButton(7, true);
  SetKeyButton(10, true);
  // F11 is offered only until a package has been opened, matching the test in PRESS_F11Click.
  SetKeyButton(11, !FileChosen);
  SaveKeyState();
  UpdateKeyPanel();
}

void TWinImpMovcon::PRESS_F10Click() {
  CompanyContext company = CurrentCompanyContext();
  TWinPagAttesa awaited(company, this);
  awaited.exec();
}

void TWinImpMovcon::PRESS_F7Click() {
  CompanyContext company = CurrentCompanyContext();
  TWinVariati held(company, this);
  held.exec();
}

void TWinImpMovcon::PRESS_F11Click() {
  TWinNormal::PRESS_F11Click();
  // One package per window: once one is open, F11 does nothing more here.
  if (FileChosen) return;
  const QString archive = ChoosePackage ? ChoosePackage() : QString();
  if (archive.isEmpty()) return;  // nothing chosen: the import stops quietly
  OpenPackage(archive);
}

// Everything is prepared in locals and moved into the members only after the package has passed
// its check. A failure therefore leaves the window as it was, with F11 still available for another
// choice.
bool TWinImpMovcon::OpenPackage(const QString& archive) {
  // The unpacked copy is this run's until the window lets it go.
  auto run = std::make_unique<ExchangeRun>();
  QString database;
  if (Outcome r = OpenTrasfFile(archive, operatorFolder_, *run, &database); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  // Held on the heap because the import is built on this object: moving the pointer into company_
  // later leaves the object's address unchanged.
  auto company = std::make_unique<CompanyContext>(CurrentCompanyContext());
  auto import = std::make_unique<TransferImport>(*company, database, QFileInfo(database).fileName(), OwnSite());
  // The whole package is checked before anything of it is shown.
  if (Outcome r = import->Open(); !r) {
    import->Transfer().Close();
    import.reset();
    // The import has to be closed and destroyed before its database file is removed, the same
    // order as in CloseTransfer.
    RemoveReceivedTransfer(database);
    ShowErrorBox(r.Message());
    return false;
  }
  // Must come before the members are assigned: called afterwards, it would close the new import
  // and delete its unpacked file.
  CloseTransfer();
  run_ = std::move(run);
  company_ = std::move(company);
  import_ = std::move(import);
  database_ = database;
  FileName = QFileInfo(database).fileName();
  LAB_IMPFILE->setText(QStringLiteral(" ") + FileName);
  // Earlier imports are recognised by the file name alone. The label stays empty when the company
  // has no record of this one.
  const QDateTime last = LastImportOf(CurrentCompanyContext().Connection(), FileName);
  LAB_DATIMP->setText(last.isValid() ? QStringLiteral(" ") + last.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                     : QString());
  FileChosen = true;
  SetKeyButton(11, false);
  SaveKeyState();
  UpdateKeyPanel();
  QList<QVariantList> info;
  import_->Transfer().Select(QStringLiteral("SELECT DATAORA, MOV_DAL, MOV_AL, NOMEPROC, VERSIONE, MONETABASE, SEDE, "
                                            "NOTE FROM INFO WHERE COD = '01'"),
                             {}, &info);
  // Without an INFO row with COD '01' this is an empty list, and each value read from it is
  // invalid, so the fields and the note simply come out blank. The indexes follow the column order
  // of the SELECT above.
  const QVariantList row = info.value(0);
  DATAORA->setText(ShortDate(row.value(0)));
  MOV_DAL->setText(ShortDate(row.value(1)));
  MOV_AL->setText(ShortDate(row.value(2)));
  NOMEPROC->setText(row.value(3).toString());
  VERSIONE->setText(row.value(4).toString());
  MONETABASE->setText(row.value(5).toString());
  SEDE->setText(row.value(6).toString());
  Note = row.value(7).toString();
  // Called directly because opening a package does not change the current tab, so no signal would
  // fill the list.
  TabControlChange();
  if (!Note.trimmed().isEmpty() && ShowNote) ShowNote(Note);
  return true;
}

void TWinImpMovcon::TabControlChange() {
  if (!import_) return;
  // The index is clamped because a tab bar reports -1 when it has no current tab; 13 is the last
  // entry of kTabs and must follow its size.
  const TabList& tab = kTabs[qBound(0, TabControl->currentIndex(), 13)];
  // The grid is detached while the query is closed and rebuilt. If the new query fails to open, it
  // stays detached and shows no rows of the previous tab.
  ListaQuery->SetDataSet(nullptr);
  Query.Close();
  Query.SetConnection(&import_->Transfer());
  // The sales tab, for instance, binds "2" to the ? of kVatSql, while tabs without a register type
  // pass no parameters.
  Query.SetSql(QString::fromUtf8(tab.sql),
               tab.registerType ? QVariantList{QString::fromLatin1(tab.registerType)} : QVariantList{});
  try {
    Query.Open();
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return;
  }
  // Fields can be labelled only once the query is open, and this is done before the grid is
  // attached so that it finds titles and widths in place.
  ApplyColumnSpec(Query, QString::fromUtf8(tab.columns));
  ListaQuery->SetDataSet(&Query);
  StyleGrid(ListaQuery);
}

// Runs from the cheapest refusal to the actual writing, and returns true only after a completed
// import. Each earlier exit leaves the company's records unwritten by import.Write.
bool TWinImpMovcon::ConfirmNew() {
  if (!FileChosen || !import_) {
    ShowErrorBox(QStringLiteral("Occorre selezionare il file da importare"));
    return false;
  }
  const CompanyContext& company = *company_;
  // What this company can accept: the kind this window was opened for, its own site, its base
  // currency and the start of its fiscal year. CheckTransfer compares the package with these and
  // may return several messages, each shown in its own box.
  ReceiverState receiver;
  receiver.kind = Kind;
  receiver.site = OwnSite();
  receiver.currency = company.Paracon().MONETABASE;
  receiver.fiscalYearStart = company.YearStart();
  QStringList messages;
  if (!CheckTransfer(CurrentCompanyContext().Connection(), import_->Transfer(), receiver, &messages)) {
    for (const QString& m : messages) ShowErrorBox(m);
    return false;
  }
  // No to this first question closes the window, whereas No to repeating an earlier import only
  // returns to it.
  if (!AskConfirmation(QStringLiteral("Esegui importazione dati?"))) {
    close();
    return false;
  }
  const QDateTime last = LastImportOf(CurrentCompanyContext().Connection(), FileName);
  if (last.isValid() && !AskConfirmation(QStringLiteral("Disco ") + FileName + QStringLiteral(" già importato il ") +
                                         last.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
                                         QStringLiteral("\rRiesegui l'importazione?")))
    return false;
  // The import writes the whole package in one transaction: the other
  // workstations are kept out of the company for the run (told so when they
  // open it) instead of waiting on their saves.
  if (!LockCompanyTelling(company.OperatorCode(), company.CompanyCode())) {
    ShowErrorBox(kImportNeedsTheCompanyAlone);
    return false;
  }
  // Declared at function level so that it spans both the operator's questions and the writing, and
  // is let go on every return below.
  CompanyLockHold hold(company.OperatorCode(), company.CompanyCode());
  // The questions first, with no write open; then one transaction.
  TransferImport& import = *import_;
  TWinTransferResolver resolver(import, CurrentCompanyContext().Connection(), this, OpenRegisterWindow);
  // Any question the operator gives up on ends here, before Write is called. The resolver works on
  // the same import object, since adding a sub-account's parents goes back through it.
  if (Outcome r = import.Resolve(resolver); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  ProgressOpen(QStringLiteral("Importazione dati in corso"), 22);
  RunProgress progress;
  progress.phase = [](const QString& text, int) { ProgressStep(text); };
  TransferImportReport report;
  const Outcome r = import.Write(&report, progress);
  // Closed before the outcome is tested, so the progress window is gone in both cases before a
  // message box opens.
  ProgressClose();
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  // Read back from the company rather than taken from the clock, so the label shows the import
  // date as recorded there.
  const QDateTime now = LastImportOf(CurrentCompanyContext().Connection(), FileName);
  LAB_DATIMP->setText(QStringLiteral(" ") + now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
  ShowErrorBox(report.Text(), 1);
  return true;
}

}  // namespace crv
