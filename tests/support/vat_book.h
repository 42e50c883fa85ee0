#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <random>
#include <vector>

#include "books/paracon.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/payments.h"
#include "ledger/engine/vat_lines.h"
#include "support/balanced_books.h"

namespace crv::test {

// VAT documents and payments for the random books: the VAT codes, causals,
// suppliers and parameter accounts they need, and a generator of purchase
// and sales invoices whose totals agree (TOTFATT = TOTIMP + TOTIVA, a
// withholding only in TOTRIT), of open items in instalments, and of
// payments and advances on them. Posting them is the caller's: the
// generator only describes.

struct VatBook {
  QStringList suppliers;     // "F-" + code, FORNITO with DESCONTI TIPOCONTO 5
  QStringList customers;     // the customers of the book accounts
  QString withholdingCode;   // CODRIT row with its two accounts
};

// Writes into the company database, in one transaction: the VAT codes
// "20", "10", "04" (taxable) and "N8" (not taxable), the causals "FA"
// (purchase), "NA" (purchase credit note), "FV" (sale), the suppliers'
// summary account and suppliers, the withholding code, and the DESCONTI
// rows of the parameter accounts of ApplyVatParameters. The book accounts
// are seeded first (SeedBookAccounts). False on a database error.
bool SeedVatBook(TMAdoConnection& db, const BookAccounts& accounts, int suppliers, VatBook* out);
// The parameter accounts of the seeded book in the company's parameters.
void ApplyVatParameters(TRecParacon& paracon);

struct GeneratedVatDocument {
  QString registerCode;       // "1" purchase, "2" sale
  QString causal;             // "FA", "NA", "FV"
  QString code;               // supplier or customer code
  QString accountKey;         // "F-" / "C-" + code
  QDate date;
  QString number;             // NRDOC
  TVatLines lines;
  Currency taxable, vat, total;  // TOTIMP, TOTIVA, TOTFATT = TOTIMP + TOTIVA
  Currency withholding;          // TOTRIT (purchases only)
  QDate withholdingPaid;         // the invoice's payment date, or none
  bool confirmPayment = false;   // the answer to the payment-record question
  // The open item: TOTPART = total - withholding, advance taken from the
  // counterpart's advances, instalments summing to TOTPART - advance.
  bool openItem = false;
  Currency advance;
  TInstalments instalments;
};

// An instalment still open, as a payment picks it.
struct OpenInstalment {
  qint64 iddoc = 0;
  int nrrata = 0;
  QString accountKey;
  Currency residual;
};

struct GeneratedPayment {
  QString accountKey;
  QDate date;
  Currency advance;           // NEWPAG.ANTICIPO
  TPaymentLines lines;        // each within its instalment's residual
};

class VatBookGenerator {
 public:
  VatBookGenerator(const VatBook& book, const QDate& yearStart, const QDate& yearEnd, quint32 seed);
  GeneratedVatDocument NextDocument();
  // A payment of some open instalments of one counterpart (an advance of
  // that counterpart when open is empty or now and then).
  GeneratedPayment NextPayment(const std::vector<OpenInstalment>& open);
  int Below(int n);

 private:
  Currency Cents(int maxCents);
  const VatBook& book_;
  QDate yearStart_, yearEnd_;
  std::mt19937 random_;
  int counter_ = 0;
};

}  // namespace crv::test
