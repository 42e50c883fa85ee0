#pragma once
#include "entry/engine/vat_document.h"
#include "ledger/engine/vat_posting.h"

namespace crv {

class CompanyContext;

// What a VAT document's journal lines take beside the document itself:
// its withholding (the withholding dialog's record), the down payment and
// allowance of its open item, and the options of the build.
struct EntryLineInputs {
  TRecCompter withholding;
  VatPostingOpenItem openItem;
  VatPostingOptions options;
};

// The document's header as its journal lines and description read it.
VatDocumentHeader VatHeaderOf(const VatDocument& document);

// The journal lines an entry window proposes for the document, the same
// for the three entry windows, the demo installer and whoever posts a VAT
// document of the registers "1", "2" or "3": the causal of CODCAU, whose
// account gives way to the counterpart's own CONTROPARTITA (a purchase's
// supplier CODFOR, an issued invoice's customer CODCLI), the sums of the
// document's VAT rows, then the lines of BuildVatEntryLines on accounts of
// the chart, each with its description. *built (when given) is refused
// when an amount found no account (a parameter account missing, named):
// the lines are proposed all the same, but such a document must not be
// saved.
TEntryLines ProposeEntryLines(CompanyContext& company, const VatDocument& document,
                              const EntryLineInputs& inputs = {}, Outcome* built = nullptr);

}  // namespace crv
