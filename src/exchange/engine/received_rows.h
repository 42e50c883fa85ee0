#pragma once
// The rows of one received document as the import writes them here (its
// ids and codes this company's, stamped as received), kept aside when the
// document cannot take them at once (transfer_conflicts.h) and written
// later as the import would have written them.
#include <QList>
#include <QString>

#include "common/outcome.h"
#include "exchange/engine/transfer_row.h"
#include "ledger/engine/ledger_balances.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// The rows as a text to keep (and back; rows that cannot be read give an
// empty list).
QString HeldRowsText(const QList<TransferRow>& rows);
QList<TransferRow> HeldRowsOf(const QString& text);

// A journal line as the posting engine takes it.
TMovconRow MovconRowOf(const TransferRow& row);

// The rows written into the company in their order, inside the caller's
// transaction, each moving what the import's own rows move: the balances
// (journal lines), the periods touched (prints and VAT calculations
// lowered), the open items and payments settled again, this company's
// ticks kept on the lines of the document (here) that are the same.
Outcome WriteHeldRows(CompanyContext& company, qint64 here, const QList<TransferRow>& rows);

// Whether the company's document here holds the rows already: every table
// a document travels with, every column the rows carry but the stamps and
// this company's own ticks.
Outcome RowsAlreadyHere(TMAdoConnection& company, qint64 here, const QList<TransferRow>& rows, bool* same);

}  // namespace crv
