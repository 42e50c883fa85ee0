/*
 * Runs the shared checks in a fixed order, counting provisional entries before the caller's
 * collect function reads the balances, so that their warning appears before the long reading
 * begins.
 */
#include "printing/windows/balance_print_steps.h"

#include "framework/operator_boxes.h"

namespace crv {

bool CollectBalancesForPrint(CompanyContext& company, const QDate& from, const QDate& to,
                             const std::function<Outcome(AccountBalances*)>& collect, AccountBalances* rows,
                             int* provisional) {
  *provisional = 0;
  if (Outcome counted = CountProvisionalEntries(company, from, to, provisional); !counted) {
    ShowErrorBox(counted.Message());
    return false;
  }
  // This only warns: the print goes on, and the caller still has the count for its title.
  if (*provisional > 0) ShowErrorBox(ProvisionalEntriesMessage(*provisional));
  if (Outcome collected = collect(rows); !collected) {
    if (collected.kind() != FailureKind::Stopped) ShowErrorBox(collected.Message());  // a stop was the operator's
    return false;
  }
  if (rows->empty()) {
    ShowErrorBox(QStringLiteral("Non ci sono conti movimentati nel periodo scelto"));
    return false;
  }
  return true;
}

}  // namespace crv
