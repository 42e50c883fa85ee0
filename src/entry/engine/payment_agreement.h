#pragma once
// One rule for a payment operation (a collection, a payment, a credit
// note's reversal: a NEWPAG header with its NEWPAGRIG lines), held by the
// settlement writer inside its write and by the transfer import on each
// received operation before anything is written. Pure: it reads only the
// lines and instalments it is given.
//
// What it holds, first fault first:
// - every line names a document (IDDOCPART above 0) and an instalment of it
//   that exists,
// - of the line's counterpart (its account, when it has one, is the
//   instalment's),
// - on the instalment's side: no amount of the other sign than the
//   instalment's (a credit note's instalments are settled by negative
//   amounts),
// - once in the operation,
// - never beyond the instalment's amount: what every operation settles on
//   it (paid, reversed, allowed, less the unpaid returns) stays between 0
//   and its amount;
// - the header's totals are those its writer makes of its lines
//   (PaymentOperationHeader, ReversalHeader).
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "common/currency.h"
#include "entry/engine/document_agreement.h"

namespace crv {

// A payment line as stored (NEWPAGRIG).
struct PaymentLinePart {
  qint64 IDDOC = 0;  // the operation's document
  int NRRIG = 0;
  qint64 IDDOCPART = 0;  // the instalment's document
  int NRRATA = 0;
  QString KEYCONTO;
  Currency PAGAMENTI, STORNI, ABBUONI, INSOLUTI;
  // What the line settles on its instalment.
  Currency Settled() const { return PAGAMENTI + STORNI + ABBUONI - INSOLUTI; }
};

// An instalment as the operation judged finds it.
struct InstalmentStanding {
  bool found = false;
  QString KEYCONTO;
  Currency TOTRATA;
  // PAGAMENTI + STORNI + ABBUONI - INSOLUTI of every other operation's lines.
  Currency settledByOthers;
};
// The instalment (IDDOCPART, NRRATA) a line names; nullopt when it cannot
// be known yet (a received link to a document not received): the line is
// then held to nothing but itself.
using InstalmentOf = std::function<std::optional<InstalmentStanding>(qint64 iddoc, int nrrata)>;

// The lines of one operation (in NRRIG order) held to their instalments.
// The fault names NEWPAGRIG, the column and "IDDOC=i NRRIG=n"; its what
// reads "rata N del documento D" and the reason, its shown the reason
// alone ("sarebbe saldata per ..."), its line the line's index.
AgreementFault CheckPaymentLines(const std::vector<PaymentLinePart>& lines, const InstalmentOf& instalment);

// A payment header as stored (NEWPAG).
struct PaymentHeaderPart {
  qint64 IDDOC = 0;
  int TIPOOPE = 0;
  bool OKMOVIVA = false;  // a VAT document's reversal (else a payment operation)
  Currency TOTDOC, TOTINC, TOTPAG, TOTINSOLUTO, TOTSTORNI, ANTICIPO;
};

// The header's totals against those its writer makes of its lines at the
// company's decimals. The fault names NEWPAG, the column and "IDDOC=i".
AgreementFault CheckPaymentTotals(const PaymentHeaderPart& header, const std::vector<PaymentLinePart>& lines,
                                  int decimals, bool accountsInEuro);

}  // namespace crv
