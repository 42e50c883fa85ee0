/*
 * Shows the advances of one account and their use in a modal dialog, with totals, printing and
 * export. ShowAdvances prepares the form, sets the account, loads the movements and clears them
 * when the dialog closes. LoadAdvances copies the engine's rows into a memory dataset that feeds
 * the grid, and sets Loaded, which printing and export require. Changing the account while editing
 * empties the list, so rows of one account never stay under the code of another.
 */
#include "ledger/windows/advances_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/data_control.h"
#include "framework/db_grid.h"
#include "framework/export_file_dialog.h"
#include "framework/form_placement.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/advances.h"
#include "ledger/windows/accounts_window_support.h"
#include "ledger/windows/inquiry_support.h"
#include "registry/windows/registry_form.h"

namespace crv {

TWinDlgAnticipi::TWinDlgAnticipi(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgAnticipi");
  setWindowTitle(QStringLiteral(" Utilizzo c/anticipi"));
  ChooseFile = [](const QString& proposed, int* filterIndex) { return ChooseExportFile(proposed, filterIndex); };

  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  CONTO = r.Upper("CONTO", QStringLiteral("Sottoconto ditta  .."), 8, 9);
  CONTOPAG_DES = r.Shown("CONTOPAG_DES", QString(), 30);
  LinkCompanyCode(CONTO, QStringLiteral("DESCONTI"), CONTOPAG_DES, QStringLiteral("KEYCONTO"));
  r.Row();
  IND = r.Shown("IND", QString(), 30);
  CAP = r.Shown("CAP", QString(), 6);
  CITTA = r.Shown("CITTA", QString(), 21);
  PROV = r.Shown("PROV", QString(), 3);
  r.Row();
  BLOAD = r.Button("BLOAD", QStringLiteral("Lettura dati..."));
  BPRINT = r.Button("BPRINT", QStringLiteral("Stampa"));
  BEXPORT = r.Button("BEXPORT", QStringLiteral("Esporta su file .."));
  r.Row();
  TOTINC = r.Number("TOTINC", QStringLiteral("Incrementi"), 2, 14);
  TOTUTI = r.Number("TOTUTI", QStringLiteral("utilizzi"), 2, 14);
  RESIDUO = r.Number("RESIDUO", QStringLiteral("Residuo"), 2, 14);
  // The totals are results of a load, so the operator can't type in them.
  for (TMEditNum* total : {TOTINC, TOTUTI, RESIDUO}) total->SetReadOnlyStyle();

  DETTAGLI.FieldDefs().Add("DATMOV", ftDate);
  DETTAGLI.FieldDefs().Add("INCREMENTI", ftFloat);
  DETTAGLI.FieldDefs().Add("UTILIZZO", ftFloat);
  DETTAGLI.FieldDefs().Add("NRDOC", ftString, 8);
  DETTAGLI.FieldDefs().Add("SERIE", ftString, 1);
  DETTAGLI.FieldDefs().Add("DATDOC", ftDate);
  DETTAGLI.FieldDefs().Add("NRPROT", ftInteger);
  DETTAGLI.FieldDefs().Add("CODRIF", ftString, 4);
  DETTAGLI.FieldDefs().Add("NOTERIF", ftString, 30);
  DETTAGLI.Open();
  const QStringList titles = {"Data mov", "Incrementi", "Utilizzi", "NrDoc", "S", "del", "NrProt", "Tit.",
                              "riferimenti inc/pag"};
  // Titles are paired with fields by position: "Utilizzi" is the third title and labels the third
  // field, UTILIZZO. A field added or moved above needs the same change in the titles.
  for (int i = 0; i < titles.size(); ++i) DETTAGLI.Fields(i)->DisplayLabel = titles[i];
  ListaDettagli = new TDBGrid(area);
  ListaDettagli->setObjectName("ListaDettagli");
  ListaDettagli->SetReadOnly(true);
  ListaDettagli->SetDataSet(&DETTAGLI);
  r.Layout()->addWidget(ListaDettagli, 1);
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  connect(BLOAD, &QPushButton::clicked, this, [this] {
    LoadAdvances();
    ListaDettagli->setFocus();
  });
  connect(BPRINT, &QPushButton::clicked, this, [this] { PrintList(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { ExportList(); });
  CONTO->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    // Values set by the program outside edit mode are ignored here; ShowAdvances fills the address
    // and the list itself.
    if (!Config->EditMode()) return;
    ClearAdvances();
    ShowCounterpartAddress();
  };
  ClearAdvances();
  PlaceFormOnMonitor(this, 0, 0.7);
}

TWinDlgAnticipi::~TWinDlgAnticipi() {
  // An exception leaving a destructor would end the program, so errors while emptying the dataset
  // stop here.
  try {
    DETTAGLI.EmptyTable();
    DETTAGLI.Close();
  } catch (const std::exception&) {
  }
}

void TWinDlgAnticipi::ShowAdvances(const QString& account) {
  // Remembered apart from the edit, because LoadAdvances falls back on it when CONTO is empty.
  account_ = account;
  if (!Prepared) PrepareForm();
  DoInitDisplay();
  CONTO->SetValue(account);
  ShowCounterpartAddress();
  LoadAdvances();
  ShowModal();
  ClearAdvances();
}

// Brings the dialog to the state before a load: no rows, zero totals, and print and export
// disabled until LoadAdvances finds something.
void TWinDlgAnticipi::ClearAdvances() {
  DETTAGLI.EmptyTable();
  Loaded = false;
  BPRINT->setEnabled(false);
  BEXPORT->setEnabled(false);
  for (TMEditNum* total : {TOTINC, TOTUTI, RESIDUO}) total->SetValue(Currency());
}

void TWinDlgAnticipi::LoadAdvances() {
  // Clearing comes first, so a failed read leaves an empty list with its buttons off instead of
  // the previous movements.
  ClearAdvances();
  const QString account = CONTO->Value().isEmpty() ? account_ : CONTO->Value();
  CompanyContext company = CurrentCompanyContext();
  QList<AdvanceMovement> rows;
  AdvanceTotals totals;
  const Outcome read = LoadAdvanceMovements(company, account, &rows, &totals);
  if (!read) {
    ShowErrorBox(read.Message());
    return;
  }
  // The controls are detached while the rows are appended, so the grid doesn't follow each one;
  // they are attached again after the cursor is back on the first row.
  DETTAGLI.DisableControls();
  for (const AdvanceMovement& m : rows) {
    DETTAGLI.Append();
    // A missing date leaves the field unset; a valid one is stored as the start of its day, since
    // the field takes a date and time.
    if (m.DATMOV.isValid()) DETTAGLI.FieldByName("DATMOV")->SetAsDateTime(m.DATMOV.startOfDay());
    DETTAGLI.FieldByName("INCREMENTI")->SetAsFloat(m.INCREMENTI.ToDouble());
    DETTAGLI.FieldByName("UTILIZZO")->SetAsFloat(m.UTILIZZO.ToDouble());
    DETTAGLI.FieldByName("NRDOC")->SetAsString(m.NRDOC);
    DETTAGLI.FieldByName("SERIE")->SetAsString(m.SERIE);
    if (m.DATDOC.isValid()) DETTAGLI.FieldByName("DATDOC")->SetAsDateTime(m.DATDOC.startOfDay());
    DETTAGLI.FieldByName("NRPROT")->SetAsInteger(int(m.NRPROT));
    DETTAGLI.FieldByName("CODRIF")->SetAsString(m.CODRIF);
    DETTAGLI.FieldByName("NOTERIF")->SetAsString(m.NOTERIF);
    DETTAGLI.Post();
  }
  DETTAGLI.First();
  DETTAGLI.EnableControls();
  // The three totals come from the engine together with the rows; the residual isn't recalculated
  // here.
  TOTINC->SetValue(totals.TOTINC);
  TOTUTI->SetValue(totals.TOTUTI);
  RESIDUO->SetValue(totals.RESIDUO);
  StyleGrid(ListaDettagli);
  Loaded = true;
  // A load without movements is still a successful one, so Loaded is true but there is nothing to
  // print or export.
  const bool rowsThere = !rows.isEmpty();
  BPRINT->setEnabled(rowsThere);
  BEXPORT->setEnabled(rowsThere);
}

void TWinDlgAnticipi::ShowCounterpartAddress() {
  // The qualifier is needed: inside the class the plain name finds this method, which takes no
  // arguments, and hides the shared function.
  crv::ShowCounterpartAddress(CONTO->Value(), IND, CAP, CITTA, PROV);
}

QString TWinDlgAnticipi::PrintTitle() const {
  QString title = windowTitle();
  // With both edits empty the title is the caption alone, without a dangling " - ".
  if (!CONTO->Value().isEmpty() || !CONTOPAG_DES->Value().isEmpty())
    title += QStringLiteral("\r") + CONTO->Value() + QStringLiteral(" - ") + CONTOPAG_DES->Value();
  return title;
}

void TWinDlgAnticipi::PrintList() {
  // Tested again here because the method is public and can be called without the button, whose
  // enabled state would otherwise be the only guard.
  if (!Loaded || DETTAGLI.IsEmpty()) return;
  PrintGridReport(*ListaDettagli, PrintTitle());
}

void TWinDlgAnticipi::ExportList() {
  if (!Loaded || DETTAGLI.IsEmpty()) return;
  ExportGridToFile(DETTAGLI, ChooseFile);
}

}  // namespace crv
