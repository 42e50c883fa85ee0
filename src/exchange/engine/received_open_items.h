#pragma once
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/payments.h"

namespace crv {

class CompanyContext;

// The open items and payments a package brings to a receiver that keeps
// open items. What an instalment has been paid is what the payment lines
// naming it say, at the sender as here: a received payment line settles
// its instalment as the sender's save did, and the removal of a received
// collection takes it off again as the sender's removal did. An item or
// instalment written from the package (carrying the sender's totals of the
// moment it was copied, which may count payments not received yet or
// since deleted) is settled anew from this company's payment lines. The
// advances a received payment leaves (NEWPAG.ANTICIPO) and an item takes
// from them (NEWPART.ANTICIPO) move the customer's or supplier's ANTICIPI
// as the sender's writers moved the sender's (and as the removal of a
// received document takes them back).
class ReceivedOpenItems {
 public:
  // A row the import wrote, its ids already this company's; value reads
  // one of its columns.
  void Note(const QString& table, const std::function<QVariant(const QString&)>& value);
  // Once the rows are written, inside the import's transaction.
  Outcome Settle(CompanyContext& company);
  void Clear();

 private:
  QSet<qint64> items_;
  TPaymentLines lines_;
  // The advances moved, by account key (this company's), in the order the
  // rows were written.
  QList<std::pair<QString, Currency>> advances_;
};

}  // namespace crv
