#pragma once
#include "common/outcome.h"
#include "entry/engine/purchase_save.h"

namespace crv {

class CompanyContext;
class TDataSet;

// The filled rows of an entry-line set (the tpMOVCON shape), as the save
// takes them: a row without account and amounts is left out.
TEntryLines EntryLinesOfSet(TDataSet& lines);

// The journal rows of a document typed in full, built as its window builds
// them before the save: the causal with the counterpart's own account
// (CONTROPARTITA of the supplier or customer) in place of its first, the
// VAT totals of the rows and the builder of the register, with the
// withholding and open-item records (RecCompter, RecNewPart) as the caller
// left them. A refused build (an account the rows need is missing) fails
// with its message and leaves the document's rows as they were.
Outcome BuildDocumentEntryLines(CompanyContext& company, EntryDocument& document);

}  // namespace crv
