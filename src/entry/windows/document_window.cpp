#include "entry/windows/document_window.h"

#include <optional>

#include "books/company_context.h"
#include "data/busy_wait.h"
#include "data/ado_table.h"
#include "entry/engine/document_lock.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/window_run_values.h"

namespace crv {

namespace {

constexpr const char* kShowAgainQuestion =
    "Visualizzare il documento come è ora? Le variazioni non salvate andranno perse";

}  // namespace

bool TWinDocument::KeepShownDocument(CompanyContext& company, qint64 iddoc) {
  shown_ = DocumentAsSeen();
  if (iddoc == 0) return true;
  if (Outcome r = ReadDocumentAsSeen(company.Connection(), iddoc, &shown_); !r) {
    shown_ = DocumentAsSeen();
    ShowErrorBox(r.Message());
    return false;
  }
  // The header on screen is the one the table read, maybe before a change
  // the rows read now already show: its stamp stands for it.
  try {
    if (TField* stamp = Master->FindField(QStringLiteral("VARDAT")))
      KeepShownHeaderStamp(&shown_, Master->TableName().toUpper(), stamp->Value());
  } catch (const std::exception&) {
  }
  return true;
}

bool TWinDocument::LockRecord(TRecordLock mode) {
  const qint64 iddoc = Config->PrimaryField ? Config->PrimaryField->Value().toLongLong() : 0;
  if (iddoc <= 0) return true;
  CompanyContext company = CurrentCompanyContext();
  const DocumentLockMode lock = mode == RL_Edit     ? DocumentLockMode::Change
                                : mode == RL_Delete ? DocumentLockMode::Delete
                                                    : DocumentLockMode::Free;
  // A company another workstation holds is said busy once, to try again.
  std::optional<BusyOperation> operation;
  if (lock != DocumentLockMode::Free) operation.emplace(BusyAnswer::Read);
  bool moved = false;
  Notices released;
  const Outcome r = LockDocument(company, iddoc, lock, shown_.iddoc == iddoc ? &shown_ : nullptr, &moved, &released);
  if (lock == DocumentLockMode::Free) {
    // A mark left on the document keeps it from the other operators: said.
    if (!r) ShowWindowError(r);
    return r.Ok();
  }
  ShowNotices(released);
  if (!r) {
    // Gone meanwhile: the screen moves on to what the table holds.
    if (r.kind() == FailureKind::NotFound) ShowRecordAgain();
    else ShowWindowError(r);
    return false;
  }
  // The change or deletion rests on the document as it is now.
  if ((moved || shown_.iddoc != iddoc) && !ShowRecordAgain()) {
    if (Outcome freed = LockDocument(company, iddoc, DocumentLockMode::Free); !freed) ShowWindowError(freed);
    return false;
  }
  return true;
}

bool TWinDocument::StartDel() {
  showAgainAfterDeletion_ = false;
  const bool deleted = TWinTabelle::StartDel();
  if (std::exchange(showAgainAfterDeletion_, false)) ShowRecordAgain();
  return deleted;
}

bool TWinDocument::DeletionRefused(const Outcome& why) {
  // What the document's state forbids now is told once, by the cycle.
  if (IsRecordStateRefusal(why.kind())) {
    StorageFailure = why.Reason();
    showAgainAfterDeletion_ = why.kind() == FailureKind::Changed;
  } else {
    ShowWindowError(why.Message());
  }
  return false;
}

void TWinDocument::ShowSaveRefusal(const FailureText& why) {
  ShowErrorBox(why);
  // Changed, held, printed or closed since the operator began: his screen
  // stays, and he may give up his change to see the document as it is.
  if (!IsRecordStateRefusal(why.kind()) || Config->StatusForm() != sfVAR) return;
  if (!AskConfirmation(QString::fromUtf8(kShowAgainQuestion))) return;
  {
    ValueScope<bool> unasked(Config->DisableConfCANCEL, true);
    if (!CancelVar()) return;
  }
  ShowRecordAgain();
}

}  // namespace crv
