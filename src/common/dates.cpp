/*
 * Splits dates into parts, writes them as display or SQL text, reads both back and does month
 * arithmetic. An invalid QDate stands for the empty date and leads to zeros, an empty text or
 * another invalid date; only the ddmmyyyy reader throws. Results that may hit a short month go
 * through SafeEncodeDate, which lowers the day until the calendar accepts it. Nothing is kept
 * between calls, but a year of 0 makes the result depend on Today().
 */
#include "common/dates.h"

#include "common/clock.h"

namespace crv {

QDate SafeEncodeDate(int year, int month, int day) {
  // QDate has no year 0, so using 0 as the mark for the current year hides no real date.
  if (year == 0) year = Today().year();
  // For 31 February 2023 this tries 31, 30 and 29 and returns the 28th. A month outside 1-12 fails
  // on each try, and a day below 1 never enters the loop; both give the null date.
  for (int d = day; d >= 1; --d) {
    const QDate date(year, month, d);
    if (date.isValid()) return date;
  }
  return {};
}

int YearOfDate(const QDate& date) {
  if (!date.isValid()) return 0;
  const int y = date.year();
  // Only the returned number is shifted: a date in year 24 gives 1924 here, while the QDate itself
  // stays in year 24.
  return (y >= 0 && y < 100) ? y + 1900 : y;
}

int MonthOfDate(const QDate& date) { return date.isValid() ? date.month() : 0; }

int DayOfDate(const QDate& date) { return date.isValid() ? date.day() : 0; }

int DateMonth(const QDate& date) { return MonthOfDate(date); }

QString YearStr(const QDate& date) { return QString::number(YearOfDate(date)).rightJustified(4, '0'); }

QString MonthStr(const QDate& date) { return QString::number(MonthOfDate(date)).rightJustified(2, '0'); }

QString DayStr(const QDate& date) { return QString::number(DayOfDate(date)).rightJustified(2, '0'); }

QDate LastDayOfMonth(const QDate& date) {
  if (!date.isValid()) return {};
  return SafeEncodeDate(date.year(), date.month(), 31);
}

QDate DateFromDDMMYYYY(const QString& text) {
  int day, month, year;
  return DateFromDDMMYYYY(text, day, month, year);
}

QDate DateFromDDMMYYYY(const QString& text, int& day, int& month, int& year) {
  day = month = year = 0;
  if (text.isEmpty()) return {};
  // Characters are taken by position, so the text must hold no separators. One missing at the end
  // counts as 0: "0103" gives year 0, which QDate rejects below.
  auto number = [&](int from, int count) {
    int n = 0;
    for (int i = from; i < from + count; ++i) {
      const QChar c = i < text.size() ? text[i] : QChar('0');
      // isDigit also accepts the digits of other scripts; the test on 128 leaves only 0 to 9.
      n = n * 10 + ((c.isDigit() && c.unicode() < 128) ? c.digitValue() : 0);
    }
    return n;
  };
  day = number(0, 2);
  month = number(2, 2);
  year = number(4, 4);
  // Two-digit years are of the 1900s, as YearOfDate shows them: what is
  // read back is what is stored.
  if (year >= 1 && year < 100) year += 1900;
  const QDate date(year, month, day);
  // The output parameters already hold the numbers read when this throws.
  if (!date.isValid()) throw ConversionError("'" + text.toStdString() + "' non è una data valida");
  return date;
}

QString DateToDMYText(const QDate& date) {
  if (!date.isValid()) return {};
  return DayStr(date) + '/' + MonthStr(date) + '/' + YearStr(date);
}

// Written digit by digit: every stored row carries a date or a stamp, and
// QDate::toString goes through the locale and the calendar each time.
QString SqlDate(const QDate& date) {
  if (!date.isValid()) return {};
  int y = 0, m = 0, d = 0;
  date.getDate(&y, &m, &d);
  // The digits below have room for exactly four places of a positive year.
  if (y < 1 || y > 9999) return date.toString(QStringLiteral("yyyy-MM-dd"));
  const char text[] = {char('0' + y / 1000),     char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                       char('0' + y % 10),       '-',                      char('0' + m / 10),
                       char('0' + m % 10),       '-',                      char('0' + d / 10),
                       char('0' + d % 10)};
  // The array has no terminating zero, so its length must be passed.
  return QString::fromLatin1(text, sizeof text);
}

QString SqlDateTime(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return {};
  QString s = SqlDate(dateTime.date());
  const QTime t = dateTime.time();
  // Midnight yields 10 characters and other times 19, and DateTimeFromSql relies on that length.
  // Milliseconds are not written.
  if (t != QTime(0, 0)) {
    const int h = t.hour(), m = t.minute(), sec = t.second();
    const char text[] = {' ',  char('0' + h / 10),   char('0' + h % 10),   ':', char('0' + m / 10),
                         char('0' + m % 10), ':', char('0' + sec / 10), char('0' + sec % 10)};
    s += QLatin1String(text, sizeof text);
  }
  return s;
}

QDateTime DateTimeFromSql(const QVariant& stored) {
  if (stored.isNull() || !stored.isValid()) return {};
  if (stored.typeId() == QMetaType::QDateTime) return stored.toDateTime();
  if (stored.typeId() == QMetaType::QDate) return QDateTime(stored.toDate(), QTime(0, 0));
  const QString text = stored.toString().trimmed();
  const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) return {};
  QTime time(0, 0);
  // The character at position 10 is not checked, so a space or a "T" may separate date and time,
  // and text after the seconds is ignored. An unreadable time makes the whole value null.
  if (text.size() > 10) {
    time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid()) return {};
  }
  return QDateTime(date, time);
}

