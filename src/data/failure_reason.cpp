/*
 * Joins the text of a step with the reason a lower routine gave, yielding one failure whose kind
 * follows that reason; the Outcome overload and ReasonWith both go through the first function,
 * while FailureThen puts the reason first.
 */
#include "data/failure_reason.h"

namespace crv {

Outcome FailureWithReason(const QString& what, const FailureText& reason, const QString& joiner,
                          const QString& closer) {
  // Returned untouched, untrimmed and without what, so the busy text reaches the operator exactly
  // as it was given.
  if (reason.kind() == FailureKind::Busy) return Outcome::Failure(reason);
  const QString plain = reason.trimmed();
  const FailureKind kind = reason.kind() == FailureKind::None ? FailureKind::Other : reason.kind();
  if (what.isEmpty()) return Outcome::Failure(kind, plain);
  // A reason that only repeats what is not joined to it, which would read "X: X".
  if (plain.isEmpty() || plain == what) return Outcome::Failure(kind, what);
  return Outcome::Failure(kind, what + joiner + plain + closer);
}

Outcome FailureWithReason(const QString& what, const Outcome& lower, const QString& joiner, const QString& closer) {
  return FailureWithReason(what, lower.Ok() ? FailureText() : lower.Reason(), joiner, closer);
}

Outcome FailureThen(const Outcome& lower, const QString& after, FailureKind afterKind) {
  const FailureText reason = lower.Ok() ? FailureText() : lower.Reason();
  const QString plain = reason.trimmed();
  FailureKind kind = afterKind;
  // Without an afterKind the reason's own kind stands; a lower outcome that was Ok leaves an empty
  // reason and gives Other.
  if (kind == FailureKind::None) kind = reason.isEmpty() ? FailureKind::Other : reason.kind();
  if (plain.isEmpty()) return Outcome::Failure(kind, after);
  if (after.isEmpty()) return Outcome::Failure(kind, plain);
  return Outcome::Failure(kind, plain + QStringLiteral("\r") + after);
}

FailureText ReasonWith(const QString& what, const FailureText& reason, const QString& joiner, const QString& closer) {
  return FailureWithReason(what, reason, joiner, closer).Reason();
}

}  // namespace crv
