#pragma once
// A failure keeps the reason it met below: the operator reads what went
// wrong (which column was too long, which file was missing), not only what
// was being done. A company another workstation held is told with the busy
// text alone (data/busy_wait.h): nothing was written, saving again works.
#include <QString>

#include "common/outcome.h"

namespace crv {

// "<what>: <reason>"; the busy text alone when the reason is a busy
// company; what alone when there is no reason.
Outcome FailureWithReason(const QString& what, const QString& reason);
// The same with the reason of a lower routine's failure.
Outcome FailureWithReason(const QString& what, const Outcome& lower);

}  // namespace crv
