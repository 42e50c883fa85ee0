/*
 * Slices, splits, pads and converts text, and holds small number helpers and a process-wide table
 * of named values. The functions that fetch fields share SplitFields, and the two accent
 * conversions read one table in opposite directions. The named values live behind one mutex, and
 * names are put in capitals before each lookup or insertion, so threads can share the table and
 * the case of a name does not matter. Bad input mostly yields an empty text, 0 or the text
 * unchanged.
 */
#include "common/text_routines.h"

#include <cmath>
#include <limits>

#include "common/formats.h"

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <vector>

namespace crv {

QString NameAsCaption(const QString& name) {
  QString caption = name;
  return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Works by character code, 32 and below, so a no-break space (160) stays, unlike with
// QString::trimmed.
QString TrimText(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b].unicode() <= 32) ++b;
  while (e > b && text[e - 1].unicode() <= 32) --e;
  return text.mid(b, e - b);
}

// The guard matters for a negative n, for which QString::left would return the whole text.
QString StrLeft(const QString& text, int n) { return n <= 0 ? QString() : text.left(n); }

QString StrRight(const QString& text, int n) { return n <= 0 ? QString() : text.right(n); }

QString StrMid(const QString& text, int from, int count) {
  // A position of 0 or less starts at the first character. For "ABCDE", position 2 and count 3
  // give "BCD".
  const qsizetype start = qMax(0, from - 1);
  if (count <= 0) return text.mid(start);
  return text.mid(start, count);
}

QString LeftCopy(const QString& text, int n) { return StrLeft(text, n); }

QString RightCopy(const QString& text, int n) { return StrRight(text, n); }

QString TextBefore(const QString& text, const QString& separator) {
  // An empty separator would be found at position 0 and leave nothing before it; here it counts as
  // not found.
  const qsizetype p = separator.isEmpty() ? -1 : text.indexOf(separator);
  return TrimText(p < 0 ? text : text.left(p));
}

QString TextAfter(const QString& text, const QString& separator) {
  const qsizetype p = separator.isEmpty() ? -1 : text.indexOf(separator);
  // The rest may still contain the separator: "A=B=C" cut at "=" gives "B=C".
  return TrimText(p < 0 ? text : text.mid(p + separator.size()));
}

QString TextAfterChar(const QString& text, QChar separator) { return TextAfter(text, QString(separator)); }

QString Replicate(const QString& text, QChar ch, int count) {
  return count <= 0 ? text : text + QString(count, ch);
}

QString PadLeft(const QString& text, QChar ch, int length) {
  return text.size() >= length ? text : QString(length - text.size(), ch) + text;
}

void ReplaceAllText(QString& text, const QString& searched, const QString& replacement) {
  if (searched.isEmpty()) return;
  // Each search starts after the last replacement: the replaced part is
  // never searched again, and nothing before it can match anew.
  qsizetype from = 0;
  for (qsizetype p; (p = text.indexOf(searched, from)) >= 0;) {
    text.replace(p, searched.size(), replacement);
    from = p + replacement.size();
  }
}

void StrReplaceAll(QString& text, const QString& searched, const QString& replacement) {
  ReplaceAllText(text, searched, replacement);
}

namespace {

// The raw fields of text. The end of the text ends the last field, even
// inside an open quote (a field is never lost); with quoted, separators
// after an odd number of quotes since the field began do not count.
std::vector<QString> SplitFields(const QString& text, QChar separator, bool quoted) {
  std::vector<QString> fields;
  QString current;
  int quotes = 0;
  for (QChar c : text) {
    // With quoted, "a;b";c splits at ';' into two fields, without it into three. A doubled quote
    // inside a field counts twice and leaves the state as it was.
    if (c == separator && (!quoted || quotes % 2 == 0)) {
      fields.push_back(current);
      current.clear();
      quotes = 0;
      continue;
    }
    if (c == '"') ++quotes;
    // Quotes stay in the field here; GetCsvField takes the outer ones off.
    current += c;
  }
  // Runs also for an empty text, so the list has at least one field.
  fields.push_back(current);
  return fields;
}

}  // namespace

// Agrees with the unquoted split, so the valid indexes for GetField run from 0 to this count less
// one.
int CountFields(const QString& text, QChar separator) { return int(text.count(separator)) + 1; }

QString GetField(const QString& text, QChar separator, int index) {
  const auto fields = SplitFields(text, separator, false);
  if (index < 0 || index >= int(fields.size())) return {};
  return TrimText(fields[index]);
}

QString GetCsvField(const QString& text, QChar separator, int index) {
  const auto fields = SplitFields(text, separator, true);
  if (index < 0 || index >= int(fields.size())) return {};
  // Trimming comes before the quotes are removed, so blanks inside them are kept.
  QString f = TrimText(fields[index]);
  if (f.startsWith('"')) f.remove(0, 1);
  if (f.endsWith('"')) f.chop(1);
  return f;
}

// For a;b;;c the count is 2. A field holding just a pair of quotes is empty as well and ends the
// count.
int CountCsvFields(const QString& text, QChar separator) {
  const auto fields = SplitFields(text, separator, true);
  int n = 0;
  while (n < int(fields.size()) && !GetCsvField(text, separator, n).isEmpty()) ++n;
  return n;
}

