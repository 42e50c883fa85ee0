#include "data/failure_reason.h"

#include "data/busy_wait.h"

namespace crv {

Outcome FailureWithReason(const QString& what, const QString& reason) {
  if (const QString busy = CompanyBusyText(reason); !busy.isEmpty()) return Outcome::Failure(busy);
  const QString plain = reason.trimmed();
  if (plain.isEmpty() || plain == what) return Outcome::Failure(what);
  return Outcome::Failure(what + QStringLiteral(": ") + plain);
}

Outcome FailureWithReason(const QString& what, const Outcome& lower) {
  return FailureWithReason(what, lower.Ok() ? QString() : lower.Message());
}

}  // namespace crv
