/*
 * Reads the time from one replaceable source, or from the system clock while that is empty. Nested
 * ScopedClocks must end in reverse order, since each puts back the source it found.
 */
#include "common/clock.h"

namespace crv {
namespace {
std::function<QDateTime()>& Source() {
  static std::function<QDateTime()> source;
  return source;
}
}  // namespace

QDateTime Now() { return Source() ? Source()() : QDateTime::currentDateTime(); }

QDate Today() { return Now().date(); }

ScopedClock::ScopedClock(const QDateTime& fixed) : previous_(Source()) {
  Source() = [fixed] { return fixed; };
}

ScopedClock::~ScopedClock() { Source() = previous_; }

}  // namespace crv
