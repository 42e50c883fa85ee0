/*
 * Shows the movements of one account as a list with running balance, lets the operator tick lines,
 * search, print and export, and either returns the chosen document or opens it for modification.
 * BeginAnalysis restores the remembered filters and loads; LoadMovements reads an AccountCard, and
 * FillList makes the list a view over that card's lines, so card_ and SaldoProg must change
 * together. A change of filter drops the list through ClearAnalysis, while the display options go
 * through Reload, which reads again and returns to the same document. EndAnalysis must follow each
 * successful BeginAnalysis, because it releases the flag that keeps a second analysis from
 * opening.
 */
#include "ledger/windows/account_card_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/dates.h"
#include "framework/operator_boxes.h"
#include "data/data_control.h"
#include "framework/colour.h"
#include "framework/db_grid.h"
#include "framework/export_file_dialog.h"
#include "framework/form_placement.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/statusgrid_widget.h"
#include "ledger/engine/account_analysis_selections.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/register_services.h"
#include "ledger/windows/accounts_window_support.h"
#include "registry/windows/registry_form.h"

namespace crv {

// ShowF24 tries this hook first: true means the form has been shown, false passes the request on
// to ShowPlainF24. Either hook may be left unset.
std::function<bool(const QString& year, const QString& key)> TWinDlgSpunta::ShowLinkedQuadro;
std::function<void(const QString& year, const QString& key)> TWinDlgSpunta::ShowPlainF24;

namespace {

// Shared by all instances of the window: set by BeginAnalysis, released by EndAnalysis.
bool analysisOpen = false;
// The document BeginAnalysis returns to at the next opening. EndAnalysis overwrites it each time,
// so closing without confirmation resets it to 0 and the next list opens at its start.
qint64 rememberedDocument = 0;

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption, bool checked) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  box->setChecked(checked);
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

}  // namespace

