/*
 * Shows six in-memory asset lists for one year, each in its own tab of a modal dialog, and lets
 * the user print or export them. The constructor binds every list to a grid once; LoadLists then
 * refills all six together, so the tabs describe the same year and filter. Execute sets the fiscal
 * year and makes the first load, and later changes of year or filter load again only after a
 * successful one. Tab order is shared state: grids, titles, painters and the F7 key all go by the
 * same index, with the book at 0 and the three account checks at 1 to 3.
 */
#include "assets/windows/asset_summaries_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "assets/engine/asset_summaries.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/progress.h"
#include "data/data_control.h"
#include "framework/colour.h"
#include "framework/dataset_model.h"
#include "framework/export_file_dialog.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/mcheck_box.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "framework/form_placement.h"
#include "ledger/windows/account_card_dialog.h"
#include "ledger/windows/inquiry_support.h"
#include "ledger/windows/maintenance_frame.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

// Indexed by tab, in the same order as kPrintTitles and the lists array of the constructor. A list
// moved in one place must be moved in all of them.
const char* const kPageTitles[] = {"Libro cespiti",          "Valore cespiti",        "Ammortamenti",
                                   "Fondi ammortamento",     "Acquistati nell'anno", "Ceduti nell'anno"};
const char* const kPrintTitles[] = {"Registro cespiti ammortizzabili",
                                    "Verifica incrociata valore cespiti e bilancio",
                                    "Verifica incrociata ammortamenti e bilancio",
                                    "Verifica incrociata fondi ammortamento e bilancio",
                                    "Cespiti acquistati nell'esercizio",
                                    "Cespiti ceduti nell'esercizio"};

// Reads another column of the row being painted, reaching it through the dataset of the cell's own
// field. A field without a dataset, an unknown name or a row buffer too short for the column gives
// an empty string, which matches no row kind in the painters.
QString Text(const TField& field, const TRecordBuffer& row, const char* name) {
  const TField* f = field.DataSet() ? field.DataSet()->FindField(F(name)) : nullptr;
  return f && f->Index() < int(row.size()) ? row[f->Index()].toString() : QString();
}

void Font(TDBGrid::TCellLook& look, int size, bool bold = false) {
  look.font.setPointSize(size);
  look.font.setBold(bold);
}

}  // namespace

