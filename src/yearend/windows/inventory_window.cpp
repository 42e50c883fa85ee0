/*
 * Keeps a year's inventory book on three tab pages, each a grid over an in-memory list with a file
 * of its own. The year field drives the data: changing it saves the lists under the old year and
 * loads those of the new one, and closing the window saves them again. Edits reach RowChanged,
 * which updates the row's value and the page total; loading_ silences it while the program itself
 * fills a list. F8 and printing work on the page in front, F8 on the fixed assets alone.
 */
#include "yearend/windows/inventory_window.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/company_values.h"
#include "books/paracon.h"
#include "books/company_years.h"
#include "framework/dataset_model.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/grids/grid_columns.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"
#include "framework/window_keys.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

// The grid columns of a page, by field name. VALTOT is on all three pages: RowChanged computes it
// for stock and fixed assets, while on the third page it is typed in.
std::vector<ShownGridColumn> PageColumns(InventoryPage page) {
  switch (page) {
    case InventoryPage::Stock:
      return {{"UM", "Um", "A", false},
              {"QTA", "Q.tà", "#,2", false},
              {"DES", "Descrizione", "A", false},
              {"VALUNIT", "Val. unitario", "#,2", false},
              {"VALTOT", "Valore totale", "#,0", true}};
    case InventoryPage::FixedAssets:
      return {{"DATACQ", "Data acq.", "", false},
              {"DES", "Descrizione", "A", false},
              {"VALINI", "Val. iniziale", "#,I", false},
              {"INCR", "Incr/decr", "#,I", false},
              {"VALTOT", "Val. rivalutato", "#,I", false}};
    case InventoryPage::Other:
      return {{"DES", "Descrizione", "A", false}, {"VALTOT", "Valore", "#,I", false}};
  }
  return {};
}

// In the order of the tabs. CurrentPage uses the tab index as an index into this array, so a page
// moved or added in the constructor has to be moved or added here too.
constexpr InventoryPage kPages[] = {InventoryPage::Stock, InventoryPage::FixedAssets, InventoryPage::Other};

}  // namespace

TWinINVENTARIO::TWinINVENTARIO(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinINVENTARIO");
  setWindowTitle(QStringLiteral("Gestione libro inventario"));
  ProcedureNo = kProcedure;
  Config->DisableConfOK = true;
  // The pages are kept in their files, not in the database: nothing to
  // cancel on leaving.
  Config->DisableConfCANCEL = true;

  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  RegisterFormRows r(this, area);
  ANNO = r.Digits("ANNO", QStringLiteral("Anno"), 4);
  ANNO->SetInputType(esTextNum);
  ANNO->Required = true;
  ANNO->HelpOnLine = QStringLiteral("Anno di registrazione dei documenti da analizzare");
  TOTRIM = r.Number("TOTRIM", QStringLiteral("Totale rimanenze"), 2, 14);
  TOTIMM = r.Number("TOTIMM", QStringLiteral("Tot. immobilizzazioni"), 2, 14);
  TOTALTRI = r.Number("TOTALTRI", QStringLiteral("Totale altri dati"), 2, 14);
  // The totals are results set by ShowTotal, not inputs, so they are styled read-only and take no
  // focus.
  for (TMEditNum* total : {TOTRIM, TOTIMM, TOTALTRI}) {
    total->SetReadOnlyStyle();
    total->NotEnableVar = true;
    total->NotReadTable = true;
    total->NotWriteTable = true;
    total->setFocusPolicy(Qt::NoFocus);
  }
  r.Row();

  Pagine = new QTabWidget(area);
  Pagine->setObjectName("Pagine");
  auto newPage = [this](const QString& caption) {
    auto* page = new QWidget(Pagine);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    Pagine->addTab(page, caption);
    return page;
  };
  QWidget* stock = newPage(QStringLiteral("1 - Inventario di magazzino"));
  QWidget* assets = newPage(QStringLiteral("2 Immobilizzazioni"));
  QWidget* other = newPage(QStringLiteral("3 Altri dati"));
  ListaMagazzino = NewGrid(stock, "ListaMagazzino", MEM_MAGAZZINO, InventoryPage::Stock);

  auto* hint =
      new QLabel(QStringLiteral(" Premere il tasto \" F8 \" per inserire in automatico i dati dall'archivio cespiti"), assets);
  static_cast<QVBoxLayout*>(assets->layout())->addWidget(hint);
  SetKeyCaption(8, QStringLiteral(" Ins.cesp"));
  ListaImmobilizzazioni = NewGrid(assets, "ListaImmobilizzazioni", MEM_IMMOBILIZZAZIONI, InventoryPage::FixedAssets);
  // The key panel's F8 follows the help of the control in focus.
  for (int i = 0; i < 5; ++i)
    ListaImmobilizzazioni->HelpOnLine << QStringLiteral("[F8] inserisce in automatico i dati dall'archivio cespiti");
  ListaAltriDati = NewGrid(other, "ListaAltriDati", MEM_ALTRIDATI, InventoryPage::Other);
  r.Layout()->addWidget(Pagine, 1);
  // Connected after the tabs are added: QTabWidget emits currentChanged for the first tab, which
  // would otherwise call PagineChange while the window is still being built.
  connect(Pagine, &QTabWidget::currentChanged, this, [this] { PagineChange(); });

  ANNO->OnChangeValue = [this](QObject*, const QString& oldYear, const QString& newYear) {
    ANNOChangeValue(oldYear, newYear);
  };
  GridPrinter = [](TMDBGrid& grid, const QString& title) { return PrintGridReport(grid, title); };
  Config->FocusNEW = ANNO;
  resize(900, 600);
}

