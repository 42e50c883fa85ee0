#pragma once
#include <QDate>
#include <QString>

#include <vector>

#include "books/current_records.h"
#include "common/currency.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/vat_line_values.h"

namespace crv {

class CompanyContext;

// What the journal lines and the journal description of a VAT document
// read of its header; field names are the MOVIVA columns. One shape for the
// three registers: "1" purchases, "2" issued invoices, "3" daily takings.
struct VatDocumentHeader {
  QString TIPOREG = QStringLiteral("1");
  QString DESIVA;  // the causal's register description
  QDate DATREG, DATDOC;
  QString NRPROT, NRDOC, SERIE, NRSEZ;
  QString CODFOR, CODCLI;  // the counterparts whose CONTROPARTITA may replace the causal's account
  QString CODANA;          // the counterpart's account ("F-"/"C-" + code, or a ledger account)
  Currency TOTFATT;        // document total
  int PAGONLINE = 0;       // 1: paid (takings: collected) at once
  // A purchase whose VAT the company owes itself (intra-community, or
  // calling for a self-invoice): paid at once, the supplier gets the net
  // less the VAT.
  bool supplierOwedLessVat = false;
  // Takings collected at once over these accounts (cash when there is none).
  struct CollectedAmount {
    QString CONTO;
    Currency IMPORTO;
  };
  std::vector<CollectedAmount> collectedOn;
};

// The down payment and allowance of the document's open item.
struct VatPostingOpenItem {
  Currency ACCONTO, ABBUONO;
};

// How the lines are built. skipTaxableLines leaves out the lines of the
// taxable amount (the assets bought or sold take their place); note goes
// on the taxable-amount lines.
struct VatPostingOptions {
  bool skipTaxableLines = false;
  QString note;
};

// Everything the journal lines of a VAT document come from, owned by the
// caller: the causal (KEYCONTO1 already the counterpart's own account
// where it has one), the header, the VAT totals, the withholding with its
// code's accounts, the open item and the options.
struct VatPosting {
  TRecCauiva causal;
  VatDocumentHeader document;
  TVatLineTotals totals;
  TRecCompter withholding;
  TRecCodrit withholdingCode;  // RITVERS (purchases) and RITSUB (sales) of withholding.CODRIT
  VatPostingOpenItem openItem;
  VatPostingOptions options;
};

// The posting of a document, the one place that fills it for every caller
// (entry windows, demo installer, automatic postings): the causal, whose
// cost or revenue account gives way to the counterpart's own account
// (CONTROPARTITA of a purchase's supplier CODFOR or an issued invoice's
// customer CODCLI) where it has one, the sums of the VAT lines, the
// withholding and its code's accounts. The open item and the options
// stay empty.
VatPosting PrepareVatPosting(CompanyContext& company, const TRecCauiva& causal, const VatDocumentHeader& document,
                             const TVatLines& vatLines, const TRecCompter& withholding);

}  // namespace crv
