/*
 * Parses the compact notation for columns, in which semicolons separate items and commas separate
 * name, type and size. Parsing never fails: a missing part becomes an empty string and an unknown
 * type becomes Untyped, which leaves rejection to the code that uses the result. A HEADER item
 * stays a marker until ExpandHeader puts the real columns in its place.
 */
#include "data/schema/field_list.h"

namespace crv {
namespace {

bool IsTrimmable(QChar c) { return c.isSpace() || c.unicode() < 32; }

QString TrimBlanksAndControls(const QString& text) {
  int begin = 0, end = text.size();
  while (begin < end && IsTrimmable(text[begin])) ++begin;
  while (end > begin && IsTrimmable(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

// The match is case-sensitive, so "a" is Untyped. INTEGER means Short here; the wider kind is LONG
// or "!".
ColumnKind KindOfTypePart(const QString& t) {
  if (t == "A" || t == "CHAR") return ColumnKind::Text;
  if (t == "%" || t == "INTEGER") return ColumnKind::Short;
  if (t == "!" || t == "LONG") return ColumnKind::Long;
  if (t == "#" || t == "DOUBLE") return ColumnKind::Double;
  if (t == "D" || t == "DATE") return ColumnKind::Date;
  if (t == "@" || t == "AUTOINC") return ColumnKind::AutoInc;
  if (t == "M" || t == "MEMO") return ColumnKind::Memo;
  return ColumnKind::Untyped;
}

}  // namespace

// Looks at the spelling, not the kind: CHAR and MEMO give the same kinds as A and M but do not
// register.
bool FieldDef::registersZeroLength() const { return typePart == "A" || typePart == "M"; }

QStringList SplitFieldListParts(const QString& text, QChar separator) {
  // Empty parts are kept so that positions hold: in "X,,5" the size is still the third part. A
  // trailing semicolon therefore yields a nameless item, which the table builder refuses.
  QStringList parts = text.split(separator, Qt::KeepEmptyParts);
  for (QString& p : parts) p = TrimBlanksAndControls(p);
  return parts;
}

FieldDef ParseFieldItem(const QString& item) {
  const QStringList parts = SplitFieldListParts(item, ',');
  FieldDef f;
  f.name = parts.value(0);
  f.typePart = parts.value(1);
  f.sizePart = parts.value(2);
  f.kind = KindOfTypePart(f.typePart);
  f.isHeader = f.name == "HEADER";
  return f;
}

std::vector<FieldDef> ParseFieldList(const QString& fieldList) {
  std::vector<FieldDef> out;
  for (const QString& item : SplitFieldListParts(fieldList, ';')) out.push_back(ParseFieldItem(item));
  return out;
}

std::vector<FieldDef> HeaderFields() {
  return ParseFieldList(
      "NEWOP,A,3;NEWDATA,D;VAROP,A,3;VARDAT,D;VARWEB,D;STATMODE,%;STATOP,A,3;FLAGTRASF,%");
}

std::vector<FieldDef> ExpandHeader(const std::vector<FieldDef>& fields) {
  std::vector<FieldDef> out;
  for (const FieldDef& f : fields) {
    if (f.isHeader) {
      for (const FieldDef& h : HeaderFields()) out.push_back(h);
    } else {
      out.push_back(f);
    }
  }
  return out;
}

QStringList ZeroLengthNames(const std::vector<FieldDef>& fields) {
  QStringList names;
  for (const FieldDef& f : fields) {
    // These are the text fields of HeaderFields, so a text field added there must be added here
    // too.
    if (f.isHeader)
      names << "NEWOP" << "VAROP" << "STATOP";
    else if (f.registersZeroLength())
      names << f.name;
  }
  return names;
}

std::vector<TypeChangeDef> ParseTypeChangeList(const QString& list) {
  std::vector<TypeChangeDef> out;
  for (const QString& item : SplitFieldListParts(list, ';')) {
    const QStringList parts = SplitFieldListParts(item, ',');
    TypeChangeDef c;
    c.source = parts.value(0);
    // The parts after the source form an ordinary field item: "PROFORMA,PROFORMA,A,1" gives source
    // PROFORMA and target "PROFORMA,A,1".
    c.target = ParseFieldItem(parts.mid(1).join(','));
    out.push_back(c);
  }
  return out;
}

QStringList ParseColumnList(const QString& list) {
  QStringList out;
  // Splitting an empty string would give one empty name, so a blank list returns early with no
  // columns.
  if (TrimBlanksAndControls(list).isEmpty()) return out;
  for (const QString& c : SplitFieldListParts(list, ',')) out << c;
  return out;
}

TableTarget ParseTableTarget(const QString& target) {
  TableTarget t;
  // The first colon ends the alias, so "X:[T]" gives alias X and table T. Brackets are removed
  // only as a pair.
  const int colon = target.indexOf(':');
  QString table = target;
  if (colon >= 0) {
    t.alias = target.left(colon).trimmed();
    table = target.mid(colon + 1);
  }
  table = table.trimmed();
  if (table.startsWith('[') && table.endsWith(']')) table = table.mid(1, table.size() - 2);
  t.table = table;
  return t;
}

}  // namespace crv
