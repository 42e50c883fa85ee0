#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

#include "common/currency.h"
#include "common/outcome.h"
#include "entry/engine/document_item.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;
class DocumentEdit;

// The due dates of a document: its open item (what is left to pay or
// collect after the cash down payment, the allowance and the advance
// used) split into instalments by a payment type of PAGAME. The
// due-date dialog keeps the form; these rules compute, fill and write.

// How a payment type splits and schedules (one PAGAME row).
struct PaymentTerms {
  QString COD;
  int TIPO = 0;         // type of the first instalment
  int TIPORATESUC = 0;  // 0: the same for all; n: type n - 1 for the later ones
  int NRRATE = 0;       // 0 counts as 1
  bool BASE = false, SPESE = false, IVA = false, FINEMESE = false;
  int GGPRIMA = 0, PERIODO = 0, GGFIX = 0;
  std::array<bool, 12> excludedMonths{};  // January first
};

// Reads the payment type; a missing code is a failure naming it.
Outcome ReadPaymentTerms(CompanyContext& company, const QString& code, PaymentTerms* terms);

// What the instalments are computed from.
struct InstalmentRequest {
  Currency residual;  // RESIDUO: what is left to split
  Currency TOTIVA;
  DocumentExpenses expenses;
  QDate DATDOC;
  bool creditNote = false;  // the residual is negative
  bool unpaidItem = false;
  const PaymentTerms* terms = nullptr;  // none: no payment code
  bool accountsInEuro = true;
};

// The instalments of a residual. Nothing for a residual of the wrong sign
// (a credit note splits a negative one). Without payment terms one
// instalment of the residual, due the same day next month (type 0), or on
// the document date for an unpaid item (type 1). With terms, NRRATE
// instalments: the later ones take the base over the divisor rounded to
// 2 decimals, the first absorbs the rest (the VAT or the expenses when
// the type says the first carries them), so they always add up to the
// residual; a divisor of 0 makes one instalment of the residual. Due
// dates follow GGPRIMA, PERIODO, FINEMESE, the excluded months and the
// fixed day GGFIX, a day the month lacks becoming its last.
TInstalments ComputeInstalments(const InstalmentRequest& request);

// The first due date and each later one, as ComputeInstalments schedules.
QDate FirstDueDate(const PaymentTerms& terms, const QDate& documentDate);
QDate NextDueDate(const PaymentTerms& terms, const QDate& previous);

// The sum of the instalments' TOTRATA rounded to 2 decimals.
Currency InstalmentTotal(const TInstalments& instalments, bool accountsInEuro = true);

// The amounts of the dialog's form.
struct DueDateForm {
  QString KEYCONTO, NRPART, CODPAG, BANCA;
  Currency TOTPART, ACCONTO, ANTICIPO, ABBUONO, AUTORIP;
};

// RESIDUO = TOTPART - ACCONTO - ANTICIPO - ABBUONO - AUTORIP.
Currency DueDateResidual(const DueDateForm& form);

// The values the instalments were last computed from.
struct DueDateBasis {
  QDate DATDOC;
  QString CODPAG, KEYCONTO;
  Currency TOTPART, ACCONTO, ABBUONO;
  DocumentExpenses expenses;
};

// What taking the document's data asks for.
struct DueDateRefresh {
  bool recompute = false;     // the instalments are to be computed again
  bool takeCodpag = false;    // CODPAG := the document's payment type
};
// Recompute when the document date, the document's CODPAG, the item total,
// an expense or the down payment changed since the last computation; the
// document's payment type is taken (not for a credit note) when the item
// total or the document's CODPAG changed and that code is set and new.
DueDateRefresh DocumentDataChanged(const DueDateBasis& last, const DueDateDocument& document, Currency itemTotal,
                                   Currency downPayment);

// The advance an item may use: the account's balance now, unless the item
// was loaded on the same account while it is not being added, when it is
// the balance read then plus what the item already used.
Currency AvailableAdvance(CompanyContext& company, const QString& accountKey, bool adding, const QString& loadedKey,
                          Currency loadedAdvance);
// What BANTICIPO proposes: the smaller of the item total and the available
// advance.
Currency ProposedAdvance(Currency itemTotal, Currency available);

// The checks before the due dates may be saved; every failing check's
// message, in order (none: valid).
QStringList DueDateProblems(Currency availableAdvance, Currency advanceUsed, Currency residual, bool creditNote);

// Fills the item from the form, the document and the instalments (the
// expense fields and payment totals keep their values).
void FillRecNewPart(TRecNewPart& record, const DueDateForm& form, const DueDateDocument& document, int instalmentCount,
                    bool vatDocumentMode, bool journalMode);
// The item of a document paid at once: everything down in cash, no
// instalments; its total the net, less TOTIVA for an intra-community
// purchase or a self-invoice, whatever the sign of a credit note.
void FillRecNewPartPaidAtOnce(TRecNewPart& record, const DueDateDocument& document, bool vatDocumentMode,
                              bool journalMode);

// What a VAT document's due dates take beside its header: the
// counterpart's default payment type and whether the causal makes the
// document a credit note of open items (MODAGGPART 1, TIPODOC 2). A
// missing row leaves them empty and false.
struct DocumentDueDateTerms {
  QString CODPAG;
  bool creditNote = false;
};
Outcome ReadDocumentDueDateTerms(CompanyContext& company, const QString& accountKey, const QString& causal,
                                 DocumentDueDateTerms* terms);

// The open item the due-date dialog proposes for a document not paid at
// once, without the operator: what is left to pay split by the
// counterpart's payment type. document gets its CODPAG and CreditNote
// from the terms of its counterpart and causal.
Outcome ProposeOpenItem(CompanyContext& company, DueDateDocument& document, const QString& causal,
                        bool accountsInEuro, TRecNewPart* item, TInstalments* instalments);

// Writes the item and then its instalments in one transaction. An item
// the document has already is rewritten: its row updated, its
// instalments replaced, each with what payments settled on the saved
// instalment of its number (CarrySettledAmounts) and the item with the
// running totals its row holds; the record's totals are set to them.
Outcome WriteDueDates(DocumentEdit& edit, TRecNewPart& record, const TInstalments& instalments);
// The settled amounts and printed mark of the saved instalment of the
// same number onto instalment; none saved: none.
void CarrySettledAmounts(const TInstalments& saved, TInstalment& instalment);
// Deletes the item and then its instalments in one transaction.
Outcome DeleteDueDates(DocumentEdit& edit);

}  // namespace crv
