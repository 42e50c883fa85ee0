/*
 * Turns a number into display text through a format of up to three sections. FormatFloat picks the
 * section by the value's sign and FormatSection writes the absolute value through it, so a minus
 * comes either from the section's own text or from FormatFloat. Quotes survive Sections and are
 * dropped only by Literal, because the scan for placeholders in between must still tell quoted
 * characters apart.
 */
#include "data/format_float.h"

#include <QLocale>
#include <cmath>

namespace crv {

namespace {

QStringList Sections(const QString& format) {
  QStringList out;
  QString cur;
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      cur += c;
      if (c == quote) quote = QChar();
    } else if (c == '"' || c == '\'') {
      quote = c;
      cur += c;
    } else if (c == ';') {
      out << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Added even when empty, so the list has at least one entry and sections[0] is valid.
  out << cur;
  return out;
}

bool IsPlaceholder(QChar c) { return c == '0' || c == '#'; }

QString Literal(const QString& text) {
  QString out;
  QChar quote;
  for (QChar c : text) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      else out += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else {
      out += c;
    }
  }
  return out;
}

QString FormatSection(const QString& section, double value) {
  // Split into literal prefix, number pattern, literal suffix.
  int first = -1, last = -1;
  QChar quote;
  for (int i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    if (IsPlaceholder(c) || ((c == '.' || c == ',') && first >= 0)) {
      if (first < 0) first = i;
      last = i;
    } else if (c == '.' && first < 0) {
      first = last = i;
    }
  }
  if (first < 0) return Literal(section);
  const QString pattern = section.mid(first, last - first + 1);
  const int point = pattern.indexOf('.');
  const QString intPart = point < 0 ? pattern : pattern.left(point);
  const QString fracPart = point < 0 ? QString() : pattern.mid(point + 1);
  const bool grouping = intPart.contains(',');
  const int minInt = intPart.count('0');
  const int maxDec = fracPart.count('0') + fracPart.count('#');
  int minDec = 0;
  // Zeros before the first '#' are the decimals that must stay: "0.0#" has maxDec 2 and minDec 1,
  // so 1.5 is written "1.50" and cut to "1.5", while 1.25 keeps both.
  for (QChar c : fracPart) {
    if (c == '0') ++minDec;
    else if (c == '#') break;
  }
  const QLocale loc;
  QString digits = QString::number(std::fabs(value), 'f', maxDec);
  QString ip = digits.section('.', 0, 0), fp = digits.section('.', 1);
  while (fp.size() > minDec && fp.endsWith('0')) fp.chop(1);
  if (ip == "0" && minInt == 0) ip.clear();
  while (ip.size() < minInt) ip.prepend('0');
  if (grouping) {
    const QString sep = loc.groupSeparator();
    // Working from the right keeps the positions still to come valid: "1234567" gets a mark at 4,
    // then at 1.
    for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, sep);
  }
  QString number = ip;
  if (!fp.isEmpty()) number += loc.decimalPoint() + fp;
  return Literal(section.left(first)) + number + Literal(section.mid(last + 1));
}

}  // namespace

QString FormatFloat(const QString& format, double value) {
  if (format.isEmpty()) {
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(value, 'g', 15);
  }
  const QStringList sections = Sections(format);
  // Only an exact zero comes here; 0.001 goes through the first section, where "0.00" rounds it.
  if (value == 0.0 && sections.size() >= 3) return FormatSection(sections[2], 0.0);
  if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) return FormatSection(sections[1], value);
  QString text = FormatSection(sections[0], value);
  // A negative value shown through the first section gets its sign, unless it rounds to nothing.
  if (value < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")))) text.prepend('-');
  return text;
}

}  // namespace crv