// Builds the grid of one page over its list. The list is defined first because the columns refer
// to its fields by name. The page must already have a QVBoxLayout, as newPage gives it, since the
// cast below is unchecked. The change handler carries the page kind so that RowChanged knows which
// list to work on.
TMDBGrid* TWinINVENTARIO::NewGrid(QWidget* page, const char* name, TMemDataSet& list, InventoryPage kind) {
  DefineInventoryList(kind, list);
  auto* grid = new TMDBGrid(page, Config);
  grid->setObjectName(QString::fromLatin1(name));
  grid->NotReadTable = true;
  grid->NotWriteTable = true;
  ShowGridColumns(*grid, list, PageColumns(kind));
  StyleGrid(grid);
  grid->onFieldChange = [this, kind](TField* field) { RowChanged(kind, field); };
  static_cast<QVBoxLayout*>(page->layout())->addWidget(grid, 1);
  return grid;
}

void TWinINVENTARIO::InitDisplay() {
  TWinNormal::InitDisplay();
  // The print of the page is the only command of the mode group.
  KeyState[keModeGroup] = true;
  KeyState[keLink] = false;
  KeyState[keView] = false;
  KeyState[kePrint] = true;
  KeyState[keConfirm] = false;
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  // A year already in the field is kept. The pages are not loaded directly here: that is left to
  // ANNO's change handler, which in this case gets an empty old year, for which SavePages writes
  // nothing.
  if (ANNO->Value().isEmpty()) ANNO->SetValue(QString::number(CurrentCompanyContext().FiscalYear()));
  // The first tab became current before the signal was connected, so the F8 button is set by hand.
  PagineChange();
  SaveKeyState();
  UpdateKeyPanel();
}

// Takes over the field being typed and reports no new record: the rows are written on a change of
// year and on closing, not by a confirmation.
bool TWinINVENTARIO::ConfirmNew() {
  CommitCurrentField();
  return false;
}

// currentIndex() is -1 when no tab is current; the lower bound turns that into the first page
// instead of an index before the array.
InventoryPage TWinINVENTARIO::CurrentPage() const { return kPages[std::max(0, Pagine->currentIndex())]; }

// This mapping, the one in Grid and the lists handed to NewGrid must agree, or a page would show
// one list and save another.
TMemDataSet& TWinINVENTARIO::List(InventoryPage page) {
  return page == InventoryPage::Stock ? MEM_MAGAZZINO
         : page == InventoryPage::FixedAssets ? MEM_IMMOBILIZZAZIONI
                                              : MEM_ALTRIDATI;
}

