#include "entry/engine/agreeing_auto_entry.h"

#include "entry/engine/document_parts.h"
#include "ledger/engine/auto_postings.h"

namespace crv {

Outcome PostAgreeingAutoEntry(CompanyContext& company, const AutoEntry& entry, qint64* iddoc) {
  if (!AutoEntryIsEmpty(entry) && AutoEntryRefusal(entry).isEmpty())
    if (Outcome r = CheckAgreement(company, AutoEntryParts(company, entry)); !r) {
      if (iddoc) *iddoc = 0;
      return r;
    }
  return PostAutoEntry(company, entry, iddoc);
}

}  // namespace crv
