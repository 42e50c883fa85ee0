/*
 * Takes a file of external entries through three steps: reading and checking it into load_,
 * listing the rows in the in-memory Dettagli, and posting them to the open company. The mapping
 * being edited lives in the Parameters fields; Settings() gathers it for both the load and the
 * posting, and a change in a field writes it to the settings file. loaded_ and load_ together
 * decide which buttons are enabled. Prepare comes before showing, since it sets the settings path
 * and fills the fields.
 */
#include "exchange/windows/external_import_window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/current_records.h"
#include "books/paracon.h"
#include "common/company_paths.h"
#include "common/run_values.h"
#include "framework/export_file_dialog.h"
#include "framework/form_placement.h"
#include "framework/form_rows.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_str.h"
#include "framework/mmemo.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/progress.h"
#include "framework/ruzev_conf.h"
#include "printing/windows/auto_group.h"

namespace crv {
namespace {

// Builds the key of a numbered parameter with the number padded to two digits: Pair("SEZ", 3)
// gives SEZ_03.
QString Pair(const char* name, int n) {
  return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

TWinDlgImpTeam::TWinDlgImpTeam(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgImpTeam");
  setWindowTitle(QString::fromUtf8(" Importazione dati esterni in contabilità .."));
  ProcedureNo = kProcedure;
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  // Posting is started by BIMPORT below, so the confirm button of the base dialog is not shown.
  BOK->hide();
  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* source = new QHBoxLayout;
  source->addWidget(new QLabel(QStringLiteral("Importa dati da:"), area));
  LAB_PATHORIG = new QLabel(area);
  LAB_PATHORIG->setObjectName("LAB_PATHORIG");
  source->addWidget(LAB_PATHORIG, 1);
  box->addLayout(source);

  PageControl = new QTabWidget(area);
  PageControl->setObjectName("PageControl");
  auto* listPage = new QWidget(PageControl);
  auto* listBox = new QVBoxLayout(listPage);
  ListaDettagli = new TMDBGrid(listPage, Config);
  ListaDettagli->setObjectName("ListaDettagli");
  ListaDettagli->NotReadTable = ListaDettagli->NotWriteTable = true;
  ListaDettagli->SetReadOnly(true);
  listBox->addWidget(ListaDettagli);
  PageControl->addTab(listPage, QStringLiteral("Elenco documenti da importare"));
  auto* errorPage = new QWidget(PageControl);
  auto* errorBox = new QVBoxLayout(errorPage);
  ERRORI = new TMMemo(errorPage, Config);
  ERRORI->setObjectName("ERRORI");
  ERRORI->NotReadTable = ERRORI->NotWriteTable = true;
  ERRORI->setReadOnly(true);
  errorBox->addWidget(ERRORI);
  PageControl->addTab(errorPage, QStringLiteral("Errori"));
  auto* parameterPage = new QWidget(PageControl);
  BuildParametersPage(parameterPage);
  PageControl->addTab(parameterPage, QStringLiteral("Parametri di importazione"));
  box->addWidget(PageControl, 1);

  auto* buttons = new QHBoxLayout;
  auto button = [&](QPushButton*& b, const char* name, const char* caption) {
    b = new QPushButton(QString::fromUtf8(caption), area);
    b->setObjectName(QString::fromLatin1(name));
    // A click leaves the keyboard focus where it was, for instance in the parameter field being
    // edited.
    b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(b);
  };
  button(BLOAD, "BLOAD", "Apri file import");
  button(BPRINT, "BPRINT", "Stampa");
  button(BEXPORT, "BEXPORT", "Esporta");
  buttons->addStretch(1);
  button(BIMPORT, "BIMPORT", "Importaz. dati cont.");
  box->addLayout(buttons);
  connect(BLOAD, &QPushButton::clicked, this, [this] { BLOADClick(); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { BPRINTClick(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { BEXPORTClick(); });
  connect(BIMPORT, &QPushButton::clicked, this, [this] { BIMPORTClick(); });

  // ChooseSourceFile receives the folder typed in CARTELLA; a cancelled dialog returns an empty
  // path, which BLOADClick takes as nothing to do.
  ChooseSourceFile = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("File da importare (*.TXT *.txt)"),
                                        nullptr, QFileDialog::ReadOnly);
  };
  PlaceFormOnMonitor(this, 0, 0.7);
  DefineExternalEntryList(Dettagli);
  ListaDettagli->SetDataSet(&Dettagli);
  // With nothing loaded yet this disables printing, export and posting; only BLOAD stays usable.
  ShowButtons();
}

TWinDlgImpTeam::~TWinDlgImpTeam() {
  file_.Close();
  if (Dettagli.Active()) Dettagli.Close();
}

void TWinDlgImpTeam::BuildParametersPage(QWidget* page) {
  FormRows r(this, page);
  // Enters a field in Parameters under its key and has it save the whole mapping on change. The
  // keys are what Settings() and LoadSettings() pass to ImportSettings, so a key changed here must
  // be changed there too.
  auto add = [this](TMEditStr* e, const QString& key) {
    e->NotReadTable = e->NotWriteTable = true;
    e->OnChangeValue = [this](QObject*, const QString&, const QString&) { SaveSettings(); };
    Parameters[key] = e;
  };
  add(r.Text("CARTELLA", QStringLiteral("Cartella origine dati"), 62), QStringLiteral("CARTELLA"));
  r.Row();
  add(r.Text("CODDITTA_ORIG", QStringLiteral("Codice ditta origine"), 5), QStringLiteral("CODDITTA_ORIG"));
  r.Row();
  add(r.LinkedCode("CODATT", QString::fromUtf8("Importa in codice attività"), 5, {QStringLiteral("CODATT")}),
      QStringLiteral("CODATT"));
  r.Row();
  // Six rows of three fields: row 1 makes CAUORIG_01, CAUDEST_01 and SEZ_01. With the two fields
  // of each of the six IVA rows and the three single ones above, that is 18 + 12 + 3 = 33 fields.
  for (int n = 1; n <= 6; ++n) {
    add(r.Text(Pair("CAUORIG", n), QStringLiteral("Causale origine  %1 -").arg(n, 2, 10, QLatin1Char('0')), 3),
        Pair("CAUORIG", n));
    add(r.LinkedCode(Pair("CAUDEST", n), QString::fromUtf8("» Destinazione"), 4, {QStringLiteral("CAUIVA")}, 30),
        Pair("CAUDEST", n));
    add(r.Upper(Pair("SEZ", n), QString::fromUtf8("» Sezionale "), 1), Pair("SEZ", n));
    r.Row();
  }
  for (int n = 1; n <= 6; ++n) {
    add(r.Text(Pair("IVAORIG", n), QStringLiteral("Codice iva orig  %1 -").arg(n, 2, 10, QLatin1Char('0')), 3),
        Pair("IVAORIG", n));
    add(r.LinkedCode(Pair("IVADEST", n), QString::fromUtf8("» Destinazione"), 4, {QStringLiteral("CODIVA")}, 30),
        Pair("IVADEST", n));
    r.Row();
  }
  r.Stretch();
}

// The form is prepared and first displayed once, under the Prepared and Displayed flags, while the
// company context, the settings path and the field values are renewed at each call. The same
// window can therefore be run again after another company is opened.
bool TWinDlgImpTeam::Prepare() {
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return false;
  company_ = std::make_unique<CompanyContext>(CurrentCompanyContext());
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  // The path follows the current company and must be set before LoadSettings reads from it. While
  // it is empty SaveSettings writes nothing.
  settingsPath_ = QDir(GetCompanyFolder(CurrentCompanyCode)).filePath(QString::fromLatin1(kImportSettingsFile));
  LoadSettings();
  ShowButtons();
  return true;
}

// The list is emptied and the company context dropped even when Prepare fails, so a later run
// starts with no rows from this one.
void TWinDlgImpTeam::Execute() {
  if (Prepare()) ShowModal();
  ResetList();
  company_.reset();
}

// Values are trimmed, so a field holding only blanks counts as empty; the check on CODATT before
// posting relies on this.
ImportSettings TWinDlgImpTeam::Settings() const {
  ImportSettings s;
  for (const auto& [key, field] : Parameters) s.SetValue(key, field->Value().trimmed());
  return s;
}

void TWinDlgImpTeam::LoadSettings() {
  ImportSettings s;
  QString error;
  // The first activity code serves as the default for the settings; when there is none, an empty
  // code is passed on.
  const int activities = LoadActivityCodes(false);
  const QString first = activities > 0 ? ActivityCodes.value(0) : QString();
  // An unreadable settings file is reported but does not stop the window: the fields are then
  // filled with the defaults.
  if (!LoadImportSettings(settingsPath_, first, &s, &error)) {
    ShowErrorBox(error);
    s = DefaultImportSettings(first);
  }
  // Filling the fields is no change of the operator's: the file stays as read.
  loadingSettings_ = true;
  for (const auto& [key, field] : Parameters) field->SetValue(s.Value(key));
  loadingSettings_ = false;
}

// Runs at each field change and rewrites the file with all the fields, not just the changed one.
// It does nothing while LoadSettings is filling them.
void TWinDlgImpTeam::SaveSettings() {
  if (loadingSettings_ || settingsPath_.isEmpty()) return;
  if (!SaveImportSettings(settingsPath_, Settings())) ShowErrorBox(QStringLiteral("Impossibile scrivere il file ") + settingsPath_);
}

// Errors found in the load block only the posting. A loaded file with ten rows and an error can
// still be printed and exported, while a file without rows enables none of the three.
void TWinDlgImpTeam::ShowButtons() {
  const bool rows = loaded_ && !load_.rows.empty();
  BPRINT->setEnabled(rows);
  BEXPORT->setEnabled(rows);
  BIMPORT->setEnabled(rows && !load_.errors);
}

void TWinDlgImpTeam::ResetList() {
  if (Dettagli.Active()) Dettagli.EmptyTable();
  // load_ and loaded_ are cleared before ShowButtons, which reads both of them.
  load_ = ExternalLoad();
  loaded_ = false;
  file_.Close();
  ShowButtons();
}

void TWinDlgImpTeam::BLOADClick() {
  const QString path = ChooseSourceFile ? ChooseSourceFile(Parameters[QStringLiteral("CARTELLA")]->Value()) : QString();
  // Cancelling, or choosing a path that does not exist, returns before ResetList, so the list
  // already loaded stays on screen.
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  ResetList();
  LoadSourceFile(path);
}

void TWinDlgImpTeam::LoadSourceFile(const QString& path) {
  if (Dettagli.Active()) Dettagli.EmptyTable();
  QString error;
  if (!file_.Open(path, &error)) {
    ShowErrorBox(error);
    return;
  }
  LAB_PATHORIG->setText(QLatin1Char(' ') + path + QLatin1Char(' '));
  // The context is missing only when the method is called without Prepare; it is then made here
  // from the current company.
  if (!company_) company_ = std::make_unique<CompanyContext>(CurrentCompanyContext());
  // The bar is scaled to the file's count, and the callback given to the load advances it one step
  // at a time.
  ProgressOpen(QStringLiteral("Lettura dati origine"), file_.Count());
  LoadExternalEntries(*company_, Settings(), file_, &load_, [] { ProgressStep(); });
  ProgressClose();
  // The controls are detached while rows are appended, so the grid does not follow every
  // insertion; the cursor then goes back to the first row, if there is one.
  Dettagli.DisableControls();
  for (const ExternalEntryRow& row : load_.rows) AppendExternalEntryRow(Dettagli, row);
  Dettagli.EnableControls();
  if (!Dettagli.IsEmpty()) Dettagli.First();
  StyleGrid(ListaDettagli);
  ERRORI->SetValue(load_.memo);
  // Must be set before ShowButtons, which otherwise would leave the buttons disabled.
  loaded_ = true;
  ShowButtons();
  // The boxes come last, when the list, the error page and the buttons already show the result
  // they refer to.
  for (const QString& warning : load_.warnings) ShowErrorBox(warning);
  if (load_.errors) ShowErrorBox(QString::fromUtf8(kLoadErrorsMessage));
}

void TWinDlgImpTeam::BPRINTClick() {
  if (!loaded_) return;
  Dettagli.DisableControls();
  TAutoGroup printer;
  printer.PrintGrid(*ListaDettagli, windowTitle());
  Dettagli.EnableControls();
}

void TWinDlgImpTeam::BEXPORTClick() { ExportGridToFile(Dettagli, ChooseExportFile); }

// Posts the rows held in load_, not those of the grid, under the mapping the fields hold at the
// click. A missing activity code or a refused confirmation returns before anything is posted.
void TWinDlgImpTeam::BIMPORTClick() {
  const ImportSettings settings = Settings();
  if (settings.CODATT.isEmpty()) {
    ShowErrorBox(QString::fromUtf8(kNoActivityMessage));
    return;
  }
  if (!AskConfirmation(QStringLiteral("Esegui importazione dati?"))) return;
  // The accounting parameters and the company context are read afresh just before posting, as
  // those taken by Prepare date from the opening of the window.
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return;
  company_ = std::make_unique<CompanyContext>(CurrentCompanyContext());
  ProgressOpen(QStringLiteral("Importazione in corso .."), int(load_.rows.size()));
  Dettagli.DisableControls();
  const Outcome r = ImportExternalEntries(*company_, settings, load_.rows, [] { ProgressStep(); });
  // The grid is reattached and the progress closed before the outcome is shown, whether the
  // posting succeeded or failed. The second argument 1 makes the box an information one.
  Dettagli.EnableControls();
  ProgressClose();
  ShowErrorBox(r ? QString::fromUtf8(kImportDoneMessage) : r.Message(), r ? 1 : 0);
}

}  // namespace crv
