#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"
#include "entry/engine/payment_table_values.h"

namespace crv {

class CompanyContext;

// The payment table of an invoice: the invoice paid (supplier) or
// collected (customer) in instalments through a cash or bank account. The
// table has no rows of its own: each instalment is an automatic journal
// entry of guided-operation kind 22, all sharing the invoice's IDTABPAG.

inline constexpr int kPaymentTableWizard = 22;

// "F" for a supplier key, otherwise the key's first letter.
QString PaymentTableKind(const QString& accountKey);

// The entries' description when the operator gave none: "Pag.Ft ..." for a
// supplier, "Inc.Ft ..." otherwise (at most 75 characters).
QString DefaultPaymentDescription(const PaymentTableHeader& header);

// NRRATE 0 becomes 1; several instalments with NRGG 0 get 30 days.
void NormaliseInstalmentCount(PaymentTableHeader& header);

// The instalments of the header (normalised first): equal amounts to 2
// decimals with the last absorbing the rounding, every NRGG days after
// DATDOC (moved to the month's end when NRGG is exactly 30), noted
// "doc. <nr><series>/<year>" with " - n" when there are several.
QList<PaymentInstalment> BuildInstalments(PaymentTableHeader& header);

// The rounded sum of the amounts.
Currency InstalmentsTotal(const CompanyContext& company, const QList<PaymentInstalment>& rows);

// Posts one journal entry per instalment (kind 22, IDWIZAR = idtabpag): a
// supplier's cash or bank in credit and the supplier in debit, a
// customer's the other way round. All of them or none: the first entry
// that is not written fails the whole. An empty KEYCONTO writes nothing.
Outcome SavePaymentTable(CompanyContext& company, qint64 idtabpag, const PaymentTableHeader& header,
                         const QList<PaymentInstalment>& rows, const QString& centre, const QString& unit);

// The table's instalments read back from its entries, one per line of the
// cash or bank account (an account key not beginning with "F" or "C");
// description gets the first entry's DESMOV.
Outcome LoadPaymentTable(CompanyContext& company, qint64 idtabpag, QList<PaymentInstalment>* rows,
                         QString* description);

// Removes every entry of the table, its balances with it; 0 does nothing.
Outcome DeletePaymentTable(CompanyContext& company, qint64 idtabpag);

// The table's id an invoice keeps (MOVIVA.IDTABPAG; 0 without one).
Outcome DocumentPaymentTableId(CompanyContext& company, qint64 iddoc, qint64* id);
// Gives the invoice the id: the one given when above 0, else a new one that
// no journal entry of a guided operation and no other invoice uses.
Outcome AssignPaymentTableId(CompanyContext& company, qint64 iddoc, qint64* id);

extern const char* const kPaymentTableReadFailed;
extern const char* const kPaymentTableWriteFailed;
extern const char* const kPaymentTableDeleteFailed;
extern const char* const kPaymentTableOverTotal;

}  // namespace crv
