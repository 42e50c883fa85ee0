/*
 * Shows the yearly customer and supplier lists, and those excluded from them, in four grids, and
 * lets the operator print, export, search, correct and save them. LoadLists is the centre: it
 * empties the window, reads the year into Loaded, copies the rows into the datasets behind the
 * grids and enables the buttons. The datasets serve the screen, the print and the export, while
 * saving starts from Loaded. Actions that change the register or exclude customers work outside
 * these copies, so the lists are read again after a change. Several handlers check the state again
 * themselves, since function keys call them without passing through a button.
 */
#include "vat/windows/annual_lists_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "data/lists/list_sql_text.h"
#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "data/field.h"
#include "books/company_context.h"
#include "framework/colour.h"
#include "framework/export_file_dialog.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lists/win_inpbox.h"
#include "framework/lists/win_runquery.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "common/program_identity.h"
#include "printing/windows/run_progress_window.h"

namespace crv {

// These three hooks are shared by all windows of the class and may be empty, in which case
// SetActionsEnabled keeps their buttons off. OpenRegister returns whether something changed, and
// that decides if the lists are read again.
std::function<bool(int, const QString&)> TWinDlgALLCliFor::OpenRegister;
std::function<void(const QString&, const QString&, const QString&)> TWinDlgALLCliFor::OpenDocumentList;
std::function<bool(const QString&, const QString&)> TWinDlgALLCliFor::FiscalLink;
// The crv:: prefix is needed: in this initializer the plain name would find the member itself.
QString TWinDlgALLCliFor::ProgramYear = QString::fromLatin1(crv::ProgramYear);

namespace {

// Rows with a faulty VAT number or tax code.
const int kFaultyRowBgr = 16575452;

// The page index has one meaning throughout: 0 customers, 1 suppliers, 2 and 3 the excluded ones
// of each. Odd pages are suppliers, and the arrays here, Lists and Grids follow the same order.
const char* const kPageCaptions[4] = {"Allegato clienti", "Allegato fornitori", "Clienti esclusi dall'allegato",
                                      "Fornitori esclusi dall'allegato"};
const char* const kPrintTitles[4] = {"Allegato clienti", "Allegato fornitori", "Clienti esclusi allegato",
                                     "Fornitori esclusi allegato"};
const char* const kGridNames[4] = {"ListaClienti", "ListaFornito", "ListaNOCLI", "ListaNOFOR"};
// In the order of the entries of ORDINA, whose value is used as index here.
const char* const kOrderFields[4] = {"COD", "DES", "PIVA", "CODFISC"};

struct Column {
  const char* name;
  int amount;  // -1 for a text column
  const char* customerTitle;  // null: suppliers only
  const char* supplierTitle;
};
// The order of the rows is the order of the fields in the datasets. The names of the amounts must
// be those AnnualListAmountName returns, because LoadLists finds the fields by them and skips a
// name it does not find.
const Column kColumns[] = {
    {"COD", -1, "Codice", "Codice"},
    {"DES", -1, "Cognome e nome o denominazione", "Cognome e nome o denominazione"},
    {"PIVA", -1, "Partita iva", "Partita iva"},
    {"CODFISC", -1, "Codice fiscale", "Codice fiscale"},
    {"PF", -1, "PF", "PF"},
    {"TOTIMP", kTotImp, "Imponibile", "Imponibile"},
    {"TOTIVA", kTotIva, "Iva", "Iva"},
    {"TOTIVACOMP", kTotIvaComp, nullptr, "Op.compr.iva"},
    {"TOTNOIMP", kTotNoImp, "non imponib.", "non imponib."},
    {"TOTESE", kTotEse, "esente", "esente"},
    {"TOTNOIVA", kTotNoIva, "senza iva esp.", "senza iva esp."},
    {"TOTIMP_V", kTotImpV, "var. imp.", "var. imponib."},
    {"TOTIVA_V", kTotIvaV, "var iva", "var iva"},
    {"TOTIVACOMP_V", kTotIvaCompV, nullptr, "var op. comp.iva"},
    {"TOTNOIMP_V", kTotNoImpV, "var no imp", "var no imp."},
    {"TOTESE_V", kTotEseV, "var esente", "var esenti"},
    {"TOTNOIVA_V", kTotNoIvaV, "var no iva esp.", "var no iva esp."},
};

// Fields are declared before Open, and labels, widths and visibility are set after it, when the
// fields exist. The customers' lists come out two columns shorter, without the TOTIVACOMP pair.
void DefineList(TMemDataSet& list, bool supplier) {
  for (const Column& c : kColumns) {
    if (!supplier && !c.customerTitle) continue;
    if (c.amount >= 0)
      list.FieldDefs().Add(QString::fromLatin1(c.name), ftCurrency);
    else
      list.FieldDefs().Add(QString::fromLatin1(c.name), ftString,
                           QByteArray(c.name) == "DES" ? 30 : QByteArray(c.name) == "CODFISC" ? 16 : 12);
  }
  // Hidden from the operator but kept in the row, since the delegate reads it to colour the faulty
  // ones.
  list.FieldDefs().Add(QStringLiteral("TIPORIGA"), ftString, 1);
  list.Open();
  for (const Column& c : kColumns) {
    if (!supplier && !c.customerTitle) continue;
    list.FieldByName(QString::fromLatin1(c.name))->DisplayLabel =
        QString::fromUtf8(supplier ? c.supplierTitle : c.customerTitle);
  }
  list.FieldByName(QStringLiteral("TIPORIGA"))->Visible = false;
  list.FieldByName(QStringLiteral("PIVA"))->DisplayWidth = 13;
  list.FieldByName(QStringLiteral("CODFISC"))->DisplayWidth = 17;
  list.FieldByName(QStringLiteral("PF"))->DisplayWidth = 3;
}

// Paints the rows marked faulty.
class FaultyRowDelegate : public QStyledItemDelegate {
 public:
  FaultyRowDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

