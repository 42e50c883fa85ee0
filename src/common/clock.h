#pragma once
#include <QDate>
#include <QDateTime>
#include <functional>

namespace crv {

// The program's idea of "now". Code that depends on today's date asks here,
// so tests can fix the date.
QDateTime Now();
QDate Today();

// Replaces the clock while it lives (tests).
class ScopedClock {
 public:
  explicit ScopedClock(const QDateTime& fixed);
  explicit ScopedClock(const QDate& fixed) : ScopedClock(QDateTime(fixed, QTime(12, 0))) {}
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  std::function<QDateTime()> previous_;
};

}  // namespace crv
