#pragma once
// The mark of a station changing or deleting a saved document (STATMODE,
// STATOP): one per document, on its VAT header (MOVIVA), or on its journal
// header (GIOCON) when it is a journal entry alone, whatever window takes
// it. Taken at Varia and Elimina (LockDocument, entry/engine/document_lock.h)
// and read again by every writer of the document inside its transaction
// (DocumentEdit, document_edit.h).
#include <QString>

#include "common/notice.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

struct DocumentMark {
  bool found = false;  // the document has a header
  qint64 iddoc = 0;
  QString table;       // the header carrying the mark
  int mode = 0;        // 0 free, 1 being changed, 2 being deleted
  QString holder;      // the operator holding it
};

// The document's mark as the company holds it now.
Outcome ReadDocumentMark(CompanyContext& company, qint64 iddoc, DocumentMark* mark);

// The one judgement of a mark: held by an operator other than the
// context's while he is connected, refused with "Record bloccato dall'
// operatore: " and his code (FailureKind::Held); the context's own operator
// takes his mark over. A mark left by an operator no longer connected
// (data/operator_sessions.h) refuses nothing, *released telling whose it
// was; a writer then frees it (FreeDocumentMark), a door only looks.
Outcome RefuseOtherOperatorsMark(CompanyContext& company, const DocumentMark& mark, Notices* released = nullptr);

// Takes the mark off, inside the writer's transaction.
Outcome FreeDocumentMark(CompanyContext& company, const DocumentMark& mark);

}  // namespace crv
