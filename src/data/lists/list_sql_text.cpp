/*
 * Turns conditions written with quoted text, # dates and %1..%9 into SQL with placeholders, and
 * writes date conditions in that same form. BindJetText reads the text once from left to right,
 * adding each ? together with its value so that both stay in the same order. SubstituteParams
 * fills the markers inside a literal, and DateValue then reads the finished text of a # literal.
 */
#include "data/lists/list_sql_text.h"

#include "common/dates.h"

namespace crv {

namespace {

// Replaces %1..%9 in text by params (missing ones by empty text).
QString SubstituteParams(const QString& text, const QStringList& params) {
  // One pass, so a %2 inside a param is not replaced in turn; %12 is %1 followed by a 2.
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) >= QLatin1Char('1') &&
        text.at(i + 1) <= QLatin1Char('9')) {
      const int n = text.at(i + 1).digitValue() - 1;
      out += n < params.size() ? params.at(n) : QString();
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// The month comes before the day, so 03/05/2024 is 5 March; text that fits none of the formats is
// returned trimmed, as text.
QVariant DateValue(const QString& text) {
  const QString t = text.trimmed();
  for (const char* format : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
    const QDate d = QDate::fromString(t, QLatin1String(format));
    if (d.isValid()) return SqlDate(d);
  }
  return t;
}

}  // namespace

QString JetDateLiteral(const QDate& date) {
  return QLatin1Char('#') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('#');
}

// February 2024 runs from 02/01/2024 to 02/29/2024, both days included.
QString SqlMonthRangeText(const QString& field, int year, int month) {
  const QDate first(year, month, 1);
  const QDate last(year, month, first.daysInMonth());
  return field + QStringLiteral(">=") + JetDateLiteral(first) + QStringLiteral(" AND ") + field +
         QStringLiteral("<=") + JetDateLiteral(last);
}

bool HasParamMarkers(const QString& text, int n) {
  for (int k = 1; k <= n; ++k)
    if (text.contains(QLatin1Char('%') + QString::number(k))) return true;
  return false;
}

// A="x%1" AND B=%2 with params p and q gives A=? AND B=? and the values xp and q.
SqlFragment BindJetText(const QString& text, const QStringList& params) {
  SqlFragment out;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('#')) {
      // A literal: up to the closing mark; a doubled quote stands for itself.
      QString body;
      qsizetype j = i + 1;
      bool closed = false;
      while (j < n) {
        if (text.at(j) == c) {
          if (c != QLatin1Char('#') && j + 1 < n && text.at(j + 1) == c) {
            body += c;
            j += 2;
            continue;
          }
          closed = true;
          break;
        }
        body += text.at(j++);
      }
      if (!closed) {  // not a literal after all: keep the rest as written
        out.sql += SubstituteParams(text.mid(i), params);
        break;
      }
      // Params go in only after the closing mark is found, so a quote inside a param cannot end
      // the literal.
      const QString value = SubstituteParams(body, params);
      out.sql += QLatin1Char('?');
      out.values << (c == QLatin1Char('#') ? DateValue(value) : QVariant(value));
      i = j + 1;
    } else if (c == QLatin1Char('%') && i + 1 < n && text.at(i + 1) >= QLatin1Char('1') &&
               text.at(i + 1) <= QLatin1Char('9')) {
      const int k = text.at(i + 1).digitValue() - 1;
      out.sql += QLatin1Char('?');
      out.values << (k < params.size() ? params.at(k) : QString());
      i += 2;
    } else {
      out.sql += c;
      ++i;
    }
  }
  return out;
}

}  // namespace crv
