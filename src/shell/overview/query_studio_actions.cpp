// What the overview does for a row: the actions that make the row's
// company current, the archive update, reloading and the annual VAT.
#include <QPushButton>

#include "framework/operator_boxes.h"
#include "common/program_identity.h"
#include "framework/progress.h"
#include "common/run_values.h"
#include "data/db_errors.h"
#include "data/mem_dataset.h"
#include "framework/db_grid.h"
#include "framework/overview_mode.h"
#include "shell/company/open_company.h"
#include "shell/overview/query_studio.h"

namespace crv {
namespace {

// Shown by OpenForCompany at two points: before any work when the row is already flagged, and
// after an update that was declined or left the flag in place.
const QString kUpdateFirst =
    QStringLiteral("eseguire prima l'aggiornamento versione archivi della ditta selezionata");

}  // namespace

// Runs the overview as a modal window and leaves the program on the company it started from. The
// row actions change the current company through OpenCompany, so the starting code is kept in
// OpeningCompany before the list loads and is compared again after the window closes.
void TWinDlgQueryStudio::Execute(const QString& argument) {
  Argument = argument;
  // The annual VAT concerns the year before the program's, so a ProgramYear of "2024" gives
  // "2023". It must be set before LoadList, which passes it to the query as a parameter.
  VatYear = QString::number(QString::fromLatin1(ProgramYear).toInt() - 1);
  OverviewMode = true;
  OpeningCompany = CurrentCompanyCode;
  LoadList();
  ShowCurrentCompany();
  DITTE->Locate(QStringLiteral("COD"), CurrentCompanyCode);
  ShowModal();
  // Nothing is reopened when no company was open at the start or when the current one is still the
  // same. The reopening happens while OverviewMode is still true.
  if (!OpeningCompany.isEmpty() && CurrentCompanyCode != OpeningCompany) OpenCompany(OpeningCompany);
  DITTE->EmptyTable();
  OverviewMode = false;
}

void TWinDlgQueryStudio::InitDisplay() {
  SetActionButtonsEnabled(true);
  Config->SetControlsVarMode();
  SetStatus(sfVAR);
  Config->StoreOriginalValues();
  Displayed = true;
  ListaDitte->setFocus(Qt::OtherFocusReason);
}

// ScanCompanyVersion writes its result only into a row that is being edited, so Edit has to come
// before it and Post after it. A database error drops the pending edit, so the dataset isn't left
// in edit state.
void TWinDlgQueryStudio::RescanCurrentRow() {
  if (DITTE->IsEmpty()) return;
  try {
    DITTE->Edit();
    ScanCompanyVersion(RowText(QStringLiteral("COD")));
    DITTE->Post();
  } catch (const EDatabaseError&) {
    if (DITTE->State() == dsEdit) DITTE->Cancel();
  }
}

// Opens the company and returns whether the opening succeeded. The heading is refreshed in either
// case, while the version is read again only if the grid still stands on that company, so another
// row can't receive the result.
bool TWinDlgQueryStudio::UpdateCompanyArchives(const QString& companyCode) {
  const bool opened = OpenCompany(companyCode);
  ShowCurrentCompany();
  if (RowText(QStringLiteral("COD")) == companyCode) RescanCurrentRow();
  return opened;
}

// A consultation button needs a handler in OnConsultation. A missing ConsultationAvailable counts
// as "available", so the check restricts only when it is set. The annual VAT button depends on the
// registered settlement service instead.
void TWinDlgQueryStudio::SetActionButtonsEnabled(bool enabled) {
  const std::pair<QPushButton*, const char*> consultations[] = {
      {BPIANOCONTI, "PIANOCONTI"}, {BRICAUE, "BILUEE"}, {BRICAFISC, "RICAFISC"}, {BLIQUIVA, "LIQUIVA"}};
  for (const auto& [button, code] : consultations) {
    const QString c = QString::fromLatin1(code);
    button->setEnabled(enabled && OnConsultation && (!ConsultationAvailable || ConsultationAvailable(c)));
  }
  BCALCIVANN->setEnabled(enabled && RegisteredAnnualVatServices().RunSettlement);
}

// Common path of the row actions: check the flag, read the version again, offer the update if it
// is needed, open the company, run the action, then refresh the VAT columns. The two early returns
// come before the buttons are disabled, so each path that disables them also reaches the line that
// enables them again.
void TWinDlgQueryStudio::OpenForCompany(const QString& action) {
  if (DITTE->IsEmpty()) return;
  if (RowText(QStringLiteral("NOAGG")) == QLatin1String("X")) {
    ShowErrorBox(kUpdateFirst);
    return;
  }
  SetActionButtonsEnabled(false);
  // The flag in the row may be older than the database file, so it is read again before the
  // company is opened.
  RescanCurrentRow();
  BUPDATEARC->setEnabled(!RowText(QStringLiteral("NOAGG")).isEmpty());
  bool go = true;
  if (RowText(QStringLiteral("NOAGG")) == QLatin1String("X")) {
    BUPDATEARCClick();
    // The update asks for confirmation and may be declined or fail. Only a new scan tells whether
    // the "X" is gone, so the flag decides here and not the click.
    RescanCurrentRow();
    if (RowText(QStringLiteral("NOAGG")) == QLatin1String("X")) {
      ShowErrorBox(kUpdateFirst);
      go = false;
    }
  }
  // A company the opening refused is not worked on: the action would run
  // on whatever company is still current.
  if (go && UpdateCompanyArchives(RowText(QStringLiteral("COD")))) {
    if (action == QLatin1String("CALCIVAANN"))
      RunAnnualVat();
    else
      RunConsultation(action);
    RefreshVatColumns(action);
  }
  SetActionButtonsEnabled(true);
}

void TWinDlgQueryStudio::RunConsultation(const QString& action) {
  ProgressOpen(QStringLiteral("Caricamento in corso ..."), 3);
  ProgressStep();
  if (OnConsultation) OnConsultation(action);
  ProgressClose();
}

void TWinDlgQueryStudio::RunAnnualVat() {
  const AnnualVatServices& vat = RegisteredAnnualVatServices();
  if (!vat.RunSettlement) return;
  // Without an IsQuarterlyVatYear service the year counts as not quarterly, and the settlement is
  // run with 13 instead of 5.
  const bool quarterly = vat.IsQuarterlyVatYear && vat.IsQuarterlyVatYear(VatYear);
  vat.RunSettlement(VatYear, quarterly ? 5 : 13);
}

void TWinDlgQueryStudio::BCALCIVANNClick() {
  if (DITTE->IsEmpty()) return;
  if (AskConfirmation(QStringLiteral("Calcola liquidazione iva annuale ") + VatYear + QLatin1Char('\r') +
                      QStringLiteral("ditta: ") + RowText(QStringLiteral("DES")) + QLatin1Char('?')))
    OpenForCompany(QStringLiteral("CALCIVAANN"));
}

// Also called by OpenForCompany, which learns the outcome from the row's NOAGG flag because
// nothing is returned here. The closing DITTEAfterScroll sets the button again from that flag, so
// it stays usable when the row is still marked.
void TWinDlgQueryStudio::BUPDATEARCClick() {
  if (DITTE->IsEmpty()) return;
  const QString name = RowText(QStringLiteral("DES"));
  if (!AskConfirmation(QStringLiteral("Aggiorna la versione archivi della ditta: \r") + name + QLatin1Char('?')))
    return;
  BUPDATEARC->setEnabled(false);
  ProgressOpen(QStringLiteral("Aggiorna archivi ") + name, 10);
  UpdateCompanyArchives(RowText(QStringLiteral("COD")));
  ProgressClose();
  DITTEAfterScroll();
}

void TWinDlgQueryStudio::BANAVERSClick() {
  if (!AskConfirmation(QStringLiteral("Esegui analisi versione archivi di tutte le ditte ?"))) return;
  // LoadList reads this flag to scan each company's file and to let Esc interrupt the run. It is
  // reset afterwards so that an ordinary reload doesn't scan the files.
  VersionAnalysis = true;
  LoadList();
  VersionAnalysis = false;
}

void TWinDlgQueryStudio::BLOADClick() {
  // The code must be read before ClearList empties the table; it is used at the end to return to
  // the same company.
  const QString code = RowText(QStringLiteral("COD"));
  ClearList();
  LoadList();
  ListaDitte->setFocus(Qt::OtherFocusReason);
  if (!code.isEmpty()) DITTE->Locate(QStringLiteral("COD"), code);
}

// A value in NOAGG, whatever it is, enables the update. LoadList and BUPDATEARCClick call this
// directly to bring the button in line with the row.
void TWinDlgQueryStudio::DITTEAfterScroll() {
  BUPDATEARC->setEnabled(!RowText(QStringLiteral("NOAGG")).isEmpty());
}

}  // namespace crv