TWinDlgInfoCespiti::TWinDlgInfoCespiti(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgInfoCespiti");
  setWindowTitle(QStringLiteral(" Prospetti informativi cespiti"));
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = true;
  BOK->hide();
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  RegisterFormRows r(this, area);
  ANNO = r.Digits("ANNO_", QStringLiteral("Anno"), 4);
  OKNOMOVCESP = r.Check("OKNOMOVCESP_", QStringLiteral("Escludi cespiti con residuo = 0"));
  auto* bar = new QWidget(area);
  auto* buttons = new QHBoxLayout(bar);
  buttons->setContentsMargins(0, 0, 0, 0);
  // The buttons take no focus, so clicking one leaves the keyboard focus where it was, for example
  // in the year field or on a grid row.
  auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), bar);
    b->setObjectName(F(name));
    b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(b);
    return b;
  };
  BLOAD = button("BLOAD", "Lettura dati ..");
  BPRINT = button("BPRINT", "Stampa");
  BEXPORT = button("BEXPORT", "Esporta su file ..");
  buttons->addStretch(1);
  r.Add(bar);
  r.Row();

  DefineAssetBookList(LIBRO_MEM);
  DefineAssetValueCheckList(VALBENI);
  DefineDepreciationCheckList(VALAMM);
  DefineFundCheckList(VALFONDI);
  DefineBoughtAssetList(ACQ_MEM);
  DefineSoldAssetList(VEN_MEM);
  // The position in this array becomes the tab index, and LoadLists passes the lists to the loader
  // in this order too.
  TMemDataSet* lists[] = {&LIBRO_MEM, &VALBENI, &VALAMM, &VALFONDI, &ACQ_MEM, &VEN_MEM};
  PAGER = new QTabWidget(area);
  PAGER->setObjectName("PAGER");
  for (int i = 0; i < 6; ++i) {
    auto* grid = new TDBGrid(PAGER);
    grid->setObjectName(QStringLiteral("Lista%1").arg(i + 1));
    grid->SetDataSet(lists[i]);
    grid->SetReadOnly(true);
    StyleGrid(grid);
    PAGER->addTab(grid, QString::fromUtf8(kPageTitles[i]));
    Grids[i] = grid;
  }
  Grids[0]->OnCellLook = [this](const TField& f, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    GraficaLibroCespiti(f, row, look);
  };
  for (TDBGrid* grid : Grids) DrawCellsWithLook(*grid);
  // The three check lists share one painter, which is told its list because one colour applies to
  // VALAMM only. The captured pointer stays valid because the lists are members of the dialog. The
  // event filter gives these grids the F7 key.
  for (int i = 1; i <= 3; ++i) {
    TMemDataSet* list = lists[i];
    Grids[i]->OnCellLook = [this, list](const TField& f, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
      PaintCheckCell(*list, f, row, look);
    };
    Grids[i]->installEventFilter(this);
  }
  r.Layout()->addWidget(PAGER, 1);

  connect(BLOAD, &QPushButton::clicked, this, [this] { BLOADClick(); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { BPRINTClick(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { BEXPORTClick(); });
  // A refused year is reported and replaced by the company's fiscal year, so the field does not
  // keep a value the lists cannot be loaded for.
  ANNO->OnValid = [this](QObject*, bool&) {
    CompanyContext company = CurrentCompanyContext();
    const QString refusal = AssetSummaryYearRefusal(ANNO->Value().toInt(), company.FiscalYear());
    if (refusal.isEmpty()) return;
    ShowErrorBox(refusal);
    ANNO->SetValue(QString::number(company.FiscalYear()));
  };
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString&) { ANNOChangeValue(); };
  OKNOMOVCESP->OnChangeValue = [this](QObject*, bool, bool) { OKNOMOVCESPClick(); };
  // Held in a replaceable function, so the account movements can be shown by something other than
  // this dialog; ShowRowAccount skips the call when it is empty.
  ShowAccountMovements = [this](const QString& account) {
    TWinDlgSpunta movements(this);
    movements.ShowAccountMovements(account);
  };
  Config->FocusNEW = ANNO;
  Config->FocusVAR = ANNO;
  resize(1100, 700);
}

// Loads the company parameters before anything that depends on them, and returns without showing
// the dialog when that fails. The lists are filled before ShowModal, so the window opens with data
// or after the load error has been shown.
void TWinDlgInfoCespiti::Execute() {
  PlaceFormOnMonitor(this, 0, 1.0);
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return;
  CompanyContext company = CurrentCompanyContext();
  {
    // The year is set silently because ANNOChangeValue would otherwise load the lists here when
    // the dialog is executed again with loaded_ still true, and the explicit call below would load
    // them a second time.
    SilentScope silent(Config);
    ANNO->SetValue(QString::number(company.FiscalYear()));
  }
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  LoadLists();
  ShowModal();
}

// Reloads only for a change made while editing, not a silent one, and only if the last load
// succeeded. After a failed load a new year does not start another attempt; the BLOAD button does,
// as it has no such condition.
void TWinDlgInfoCespiti::ANNOChangeValue() {
  if (Config->EditMode() && !Config->Silent && loaded_) LoadLists();
}

void TWinDlgInfoCespiti::BLOADClick() { LoadLists(); }

void TWinDlgInfoCespiti::OKNOMOVCESPClick() {
  if (Config->EditMode() && !Config->Silent && loaded_) LoadLists();
}

// Refills all six lists from the current year and filter, then restyles the grids and returns to
// the first tab. Returns false after showing the message when the load failed.
bool TWinDlgInfoCespiti::LoadLists() {
  CompanyContext company = CurrentCompanyContext();
  // Kept apart from the field so that a printed title names the year the lists were loaded for.
  year_ = ANNO->Value().toInt();
  AssetSummaryChoice choice;
  choice.year = year_;
  choice.savedBalances = AssetSummaryUsesSavedBalances(year_, company.FiscalYear(), company.Paracon().OKSAVEFISC);
  choice.withoutResidualZero = OKNOMOVCESP->Value();
  // Stays null when there is no DataControl, and is passed on to the loader as it is.
  TMAdoConnection* shared = DataControl ? DataControl->ConnectionByName(QStringLiteral("DATI_TABELLE")) : nullptr;
  ProgressOpen(QStringLiteral("Analisi archivi cespiti"), 1);
  const Outcome r = LoadAssetSummaries(company, shared, choice,
                                       {&LIBRO_MEM, &VALBENI, &VALAMM, &VALFONDI, &ACQ_MEM, &VEN_MEM},
                                       ProgressWindowSteps());
  ProgressClose();
  // Column widths are fitted to the texts just loaded, so this has to follow the load.
  for (TDBGrid* grid : Grids) {
    StyleGrid(grid);
    DrawCellsWithLook(*grid);
    grid->FitTextColumnsToContents();
  }
  loaded_ = bool(r);
  PAGER->setCurrentIndex(0);
  // Both buttons follow the asset value list alone, whichever tab is open. The click handlers test
  // loaded_ as well, so rows present after a failed load are not printed or exported.
  const bool values = !VALBENI.IsEmpty();
  BPRINT->setEnabled(values);
  BEXPORT->setEnabled(values);
  if (!r) ShowErrorBox(r.Message());
  return loaded_;
}

// A tab widget without a current page reports -1, which is taken as the first grid.
TDBGrid* TWinDlgInfoCespiti::CurrentGrid() const { return Grids[std::max(0, PAGER->currentIndex())]; }

void TWinDlgInfoCespiti::BPRINTClick() {
  if (!loaded_) return;
  const int page = std::max(0, PAGER->currentIndex());
  // The cell painters read this flag to choose larger amounts and black accounts for paper. It
  // must be lowered after printing, or the screen would be painted the same way.
  printing_ = true;
  PrintGridReport(*CurrentGrid(),
                  QString::fromUtf8(kPrintTitles[page]) + QStringLiteral("\rAnno: ") + QString::number(year_));
  printing_ = false;
}

void TWinDlgInfoCespiti::BEXPORTClick() {
  // The book is printed, never exported.
  if (!loaded_ || PAGER->currentIndex() <= 0) return;
  ExportGridToFile(*CurrentGrid()->DataSet(), ChooseExportFile);
}

// Opens the movements of the account in the current row of a check list. An empty list, a blank
// account and the ".." placeholder all end in the same message.
void TWinDlgInfoCespiti::ShowRowAccount(TDataSet& list) {
  const QString account = list.IsEmpty() ? QString() : list.FieldByName(F("CONTO"))->AsString().trimmed();
  if (account.isEmpty() || account == QLatin1String("..")) {
    ShowErrorBox(QStringLiteral("La riga corrente non contiene un sottoconto"));
    return;
  }
  if (ShowAccountMovements) ShowAccountMovements(account);
}

// F7 is consumed on the three check grids only, even when the row has no account; other keys and
// other widgets go to the base class.
bool TWinDlgInfoCespiti::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F7)
    for (int i = 1; i <= 3; ++i)
      if (watched == Grids[i]) {
        ShowRowAccount(*Grids[i]->DataSet());
        return true;
      }
  return TWinDialog::eventFilter(watched, event);
}