TMDBGrid* TWinINVENTARIO::Grid(InventoryPage page) {
  return page == InventoryPage::Stock ? ListaMagazzino
         : page == InventoryPage::FixedAssets ? ListaImmobilizzazioni
                                              : ListaAltriDati;
}

QString TWinINVENTARIO::PrintTitle(InventoryPage page) const {
  const char* title = page == InventoryPage::Stock         ? "Inventario di magazzino"
                      : page == InventoryPage::FixedAssets ? "Inventario immobilizzazioni"
                                                           : "Inventario altri dati";
  // The inventory is taken on the last day of the fiscal year.
  bool ok = false;
  const int year = ANNO->Value().trimmed().toInt(&ok);
  const QDate last = YearBounds(CurrentCompanyContext(), year).last;
  // A year that is not a number, or one without a valid last day, falls back to 31 December
  // followed by the text as typed. Otherwise the real last day is used: a fiscal year closing on
  // 30 June 2011 gives "al 30.06.2011".
  if (!ok || !last.isValid()) return QString::fromLatin1(title) + QStringLiteral("\r al 31.12.") + ANNO->Value().trimmed();
  return QString::fromLatin1(title) + QStringLiteral("\r al ") + last.toString(QStringLiteral("dd.MM.yyyy"));
}

void TWinINVENTARIO::PagineChange() {
  SetKeyButton(8, CurrentPage() == InventoryPage::FixedAssets);
}

// An empty year counts as saved. The loop stops at the first file that fails, so pages before it
// in kPages are already written and those after it are not; the rows stay in memory, and a later
// call writes all three again.
bool TWinINVENTARIO::SavePages(const QString& year) {
  if (year.trimmed().isEmpty()) return true;
  for (InventoryPage page : kPages) {
    TMemDataSet& list = List(page);
    // A row still being edited is posted first, so that it is part of what goes into the file.
    if (list.State() == dsEdit || list.State() == dsInsert) list.Post();
    if (const Outcome r = SaveInventoryPage(InventoryBookFile(CompanyFolder, page, year), list); !r) {
      ShowErrorBox(r.Message());
      return false;
    }
  }
  return true;
}

// Fills the three lists for a year; an empty year passes an empty file name. A page that fails is
// reported and the others are still loaded. Both loading_ and the grid's DisableEvent are held
// meanwhile, so that incoming rows are not treated as the operator's edits.
void TWinINVENTARIO::LoadPages(const QString& year) {
  loading_ = true;
  for (InventoryPage page : kPages) {
    TMDBGrid* grid = Grid(page);
    const bool events = grid->DisableEvent;
    grid->DisableEvent = true;
    const Outcome r = year.trimmed().isEmpty()
                          ? LoadInventoryPage(QString(), List(page))
                          : LoadInventoryPage(InventoryBookFile(CompanyFolder, page, year), List(page));
    // The earlier setting is put back rather than false, so a caller that had already disabled the
    // events finds them still disabled.
    grid->DisableEvent = events;
    if (!r) ShowErrorBox(r.Message());
    ShowTotal(page);
  }
  loading_ = false;
}

// The save must come before the load because the same lists hold both years in turn. Going from
// 2011 to 2012, the rows are written to the 2011 files and only then replaced by those of 2012;
// the other way round, 2012's rows would end up in the 2011 files.
void TWinINVENTARIO::ANNOChangeValue(const QString& oldYear, const QString& newYear) {
  // Putting the old year back changes the field again; this check keeps that change from starting
  // another save and load.
  if (revertingYear_) return;
  if (!SavePages(oldYear)) {
    // The rows stay with the year they belong to.
    revertingYear_ = true;
    ANNO->SetValue(oldYear);
    revertingYear_ = false;
    return;
  }
  LoadPages(newYear);
}

// The base class is asked first, and if it refuses to close, nothing is written.
bool TWinINVENTARIO::FormCloseQuery() {
  if (!TWinNormal::FormCloseQuery()) return false;
  // A page that cannot be written keeps the window open with its rows.
  return SavePages(ANNO->Value());
}

