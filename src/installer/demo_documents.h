#pragma once
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
struct TRecRatei;

// The documents of the demo company as an operator confirms them in the
// entry windows, each with the records its side dialogs write, through
// the same engine calls: the protocol the window proposes, the VAT rows
// filled from their code, the journal lines it builds, the checks and the
// save.

struct DemoVatRow {
  const char* code;
  double taxable;
};

// A fixed asset a purchase buys, as its card is filled from the purchase:
// the depreciation category (group and sector "01") with its ordinary
// rate, the balance-sheet account of its cost, the accounts of its yearly
// depreciation and of its fund.
struct DemoAsset {
  const char* description;
  const char* category;
  double rate;
  double cost;
  const char* account;
  const char* depreciation;
  const char* fund;
};

// A line of the Intrastat data of an intra-community purchase: its goods
// code and net mass; the lines share the taxable total.
struct DemoIntraLine {
  const char* nomenclature;
  double mass;
};

// An accrual or deferral: kind 1 "Risconto attivo" ... 4 "Rateo passivo".
struct DemoAccrual {
  int kind;
  const char* description;
  QDate from, to;
  double amount;
  const char* account;
};
// The accrual as its dialog fills it: the shares of its months in the
// company's year and after it.
TRecRatei DemoAccrualRecord(CompanyContext& company, const DemoAccrual& accrual);

// A VAT document of the demo.
struct DemoDocument {
  QString causal;
  QString counterpart;  // the supplier of a purchase, the customer of an invoice; none for takings
  QDate date;           // of registration; a purchase is dated two days before
  QString number;       // a purchase's own number (issued invoices take their protocol)
  std::vector<DemoVatRow> rows;
  // A credit note: the open item whose instalments it reverses, oldest
  // first, up to its total.
  qint64 reversed = 0;
  // The assets of a purchase whose causal buys fixed assets: their costs
  // take the place of the taxable amount in the journal lines.
  std::vector<DemoAsset> assets = {};
  // The Intrastat lines of a purchase from a supplier of another EU country.
  std::vector<DemoIntraLine> intrastat = {};
  // The accrual or deferral kept with the document: marked "Ratei /
  // risconti", its accruals dialog filled and confirmed.
  std::optional<DemoAccrual> accrual = {};
};

// Posts the document whole, with what its causal links to it: the open
// item of a causal that opens one, split by the counterpart's payment
// terms (as the due-date dialog computes them); the reversal of a credit
// note; the cards of the assets bought, with their funds; the Intrastat
// lines of a purchase from the EU, as the dialog proposes them; the withholding
// of a causal with withholding (the supplier's code, 1040 on an invoice the
// company issues); the accrual given, as its dialog saves it with the
// document (dated from its registration). *iddoc gets the document.
Outcome PostDemoDocument(CompanyContext& company, const DemoDocument& document, qint64* iddoc = nullptr);

struct DemoLine {
  const char* account;
  const char* side;  // "D" debit, "A" credit
  double amount;
};

// A general journal entry of operation type "01", checked and saved as the
// journal window does; centre: the cost or revenue centre of its lines.
Outcome PostDemoEntry(CompanyContext& company, const QString& description, const QDate& date,
                      const std::vector<DemoLine>& lines, const QString& centre = QString());

// The collection (a customer's item) or payment (a supplier's) of amount on
// the instalments of the open item of document item, oldest first, through
// the account through: the journal entry of the collection or payment type
// with its payment operation, as the journal window saves it with its
// payments dialog.
Outcome PostDemoSettlement(CompanyContext& company, qint64 item, const QDate& date, Currency amount,
                           const QString& through);

}  // namespace crv