// Styles a row of the book by its TIPORIGA, with the DES column usually treated apart from the
// others. A kind not listed keeps the look it came with, apart from the print size set last.
void TWinDlgInfoCespiti::GraficaLibroCespiti(const TField& field, const TRecordBuffer& row,
                                             TDBGrid::TCellLook& look) const {
  const QString kind = Text(field, row, "TIPORIGA");
  const bool description = field.FieldName() == QLatin1String("DES");
  const QColor white(Qt::white), navy(0, 0, 128), maroon(128, 0, 0), black(Qt::black);
  if (kind == QLatin1String("1")) {
    look.background = ColorFromBgr(15921906);
    Font(look, 12, true);
  } else if (kind == QLatin1String("C")) {
    look.background = ColorFromBgr(15658734);
    if (description) {
      look.color = navy;
      Font(look, 9, true);
    } else {
      look.color = black;
      Font(look, 8);
    }
  } else if (kind == QLatin1String("D") || kind == QLatin1String("T")) {
    // Kinds D and T differ only outside DES, where D is navy and T black: a T row has a navy
    // description on white and black figures on the tinted background.
    look.background = description ? white : ColorFromBgr(15658734);
    look.color = description || kind == QLatin1String("D") ? navy : black;
    Font(look, description ? 9 : 8);
  } else if (kind == QLatin1String("2") || kind == QLatin1String("3") || kind == QLatin1String("4")) {
    if (description) {
      look.background = white;
      look.color = maroon;
      Font(look, 10);
    } else {
      look.background = ColorFromBgr(kind == QLatin1String("2") ? 10219775
                                     : kind == QLatin1String("3") ? 13421823
                                                                  : 15658734);
      Font(look, kind == QLatin1String("4") ? 8 : 9, kind != QLatin1String("4"));
    }
  } else if (kind == QLatin1String("S")) {
    look.background = white;
  }
  // Amounts read better larger on paper.
  if (printing_ && field.DataType() == ftFloat) look.font.setPointSize(11);
}

// The rules run in sequence and later ones override earlier ones, so their order matters. On a T
// row the CONTO cell first gets the total background and then the account one.
void TWinDlgInfoCespiti::PaintCheckCell(const TDataSet& list, const TField& field, const TRecordBuffer& row,
                                        TDBGrid::TCellLook& look) const {
  const QString name = field.FieldName();
  const QString kind = Text(field, row, "TIPORIGA");
  const QVariant value = field.Index() < int(row.size()) ? row[field.Index()] : QVariant();
  if (kind == QLatin1String("T")) {
    look.background = ColorFromBgr(15658734);
    look.color = Qt::black;
  }
  if (name == QLatin1String("CONTO")) {
    look.background = ColorFromBgr(11642767);
    if (printing_) look.color = Qt::black;
  }
  if (&list == &VALAMM && name == QLatin1String("CONTO_DES") && kind == QLatin1String("C")) {
    look.background = ColorFromBgr(7465727);
    look.color = QColor(128, 0, 0);
  }
  if (name == QLatin1String("COD")) {
    const QString code = value.toString();
    if (code.startsWith(QLatin1String("LEA-"))) look.background = ColorFromBgr(10219775);
    else if (code.startsWith(QLatin1String("ANN-"))) look.background = ColorFromBgr(13421823);
  }
  if (name == QLatin1String("OKERR")) {
    if (value.toString() == QLatin1String("ok")) look.color = QColor(0, 128, 0);
    else if (value.toString() == QLatin1String("Err")) look.color = Qt::red;
  }
  // Comes last so that a negative amount is red even in a total row: -12.50 on a T row is first
  // set to black and then to red.
  if (field.DataType() == ftFloat && value.toDouble() < 0) look.color = Qt::red;
}

}  // namespace crv