// Recomputes VALTOT when one of its two inputs changes, then the page total. A change of VALTOT
// itself goes straight to the total, so setting it here cannot start the computation over. Other
// fields, such as the description, return early because they do not touch the amounts.
void TWinINVENTARIO::RowChanged(InventoryPage page, TField* field) {
  if (loading_) return;
  TMemDataSet& list = List(page);
  const QString name = field->FieldName();
  CompanyContext company = CurrentCompanyContext();
  TField* value = list.FieldByName(F("VALTOT"));
  if (page == InventoryPage::Stock && (name == QLatin1String("QTA") || name == QLatin1String("VALUNIT"))) {
    value->SetAsCurrency(StockRowValue(company, list.FieldByName(F("QTA"))->AsCurrency(),
                                       list.FieldByName(F("VALUNIT"))->AsCurrency()));
  } else if (page == InventoryPage::FixedAssets && (name == QLatin1String("VALINI") || name == QLatin1String("INCR"))) {
    value->SetAsCurrency(FixedAssetRowValue(company, list.FieldByName(F("VALINI"))->AsCurrency(),
                                            list.FieldByName(F("INCR"))->AsCurrency()));
  } else if (name != QLatin1String("VALTOT")) {
    return;
  }
  ShowTotal(page);
}

void TWinINVENTARIO::ShowTotal(InventoryPage page) {
  const Currency total = InventoryTotal(List(page));
  (page == InventoryPage::Stock ? TOTRIM : page == InventoryPage::FixedAssets ? TOTIMM : TOTALTRI)->SetValue(total);
}

// The key panel's F8, not passed on as a key: the fill is the window's.
void TWinINVENTARIO::PRESS_F8Click() { FillFromAssets(); }

// F8 anywhere on the fixed-asset page, the grid included.
bool TWinINVENTARIO::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Only the plain key counts; F8 with Ctrl, Alt or Shift, or on another page, goes on to the base
  // class.
  if (key == Qt::Key_F8 && !(shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) &&
      CurrentPage() == InventoryPage::FixedAssets) {
    FillFromAssets();
    return true;
  }
  return TWinNormal::FormKeyDown(key, shift);
}

// The page is checked again here because PRESS_F8Click calls in without a check of its own. A year
// that is not a positive number ends the call before the question is asked.
void TWinINVENTARIO::FillFromAssets() {
  if (CurrentPage() != InventoryPage::FixedAssets) return;
  bool ok = false;
  const int year = ANNO->Value().trimmed().toInt(&ok);
  if (!ok || year <= 0) return;
  if (!AskConfirmation(QStringLiteral("Compilazione automatica da archivio cespiti?"))) return;
  CompanyContext company = CurrentCompanyContext();
  bool any = false;
  // Row computation and grid events are both held during the fill; the total is then worked out
  // once, by ShowTotal at the end.
  loading_ = true;
  const bool events = ListaImmobilizzazioni->DisableEvent;
  ListaImmobilizzazioni->DisableEvent = true;
  const Outcome r = FillInventoryFromAssets(company, year, MEM_IMMOBILIZZAZIONI, &any);
  ListaImmobilizzazioni->DisableEvent = events;
  loading_ = false;
  // A failed read leaves the page as it was, without a word.
  if (r && !any) ShowErrorBox(QString::fromUtf8(kNoAssetsToInsert));
  ShowTotal(InventoryPage::FixedAssets);
}

bool TWinINVENTARIO::PrintRecord() {
  if (!TWinNormal::PrintRecord()) return false;
  const InventoryPage page = CurrentPage();
  const QString title = PrintTitle(page);
  if (!AskConfirmation(QStringLiteral("Stampa ") + title)) return false;
  TMemDataSet& list = List(page);
  // Posts the row being edited, so that the print includes it.
  if (list.State() == dsEdit || list.State() == dsInsert) list.Post();
  // A failed print has already told the operator why.
  if (GridPrinter) GridPrinter(*Grid(page), title);
  return true;
}

}  // namespace crv
