#pragma once
// A document removed as a procedure without a window removes it: its edit
// opened on the document whole first (ledger/engine/document_edit.h), so
// that a test sees what the procedure sees (another operator's mark, a
// print, a closed period refuse it).
#include "entry/engine/document_removal.h"

namespace crv::test {

inline Outcome RemovedVatDocument(CompanyContext& company, qint64 iddoc, Notices* messages = nullptr,
                                  const QString& lastFlag = QStringLiteral("LAST.IDDOC.IVA"),
                                  DocumentRemoval removal = DocumentRemoval::Deleted) {
  DocumentEdit edit(company, iddoc, BookContent::Both);
  return DeleteVatDocument(company, edit, messages, lastFlag, removal);
}

inline Outcome RemovedJournalEntry(CompanyContext& company, qint64 iddoc, const RunProgress* progress = nullptr,
                                   Notices* messages = nullptr, DocumentRemoval removal = DocumentRemoval::Deleted) {
  DocumentEdit edit(company, iddoc, BookContent::Both);
  return DeleteJournalEntry(company, edit, progress, messages, removal);
}

}  // namespace crv::test