namespace {

// DOS byte -> Windows letter. A DOS byte shows up as the character its
// Windows-1252 decode gives (or as itself after a Latin-1 decode).
struct AccentPair { char16_t ansiDecoded; char16_t latin1; char16_t letter; };
// The last column is the Windows letter. The i grave has the same code in both decoded columns
// because Windows-1252 assigns no character to that byte.
constexpr AccentPair kAccents[] = {
    {0x2026, 0x85, 0xE0},  // a grave
    {0x201A, 0x82, 0xE9},  // e acute
    {0x0160, 0x8A, 0xE8},  // e grave
    {0x008D, 0x8D, 0xEC},  // i grave
    {0x2022, 0x95, 0xF2},  // o grave
    {0x2014, 0x97, 0xF9},  // u grave
};

}  // namespace

QString OemToAnsiAccents(const QString& text) {
  if (TrimText(text).isEmpty()) return text;
  QString out = text;
  for (QChar& c : out) {
    // The original code is kept for the comparisons, so a letter just written is not converted a
    // second time.
    const char16_t u = c.unicode();
    if (u == 0xF0) {
      c = ' ';
      continue;
    }
    for (const auto& a : kAccents)
      if (u == a.ansiDecoded || u == a.latin1) c = QChar(a.letter);
  }
  return out;
}

QString AnsiToOemAccents(const QString& text) {
  if (TrimText(text).isEmpty()) return text;
  QString out = text;
  for (QChar& c : out)
    for (const auto& a : kAccents)
      if (c.unicode() == a.letter) c = QChar(a.ansiDecoded);
  // Writes the Windows-1252 form, not the Latin-1 one. None of these characters is itself a letter
  // of the table, so going on through the table after a match changes nothing more.
  return out;
}

double StrToFloatSafe(const QString& text) {
  QString t = TrimText(text);
  const QChar dec = CurrentFormats().decimalSeparator;
  if (dec != '.') {
    if (t.contains('.')) return 0;
    t.replace(dec, '.');
  }
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;  // "nan" and "inf" are not amounts
}

bool IntToBool(int value) { return value != 0; }

int BoolToInt(bool value) { return value ? -1 : 0; }

// Null is tested first, before the type is looked at. A bool falls under the default case, where
// false has the text "false" and so is not empty; a text of blanks is not empty either.
bool IsFieldEmpty(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return true;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return value.toLongLong() == 0;
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble() == 0;
    default:
      return value.toString().isEmpty();
  }
}

// The comparison is case-sensitive: a code starting with a small "c" gives 0.
int CliForKind(const QString& accountCode) {
  if (accountCode.startsWith('C')) return 1;
  if (accountCode.startsWith('F')) return 2;
  return 0;
}

int MaxOf(int a, int b) { return a > b ? a : b; }

int MinOf(int a, int b) { return a < b ? a : b; }

void DivMod(int dividend, int divisor, int& quotient, int& remainder) {
  if (divisor == 0) {  // nothing to divide by: no crash, no result
    quotient = remainder = 0;
    return;
  }
  if (dividend == std::numeric_limits<int>::min() && divisor == -1) {
    // The one quotient an int cannot hold: saturate, keeping
    // dividend = quotient * divisor + remainder.
    quotient = std::numeric_limits<int>::max();
    // In numbers: 2147483647 * -1 - 1 = -2147483648.
    remainder = -1;
    return;
  }
  // Division truncates towards zero and the remainder takes the dividend's sign: -7 by 2 gives -3
  // and -1.
  quotient = dividend / divisor;
  remainder = dividend % divisor;
}

namespace {
QMutex globalValuesMutex;
// The table is built at the first call, so it is ready even for code that runs during static
// initialisation. The caller must hold globalValuesMutex while using the reference.
QHash<QString, QString>& GlobalValues() {
  static QHash<QString, QString> values;
  return values;
}
}  // namespace

void SetGlobalValue(const QString& name, const QString& value) {
  QMutexLocker lock(&globalValuesMutex);
  GlobalValues().insert(name.toUpper(), value);
}

// The lookup and the insertion happen under one lock, so two threads adding the same name cannot
// both be told Added. A known name is replaced even without mayAdd.
GlobalValueSet SetGlobalValueCounted(const QString& name, const QString& value, bool mayAdd) {
  QMutexLocker lock(&globalValuesMutex);
  QHash<QString, QString>& values = GlobalValues();
  const QString key = name.toUpper();
  const bool known = values.contains(key);
  if (!known && !mayAdd) return GlobalValueSet::Refused;
  values.insert(key, value);
  return known ? GlobalValueSet::Replaced : GlobalValueSet::Added;
}

qsizetype GlobalValueCount() {
  QMutexLocker lock(&globalValuesMutex);
  return GlobalValues().size();
}

void ClearGlobalValues() {
  QMutexLocker lock(&globalValuesMutex);
  GlobalValues().clear();
}

// The value is copied out while the lock is held. An unknown name gives an empty text, which
// cannot be told from a stored empty value.
QString GetGlobalValue(const QString& name) {
  QMutexLocker lock(&globalValuesMutex);
  return GlobalValues().value(name.toUpper());
}

}  // namespace crv
