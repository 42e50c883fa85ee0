#pragma once
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

namespace crv {

// An item as the planners show it (filled from a row by the agenda's
// binding, see agenda_binding.h).
struct PlannerItem {
  qint64 key = 0;
  QDateTime start;
  QDateTime end;
  QString subject;
  QString notes;
  QString caption;      // the caption line (time or text)
  QColor color;         // invalid: the planner's default
  int image = 0;        // 0: none
  int shape = 0;        // 0 rectangle, 1 rounded corners, 2 hexagon
  bool filled = false;  // plain background instead of shading to white
};

// Look of a planner: style number (8, 9 or 10) and whether the time bar
// shows.
struct PlannerLook {
  int style = 10;
  bool sideBar = true;
};

// Day and month names set on the planners.
QString PlannerDayName(const QDate& date);    // "Lun" ... "Dom"
QString PlannerMonthName(int month);          // "gen" ... "dic"
// "ddd dd mmm yyyy" with the names above ("Lun 14 dic 2026").
QString PlannerDayTitle(const QDate& date);
// The Monday of the date's week.
QDate MondayOf(const QDate& date);

}  // namespace crv