 protected:
  // Runs for each cell painted, so it reads the row being drawn and not the dataset's current
  // record.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // A selected row keeps the selection colour, even when faulty.
    if (option->state & QStyle::State_Selected) return;
    TDataSet* ds = grid_->DataSet();
    TField* mark = ds ? ds->FindField(QStringLiteral("TIPORIGA")) : nullptr;
    TRecordBuffer row;
    // Model rows count from 0 and records from 1: row 0 on screen is record 1.
    if (!mark || !ds->Active() || !ds->ReadRecord(index.row() + 1, row)) return;
    // The buffer may be shorter than the field list, so the index is checked before it is used.
    if (mark->Index() < int(row.size()) && row[mark->Index()].toString() == QLatin1String("E"))
      option->backgroundBrush = ColorFromBgr(kFaultyRowBgr);
  }

 private:
  TDBGrid* grid_;
};

}  // namespace

TWinDlgALLCliFor::TWinDlgALLCliFor(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgALLCliFor");
  setWindowTitle(QStringLiteral(" Allegati clienti e fornitori"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  BOK->hide();

  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("Anno presentazione"), area), 0, 0);
  SELANNO = new TMComboBox(area, Config);
  SELANNO->setObjectName("SELANNO");
  SELANNO->addItems({QStringLiteral("2007"), QStringLiteral("2008")});
  top->addWidget(SELANNO, 0, 1);
  top->addWidget(new QLabel(QStringLiteral("Eserc.Fisc"), area), 0, 2);
  ANNO = NewDisplayEdit(area, Config, QStringLiteral("ANNO"), 4);
  top->addWidget(ANNO, 0, 3);
  top->addWidget(new QLabel(QStringLiteral("Ordina per"), area), 0, 4);
  ORDINA = new TMComboBox(area, Config);
  ORDINA->setObjectName("ORDINA");
  ORDINA->addItems({QStringLiteral("Codice"), QStringLiteral("Cognome e nome o denominazione"),
                    QStringLiteral("Partita iva"), QStringLiteral("Codice fiscale")});
  top->addWidget(ORDINA, 0, 5);
  top->setColumnStretch(6, 1);
  SELANNO->NotReadTable = SELANNO->NotWriteTable = true;
  ORDINA->NotReadTable = ORDINA->NotWriteTable = true;
  ANNO->NotReadTable = ANNO->NotWriteTable = true;
  box->addLayout(top);

  auto* buttons = new QHBoxLayout;
  // Takes the member pointer by reference, so that the button created is also stored in the
  // window. An empty hint leaves the button without a tooltip.
  auto button = [&](QPushButton*& b, const char* name, const char* caption, const char* hint) {
    b = new QPushButton(QString::fromUtf8(caption), area);
    b->setObjectName(QString::fromLatin1(name));
    if (*hint) b->setToolTip(QString::fromUtf8(hint));
    buttons->addWidget(b);
  };
  button(BLOAD, "BLOAD", "Lettura dati...", "");
  button(BPRINT, "BPRINT", "stampa", "Stampa");
  button(BEXPORT, "BEXPORT", "esporta", "Esporta su file ..");
  button(BFINDFIELD, "BFINDFIELD", "Ricerca su campo F3", "");
  button(BVARDITTA, "BVARDITTA", "Varia ditta F4", "");
  button(BOPENFATT, "BOPENFATT", "Elenco fatture F9", "");
  button(BAUTOESC, "BAUTOESC", "Escludi clienti", "Escludi tutti i clienti\nsenza partita iva ..");
  button(BSAVECLIFOR, "BSAVECLIFOR", "salva",
         "Salva i dati per collegamento\ncon modulo allegati clienti e fornitori ( Fiscali )");
  button(BFISC_CLIFOR, "BFISC_CLIFOR", "allegati", "");
  buttons->addStretch(1);
  box->addLayout(buttons);

  PageControl = new QTabWidget(area);
  PageControl->setObjectName("PageControl");
  for (int i = 0; i < 4; ++i) {
    // The dataset is defined and opened before the grid is attached to it.
    DefineList(Lists[i], i % 2 == 1);
    auto* grid = new TMDBGrid(PageControl, Config);
    grid->setObjectName(QString::fromLatin1(kGridNames[i]));
    grid->NotReadTable = grid->NotWriteTable = true;
    grid->SetDataSet(&Lists[i]);
    grid->SetReadOnly(true);
    StyleGrid(grid, true);
    // Only the two lists to be presented colour their faulty rows; the excluded ones do not.
    if (i < 2) grid->setItemDelegate(new FaultyRowDelegate(grid));
    Grids[i] = grid;
    PageControl->addTab(grid, QString::fromUtf8(kPageCaptions[i]));
  }
  box->addWidget(PageControl, 1);

  connect(BLOAD, &QPushButton::clicked, this, [this] { BLOADClick(); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { BPRINTClick(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { BEXPORTClick(); });
  connect(BSAVECLIFOR, &QPushButton::clicked, this, [this] { BSAVECLIFORClick(); });
  connect(BAUTOESC, &QPushButton::clicked, this, [this] { BAUTOESCClick(); });
  connect(BFINDFIELD, &QPushButton::clicked, this, [this] { BFINDFIELDClick(); });
  connect(BVARDITTA, &QPushButton::clicked, this, [this] { BVARDITTAClick(); });
  connect(BOPENFATT, &QPushButton::clicked, this, [this] { BOPENFATTClick(); });
  connect(BFISC_CLIFOR, &QPushButton::clicked, this, [this] { BFISC_CLIFORClick(); });
  SELANNO->OnChangeValue = [this](QObject*, int, int) { OnYearChosen(); };
  // A new order only sorts the rows already read, while a new year reads them again.
  ORDINA->OnChangeValue = [this](QObject*, int, int) {
    ApplyOrder();
    FocusGrid();
  };
  SetActionsEnabled(false);
  resize(1000, 600);
}

// A tab widget without a current page returns -1, which would be no index for the arrays.
int TWinDlgALLCliFor::OpenPage() const { return qMax(0, PageControl->currentIndex()); }

void TWinDlgALLCliFor::SetActionsEnabled(bool enabled) {
  // The loop sets the common state; the lines after it narrow it for the buttons that also need a
  // hook, so they must stay below. BLOAD is left out and remains usable when no list is loaded.
  for (QPushButton* b : {BPRINT, BEXPORT, BSAVECLIFOR, BOPENFATT, BAUTOESC, BVARDITTA, BFINDFIELD}) b->setEnabled(enabled);
  BVARDITTA->setEnabled(enabled && OpenRegister);
  BOPENFATT->setEnabled(enabled && OpenDocumentList);
  // Depends on its hook alone, as it needs no list.
  BFISC_CLIFOR->setEnabled(bool(FiscalLink));
}

void TWinDlgALLCliFor::FocusGrid() { Grids[OpenPage()]->setFocus(Qt::OtherFocusReason); }

void TWinDlgALLCliFor::OnYearChosen() {
  const QString year = SELANNO->currentText().trimmed();
  if (SELANNO->count() == 0 || year.isEmpty()) return;
  // The fiscal year is the one before the presentation: 2008 shows the lists of 2007.
  ANNO->SetValue(QString::number(year.toInt() - 1));
  LoadLists();
}

// Empties the datasets and Loaded together, so that neither shows or saves rows of the year
// before.
void TWinDlgALLCliFor::ResetLists() {
  for (TMemDataSet& l : Lists) l.EmptyTable();
  Loaded = AnnualLists();
  ListsLoaded = false;
  SetActionsEnabled(false);
}

void TWinDlgALLCliFor::LoadLists() {
  ResetLists();
  CompanyContext company = CurrentCompanyContext();
  Outcome r = Outcome::Success();
  bool stopped = false;
  {
    // The block ends the progress window before a message box can open.
    TRunProgressWindow progress(QStringLiteral("Lettura dati allegati"), QStringLiteral("Interrompi la lettura?"));
    r = LoadAnnualLists(company.Connection(), ANNO->Value().trimmed(), &Loaded, progress.Progress());
    stopped = progress.Stopped();
  }
  // A stop is the operator's own choice and gets no error message.
  if (!r && !stopped) ShowErrorBox(r.Message());
  // Same order as the pages, so one index serves rows, datasets and grids.
  const std::array<const QVector<AnnualListRow>*, 4> rows = {&Loaded.customers, &Loaded.suppliers,
                                                             &Loaded.excludedCustomers, &Loaded.excludedSuppliers};
  for (int i = 0; i < 4; ++i) {
    TMemDataSet& list = Lists[i];
    // Keeps the grids from following each appended row; the matching EnableControls must be
    // reached for every list.
    list.DisableControls();
    for (const AnnualListRow& row : *rows[i]) {
      list.Append();
      list.FieldByName(QStringLiteral("COD"))->SetAsString(row.COD);
      list.FieldByName(QStringLiteral("DES"))->SetAsString(row.DES);
      list.FieldByName(QStringLiteral("PIVA"))->SetAsString(row.PIVA);
      list.FieldByName(QStringLiteral("CODFISC"))->SetAsString(row.CODFISC);
      list.FieldByName(QStringLiteral("PF"))->SetAsString(row.PF);
      list.FieldByName(QStringLiteral("TIPORIGA"))->SetAsString(row.TIPORIGA);
      // The customers' datasets have no TOTIVACOMP fields, so a name that is not found is passed
      // over.
      for (int a = 0; a < kAnnualListAmounts; ++a)
        if (TField* f = list.FindField(AnnualListAmountName(a))) f->SetAsCurrency(row.amounts[a]);
      list.Post();
    }
    list.EnableControls();
  }
  // After a failure or a stop the grids show whatever was read, but the actions stay off, so a
  // partial list cannot be saved.
  ListsLoaded = r.Ok();
  const bool empty = std::all_of(rows.begin(), rows.end(), [](auto* l) { return l->isEmpty(); });
  SetActionsEnabled(ListsLoaded && !empty);
  // The automatic exclusion works on the company's data and not on the lists shown, so it stays
  // available when they are empty.
  if (ListsLoaded && empty) BAUTOESC->setEnabled(true);
  ApplyOrder();
}

// Sorts all four lists, not only the open one, and puts each back on its first row. The bounds
// keep a combo box without a valid choice inside kOrderFields.
void TWinDlgALLCliFor::ApplyOrder() {
  const int order = qBound(0, ORDINA->Value(), 3);
  for (TMemDataSet& l : Lists) {
    l.SetOrderBy(QString::fromLatin1(kOrderFields[order]));
    l.First();
  }
}

void TWinDlgALLCliFor::BLOADClick() {
  LoadLists();
  FocusGrid();
}

void TWinDlgALLCliFor::BPRINTClick() {
  // The state of the button is tested as well, because it is also off when the lists were read but
  // are empty.
  if (!ListsLoaded || !BPRINT->isEnabled()) return;
  const int page = OpenPage();
  PrintGridReport(*Grids[page], QString::fromUtf8(kPrintTitles[page]) + "\ranno: " + ANNO->Value());
  // Brings the list back to its first row after printing.
  Lists[page].First();
}

void TWinDlgALLCliFor::BEXPORTClick() {
  if (!ListsLoaded || !BEXPORT->isEnabled()) return;
  ExportGridToFile(Lists[OpenPage()], ChooseExportFile);
}

void TWinDlgALLCliFor::BSAVECLIFORClick() {
  if (!ListsLoaded || !BSAVECLIFOR->isEnabled()) return;
  // A list with errors is not saved. Customers are checked first, so when both are wrong only
  // their message appears.
  if (Loaded.CustomerErrors) {
    ShowErrorBox(kCustomerListErrors);
    return;
  }
  if (Loaded.SupplierErrors) {
    ShowErrorBox(kSupplierListErrors);
    return;
  }
  if (!AskConfirmation(QStringLiteral("Esegui salvataggio dati allegati per collegamento con Fiscali?"))) return;
  // The rows are saved in the order shown: of customers sharing a VAT
  // number the last one shown names the row.
  AnnualLists shown = Loaded;
  const QString order = QString::fromLatin1(kOrderFields[qBound(0, ORDINA->Value(), 3)]);
  // Loaded keeps the order of the reading, since ApplyOrder sorts only the datasets; the copy is
  // therefore sorted by the same field. The sort is stable, so rows with equal keys, such as
  // several without a VAT number, keep the order in which they were read.
  for (QVector<AnnualListRow>* rows : {&shown.customers, &shown.suppliers})
    std::stable_sort(rows->begin(), rows->end(), [&order](const AnnualListRow& a, const AnnualListRow& b) {
      auto key = [&order](const AnnualListRow& r) {
        return order == "DES" ? r.DES : order == "PIVA" ? r.PIVA : order == "CODFISC" ? r.CODFISC : r.COD;
      };
      return key(a) < key(b);
    });
  CompanyContext company = CurrentCompanyContext();
  bool grouped = false;
  Outcome r = Outcome::Success();
  bool stopped = false;
  {
    TRunProgressWindow progress(QStringLiteral("Salvataggio dati allegati"),
                                QStringLiteral("Interrompi il salvataggio?"));
    r = SaveAnnualLists(company.Connection(), ANNO->Value().trimmed(), shown, &grouped, progress.Progress());
    stopped = progress.Stopped();
  }
  if (!r) {
    if (!stopped) ShowErrorBox(kListsSaveError);  // stopped: nothing was saved, as the operator asked
    return;
  }
  // The notice about grouped rows comes after the success message, as it concerns data already
  // saved.
  ShowErrorBox(QStringLiteral("Salvataggio dati effettuato con successo"), 1);
  if (grouped)
    ShowErrorBox(QString::fromUtf8("Sono stati effettuati dei raggruppamenti perché trovati clienti o fornitori con "
                                   "la stessa partita iva"));
}

void TWinDlgALLCliFor::BAUTOESCClick() {
  if (!BAUTOESC->isEnabled()) return;
  if (!AskConfirmation(QStringLiteral("Escludi in automatico tutti i clienti senza partita iva?"))) return;
  CompanyContext company = CurrentCompanyContext();
  int changed = 0;
  // Changes the register directly, so the lists are read again only when at least one customer was
  // changed.
  const Outcome r = ExcludeCustomersWithoutVatNumber(company.Connection(), &changed);
  if (!r) {
    ShowErrorBox(r.Message());
  } else if (changed > 0) {
    ShowErrorBox(QStringLiteral("Numero clienti esclusi in automatico: %1").arg(changed), 1);
    LoadLists();
  } else {
    ShowErrorBox(QStringLiteral("Nessun cliente variato in automatico"), 1);
  }
  FocusGrid();
}

void TWinDlgALLCliFor::BFINDFIELDClick() {
  if (!ListsLoaded || !BFINDFIELD->isEnabled()) return;
  TMDBGrid* grid = Grids[OpenPage()];
  // The search runs on the column of the current cell; without one there is nothing to search.
  TField* field = grid->Model()->ColumnField(grid->currentIndex().column());
  if (!field) return;
  const bool amount = field->DataType() == ftCurrency;
  // Describes the single input field as label, type, length and decimals. An amount ends in
  // ",#,15,2", while the name, 30 characters long, ends in ",A,30,0".
  const QString fieldList = field->DisplayLabel + (amount ? QStringLiteral(",#,15,2") : QStringLiteral(",A,")) +
                            (amount ? QString() : QString::number(qMax(1, field->Size())) + QStringLiteral(",0"));
  TWinINPBOX box(this);
  QVariantList values;
  // The input box may throw; caught here, the error becomes a message and does not leave the
  // button's slot.
  try {
    if (!box.Execute(QStringLiteral("Ricerca ..."), fieldList, field->FieldName(), values)) return;
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromStdString(e.what()));
    return;
  }
  // A partial key is enough, so typing the start of a name finds it.
  Lists[OpenPage()].Locate(field->FieldName(), values.value(0), loPartialKey);
}

void TWinDlgALLCliFor::BVARDITTAClick() {
  if (!ListsLoaded || !BVARDITTA->isEnabled() || !OpenRegister) return;
  TMemDataSet& list = Lists[OpenPage()];
  // The code is taken before the register opens, since the reload below empties the dataset it
  // comes from.
  const QString code = list.FieldByName(QStringLiteral("COD"))->AsString();
  if (code.isEmpty()) return;
  // The window steps aside while the register is open and returns before the result is looked at,
  // so it comes back in both cases.
  hide();
  const bool changed = OpenRegister(CustomerPage() ? 271 : 272, code);
  show();
  if (!changed) return;
  LoadLists();
  // Reading again puts the lists on their first row, so the record just edited is looked up by its
  // code.
  Lists[OpenPage()].Locate(QStringLiteral("COD"), code);
  FocusGrid();
}

void TWinDlgALLCliFor::BOPENFATTClick() {
  if (!ListsLoaded || !BOPENFATT->isEnabled() || !OpenDocumentList) return;
  TMemDataSet& list = Lists[OpenPage()];
  const QString code = list.FieldByName(QStringLiteral("COD"))->AsString();
  if (code.isEmpty()) return;
  const int year = ANNO->Value().trimmed().toInt();
  const bool customers = CustomerPage();
  // Limits the documents to the fiscal year, both ends included: for 2007 from 1 January to 31
  // December 2007. Customers and suppliers differ in the code column and in the name of the list
  // opened.
  const QString condition = (customers ? QStringLiteral("MOVIVA.CODCLI=\"") : QStringLiteral("MOVIVA.CODFOR=\"")) +
                            code + QStringLiteral("\" AND MOVIVA.DATDOC>=") + JetDateLiteral(QDate(year, 1, 1)) +
                            QStringLiteral(" AND MOVIVA.DATDOC<=") + JetDateLiteral(QDate(year, 12, 31));
  OpenDocumentList(customers ? QStringLiteral("FTALLCLI") : QStringLiteral("FTALLFOR"), condition,
                   QStringLiteral("Fatture ") + ANNO->Value().trimmed() +
                       (customers ? QStringLiteral(" cliente: ") : QStringLiteral(" fornitore: ")) +
                       list.FieldByName(QStringLiteral("DES"))->AsString());
}

void TWinDlgALLCliFor::BFISC_CLIFORClick() {
  if (FiscalLink) FiscalLink(ProgramYear, QStringLiteral("802"));
}

// The keys call the same handlers as the buttons, which do nothing while their button is off.
// Other keys go to the base dialog.
void TWinDlgALLCliFor::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F3:
      BFINDFIELDClick();
      return;
    case Qt::Key_F4:
      BVARDITTAClick();
      return;
    case Qt::Key_F9:
      BOPENFATTClick();
      return;
    default:
      TWinDialog::keyPressEvent(event);
  }
}

void TWinDlgALLCliFor::Execute() {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  ANNO->SetReadOnlyStyle();
  // Set before the lists are read, because LoadLists ends by applying this order.
  ORDINA->SetValue(1);  // by name
  // The lists of the company's fiscal year, presented the year after.
  const QString presentation = QString::number(CurrentCompanyContext().FiscalYear() + 1);
  // The combo box starts with 2007 and 2008. For fiscal year 2008 the presentation is 2009, which
  // is added so that it can be selected.
  if (SELANNO->findText(presentation) < 0) SELANNO->addItem(presentation);
  SELANNO->SetValue(SELANNO->findText(presentation));
  // Sets ANNO and reads the lists before the window opens, so the operator finds them filled.
  OnYearChosen();
  ShowModal();
  SetStatus(sfNORMAL);
  // Reached when the modal window closes: the rows are dropped and the actions are off again.
  ResetLists();
}

}  // namespace crv
