#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// What a station does with a saved VAT document (its MOVIVA row).
enum class DocumentLockMode { Free = 0, Change = 1, Delete = 2 };

// Marks the document as being changed or deleted by the context's operator
// (STATMODE, STATOP), or frees it. A mark of another operator refuses with
// "Record bloccato dall' operatore: " and that operator's code. The mark is
// read and written in one transaction, which holds the database's write
// lock: two stations cannot both find the document free. The document
// writers leave the mark alone, so it survives the save and is taken off
// by Free.
Outcome LockVatDocument(CompanyContext& company, qint64 iddoc, DocumentLockMode mode);

}  // namespace crv
