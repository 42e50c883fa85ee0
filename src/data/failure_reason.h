#pragma once
// A failure keeps the reason it met below: the operator reads what went
// wrong (which column was too long, which file was missing), not only what
// was being done, and the failure keeps the kind of the one below (a
// caller that tells a busy company apart still can). A company another
// workstation held is told with the busy text alone (data/busy_wait.h):
// nothing was written, saving again works.
#include <QString>

#include "common/outcome.h"

namespace crv {

// "<what><joiner><reason><closer>", of the reason's kind; the busy text
// alone when the reason is a busy company; what alone, of the kind Other,
// when there is no reason; the reason alone, of its kind, when there is no
// what (a step whose own failure already says it all). The default joiner
// is ": "; entries' messages put the reason on a line of its own ("\r"); a
// reason in brackets takes " (" and ")".
Outcome FailureWithReason(const QString& what, const FailureText& reason, const QString& joiner = QStringLiteral(": "),
                          const QString& closer = QString());
// The same with the reason of a lower routine's failure.
Outcome FailureWithReason(const QString& what, const Outcome& lower, const QString& joiner = QStringLiteral(": "),
                          const QString& closer = QString());
// A reason that is only a text would lose the kind of the failure it was
// copied from: the caller says it (a FailureText of its kind, or the
// lower Outcome itself).
Outcome FailureWithReason(const QString& what, const QString& reason, const QString& joiner = QStringLiteral(": "),
                          const QString& closer = QString()) = delete;

// A lower failure told first, then what was done after it on a line of its
// own ("<reason>\r<after>": a run that put the company back says so under
// the reason it stopped for), of the reason's kind, a busy text kept with
// what followed; of afterKind instead when what was done after it failed
// too (the putting back itself). The reason's text alone when after is
// empty; after alone when there is no reason.
Outcome FailureThen(const Outcome& lower, const QString& after, FailureKind afterKind = FailureKind::None);

// The same failure as a text of its kind, for a routine that answers with
// a reason rather than an Outcome (a check's first fault, an error out).
FailureText ReasonWith(const QString& what, const FailureText& reason, const QString& joiner = QStringLiteral(": "),
                       const QString& closer = QString());

}  // namespace crv