QDate DateFromSql(const QVariant& stored) {
  // The usual "yyyy-MM-dd" read by hand: going through a QDateTime would
  // look the local time zone up for every row of a long list.
  if (stored.typeId() == QMetaType::QString) {
    const QString text = stored.toString();
    if (text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
      int parts[3] = {0, 0, 0};
      const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
      bool digits = true;
      for (int p = 0; p < 3 && digits; ++p)
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
          const QChar c = text[i];
          if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            digits = false;
            break;
          }
          parts[p] = parts[p] * 10 + (c.unicode() - '0');
        }
      // An impossible date such as "2024-02-31" comes out null here, as it would on the slower
      // path.
      if (digits) return QDate(parts[0], parts[1], parts[2]);
    }
  }
  return DateTimeFromSql(stored).date();
}

SqlCondition SqlMonthRange(const QString& field, int year, int month) {
  if (year == 0) year = Today().year();
  SqlCondition c;
  c.text = field + QStringLiteral(" >= ? AND ") + field + QStringLiteral(" <= ?");
  // Day 31 is lowered to the month's end: February 2024 gives "2024-02-01" and "2024-02-29". A
  // month outside 1-12 gives two null strings.
  c.values = {SqlDate(SafeEncodeDate(year, month, 1)), SqlDate(SafeEncodeDate(year, month, 31))};
  return c;
}

int MonthDays(int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (month >= 1 && month <= 12) ? days[month - 1] : 0;
}

bool IsLeapYearOf(const QDate& date) { return date.isValid() && QDate::isLeapYear(date.year()); }

int DaysInMonthOf(const QDate& date) {
  if (!date.isValid()) return 0;
  return MonthDays(date.month()) + (date.month() == 2 && IsLeapYearOf(date) ? 1 : 0);
}

QDate NextDay(const QDate& date) { return date.isValid() ? date.addDays(1) : QDate(); }

QDate FirstDayOfNextMonth(const QDate& date) {
  if (!date.isValid()) return {};
  // Starting from day 1 keeps addMonths from shortening the day, and December moves on to January
  // of the next year.
  return QDate(date.year(), date.month(), 1).addMonths(1);
}

QDate SameDayNextMonth(const QDate& date) {
  if (!date.isValid()) return {};
  const QDate first = FirstDayOfNextMonth(date);
  // 31 January 2024 gives 29 February, and a second call then gives 29 March: the original day is
  // not remembered.
  return SafeEncodeDate(first.year(), first.month(), date.day());
}

}  // namespace crv
