/*
 * Supplies the short Italian day and month names and the week arithmetic that the planners share,
 * with an empty text for an invalid date or month.
 */
#include "shell/agenda/planner_item.h"

namespace crv {

QString PlannerDayName(const QDate& date) {
  static const char* names[] = {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};
  if (!date.isValid()) return QString();
  return QString::fromLatin1(names[date.dayOfWeek() - 1]);
}

QString PlannerMonthName(int month) {
  static const char* names[] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                "lug", "ago", "set", "ott", "nov", "dic"};
  if (month < 1 || month > 12) return QString();
  return QString::fromLatin1(names[month - 1]);
}

QString PlannerDayTitle(const QDate& date) {
  if (!date.isValid()) return QString();
  // The day is padded to two digits, as in "Lun 05 gen 2026".
  return QStringLiteral("%1 %2 %3 %4")
      .arg(PlannerDayName(date))
      .arg(date.day(), 2, 10, QChar('0'))
      .arg(PlannerMonthName(date.month()))
      .arg(date.year());
}

// Wednesday is day 3, so 1 - 3 steps back two days; Monday steps back none.
QDate MondayOf(const QDate& date) { return date.addDays(1 - date.dayOfWeek()); }

}  // namespace crv
