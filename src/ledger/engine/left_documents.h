#pragma once
// A run that rewrites stored documents (the protocol renumbering, the
// self-invoice kinds, the balance and accrual recalculations, the archive's
// repairs) opens the edit of each document it changes with what the books
// show of what it rewrites (document_edit.h). A document whose state
// refuses that edit (printed on an official book, in a consolidated VAT
// period or a closed year, held by another operator) is left as it is and
// listed for the operator at the end of the run, never rewritten silently.
#include <QString>

#include <vector>

#include "common/notice.h"
#include "common/outcome.h"

namespace crv {

class DocumentEdit;

struct LeftDocument {
  qint64 iddoc = 0;
  Outcome why;  // the edit's refusal, the document named first
};
using LeftDocuments = std::vector<LeftDocument>;

// Whether the edit's refusal leaves the document to the run (a state of
// the document) rather than failing it (a failed read). A refusal that
// leaves it is added to left, when given.
bool LeftByRefusal(const DocumentEdit& edit, LeftDocuments* left);

// The list for the operator: "Documenti non modificati: stampati sul
// bollato / periodo consolidato (nr. 2)", then each document and why on a
// line of its own; nothing when none was left.
Notices LeftDocumentsNotice(const LeftDocuments& left);

}  // namespace crv
