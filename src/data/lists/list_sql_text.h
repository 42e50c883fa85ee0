#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace crv {

// List definitions carry conditions written the Jet way: text values between
// double quotes, dates as #mm/dd/yyyy#, caller values as %1..%9. They become
// SQLite text with "?" placeholders and the values bound in order: no value
// (least of all one the operator typed) is ever spliced into the SQL text.
struct SqlFragment {
  QString sql;
  QVariantList values;

  bool isEmpty() const { return sql.isEmpty(); }
  SqlFragment& operator+=(const SqlFragment& other) {
    sql += other.sql;
    values += other.values;
    return *this;
  }
};

// "#mm/dd/yyyy#": the date form definitions and ruzev values use.
QString JetDateLiteral(const QDate& date);

// FIELD>=#first# AND FIELD<=#last# for one calendar month.
QString SqlMonthRangeText(const QString& field, int year, int month);

// Turns a definition condition into SQL with bound values:
// - "..." and '...' literals are bound as text, #...# literals as dates;
// - %1..%9 are replaced by params (inside a literal, as part of its text;
//   outside, as a bound text value);
// - everything else is kept as written.
SqlFragment BindJetText(const QString& text, const QStringList& params = {});

// True when any of %1..%n appears in text.
bool HasParamMarkers(const QString& text, int n = 9);

}  // namespace crv
