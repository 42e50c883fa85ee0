/*
 * Turns a VAT document into proposed journal lines: its causal is loaded, the posting is prepared
 * from the copied header and VAT rows, the caller's open item and options are added, and the lines
 * are built and then described. Each stage reads what the one before it filled, so the order
 * matters.
 */
#include "entry/engine/entry_line_proposal.h"

#include "books/company_context.h"
#include "entry/engine/saved_purchase_kind.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/vat_entry_lines.h"

namespace crv {

VatDocumentHeader VatHeaderOf(const VatDocument& d) {
  VatDocumentHeader h;
  h.TIPOREG = d.TIPOREG;
  h.DESIVA = d.DESIVA;
  h.DATREG = d.DATREG;
  h.DATDOC = d.DATDOC;
  h.NRPROT = QString::number(d.NRPROT);
  h.NRDOC = d.NRDOC;
  h.SERIE = d.SERIE;
  h.NRSEZ = d.NRSEZ;
  h.CODFOR = d.CODFOR;
  h.CODCLI = d.CODCLI;
  h.CODANA = d.CODANA;
  h.TOTFATT = d.TOTFATT;
  h.PAGONLINE = d.PAGONLINE;
  h.collectedOn = d.collectedOn;
  return h;
}

TEntryLines ProposeEntryLines(CompanyContext& company, const VatDocument& document, const EntryLineInputs& inputs,
                              Outcome* built) {
  TRecCauiva causal;
  LoadVatCausalOn(company.Connection(), document.CODCAU, causal);
  VatPosting posting = PrepareVatPosting(company, causal, VatHeaderOf(document), document.vatLines, inputs.withholding);
  // Only a payment at once reads it: the item of an open one is the due dates'.
  posting.document.supplierOwedLessVat = document.PAGONLINE == 1 && PurchaseOwesSupplierLessVat(company, document);
  // Set before the build below, which receives them only through the posting.
  posting.openItem = inputs.openItem;
  posting.options = inputs.options;
  QString refusal;
  TEntryLines lines = BuildVatEntryLines(company, posting, &refusal);
  // The build's refusal text goes through this call into the outcome; a caller passing no built
  // gets the lines without learning of a refusal.
  const Outcome described = DescribeVatEntryLines(company, posting, lines, refusal);
  if (built) *built = described;
  return lines;
}

}  // namespace crv
