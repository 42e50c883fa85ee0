#include <QDate>

#include "common/dates.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/pcode_quadro.h"

// The working-day calendar a form program fills for a month: hours and day
// codes of each day between two dates.

namespace crv {

bool TPCodeQuadro::IsHoliday(const QDate& date) { return holidays_.contains(date); }

void TPCodeQuadro::FillWorkCalendar(const QString& month, const QString& firstDate, const QString& saturdaySwitch,
                                    double saturdayHours, double weekdayHours, const QString& specialDate,
                                    const QString& lastDate) {
  // The month compares as text: "2" is past "12", single digits need a 0.
  if (month.isEmpty() || firstDate.isEmpty() || month > QLatin1String("12")) return;
  const QString year = conf_ ? conf_->AnnoFisc() : annoFisc_;
  QDate first, last;
  try {
    first = DateFromDDMMYYYY(firstDate);
    last = lastDate.isEmpty() ? QDate(year.toInt(), 12, 31) : DateFromDDMMYYYY(lastDate);
  } catch (const ConversionError&) {
    return;
  }
  if (!first.isValid() || !last.isValid()) return;
  holidays_ = HolidayDates();  // read once per fill
  const bool saturdayWorks = saturdaySwitch == QLatin1String("X");
  for (int d = 1; d <= 31; ++d) {
    const QDate day(year.toInt(), month.toInt(), d);
    if (!day.isValid() || day < first || day > last) continue;
    const QString suffix = QStringLiteral(".%1").arg(d, 2, 10, QLatin1Char('0'));
    const QString hoursName = QStringLiteral("P.LAV") + suffix, codeName = QStringLiteral("P.COD") + suffix;
    // A day that fails (a special date that does not read) skips only itself.
    try {
      auto isSpecial = [&] { return !specialDate.isEmpty() && DateFromDDMMYYYY(specialDate) == day; };
      double hours = 0;
      QString code;
      switch (day.dayOfWeek()) {
        case Qt::Sunday:
          code = QStringLiteral("DO");
          break;
        case Qt::Saturday:
          code = QStringLiteral("SA");
          if (saturdayWorks) {
            hours = saturdayHours;
            if (isSpecial()) {
              hours = 0;
              code = QStringLiteral("SP");
            }
          }
          break;
        default:
          hours = weekdayHours;
          if (IsHoliday(day)) {
            hours = 0;
            code = QStringLiteral("FN");
          } else if (isSpecial()) {
            hours = 0;
            code = QStringLiteral("SP");
          }
      }
      SetNumByName(hoursName, hours);
      PutTextBySpec(codeName, code);
    } catch (const ConversionError&) {
      continue;
    }
  }
}

}  // namespace crv
