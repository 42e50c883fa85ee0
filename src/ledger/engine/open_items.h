#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/open_item_values.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;
class DocumentEdit;
class TCustomMemDataSet;
class TDataSet;

// Open items: what a document leaves to pay or collect (NEWPART, one row
// per IDDOC) and its instalments (NEWSCAD, key IDDOC and NRRATA). The item
// and each instalment carry running totals of what was paid, reversed,
// allowed and returned unpaid; they move by relative updates as instalment
// rows and payment lines (payments.h) are written and deleted through
// these routines, never by summing the rows again. Customers and
// suppliers keep the balance of their advances (ANTICIPI): an item that
// uses an advance (ANTICIPO) takes it off.
//
// A document save writes its item (WriteNewPart), then its instalments
// (WriteNewscadRows); a rewrite or a deletion deletes both first. All of
// it runs inside the caller's transaction; every routine opens a nested
// level of its own, so a failure rolls back what it began.

// TOTPART - ACCONTO - ANTICIPO - AUTORIP - ABBUONO - TOTPAGAMENTI -
// TOTSTORNI - TOTABBUONI + TOTINSOLUTI.
Currency OpenItemResidual(const TRecNewPart& item);
// TOTRATA - PAGAMENTI - STORNI - ABBUONI + INSOLUTI.
Currency InstalmentResidual(const TInstalment& instalment);

// "C" for a customer key ("C-"), "F" for a supplier ("F-"), else "S".
QString OpenItemKind(const QString& accountKey);

// The advance balance (ANTICIPI) of a customer or supplier key; 0 for any
// other key, an unknown code or a failed read.
Currency AccountAdvanceBalance(CompanyContext& company, const QString& accountKey);
// ANTICIPI := ANTICIPI + sign x amount on the customer or supplier of the
// key; nothing for a zero sign or amount, another key or an unknown code.
Outcome AddAccountAdvance(CompanyContext& company, const QString& accountKey, int sign, Currency amount);

// Writes the record as the NEWPART row of iddoc (record.IDDOC := iddoc),
// SALDO := OpenItemResidual. A row already there first gives its advance
// back to its own account, then the new advance is taken from the
// record's account.
Outcome WriteNewPart(DocumentEdit& edit, TRecNewPart& record);
// Clears the record, then fills it from the row of iddoc (a missing row
// leaves it clear and is no error).
Outcome LoadNewPart(CompanyContext& company, qint64 iddoc, TRecNewPart& record);
// Gives the row's advance back to its account and deletes the row; no row
// (or iddoc 0) is no error.
Outcome DeleteNewPart(DocumentEdit& edit);
// True for iddoc 0 or a document without an item; false when anything was
// paid, reversed, allowed or returned on it, or an instalment was printed,
// and when the item cannot be read.
bool IsOpenItemUntouched(CompanyContext& company, qint64 iddoc);

// Payment operation kinds that collect from customers: 1, 4 and 5.
bool IsCustomerPaymentOperation(int kind);

// Inserts the instalments of iddoc in order (KEYCONTO the key, TIPOPART
// from it, CLASSE from TIPORATA, SALDORATA their residual, OKNOTACRED the
// flag); their amounts go onto the item's totals (as NEWSCADAfterPost).
Outcome WriteNewscadRows(DocumentEdit& edit, const QString& accountKey, const TInstalments& instalments,
                         bool creditNote);
// The same from an instalment set (NEWSCAD columns by name).
Outcome WriteNewscadRows(DocumentEdit& edit, const QString& accountKey, TDataSet& instalments, bool creditNote);
// The instalments of iddoc in NRRATA order.
Outcome LoadNewscadLines(CompanyContext& company, qint64 iddoc, TInstalments& instalments);
// The same into an instalment set (emptied first, columns by name).
Outcome LoadNewscadLines(CompanyContext& company, qint64 iddoc, TCustomMemDataSet& instalments);
// Deletes the instalments of iddoc, each taken off the item's totals first
// (NEWSCADBeforeDelete).
Outcome DeleteNewscadRows(DocumentEdit& edit);

// The instalment upkeep: after an instalment row of iddoc was inserted its
// PAGAMENTI, STORNI, ABBUONI and INSOLUTI are added to the item's totals
// and SALDO recomputed; before it is deleted they are subtracted. Nothing
// when the item is missing.
Outcome NEWSCADAfterPost(CompanyContext& company, qint64 iddoc, const TInstalment& instalment);
Outcome NEWSCADBeforeDelete(CompanyContext& company, qint64 iddoc, const TInstalment& instalment);

// The amounts a payment line or an instalment moves.
struct TSettledAmounts {
  Currency PAGAMENTI, STORNI, ABBUONI, INSOLUTI;
};
// Adds sign x amounts to the totals of the item of iddoc and recomputes
// its SALDO (no item: nothing).
Outcome MoveOpenItemTotals(CompanyContext& company, qint64 iddoc, const TSettledAmounts& amounts, int sign);

// The UPDATE of a table's four settled totals (in TSettledAmounts order,
// moved by ?1..?4, each kept at four decimals as round(.., 4) keeps it) and
// of its residual: base less the first three moved totals plus the fourth,
// at four decimals; where follows WHERE.
QString SettledTotalsUpdateSql(const QString& table, const QStringList& totals, const QString& residual,
                               const QString& base, const QString& where);

}  // namespace crv
