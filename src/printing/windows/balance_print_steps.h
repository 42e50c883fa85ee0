#pragma once
#include <QDate>
#include <functional>

#include "common/outcome.h"
#include "printing/engine/account_balances.h"

namespace crv {

class CompanyContext;

// The first steps the balance prints share: provisional entries of the
// period are announced, the balances collected, an empty period refused.
// Each failure is shown to the operator; false means the print stops.
// provisional receives the count of provisional entries, for the title.
bool CollectBalancesForPrint(CompanyContext& company, const QDate& from, const QDate& to,
                             const std::function<Outcome(AccountBalances*)>& collect, AccountBalances* rows,
                             int* provisional);

}  // namespace crv
