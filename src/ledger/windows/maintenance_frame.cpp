/*
 * Wraps the engine's repair runs in one common course: lock, question, progress window, run,
 * unlock, final message. The public functions mostly supply texts and a small lambda, and
 * RunMaintenance does the rest. Two of them do something of their own first: the depreciation
 * funds of a single asset bypass the frame, and the year change must pass a check before entering
 * it. MaintenanceSilent is the state shared with callers; while it is true the frame shrinks to
 * the bare run.
 */
#include "ledger/windows/maintenance_frame.h"

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "data/company_lock.h"
#include "framework/company_lock_shown.h"
#include "data/nested_transaction.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/fiscal_year_change.h"

namespace crv {
namespace {

const QString kRecalcOk = QStringLiteral("Ricalcolo eseguito correttamente");
const QString kRecalcError = QStringLiteral("Errore durante la fase di ricalcolo\rOccorre ripetere l'operazione");

// Turns an exception from the engine into a failed Outcome. RunMaintenance relies on this: an
// exception passing through it would skip ProgressClose and the final message, leaving the
// progress window open.
Outcome Guarded(const MaintenanceWork& work, CompanyContext& company, const RunProgress& progress,
                LeftDocuments* left) {
  try {
    return work(company, progress, left);
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    return Outcome::Failure(QStringLiteral("Errore imprevisto"));
  }
}

}  // namespace

bool MaintenanceSilent = false;

// Both callbacks act on the first sub bar, so the engine has to announce a phase with its total
// before it reports steps of that phase.
RunProgress ProgressWindowSteps() {
  RunProgress p;
  p.phase = [](const QString& text, int total) { ProgressOpenSub(text, total); };
  p.step = [] { ProgressStepSub(); };
  return p;
}

// Returns false in three cases: the lock was not obtained, the operator declined, or the work
// failed. The first and the last show a message, while a declined question ends quietly.
bool RunMaintenance(CompanyContext& company, const MaintenanceTexts& texts, const MaintenanceWork& work) {
  LeftDocuments left;
  // The silent path takes no lock, so exclusive access is the caller's duty. The work receives an
  // empty RunProgress, whose callbacks are unset, and the list of left documents is filled but not
  // shown.
  if (MaintenanceSilent) return bool(Guarded(work, company, RunProgress{}, &left));
  const QString op = company.OperatorCode();
  const QString code = company.CompanyCode();
  if (!LockCompanyTelling(op, code)) {
    ShowErrorBox(texts.locked);
    return false;
  }
  // Declared outside the block because the result is needed after the lock has gone. It starts as
  // a failure, so success can come from the work alone.
  Outcome r = Outcome::Failure(QString());
  {
    // Takes charge of the lock just obtained and lives to the end of this block, which also covers
    // the early return when the question is declined. The closing messages come after the block,
    // so other terminals need not wait for the operator to dismiss them.
    CompanyLockHold hold(op, code);
    if (!AskConfirmation(texts.question)) return false;
    ProgressOpen(texts.title, 1);
    r = Guarded(work, company, ProgressWindowSteps(), &left);
    ProgressClose();
  }
  // On failure the engine's own message, if there is one, goes on a line above the general text:
  // "X" gives "X\rErrore ...", while an empty message gives the general text without a blank line.
  if (r) {
    ShowErrorBox(texts.done, 1);
    ShowNotices(LeftDocumentsNotice(left));
  } else
    ShowErrorBox((r.Message().isEmpty() ? QString() : r.Message() + "\r") + texts.failed);
  return bool(r);
}

bool RecalculateBalances(CompanyContext& company) {
  return RunMaintenance(
      company,
      {QStringLiteral("Esegui ricalcolo saldi contabili?"), QStringLiteral("Ricalcolo saldi contabili"), kRecalcOk,
       kRecalcError},
      [](CompanyContext& c, const RunProgress& p, LeftDocuments* left) { return RebuildBalances(c, p, left); });
}

bool RebuildAccountDescriptions(CompanyContext& company) {
  return RunMaintenance(
      company,
      {QStringLiteral("Esegui ricostruzione tabella descrizione conti?"),
       QStringLiteral("Ricostruzione descrizione conti"), QStringLiteral("Ricostruzione eseguita correttamente"),
       QStringLiteral("Errore durante la fase di ricostruzione\rOccorre ripetere l'operazione")},
      [](CompanyContext& c, const RunProgress& p, LeftDocuments*) { return RebuildDescriptions(c, p); });
}

bool RecalculateDepreciationFunds(CompanyContext& company, const QString& code) {
  // A single asset is recalculated in a nested transaction, so this can run inside a caller's
  // larger one. A failed recalculation returns before Commit, and a failed Commit is reported as
  // false too. Nothing is shown here, so the caller must look at the result.
  if (!code.isEmpty()) {
    NestedTransaction tx(company.Connection());
    if (!tx.Began()) return false;
    if (!RecalculateAssetFunds(company, code)) return false;
    return bool(tx.Commit());
  }
  return RunMaintenance(
      company,
      {QStringLiteral("Esegui ricalcolo progressivo fondi amm.to cespiti?"),
       QStringLiteral("Ricalcolo progressivi fondi amm.to"), kRecalcOk, kRecalcError},
      [](CompanyContext& c, const RunProgress& p, LeftDocuments*) { return RecalculateAllAssetFunds(c, p); });
}

bool RecalculateSelfInvoiceInfo(CompanyContext& company) {
  return RunMaintenance(company,
                        {QStringLiteral("Esegui ricalcolo Info AutoFt UE?"), QStringLiteral("Ricalcolo Info AutoFt UE"),
                         kRecalcOk, kRecalcError},
                        [](CompanyContext& c, const RunProgress& p, LeftDocuments* left) {
                          return RecalculateSelfInvoiceKinds(c, p, left);
                        });
}

bool ChangeFiscalYear(CompanyContext& company, int newYear) {
  // Checked before the lock and the question, so an operator who cannot proceed is told why
  // without first being asked to confirm.
  if (Outcome allowed = CheckFiscalSaveDone(company); !allowed) {
    ShowErrorBox(allowed.Message());
    return false;
  }
  // The fifth text replaces the default lock message of MaintenanceTexts, which speaks of an
  // update rather than of the year change.
  const MaintenanceTexts texts{QStringLiteral("Esegui cambio anno?"), QStringLiteral("Cambio anno"),
                               QStringLiteral("Cambio anno eseguito correttamente"),
                               QStringLiteral("Errore durante la fase di cambio anno"),
                               QStringLiteral("Tutti i terminali devono essere chiusi per eseguire il cambio anno.")};
  return RunMaintenance(company, texts, [newYear](CompanyContext& c, const RunProgress& p, LeftDocuments* left) {
    return MoveToFiscalYear(c, newYear, p, left);
  });
}

// Does nothing without a progress window, so code that opens tables may call it at any time. The
// first call starts the second bar with ten steps and advances it at once; later calls find
// sub2Started set and just advance. A missing state counts as a bar not yet started.
void ControlOpenTable(const QString& table) {
  if (!ProgressIsOpen()) return;
  const ProgressState* state = CurrentProgress();
  if (!state || !state->sub2Started) ProgressOpenSub2(table, 10);
  ProgressStepSub2(table);
}

}  // namespace crv
