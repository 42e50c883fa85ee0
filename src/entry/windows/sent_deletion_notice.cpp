/*
 * Asks before a deletion whether the document went out and informs the operator; the notice itself
 * never blocks the deletion, a failed check does.
 */
#include "entry/windows/sent_deletion_notice.h"

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "ledger/engine/sent_deletions.h"

namespace crv {

bool TellWhenDocumentWentOut(CompanyContext& company, qint64 iddoc) {
  bool wentOut = false;
  if (Outcome r = DocumentWentOut(company, iddoc, &wentOut); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  if (wentOut) ShowErrorBox(kSentDeletionNotice, 1);
  return true;
}

}  // namespace crv
