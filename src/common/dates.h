#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <stdexcept>

namespace crv {

// Date routines. A null QDate is the empty date.

// A text that should hold a date does not.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The date, the day lowered by one until it is valid (31 April -> 30 April);
// year 0 means the current year. A null date when no day of the month fits.
QDate SafeEncodeDate(int year, int month, int day);
// Year (1900 added below 100), month, day; 0 for the empty date.
int YearOfDate(const QDate& date);
int MonthOfDate(const QDate& date);
int DayOfDate(const QDate& date);
int DateMonth(const QDate& date);
// Year on 4 digits, month and day on 2, zero-padded.
QString YearStr(const QDate& date);
QString MonthStr(const QDate& date);
QString DayStr(const QDate& date);
QDate LastDayOfMonth(const QDate& date);
// "ddmmyyyy" (non-digits read as 0); the empty date for an empty text.
// Years 1 to 99 are of the 1900s, as YearOfDate shows them.
// Throws ConversionError for an impossible date.
QDate DateFromDDMMYYYY(const QString& text);
// The same, also giving the day, month and year read (0 for an empty text).
QDate DateFromDDMMYYYY(const QString& text, int& day, int& month, int& year);
// "dd/mm/yyyy", whatever the format settings; empty for the empty date.
QString DateToDMYText(const QDate& date);

// The date as the data layer stores and binds it: "yyyy-MM-dd" (a null
// string for the empty date, which binds as NULL). SqlDateTime adds
// " HH:mm:ss" when the time is not midnight.
QString SqlDate(const QDate& date);
QString SqlDateTime(const QDateTime& dateTime);
// The reverse of SqlDate/SqlDateTime; null for NULL or unreadable text.
QDate DateFromSql(const QVariant& stored);
QDateTime DateTimeFromSql(const QVariant& stored);

// A condition on a date column covering one month, with its bound values:
// "<field> >= ? AND <field> <= ?" and the first and last day of the month.
// Year 0 means the current year.
struct SqlCondition {
  QString text;
  QVariantList values;
};
SqlCondition SqlMonthRange(const QString& field, int year, int month);

// Days of a month 1-12 with February as 28.
int MonthDays(int month);
bool IsLeapYearOf(const QDate& date);
int DaysInMonthOf(const QDate& date);
QDate NextDay(const QDate& date);
QDate FirstDayOfNextMonth(const QDate& date);
// The same day next month, or that month's last day when it is shorter.
QDate SameDayNextMonth(const QDate& date);

}  // namespace crv
