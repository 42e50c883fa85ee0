#pragma once
#include <QString>

namespace crv {

class TMAdoConnection;
struct TransferRow;

// A master row of the transfer that the company does not know by its code
// is matched by description only to a company row of its own kind: a VAT
// causal to a causal of its register (purchases, sales, takings: a
// purchase filed under a sales causal is printed on the wrong register), a
// sub-account to one of its type (normal, customers' or suppliers'
// summary, memorandum) in a group of its nature (balance sheet or income
// statement). Whether the company row table/code is of row's kind; false
// when the company lacks it. transfer: the package row comes from (a
// sub-account's group travels with it).
bool SameCodeKind(TMAdoConnection& company, TMAdoConnection& transfer, const TransferRow& row, const QString& code);

}  // namespace crv
