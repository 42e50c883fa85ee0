#pragma once
#include <QDate>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"
#include "entry/engine/purchase_document_flags.h"
#include "ledger/engine/journal_rows.h"
#include "ledger/engine/vat_lines.h"

namespace crv {

class CompanyContext;

// A purchase document as the entry window confirms it: the header, its
// VAT rows and the journal rows built for it.
struct PurchaseDocument {
  qint64 IDDOC = 0;  // 0 while adding: drawn by the save
  QString CODATT, NRSEZ, ANNO, CODCAU, DESIVA, CODFOR, CODANA;
  int NRPROT = 0;
  QDate DATREG, DATDOC;
  QString NRDOC, SERIE, NOTE, CODCENTRO, UNIPRO, NRPART, RATRISC, CONTOPAG;
  QString CODLEASING;  // the leased or incremented asset, when the causal calls for one
  Currency TOTFATT;
  int PAGONLINE = 0;
  qint64 IDDOCFATPAG = 0;
  PurchaseLinkFlags flags;
  TVatLines vatLines;
  TEntryLines entryLines;
};

// The purchase document as the journal-line builder reads it (RecFattAcq).
void FillRecFattAcq(const PurchaseDocument& document);

// The checks of a confirmed document that need no side dialog, in order:
// VAT rows against the total (unless the causal has no VAT rows), every
// journal row on a known account with an amount (*wrongRow gets the first
// bad row, 0-based), the entry balanced and not empty on either side, and
// ANNO the year of DATREG.
Outcome ValidatePurchaseDocument(CompanyContext& company, const PurchaseDocument& document, int* wrongRow = nullptr);

// What the save tells the caller beside its outcome.
struct PurchaseSaveResult {
  qint64 IDDOC = 0;          // the document saved
  int proposedProtocol = 0;  // set when the protocol was taken: the next free one
};

// Writes the document whole in one transaction or nothing: the MOVIVA row,
// its RIGIVA rows, the GIOCON header and MOVCON rows with the balances
// they move, the section's progressives and the operator's
// "LAST.IDDOC.IVA." flag row. A changed document has its old VAT and
// journal rows taken off first. A leasing instalment or maximum fee and an
// asset increment the causal calls for are written for CODLEASING, and the
// ones a changed document no longer has are removed. A protocol another
// document of the same section and year holds refuses the save naming that
// document.
Outcome SavePurchaseDocument(CompanyContext& company, PurchaseDocument& document, PurchaseSaveResult* result);

// Removes the document whole in one transaction: journal header and rows
// (balances taken back), VAT rows, its leasing row or asset increment, the
// MOVIVA row, and marks the flag row "DELETE".
Outcome DeletePurchaseDocument(CompanyContext& company, qint64 iddoc);

// The refusals before a change or deletion of a saved purchase (printed on
// the register, fiscal save made, before the fiscal year, consolidated
// VAT month, open item paid or moved, assets moved). informational gets
// the imported-and-paid notice, which does not refuse.
Outcome CheckPurchaseGuards(CompanyContext& company, qint64 iddoc, bool deleting, QString* informational = nullptr);

}  // namespace crv
