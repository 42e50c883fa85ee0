/*
 * Collects an activity, a register section, a year, a starting date and a first number, then
 * renumbers the purchase protocols from that point while the company is locked. The field handlers
 * keep the section tied to the activity and the date inside the year. ConfirmNew checks the
 * fields, takes the lock, runs the engine, releases the lock and only then reports the result.
 * MODIFICATI carries the changed documents from the engine to a hidden grid, which serves for the
 * printout.
 */
#include "yearend/windows/protocol_renumbering_window.h"

#include <QTimer>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/company_lock.h"
#include "framework/company_lock_shown.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/grids/grid_columns.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "framework/ruzev_conf.h"
#include "ledger/windows/register_form_rows.h"
#include "printing/windows/run_progress_window.h"
#include "yearend/engine/protocol_renumbering.h"
#include "yearend/windows/run_window_frame.h"

namespace crv {

namespace {

// The names have to match the fields DefineRenumberedList gives to MODIFICATI, which the grid
// reads. OLDNRPROT next to NRPROT puts the number before and after the run on the same printed
// row.
const std::vector<ShownGridColumn> kColumns = {
    {"IDDOC", "Rif. int.", "#", true}, {"DATREG", "Data reg.", "D", true}, {"OLDNRPROT", "oldProt", "#", true},
    {"NRPROT", "Nr.Prot", "#", true},  {"CODANA", "Conto", "A", true},     {"DES", "Ragione sociale", "A", true},
    {"NRDOC", "Nr.Doc", "A", true},    {"SERIE", "S", "A", true},          {"DATDOC", "del", "D", true},
    {"TOTFATT", "Totale doc.", "#", true},
};

}  // namespace

TWinRIORDPRO::TWinRIORDPRO(QWidget* parent) : TWinNormal(parent) {
  QWidget* area = FrameRunWindow(*this, "WinRIORDPRO", QStringLiteral("Riordino protocollo acquisti"), kProcedure);
  RegisterFormRows r(this, area, 10);
  CODATT = r.Code("CODATT_", QStringLiteral("Codice attività"), 5, QStringLiteral("CODATT"));
  CODATT->Required = true;
  r.Row();
  NRSEZ = r.Code("NRSEZ_", QStringLiteral("Sezionale"), 1, QStringLiteral("SEZIONALI"), QString(),
                 QStringLiteral("SEZIONALI"), QStringLiteral("SEZ"));
  NRSEZ->Link.ObjName = QStringLiteral("SEZACQ");
  // The %1 takes the value of WhereP1, which CODATTChangeValue keeps equal to the chosen activity,
  // so the lookup is limited to that activity's sections with TIPOREG '1'.
  NRSEZ->Link.WhereSubsel = QStringLiteral("CODATT = %1 AND TIPOREG = '1'");
  NRSEZ->Required = true;
  r.Row();
  ANNO = r.Digits("ANNO_", QStringLiteral("Anno"), 4);
  ANNO->HelpOnLine = QStringLiteral("Anno di competenza");
  ANNO->Required = true;
  r.Heading(QStringLiteral(" Periodo da riordinare ..."));
  DAT1 = r.Date("DAT1_", QStringLiteral("dalla data »"));
  DAT1->Required = true;
  r.Row();
  NRPROT = r.Digits("NRPROT_", QStringLiteral("a partire dal numero di protocollo »"), 6);
  NRPROT->Required = true;
  r.Row();
  // The dataset gets its fields before the grid is built on it. The grid is then hidden, as it is
  // needed only as the layout handed to PrintGridReport.
  DefineRenumberedList(MODIFICATI);
  ListaModificati = NewListGrid(area, Config, "ListaModificati", MODIFICATI, kColumns);
  ListaModificati->hide();
  r.Layout()->addWidget(ListaModificati);
  r.Stretch();
  CODATT->OnChangeValue = [this](QObject*, const QString&, const QString&) { CODATTChangeValue(); };
  ANNO->OnValid = [this](QObject*, bool& abort) { ANNOValid(abort); };
  DAT1->OnValid = [this](QObject*, bool& abort) { DAT1Valid(abort); };
  Config->FocusNEW = CODATT;
  resize(560, 300);
}

// A failed load is told but does not stop the window from opening. The year is proposed under
// SilentScope, so that filling it in does not count as typing by the operator.
void TWinRIORDPRO::InitDisplay() {
  TWinNormal::InitDisplay();
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  SilentScope silent(Config);
  ANNO->SetValue(QString::number(RecParacon.ANNOFISCALE));
}

void TWinRIORDPRO::CODATTChangeValue() {
  // The filter must be in place before the section is set again on the next line, or the section
  // would be checked against the previous activity.
  NRSEZ->Link.WhereP1 = CODATT->Value().trimmed();
  NRSEZ->SetValue(NRSEZ->Value());  // checked again against the new activity
}

void TWinRIORDPRO::ANNOValid(bool& abort) {
  // Text that is not a number converts to 0 and so falls below the fiscal year. With a fiscal year
  // of 2024, 2023 is refused while 2024 and 2025 pass.
  if (ANNO->Value().trimmed().toInt() >= RecParacon.ANNOFISCALE) return;
  ShowErrorBox(QStringLiteral("Anno inferiore all'esercizio fiscale corrente ..."));
  abort = true;
}

void TWinRIORDPRO::DAT1Valid(bool& abort) {
  const QDate date = DAT1->Date();
  // A missing date passes here, because Required already covers it in ConfirmNew. With ANNO 2024,
  // 31/12/2023 is refused and 01/01/2024 accepted.
  if (!date.isValid() || date.year() == ANNO->Value().trimmed().toInt()) return;
  ShowErrorBox(QStringLiteral("La data non ricade nell' anno di esercizio scelto"));
  abort = true;
}

// Returns false on every path, even after a successful run: the work is done here and the window
// closes itself through the timer at the end.
bool TWinRIORDPRO::ConfirmNew() {
  if (!CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  if (!AskConfirmation(QStringLiteral("Esegui riordino protocollo ?"))) return false;
  CompanyContext company = CurrentCompanyContext();
  const QString op = company.OperatorCode(), code = company.CompanyCode();
  // From here to UnlockCompany there must be no early return, or the company would stay locked.
  // The operator and company codes are kept in locals so that the unlock names the same pair as
  // the lock.
  if (!LockCompanyTelling(op, code)) {
    ShowErrorBox(QStringLiteral("Tutti i terminali devono essere chiusi per eseguire il riordino."));
    return false;
  }
  RenumberingRequest request;
  request.activity = CODATT->Value().trimmed();
  request.section = NRSEZ->Value().trimmed();
  request.year = ANNO->Value().trimmed().toInt();
  request.from = DAT1->Date();
  request.firstNumber = NRPROT->Value().trimmed().toLongLong();
  RenumberingResult result;
  Outcome r = Outcome::Success();
  {
    int documents = 0;
    r = CountRenumberedDocuments(company, request, &documents);
    TRunProgressWindow shown(QStringLiteral("Riordino protocollo in corso ..."),
                             QStringLiteral("Annulla riordino protocollo?"));
    const RunProgress& base = shown.Progress();
    // The extra step stands for closing the transaction and also keeps the total above zero: 0
    // documents give 1 step, 40 give 41.
    base.Phase(QStringLiteral("Documenti"), documents + 1);
    if (r) {
      // The list is filled by the run, not typed: its grid's row checks
      // stay out of it.
      const bool events = ListaModificati->DisableEvent;
      ListaModificati->DisableEvent = true;
      // An exception becomes a failed Outcome, so that the grid's event flag is restored, the lock
      // released and the error told along the same path as an ordinary failure.
      try {
        r = RenumberPurchaseProtocols(company, request, MODIFICATI, base, &result);
      } catch (const std::exception& e) {
        r = Outcome::Failure(QString::fromLocal8Bit(e.what()));
      }
      ListaModificati->DisableEvent = events;
    }
    ProgressSetPosition(QStringLiteral("Chiusura transazione ..."), 1);
  }
  UnlockCompany(op, code);
  // The progress window has gone out of scope and the lock is released before any box opens, so an
  // unanswered message does not keep the other terminals out.
  if (!r) {
    // Refusals and record state conflicts carry a text meant for the operator; other kinds of
    // failure are replaced by a general message.
    const QString text = r.kind() == FailureKind::Refused || IsRecordStateRefusal(r.kind())
                             ? r.Message()
                             : QStringLiteral("Errore durante il riordino\roperazione annullata");
    ShowErrorBox(text);
  } else if (result.cancelled) {
    ShowErrorBox(QStringLiteral("Operazione annullata\rNon è stata effettuata alcuna modifica"));
  } else {
    {
      SilentScope silent(Config);
      // Shows the number that follows the last one assigned, as returned by the engine, without
      // setting off the field's handlers.
      NRPROT->SetValue(QString::number(result.nextNumber));
    }
    ShowErrorBox(QStringLiteral("Riordino protocollo eseguito con successo"), 1);
    if (result.changed == 0) {
      ShowErrorBox(QStringLiteral("Non è stato necessario modificare alcun numero"), 1);
    } else {
      ShowErrorBox(QStringLiteral("Sono stati modificati nr. ") + QString::number(result.changed) +
                       QStringLiteral(" documenti"),
                   1);
      PrintGridReport(*ListaModificati, QStringLiteral("Riordino protocollo\relenco documenti modificati (nr .") +
                                            QString::number(result.changed) + QStringLiteral(")"));
    }
    ShowNotices(LeftDocumentsNotice(result.left));
  }
  // Emptied only after the printout, which reads its rows from this dataset.
  MODIFICATI.EmptyTable();
  // The close waits for the event loop, so the window is not closed while its own ConfirmNew is
  // still running. It follows failure and cancellation as well as success.
  QTimer::singleShot(0, this, [this] { RequestClose(); });
  return false;
}

}  // namespace crv