// Creates the controls, then the lists, then the handlers, an order the code depends on: the
// splitter takes grids that BuildLists makes, and the handlers and the final ClearAnalysis use
// nearly all of these controls.
TWinDlgSpunta::TWinDlgSpunta(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgSpunta");
  setWindowTitle(QStringLiteral("Analisi movimenti per sottoconto"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  PANEL_KEY->hide();
  InputBox = DefaultInquiryInputBox(this);
  ChooseFile = [](const QString& proposed, int* filterIndex) { return ChooseExportFile(proposed, filterIndex); };

  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  CONTO = r.Upper("CONTO", QStringLiteral("Sottoconto"), 8, 9);
  CONTOPAG_DES = r.Shown("CONTOPAG_DES", QString(), 30);
  LinkCompanyCode(CONTO, QStringLiteral("DESCONTI"), CONTOPAG_DES, QStringLiteral("KEYCONTO"));
  BCONTOPREV = r.Button("BCONTOPREV", QStringLiteral("<"));
  BCONTONEXT = r.Button("BCONTONEXT", QStringLiteral(">"));
  r.Row();
  IND = r.Shown("IND", QString(), 30);
  CAP = r.Shown("CAP", QString(), 5);
  CITTA = r.Shown("CITTA", QString(), 21);
  PROV = r.Shown("PROV", QString(), 2);
  r.Row();
  CODCENTRO = r.Upper("CODCENTRO", QStringLiteral("Centro"), 4, 5);
  UNIPRO = r.Upper("UNIPRO", QStringLiteral("Unità prod."), 2, 3);
  SELDAT1 = r.Date("SELDAT1", QStringLiteral("dalla data"));
  SELDAT2 = r.Date("SELDAT2", QStringLiteral(" .. alla data "));
  OKSTORICO = Check(area, "OKSTORICO", QStringLiteral("storico"), false);
  r.Add(OKSTORICO);
  BLOAD = r.Button("BLOAD", QStringLiteral("Lettura dati..."));
  r.Row();
  // Both tick filters start checked, so the first list holds ticked and unticked lines alike.
  OKRIC_SI = Check(area, "OKRIC_SI", QStringLiteral("Spuntati"), true);
  OKRIC_NO = Check(area, "OKRIC_NO", QStringLiteral("da spuntare"), true);
  OKCONTRO = Check(area, "OKCONTRO", QStringLiteral("Contropart."), false);
  OKVERSEGNO = Check(area, "OKVERSEGNO", QStringLiteral("Verifica +/-"), false);
  OKINFODOC = Check(area, "OKINFODOC", QStringLiteral("Info scritt."), false);
  for (QCheckBox* box : {OKRIC_SI, OKRIC_NO, OKCONTRO, OKVERSEGNO, OKINFODOC}) r.Add(box);
  r.Row();
  OKNEG = new QRadioButton(QStringLiteral("< 0"), area);
  OKNEG->setObjectName("OKNEG");
  OKPOS = new QRadioButton(QStringLiteral("> 0"), area);
  OKPOS->setObjectName("OKPOS");
  OKZERO = new QRadioButton(QStringLiteral("= 0"), area);
  OKZERO->setObjectName("OKZERO");
  LAB_CERCA = new QLabel(area);
  LAB_CERCA->setObjectName("LAB_CERCA");
  for (QWidget* w : {static_cast<QWidget*>(OKNEG), static_cast<QWidget*>(OKPOS), static_cast<QWidget*>(OKZERO),
                     static_cast<QWidget*>(LAB_CERCA)})
    r.Add(w);
  BFIRST = r.Button("BFIRST", QStringLiteral("|<"));
  BPRIOR = r.Button("BPRIOR", QStringLiteral("<"));
  BNEXT = r.Button("BNEXT", QStringLiteral(">"));
  BLAST = r.Button("BLAST", QStringLiteral(">|"));
  r.Row();
  BOKSPUNTA = r.Button("BOKSPUNTA", QStringLiteral("Spunta si/no [F8]"));
  BFINDFIELD = r.Button("BFINDFIELD", QStringLiteral("Ricerca su campo  F3"));
  BPRINT = r.Button("BPRINT", QStringLiteral("Stampa"));
  BEXPORT = r.Button("BEXPORT", QStringLiteral("Esporta su file .."));
  BVAR = r.Button("BVAR", QStringLiteral("Varia docum.to"));
  BFISC_F24 = r.Button("BFISC_F24", QStringLiteral("Visualizza mod. F24"));

  Calendar = new TScheduling(area);
  Calendar->setObjectName("Calendar");
  Calendar->SetNrAnni(1);
  Calendar->SetQueryConnection(&CompanyDatabase());
  r.Layout()->addWidget(Calendar);

  // Must run before the splitter is filled. The grids are created as children of the window and
  // pass to the splitter and panel layouts when added there.
  BuildLists();
  auto* split = new QSplitter(Qt::Vertical, area);
  split->addWidget(ListaSpunta);
  PANEL_INFODOC = new QWidget(split);
  PANEL_INFODOC->setObjectName("PANEL_INFODOC");
  auto* info = new QHBoxLayout(PANEL_INFODOC);
  info->setContentsMargins(0, 0, 0, 0);
  info->addWidget(ListaMovcon, 1);
  PANEL_TOTIVA = new QWidget(PANEL_INFODOC);
  PANEL_TOTIVA->setObjectName("PANEL_TOTIVA");
  auto* vat = new QVBoxLayout(PANEL_TOTIVA);
  vat->setContentsMargins(0, 0, 0, 0);
  LAB_DOCIVA = new QLabel(PANEL_TOTIVA);
  LAB_TOTIVA = new QLabel(PANEL_TOTIVA);
  vat->addWidget(LAB_DOCIVA);
  vat->addWidget(ListaRigiva, 1);
  vat->addWidget(LAB_TOTIVA);
  info->addWidget(PANEL_TOTIVA, 1);
  split->addWidget(PANEL_INFODOC);
  PANEL_INFODOC->hide();
  r.Layout()->addWidget(split, 1);
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  // Filters: a change forgets the list and is remembered for the next opening.
  CONTO->OnChangeValue = [this](QObject*, const QString&, const QString& value) {
    // running_ is false while BeginAnalysis fills the fields and after EndAnalysis, so restored
    // values are not mistaken for the operator's changes and do not overwrite the remembered
    // selections.
    if (!Config->EditMode() || running_ == false) return;
    RememberedAccountAnalysis().account = value;
    ClearAnalysis();
    ShowAddress();
  };
  CODCENTRO->OnChangeValue = [this](QObject*, const QString&, const QString& value) {
    if (!running_) return;
    RememberedAccountAnalysis().costCentre = value;
    ClearAnalysis();
  };
  UNIPRO->OnChangeValue = [this](QObject*, const QString&, const QString& value) {
    if (!running_) return;
    RememberedAccountAnalysis().productionUnit = value;
    ClearAnalysis();
  };
  SELDAT1->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime& value) {
    if (!running_) return;
    RememberedAccountAnalysis().from = value.date();
    ClearAnalysis();
  };
  SELDAT2->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime& value) {
    if (!running_) return;
    RememberedAccountAnalysis().to = value.date();
    ClearAnalysis();
  };
  // Builds the same check for either date field. The field pointer is copied into the inner
  // function, which lives on in OnValid after this one is gone. An empty refusal accepts the date;
  // a text is shown and abort rejects it.
  auto dateValid = [this](TMEditDate* field) {
    return [this, field](QObject*, bool& abort) {
      const QString refusal = CheckAnalysisDate(CurrentCompanyContext(), field->Value().date(), OKSTORICO->isChecked());
      if (refusal.isEmpty()) return;
      ShowErrorBox(refusal);
      abort = true;
    };
  };
  SELDAT1->OnValid = dateValid(SELDAT1);
  SELDAT2->OnValid = dateValid(SELDAT2);
  // Reads the card just when no list is loaded: passing through the date without changing it keeps
  // the list and the current row.
  SELDAT2->OnExitEnter = [this](QObject*, bool&) {
    if (!Loaded) LoadMovements();
    ListaSpunta->setFocus();
  };
  // Which dates are acceptable depends on this box, so both are cleared when it changes. The
  // remembered dates are reset here directly as well. Since clicked is not emitted by setChecked,
  // restoring the box in BeginAnalysis does not come through here.
  connect(OKSTORICO, &QCheckBox::clicked, this, [this](bool checked) {
    SELDAT1->SetValue(QDate());
    SELDAT2->SetValue(QDate());
    AccountAnalysisSelections& kept = RememberedAccountAnalysis();
    kept.from = kept.to = QDate();
    kept.history = checked ? 1 : 0;
    ClearAnalysis();
  });
  ConnectCommand(BLOAD, [this] {
    ClearAnalysis();
    LoadMovements();
    // The list takes the focus because FormKeyDown answers F8, F3 and Enter just while the list
    // has it.
    ListaSpunta->setFocus();
  });
  // At least one of the two tick filters stays checked.
  auto tickFilter = [this](QCheckBox* self, QCheckBox* other) {
    // With "Spuntati" alone checked, unchecking it checks "da spuntare" in its place. setChecked
    // emits no clicked, so the other box's handler does not run and the card is read once.
    if (!self->isChecked() && !other->isChecked()) other->setChecked(true);
    Reload();
  };
  connect(OKRIC_SI, &QCheckBox::clicked, this, [this, tickFilter] { tickFilter(OKRIC_SI, OKRIC_NO); });
  connect(OKRIC_NO, &QCheckBox::clicked, this, [this, tickFilter] { tickFilter(OKRIC_NO, OKRIC_SI); });
  connect(OKCONTRO, &QCheckBox::clicked, this, [this] { Reload(); });
  // The reload comes first because the date and document of the negative balance belong to the
  // card read with the sign check on. The question is asked when the box is being switched on and
  // such a date was found.
  connect(OKVERSEGNO, &QCheckBox::clicked, this, [this] {
    Reload();
    if (!OKVERSEGNO->isChecked() || !card_.negativeCashDate.isValid()) return;
    if (AskConfirmation(QStringLiteral("Saldo negativo alla data ") + DateToDMYText(card_.negativeCashDate) +
                        QStringLiteral("\rVisualizza rigo?")))
      GoToDocument(card_.negativeCashIddoc);
  });
  connect(OKINFODOC, &QCheckBox::clicked, this, [this](bool checked) {
    PANEL_INFODOC->setVisible(checked);
    ShowEntryDetails();
  });
  // toggled, not clicked, so that the choice FillList makes by code also updates the caption.
  for (QRadioButton* sign : {OKNEG, OKPOS, OKZERO}) connect(sign, &QRadioButton::toggled, this, [this] { SignChosen(); });
  // The step numbers are those of GoToSign: 0 first, 1 previous, 2 next, 3 last row with the
  // chosen balance sign.
  connect(BFIRST, &QPushButton::clicked, this, [this] { GoToSign(0); });
  connect(BPRIOR, &QPushButton::clicked, this, [this] { GoToSign(1); });
  connect(BNEXT, &QPushButton::clicked, this, [this] { GoToSign(2); });
  connect(BLAST, &QPushButton::clicked, this, [this] { GoToSign(3); });
  connect(BOKSPUNTA, &QPushButton::clicked, this, [this] { ToggleTick(); });
  connect(BFINDFIELD, &QPushButton::clicked, this, [this] { SearchInCurrentColumn(*ListaSpunta, InputBox); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { PrintList(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { ExportList(); });
  connect(BCONTOPREV, &QPushButton::clicked, this, [this] { StepAccount(false); });
  connect(BCONTONEXT, &QPushButton::clicked, this, [this] { StepAccount(true); });
  connect(BVAR, &QPushButton::clicked, this, [this] { ModifyDocument(); });
  connect(BFISC_F24, &QPushButton::clicked, this, [this] { ShowF24(); });
  connect(ListaSpunta, &QAbstractItemView::doubleClicked, this, [this] {
    // BVAR tells the two uses apart: where documents can be opened a double click modifies the
    // current one, otherwise it stands for the OK button. isHidden reports the explicit setVisible
    // of BeginAnalysis, even if the window itself is not on screen.
    if (!BVAR->isHidden())
      ModifyDocument();
    else
      BOKClick();
  });

  ClearAnalysis();
  PlaceFormOnMonitor(this, 0, 0.8);
  if (width() > 800) PANEL_INFODOC->setMinimumHeight(350);
}

// The grids are child widgets, destroyed after the window's own members, so they must let go of
// the sets first. Exceptions are caught because none may leave a destructor.
TWinDlgSpunta::~TWinDlgSpunta() {
  try {
    ListaSpunta->SetDataSet(nullptr);
    ListaMovcon->SetDataSet(nullptr);
    ListaRigiva->SetDataSet(nullptr);
    SaldoProg.Close();
    for (TMemDataSet* ds : {&MOVCON_MEM, &RIGIVA_MEM}) {
      ds->EmptyTable();
      ds->Close();
    }
  } catch (const std::exception&) {
  }
}

// Defines the fields of the three sets and the grids that show them. The fields are declared
// before Open and given captions and formats after it, when FieldByName can find them.
void TWinDlgSpunta::BuildLists() {
  struct Column {
    const char* name;
    TFieldType type;
    int size;
    const char* title;  // nullptr: hidden
  };
  // Hidden columns are still needed: IDRIG identifies the line to tick, IDKEYF24 enables the F24
  // button and colours the row, PROGRIGA ties a row to its place in the card. The text sizes are
  // the lengths FillList cuts to.
  static const Column kColumns[] = {
      {"IDDOC", ftInteger, 0, "Rif. int."},   {"IDRIG", ftInteger, 0, nullptr},
      {"DATREG", ftDate, 0, "Data reg."},     {"DESMOV", ftString, 75, "Descrizione operazione"},
      {"DARE", ftFloat, 0, "Dare"},           {"AVERE", ftFloat, 0, "Avere"},
      {"OKSPUNTA", ftString, 1, "ok"},        {"SALDO", ftFloat, 0, "Saldo prog."},
      {"UNIPRO", ftString, 2, "Up"},          {"CONTRO", ftString, 8, "Controp."},
      {"CONTRODES", ftString, 30, "descrizione contropartita"},
      {"NOTE", ftString, 20, "Note"},         {"OKPROVV", ftInteger, 0, "Provv.?"},
      {"IDKEYF24", ftString, 12, nullptr},    {"PROGRIGA", ftInteger, 0, nullptr},
  };
  for (const Column& c : kColumns) SaldoProg.FieldDefs().Add(QLatin1String(c.name), c.type, c.size);
  SaldoProg.Open();
  for (const Column& c : kColumns) {
    TField* f = SaldoProg.FieldByName(QLatin1String(c.name));
    if (c.title) f->DisplayLabel = QString::fromUtf8(c.title);
    f->Visible = c.title != nullptr;
    // The third section of the format is a blank, so a zero amount leaves its cell empty.
    if (c.type == ftFloat) f->DisplayFormat = QStringLiteral("#,##0.00;-#,##0.00; ");
  }
  SaldoProg.FieldByName("DESMOV")->DisplayWidth = width() > 800 ? 52 : 40;
  // The counterpart columns show with "Contropart." only.
  SaldoProg.FieldByName("CONTRO")->Visible = false;
  SaldoProg.FieldByName("CONTRODES")->Visible = false;
  ListaSpunta = new TDBGrid(this);
  ListaSpunta->setObjectName("ListaSpunta");
  ListaSpunta->SetReadOnly(true);
  ListaSpunta->SetDataSet(&SaldoProg);
  ListaSpunta->OnCellLook = [this](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    CellLook(field, row, look);
  };
  DrawCellsWithLook(*ListaSpunta);
  // Moving to another row, by keyboard, mouse or code, ends in AfterScroll, which brings the F24
  // button and the entry details in line with it.
  connect(ListaSpunta->Model(), &TDataSetModel::CurrentRowChanged, this, [this] { AfterScroll(); });

  MOVCON_MEM.FieldDefs().Add("KEYCONTO", ftString, 8);
  MOVCON_MEM.FieldDefs().Add("DESCONTO", ftString, 30);
  MOVCON_MEM.FieldDefs().Add("DARE", ftFloat);
  MOVCON_MEM.FieldDefs().Add("AVERE", ftFloat);
  MOVCON_MEM.FieldDefs().Add("NOTE", ftString, 20);
  MOVCON_MEM.FieldDefs().Add("UNIPRO", ftString, 2);
  MOVCON_MEM.Open();
  RIGIVA_MEM.FieldDefs().Add("CODIVA", ftString, 4);
  RIGIVA_MEM.FieldDefs().Add("DESIVA", ftString, 30);
  RIGIVA_MEM.FieldDefs().Add("IMP", ftFloat);
  RIGIVA_MEM.FieldDefs().Add("IVA", ftFloat);
  RIGIVA_MEM.Open();
  // The details read as the list does: captions, amounts with two
  // decimals, account keys whole.
  const struct {
    TMemDataSet* set;
    const char* name;
    const char* caption;
  } detailCaptions[] = {
      {&MOVCON_MEM, "KEYCONTO", "Conto"}, {&MOVCON_MEM, "DESCONTO", "Descrizione conto"},
      {&MOVCON_MEM, "DARE", "Dare"},      {&MOVCON_MEM, "AVERE", "Avere"},
      {&MOVCON_MEM, "NOTE", "Note"},      {&MOVCON_MEM, "UNIPRO", "Up"},
      {&RIGIVA_MEM, "CODIVA", "Iva"},     {&RIGIVA_MEM, "DESIVA", "Descrizione iva"},
      {&RIGIVA_MEM, "IMP", "Imponibile"}, {&RIGIVA_MEM, "IVA", "Imposta"},
  };
  for (const auto& c : detailCaptions) {
    TField* f = c.set->FieldByName(QLatin1String(c.name));
    f->DisplayLabel = QString::fromUtf8(c.caption);
    if (f->DataType() == ftFloat) f->DisplayFormat = QStringLiteral("#,##0.00;-#,##0.00; ");
  }
  MOVCON_MEM.FieldByName("KEYCONTO")->DisplayWidth = 10;
  ListaMovcon = new TDBGrid(this);
  ListaMovcon->setObjectName("ListaMovcon");
  ListaMovcon->SetReadOnly(true);
  ListaMovcon->SetDataSet(&MOVCON_MEM);
  // Marks, among the lines of the whole entry, those posted on the account under analysis,
  // ignoring case and surrounding blanks. The selected row keeps its own highlight.
  ListaMovcon->OnCellLook = [this](const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    if (look.highlighted || field.FieldName() != QLatin1String("KEYCONTO")) return;
    if (field.Index() < int(row.size()) &&
        row[field.Index()].toString().trimmed().compare(CONTO->Value().trimmed(), Qt::CaseInsensitive) == 0)
      look.background = ColorFromBgr(kProvisionalColour);
  };

  DrawCellsWithLook(*ListaMovcon);
  ListaRigiva = new TDBGrid(this);
  ListaRigiva->setObjectName("ListaRigiva");
  ListaRigiva->SetReadOnly(true);
  ListaRigiva->SetDataSet(&RIGIVA_MEM);
}

bool TWinDlgSpunta::AnalysisOpen() { return analysisOpen; }

// EndAnalysis runs however the dialog was closed; without it the open flag would stay set and
// later calls would return at once.
void TWinDlgSpunta::ShowAccountMovements(const QString& account) {
  if (!BeginAnalysis(account)) return;
  const bool confirmed = ShowModal() == mrOk;
  EndAnalysis(confirmed);
}

// Returns false, changing nothing, while another analysis is open. Fields are filled with running_
// still false; it is turned on just before the first load, from which point edits clear the list
// and are remembered.
bool TWinDlgSpunta::BeginAnalysis(const QString& account) {
  if (analysisOpen) return false;
  analysisOpen = true;
  // The OpenDocument hook decides the mode: when set, the window offers BVAR to modify documents;
  // when not, it offers BOK to choose one.
  const bool fromMainWindow = bool(OpenDocument);
  BVAR->setVisible(fromMainWindow);
  BOK->setVisible(!fromMainWindow);
  setWindowTitle(fromMainWindow ? QStringLiteral("Varia movimenti per sottoconto")
                                : QStringLiteral("Analisi movimenti per sottoconto"));
  if (!Prepared) PrepareForm();
  DoInitDisplay();

  const CompanyContext company = CurrentCompanyContext();
  const AccountAnalysisSelections& kept = RememberedAccountAnalysis();
  OKSTORICO->setChecked(kept.history != 0);
  CODCENTRO->SetValue(kept.costCentre);
  UNIPRO->SetValue(kept.productionUnit);
  // A preset date wins over the remembered one. Outside the history, a start that is missing or
  // earlier than the company's year is raised to the year's first day: with a year starting 1
  // January 2024, a remembered 15 March 2023 becomes 1 January 2024, while 10 May 2024 stays.
  QDate from = PresetFrom.isValid() ? PresetFrom : kept.from;
  if (!OKSTORICO->isChecked() && company.YearStart().isValid() && (!from.isValid() || from < company.YearStart()))
    from = company.YearStart();
  SELDAT1->SetValue(from);
  SELDAT2->SetValue(PresetTo.isValid() ? PresetTo : kept.to);
  CONTO->SetValue(account.isEmpty() ? kept.account : account);
  ShowAddress();
  running_ = true;
  if (!CONTO->Value().isEmpty()) {
    LoadMovements();
    if (rememberedDocument > 0) GoToDocument(rememberedDocument);
  }
  return true;
}

void TWinDlgSpunta::EndAnalysis(bool confirmed) {
  // The current row is read before ClearAnalysis drops the rows. A cancelled dialog, an empty list
  // or a summary row, whose IDDOC is 0, all leave 0 here.
  ChosenDocument = 0;
  if (confirmed && SaldoProg.Active() && !SaldoProg.IsEmpty())
    ChosenDocument = SaldoProg.FieldByName("IDDOC")->AsLargeInt();
  rememberedDocument = ChosenDocument;
  running_ = false;
  ClearAnalysis();
  analysisOpen = false;
}

bool TWinDlgSpunta::ConfirmNew() { return true; }

void TWinDlgSpunta::FormShow() {
  TWinDialog::FormShow();
  CONTO->setFocus(Qt::OtherFocusReason);
}

// Takes the filters as they are on screen at the time of reading. An empty date field goes in as
// an invalid QDate.
AccountCardFilter TWinDlgSpunta::Filter() const {
  AccountCardFilter f;
  f.account = CONTO->Value().trimmed();
  f.from = SELDAT1->Value().date();
  f.to = SELDAT2->Value().date();
  f.centre = CODCENTRO->Value().trimmed();
  f.unit = UNIPRO->Value().trimmed();
  f.history = OKSTORICO->isChecked();
  f.showTicked = OKRIC_SI->isChecked();
  f.showUnticked = OKRIC_NO->isChecked();
  f.counterparts = OKCONTRO->isChecked();
  f.signCheck = OKVERSEGNO->isChecked();
  return f;
}

// Returns the window to the state without a card. It runs on a change of filter, before a load and
// at the end, so it must work whether or not rows are present.
void TWinDlgSpunta::ClearAnalysis() {
  ListaSpunta->SetDataSet(nullptr);
  // The rows go before card_ is replaced, as they are read from card_.lines on demand; the grid is
  // detached meanwhile so that it does not ask for them.
  SaldoProg.ClearRows();
  ListaSpunta->SetDataSet(&SaldoProg);
  MOVCON_MEM.EmptyTable();
  RIGIVA_MEM.EmptyTable();
  card_ = AccountCard();
  for (QRadioButton* sign : {OKNEG, OKPOS, OKZERO}) {
    // Qt does not let the checked button of an exclusive group be unchecked by code, so
    // exclusivity is lifted for a moment.
    sign->setAutoExclusive(false);
    sign->setChecked(false);
    sign->setAutoExclusive(true);
    sign->setEnabled(false);
    sign->setVisible(false);
  }
  LAB_CERCA->clear();
  for (QPushButton* b : {BPRINT, BEXPORT, BFINDFIELD, BFISC_F24, BVAR, BCONTOPREV, BCONTONEXT, BOKSPUNTA, BFIRST,
                         BPRIOR, BNEXT, BLAST})
    b->setEnabled(false);
  // Stepping to a neighbouring account needs an account to start from, not a loaded list, so these
  // two come back on even when nothing is shown.
  BCONTOPREV->setEnabled(!CONTO->Value().isEmpty());
  BCONTONEXT->setEnabled(!CONTO->Value().isEmpty());
  HideCalendarItem(*Calendar, QStringLiteral("MOV"));
  Loaded = false;
}

void TWinDlgSpunta::LoadMovements() {
  ClearAnalysis();
  CompanyContext company = CurrentCompanyContext();
  const AccountCardFilter filter = Filter();
  AccountCard card;
  // Read into a local card: on failure card_ stays empty, as ClearAnalysis left it, and Loaded
  // stays false, which keeps Reload, printing and ticking from acting.
  const Outcome read = LoadAccountCard(company, filter, &card);
  if (!read) {
    ShowErrorBox(read.Message());
    return;
  }
  // The calendar of the weeks with movements, from the first date's year.
  QString where = QStringLiteral("KEYCONTO = :CONTO");
  // The calendar follows account, centre and unit but not the dates or the tick filters, so it can
  // show weeks with movements that the list leaves out.
  QVariantMap params{{QStringLiteral(":CONTO"), filter.account}};
  if (!filter.centre.isEmpty()) {
    where += QStringLiteral(" AND CODCENTRO = :CENTRO");
    params.insert(QStringLiteral(":CENTRO"), filter.centre);
  }
  if (!filter.unit.isEmpty()) {
    where += QStringLiteral(" AND UNIPRO = :UNIPRO");
    params.insert(QStringLiteral(":UNIPRO"), filter.unit);
  }
  // A start date of 15 March 2022 opens the calendar on 2022; without one it opens on the fiscal
  // year.
  ShowCalendarItem(*Calendar, QStringLiteral("MOV"), QStringLiteral("MOVCON"), QStringLiteral("DATREG"), where, params,
                   filter.from.isValid() ? filter.from.year() : company.FiscalYear());
  card_ = card;
  FillList();
}

void TWinDlgSpunta::FillList() {
  // Setting the rows can move the current row; the flag makes AfterScroll and ShowEntryDetails
  // return until the list is complete. AfterScroll is then called once at the end.
  loading_ = true;
  // The grid reads the card's rows as it shows them; print, export and
  // searches walk them the same way, a page at a time.
  SaldoProg.SetRows(card_.lines.size(), [this](int row, TRecordBuffer& values) {
    // Called for a row when its values are wanted, with row counted from 0. It reads card_ at that
    // moment, which is why ToggleTick can change a tick in the card and just announce the change.
    const AccountCardLine l = card_.lines.At(row);
    TPagedDataSet& ds = SaldoProg;
    ds.Put(values, "IDDOC", l.IDDOC);
    ds.Put(values, "IDRIG", l.IDRIG);
    if (l.DATREG.isValid()) ds.Put(values, "DATREG", l.DATREG.startOfDay());
    ds.Put(values, "DESMOV", l.DESMOV.left(75));
    ds.Put(values, "DARE", l.DARE.ToDouble());
    ds.Put(values, "AVERE", l.AVERE.ToDouble());
    ds.Put(values, "OKSPUNTA", l.OKSPUNTA);
    ds.Put(values, "SALDO", l.SALDO.ToDouble());
    ds.Put(values, "UNIPRO", l.UNIPRO);
    ds.Put(values, "CONTRO", l.CONTRO);
    ds.Put(values, "CONTRODES", l.CONTRODES.left(30));
    ds.Put(values, "NOTE", l.NOTE.left(20));
    ds.Put(values, "OKPROVV", l.OKPROVV);
    ds.Put(values, "IDKEYF24", l.IDKEYF24.left(12));
    ds.Put(values, "PROGRIGA", l.PROGRIGA);
  });
  loading_ = false;

  const bool counterparts = OKCONTRO->isChecked();
  SaldoProg.FieldByName("CONTRO")->Visible = counterparts;
  SaldoProg.FieldByName("CONTRODES")->Visible = counterparts;
  ListaSpunta->SetDataSet(&SaldoProg);
  StyleGrid(ListaSpunta);
  // The order must match the numeric values of BalanceSign, since GoToSign uses the sign itself as
  // index into firstOfSign and lastOfSign.
  QRadioButton* signs[3] = {OKNEG, OKPOS, OKZERO};
  bool chosen = false;
  for (int s = 0; s < 3; ++s) {
    // firstOfSign holds a row number counted from 1, with 0 for a sign that does not occur. With
    // positive and zero balances present, "< 0" stays hidden and "> 0" is chosen, being the first
    // one available.
    const bool present = card_.firstOfSign[s] > 0;
    signs[s]->setEnabled(present);
    signs[s]->setVisible(present);
    if (present && !chosen) {
      signs[s]->setChecked(true);
      chosen = true;
    }
  }
  const bool rows = !SaldoProg.IsEmpty();
  for (QPushButton* b : {BPRINT, BEXPORT, BFINDFIELD, BVAR, BOKSPUNTA}) b->setEnabled(rows);
  for (QPushButton* b : {BFIRST, BPRIOR, BNEXT, BLAST}) b->setEnabled(chosen);
  BCONTOPREV->setEnabled(true);
  BCONTONEXT->setEnabled(true);
  // Set for an empty list as well, so that changing a tick filter which left no rows still
  // reloads.
  Loaded = true;
  AfterScroll();
}

// The position is kept by document and not by row number, because changed options can add or
// remove rows. An empty list or a summary row gives 0, which GoToDocument ignores.
void TWinDlgSpunta::Reload() {
  if (!Loaded) return;
  const qint64 iddoc = SaldoProg.IsEmpty() ? 0 : SaldoProg.FieldByName("IDDOC")->AsLargeInt();
  LoadMovements();
  GoToDocument(iddoc);
}

void TWinDlgSpunta::GoToDocument(qint64 iddoc) {
  if (iddoc <= 0 || SaldoProg.IsEmpty()) return;
  // The card counts from 0 and the list from 1. A document not found as -1 becomes row 0, which
  // GoToRow ignores.
  GoToRow(card_.lines.IndexOfDocument(iddoc) + 1);
}

void TWinDlgSpunta::GoToRow(int progriga) {
  // PROGRIGA is the row's number in the list.
  if (progriga <= 0 || progriga > SaldoProg.RecordCount()) return;
  SaldoProg.SetRecNo(progriga);
}

void TWinDlgSpunta::AfterScroll() {
  if (loading_ || !SaldoProg.Active()) return;
  // Enabled row by row: just lines that carry an F24 key have a form to show.
  BFISC_F24->setEnabled(!SaldoProg.IsEmpty() && !SaldoProg.FieldByName("IDKEYF24")->AsString().trimmed().isEmpty());
  ShowEntryDetails();
}

// Clears the detail lists and labels before anything else, so a summary row, a failed read or an
// entry without VAT never shows details of the row left behind.
void TWinDlgSpunta::ShowEntryDetails() {
  if (!OKINFODOC->isChecked() || loading_) return;
  MOVCON_MEM.EmptyTable();
  RIGIVA_MEM.EmptyTable();
  LAB_DOCIVA->clear();
  LAB_TOTIVA->clear();
  PANEL_TOTIVA->setVisible(false);
  if (SaldoProg.IsEmpty()) return;
  const qint64 iddoc = SaldoProg.FieldByName("IDDOC")->AsLargeInt();
  if (iddoc <= 0) return;
  CompanyContext company = CurrentCompanyContext();
  EntryDetails details;
  if (const Outcome read = LoadEntryDetails(company, iddoc, &details); !read) {
    ShowErrorBox(read.Message());
    return;
  }
  // Controls are off during the filling so that the grid does not follow each appended line; First
  // then puts the cursor at the top.
  MOVCON_MEM.DisableControls();
  for (const TEntryLine& l : details.lines) {
    MOVCON_MEM.Append();
    MOVCON_MEM.FieldByName("KEYCONTO")->SetAsString(l.KEYCONTO);
    MOVCON_MEM.FieldByName("DESCONTO")->SetAsString(l.DESCONTO.left(30));
    MOVCON_MEM.FieldByName("DARE")->SetAsCurrency(l.DARE);
    MOVCON_MEM.FieldByName("AVERE")->SetAsCurrency(l.AVERE);
    MOVCON_MEM.FieldByName("NOTE")->SetAsString(l.NOTE.left(20));
    MOVCON_MEM.FieldByName("UNIPRO")->SetAsString(l.UNIPRO.left(2));
    MOVCON_MEM.Post();
  }
  MOVCON_MEM.First();
  MOVCON_MEM.EnableControls();
  // An entry without a VAT document ends here, with the VAT panel still hidden from the reset
  // above.
  if (!details.vatDocument) return;
  PANEL_TOTIVA->setVisible(true);
  // All values go into one arg call, which replaces the markers in a single pass: a "%1" inside a
  // description stays text. A series is added after a slash, so number 15 of series A reads "Doc.
  // 15/A".
  LAB_DOCIVA->setText(QStringLiteral("%1 %2  Prot. %3 del %4  Doc. %5%6 del %7  Totale %8")
                          .arg(details.CODCAU, details.DESIVA, QString::number(details.NRPROT),
                               DateToDMYText(details.DATREG), details.NRDOC,
                               details.SERIE.isEmpty() ? QString() : QStringLiteral("/") + details.SERIE,
                               DateToDMYText(details.DATDOC), details.TOTFATT.ToPlainText(2)));
  RIGIVA_MEM.DisableControls();
  for (const TRigivaRow& row : details.vatRows) {
    RIGIVA_MEM.Append();
    RIGIVA_MEM.FieldByName("CODIVA")->SetAsString(row.line.CODIVA.left(4));
    RIGIVA_MEM.FieldByName("DESIVA")->SetAsString(row.line.DESIVA.left(30));
    RIGIVA_MEM.FieldByName("IMP")->SetAsCurrency(row.line.IMP);
    RIGIVA_MEM.FieldByName("IVA")->SetAsCurrency(row.line.IVA);
    RIGIVA_MEM.Post();
  }
  RIGIVA_MEM.First();
  RIGIVA_MEM.EnableControls();
  const TVatLineTotals& t = details.totals;
  LAB_TOTIVA->setText(QStringLiteral("Imponibile %1  Iva %2  Iva detr. %3  Iva indetr. %4")
                          .arg(t.TOTIMP.ToPlainText(2), t.TOTIVA.ToPlainText(2), t.TOTIVADET.ToPlainText(2),
                               t.TOTIVAIND.ToPlainText(2)));
}

// Switches the tick of the current line in the database, then in the card, and moves on one row so
// that repeated F8 works down the list. Rows without a document or line number, such as summary
// rows, are left alone.
void TWinDlgSpunta::ToggleTick() {
  if (!Loaded || SaldoProg.IsEmpty()) return;
  const qint64 iddoc = SaldoProg.FieldByName("IDDOC")->AsLargeInt();
  const int idrig = SaldoProg.FieldByName("IDRIG")->AsInteger();
  if (iddoc <= 0 || idrig <= 0) return;
  CompanyContext company = CurrentCompanyContext();
  QString stored;
  if (const Outcome r = ToggleLineTick(company, iddoc, idrig, &stored); !r) {
    // The row keeps the stored value: nothing was written.
    ShowErrorBox(r.Message());
    return;
  }
  const int progriga = SaldoProg.FieldByName("PROGRIGA")->AsInteger();
  // The stored value is what ToggleLineTick reports, not one worked out here. PROGRIGA counts from
  // 1, the card from 0.
  if (progriga > 0 && progriga <= card_.lines.size()) card_.lines.SetTick(progriga - 1, stored);
  SaldoProg.RowsChanged();
  SaldoProg.Next();
  // With one tick filter off, the line just changed may no longer belong to the list, so the card
  // is read again. The document of the following row is noted first, since the reload drops the
  // rows, and the tick column is selected again.
  if (!OKRIC_SI->isChecked() || !OKRIC_NO->isChecked()) {
    const qint64 next = SaldoProg.FieldByName("IDDOC")->AsLargeInt();
    LoadMovements();
    GoToDocument(next);
    ListaSpunta->SetSelectedIndex(SaldoProg.FieldByName("OKSPUNTA")->Index());
  }
}

BalanceSign TWinDlgSpunta::ChosenSign() const {
  if (OKNEG->isChecked()) return BalanceSign::Negative;
  if (OKPOS->isChecked()) return BalanceSign::Positive;
  if (OKZERO->isChecked()) return BalanceSign::Zero;
  return BalanceSign::None;
}

// toggled also fires for the button being switched off, so the caption is taken from whichever
// button is checked now. With none checked it is left alone; ClearAnalysis empties it.
void TWinDlgSpunta::SignChosen() {
  if (OKNEG->isChecked()) LAB_CERCA->setText(QStringLiteral("cerca s/do < 0"));
  else if (OKPOS->isChecked()) LAB_CERCA->setText(QStringLiteral("cerca s/do > 0"));
  else if (OKZERO->isChecked()) LAB_CERCA->setText(QStringLiteral("cerca s/do = 0"));
}

// Moves to a row by the sign of its running balance. Without a chosen sign, or with no further
// match in that direction, the current row stays.
void TWinDlgSpunta::GoToSign(int step) {
  const BalanceSign sign = ChosenSign();
  if (sign == BalanceSign::None || SaldoProg.IsEmpty()) return;
  const int s = int(sign);
  if (step == 0) return GoToRow(card_.firstOfSign[s]);
  if (step == 3) return GoToRow(card_.lastOfSign[s]);
  const int current = SaldoProg.FieldByName("PROGRIGA")->AsInteger();
  // The nearest row of the chosen sign that way (PROGRIGA is the row number).
  if (step == 1) {
    // Starts just above the current row: from row 5 the first index tried is 3, which is row 4.
    // Without a row number the search starts at the last row.
    for (int i = (current > 0 ? current - 1 : card_.lines.size()) - 1; i >= 0; --i)
      if (card_.lines.SignAt(i) == sign) return GoToRow(i + 1);
  } else {
    // PROGRIGA counts from 1, so used as an index it already points to the row below: from row 5
    // the first index tried is 5, which is row 6.
    for (int i = qMax(0, current); i < card_.lines.size(); ++i)
      if (card_.lines.SignAt(i) == sign) return GoToRow(i + 1);
  }
}

void TWinDlgSpunta::StepAccount(bool forward) {
  CompanyContext company = CurrentCompanyContext();
  QString found;
  if (const Outcome r = NeighbourAccountWithMovements(company, CONTO->Value().trimmed(), forward, &found); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  // An empty answer means there is no further account that way; the present list stays.
  if (found.isEmpty()) return;
  CONTO->SetValue(found);
  RememberedAccountAnalysis().account = found;
  ShowAddress();
  LoadMovements();
}

// Passes the current document to the procedure that can change it. The lock code and the state of
// its open items go to PlanDocumentModification, whose plan may refuse, ask for confirmation or
// name no procedure; the window is hidden after these checks have passed.
void TWinDlgSpunta::ModifyDocument() {
  if (!OpenDocument || SaldoProg.IsEmpty()) return;
  const qint64 iddoc = SaldoProg.FieldByName("IDDOC")->AsLargeInt();
  if (iddoc <= 0) return;
  CompanyContext company = CurrentCompanyContext();
  QString code;
  if (const Outcome r = DocumentLockCode(company, iddoc, &code); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  const bool keepsOpenItems = !company.Paracon().openItemsOff;
  // IsOpenItemUntouched comes last in the condition, so it is called just for codes 1 and 2 in a
  // company that keeps open items.
  const bool paid = (code == QLatin1String("1") || code == QLatin1String("2")) && keepsOpenItems &&
                    !IsOpenItemUntouched(company, iddoc);
  const DocumentModification plan = PlanDocumentModification(code, paid);
  if (!plan.refusal.isEmpty()) {
    ShowErrorBox(plan.refusal);
    return;
  }
  if (!plan.warning.isEmpty()) {
    ShowErrorBox(plan.warning);
    if (!AskConfirmation(QString::fromUtf8(kContinueFromJournalQuestion))) return;
  }
  if (plan.procedure == 0) return;
  hide();
  OpenDocument(plan.procedure, iddoc);
  show();
  // The document may have changed in the procedure, so the list and its balances are read again
  // before returning to it.
  Reload();
  GoToDocument(iddoc);
}

void TWinDlgSpunta::ShowF24() {
  if (SaldoProg.IsEmpty()) return;
  const QString key = SaldoProg.FieldByName("IDKEYF24")->AsString().trimmed();
  if (key.isEmpty()) return;
  // The year is in characters 4 to 7 of the key.
  const QString year = key.mid(3, 4);
  if (ShowLinkedQuadro && ShowLinkedQuadro(year, key)) return;
  if (ShowPlainF24) ShowPlainF24(year, key);
}

QString TWinDlgSpunta::PrintTitle() const {
  const QString account = CONTO->Value() + QStringLiteral(" ") + CONTOPAG_DES->Value();
  QString title;
  if (CODCENTRO->Value().isEmpty()) {
    title = QStringLiteral("Movimenti contabili\rConto: ") + account;
  } else {
    // The centre's name is looked up for the heading; a code without a CENTRI row gives an empty
    // name.
    const QString centre =
        CompanyDatabase().SelectValue(QStringLiteral("SELECT DES FROM CENTRI WHERE COD = ?"), {CODCENTRO->Value()}).toString();
    title = QStringLiteral("Mov. contab. x Centro di costo/ric : ") + centre.trimmed() + QStringLiteral("\rConto: ") + account;
  }
  QString period;
  if (SELDAT1->Value().isValid()) period += QStringLiteral("dal ") + DateToDMYText(SELDAT1->Value().date());
  if (SELDAT2->Value().isValid()) period += QStringLiteral(" al ") + DateToDMYText(SELDAT2->Value().date());
  // With an end date alone the text begins with a blank, which is removed here; with neither date
  // the heading gets no period line.
  period = period.trimmed();
  if (!period.isEmpty()) title += QStringLiteral("\r") + period;
  return title;
}

void TWinDlgSpunta::PrintList() {
  if (!Loaded || SaldoProg.IsEmpty()) return;
  // Printing walks the same rows the grid shows, so the document is noted to return to it
  // afterwards. An exception raised while printing is caught, so the position is restored in that
  // case too.
  const qint64 iddoc = SaldoProg.FieldByName("IDDOC")->AsLargeInt();
  try {
    PrintGridReport(*ListaSpunta, PrintTitle());
  } catch (const std::exception&) {
  }
  GoToDocument(iddoc);
}

void TWinDlgSpunta::ExportList() {
  if (!Loaded || SaldoProg.IsEmpty()) return;
  ExportGridToFile(SaldoProg, ChooseFile);
}

void TWinDlgSpunta::ShowAddress() {
  ShowCounterpartAddress(CONTO->Value(), IND, CAP, CITTA, PROV);
}

// Texts and fonts set at the top also apply to the selected row; the backgrounds below do not, so
// the selection stays visible.
void TWinDlgSpunta::CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const {
  auto value = [&](const char* name) { return CellRowValue(field, row, name); };
  if (field.FieldName() == QLatin1String("OKPROVV"))
    look.text = value("OKPROVV").toInt() == -1 ? QStringLiteral("« Provv.") : QString();
  if (field.FieldName() == QLatin1String("DESMOV")) look.color = QColor(Qt::blue);
  if (field.FieldName() == QLatin1String("OKSPUNTA")) look.font.setBold(true);
  if (look.highlighted) return;
  // The first match decides the background: summary row, then provisional, then F24, so a
  // provisional line with an F24 key shows the provisional colour. The negative balance colour is
  // set last and wins over the black of a summary row.
  if (value("IDDOC").toLongLong() == 0) {
    look.background = ColorFromBgr(kSummaryGrey);
    look.color = QColor(Qt::black);
  } else if (value("OKPROVV").toInt() == -1) {
    look.background = ColorFromBgr(kProvisionalColour);
  } else if (!value("IDKEYF24").toString().trimmed().isEmpty()) {
    look.background = ColorFromBgr(kF24Colour);
  }
  if (field.FieldName() == QLatin1String("SALDO") && value("SALDO").toDouble() < 0)
    look.color = ColorFromBgr(kNegativeDark);
}

// The shortcuts act while the list has the focus and no modifier is held; other keys go to the
// base class. F3 counts as handled even when the search is disabled, and Enter even when BVAR is
// hidden, so neither reaches the base class from the list.
bool TWinDlgSpunta::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  if (ListaSpunta->hasFocus() && shift == Qt::NoModifier) {
    if (key == Qt::Key_F8) {
      ToggleTick();
      return true;
    }
    if (key == Qt::Key_F3) {
      if (BFINDFIELD->isEnabled()) SearchInCurrentColumn(*ListaSpunta, InputBox);
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (!BVAR->isHidden()) ModifyDocument();
      return true;
    }
  }
  return TWinDialog::FormKeyDown(key, shift);
}

}  // namespace crv
