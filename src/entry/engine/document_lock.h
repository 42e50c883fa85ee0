#pragma once
#include <QString>

#include "common/notice.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
struct DocumentAsSeen;

// What a station does with a saved document.
enum class DocumentLockMode { Free = 0, Change = 1, Delete = 2 };

// Marks the document as being changed or deleted by the context's operator
// (STATMODE, STATOP), or frees it. A document holds one mark whatever
// window takes it: on its MOVIVA row, or on its GIOCON row when it is a
// journal entry alone, so the purchase, sales and takings windows and the
// journal window exclude each other on one document. A mark of another
// operator refuses with "Record bloccato dall' operatore: " and that
// operator's code (FailureKind::Held, ledger/engine/document_mark.h) while
// he is connected; one left by an operator no longer connected is taken
// over, *released telling whose it was. A document gone refuses as not
// found. The mark is read
// and written in one transaction, which holds the database's write lock:
// two stations cannot both find the document free. Taking it, the
// document is compared with the version seen (when given): *moved tells
// whether another station changed it since, the caller then showing it as
// it is now. The document writers leave the mark alone, so it survives the
// save and is taken off by Free; each reads it again inside its write
// (DocumentEdit), another operator's refusing it.
Outcome LockDocument(CompanyContext& company, qint64 iddoc, DocumentLockMode mode,
                     const DocumentAsSeen* seen = nullptr, bool* moved = nullptr, Notices* released = nullptr);

}  // namespace crv
