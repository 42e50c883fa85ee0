#pragma once
// Saving, posting, deleting and issuing fee invoices. A final invoice is
// posted as an issued invoice of the fee-billing section: its VAT
// document, journal lines, withholding row (COMPTER) and, where the
// company keeps open items, its open item with the instalments. The
// posted CPA, expenses and withholding are the invoice's own figures, so
// what is posted is what is printed.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "common/notice.h"
#include "common/outcome.h"
#include "invoicing/engine/fee_invoice.h"

namespace crv {

class CompanyContext;
struct TRecCompter;

inline constexpr const char* kFeePostingMismatch =
    "La registrazione contabile non corrisponde agli importi della parcella";

// Saves the invoice whole in one transaction or nothing: the address typed
// on it kept with the client, a client whose address is not whole refused
// (KeepFeeClientAddress); IDDOC drawn on the
// first save, the PARCFAT row (PROFORMA from the invoice's kind), its rows
// rewritten as 1..n. For a final invoice the billed memo-card items not
// marked "X" leave the card, an earlier posting is removed and the invoice
// posted again. messages gets what the operator reads after the commit.
Outcome SaveFeeInvoice(CompanyContext& company, const FeeBillingSetup& setup, FeeInvoice& invoice,
                       Notices* messages = nullptr);

// Posts a saved final invoice under its IDDOC (inside the caller's
// transaction); refuses when the journal would not carry the invoice's
// figures. recorded: the withholding row of an earlier posting of the
// invoice, whose payment data the posting keeps (it computes the
// withholding, never when the client paid it to the treasury).
Outcome PostFeeInvoice(CompanyContext& company, const FeeBillingSetup& setup, const FeeInvoice& invoice,
                       Notices* messages = nullptr, const TRecCompter* recorded = nullptr);

// Deletes the invoice, its rows and (final invoices) everything posted
// with it, in one transaction.
Outcome DeleteFeeInvoice(CompanyContext& company, bool proForma, qint64 iddoc);

// One invoice of the automatic issue: a new invoice of the client with
// its memo-card items, numbered number and dated date, saved and posted.
// An invoice whose total is not above zero is not written: *iddoc 0.
Outcome IssueForClient(CompanyContext& company, const FeeBillingSetup& setup, const QString& client, bool proForma,
                       int number, const QDate& date, qint64* iddoc);

// Which memo cards the automatic issue bills.
struct FeeIssueSelection {
  int month = 0;  // 1..12; 0 any
  QString category, fromClient, toClient;
};
// The clients of the matching cards, by code.
Outcome SelectClientsToBill(CompanyContext& company, const FeeIssueSelection& selection, QStringList* clients);

struct FeeIssueRun {
  QList<qint64> issued;    // the invoices written, in order
  QStringList notBilled;   // "client: reason" of each client refused or left out
};
// Bills the clients in turn, each invoice in its own transaction, the
// first numbered firstNumber and each next one after the section's last
// number. afterEach runs after each commit (the print).
void RunFeeIssue(CompanyContext& company, const FeeBillingSetup& setup, const QStringList& clients,
                 const QDate& date, int firstNumber, const std::function<void(qint64 iddoc)>& afterEach,
                 FeeIssueRun* run);

}  // namespace crv
