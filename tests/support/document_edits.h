#pragma once
// A test's own write of a document's parts, as the program's writers make
// it: inside a transaction, through the document's edit, closed once
// written.
#include "books/company_context.h"
#include "data/nested_transaction.h"
#include "ledger/engine/document_edit.h"

namespace crv::test {

// Runs write(edit) on the edit of iddoc (0: a new document, whose id the
// writers draw) in a transaction level of its own, then closes the edit
// and commits; iddoc gets the document's id. A document written anew had
// its headers stamped by its writers.
template <class Write>
Outcome WithEdit(CompanyContext& company, qint64& iddoc, Write&& write) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  DocumentEdit edit(company, iddoc, BookContent::None);
  if (!edit.Opened()) return edit.Refusal();
  if (Outcome r = write(edit); !r) return r;
  if (iddoc <= 0) edit.HeadersStamped();
  if (Outcome r = edit.Close(); !r) return r;
  iddoc = edit.Iddoc();
  return tx.Commit();
}
// The same on a document whose id the caller keeps.
template <class Write>
Outcome WithEdit(CompanyContext& company, const qint64& iddoc, Write&& write) {
  qint64 id = iddoc;
  return WithEdit(company, id, std::forward<Write>(write));
}

}  // namespace crv::test
