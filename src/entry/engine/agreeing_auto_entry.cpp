/*
 * Checks that an automatic entry's parts agree and posts it under one transaction, so that both
 * steps stand on the same data until the commit.
 */
#include "entry/engine/agreeing_auto_entry.h"

#include "books/company_context.h"
#include "data/nested_transaction.h"
#include "entry/engine/document_parts.h"
#include "ledger/engine/auto_postings.h"

namespace crv {

Outcome PostAgreeingAutoEntry(CompanyContext& company, const AutoEntry& entry, qint64* iddoc) {
  if (iddoc) *iddoc = 0;
  if (AutoEntryIsEmpty(entry) || !AutoEntryRefusal(entry).isEmpty()) return PostAutoEntry(company, entry, iddoc);
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = AgreeAtWrite(company, AutoEntryParts(company, entry)); !r) return r;
  if (Outcome r = PostAutoEntry(company, entry, iddoc); !r) return r;
  if (Outcome r = tx.Commit(); !r) {
    // The post may already have filled in a number, which means nothing once the commit has
    // failed.
    if (iddoc) *iddoc = 0;
    return r;
  }
  return Outcome::Success();
}

}  // namespace crv
