/*
 * Turns the comma-separated field entries of a list definition into column settings, and later
 * turns query values into the text a cell shows. SetupListColumns reduces the type letter to flags
 * and a numeric code, so ListColumnText never looks at the letter again and needs the definition
 * just for its PLIST texts. Whether a column is shown depends on the query's active tags at the
 * moment of the call, so the columns must be set up again after a filter changes them. The tree
 * helper stands apart and works on row levels alone.
 */
#include "data/lists/list_columns.h"

#include <QLocale>
#include <algorithm>

#include "common/dates.h"
#include "common/formats.h"
#include "common/rounding.h"
#include "data/lists/list_query.h"

namespace crv {

namespace {

// Empty or non-numeric text gives 0, so a field entry without a width becomes a hidden column.
int ToInt(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// What a list column can show: a double carries about 15 significant
// digits, and no grid column is wider than a line of text. A damaged file
// asking for more is held to these bounds.
constexpr int kMaxColumnDecimals = 15;
constexpr int kMaxColumnWidth = 255;


}  // namespace

QList<ListColumn> SetupListColumns(const TObjRec& def, const ListQuery& query, const QString& hiddenColumn,
                                   const QString& orderText, DecimalsLookup decimals) {
  QList<ListColumn> out;
  // Takes the first word of the first sort term: "T.NAME DESC, 3 ASC" gives "T.NAME".
  const QString sortWord = orderText.section(QLatin1Char(','), 0, 0).trimmed().section(QLatin1Char(' '), 0, 0);
  for (int i = 0; i < def.Fields.size(); ++i) {
    const QString& e = def.Fields.at(i);
    ListColumn c;
    c.field = i + 1;
    c.table = ListElement(e, 0);
    c.name = ListElement(e, 1);
    c.width = qBound(0, ToInt(ListElement(e, 2)), kMaxColumnWidth);
    c.title = ListElement(e, 3);
    c.align = ListElement(e, 4);
    c.type = ListElement(e, 5);
    c.arg = ListElement(e, 6);
    c.total = ListElement(e, 7);
    c.tag = ListElement(e, 8);
    // Must come before the next line, which derives shown from the width. The match is exact, case
    // included, on "TABLE.NAME".
    if (!hiddenColumn.isEmpty() && c.table + QLatin1Char('.') + c.name == hiddenColumn) c.width = 0;
    c.shown = c.width > 0 && query.ColumnTagActive(c.tag);

    if (c.type == QLatin1String("A") || c.type == QLatin1String("#") || c.type == QLatin1String("!")) {
      c.numericFormat = true;
      c.thousands = c.type != QLatin1String("!");
      if (c.type != QLatin1String("A"))
        c.decimals = qBound(0, decimals ? decimals(c.arg) : NrDecFromCode(c.arg), kMaxColumnDecimals);
    }
    static const QStringList totals = {QStringLiteral("TOTALE"), QStringLiteral("MEDIA"), QStringLiteral("NUMREC"),
                                       QStringLiteral("PROG1"), QStringLiteral("PROG2")};
    // PROG1 is at index 3 and gives 103, or -103 when the argument is "D". A "D" without a known
    // total gives -1, because negating 0 would lose the mark.
    const int t = int(totals.indexOf(c.total));
    if (t >= 0) c.totalTag = 100 + t;
    if (c.arg == QLatin1String("D")) c.totalTag = c.totalTag ? -c.totalTag : -1;

    // For "@" and ">" the total element holds an offset instead of a total name. With argument 3
    // and offset 1, "@" gives code 103, and value 0 then shows item 1 of PLIST 3.
    if (c.type == QLatin1String("@")) {
      c.code = 100 + ToInt(c.arg);
      c.plistOffset = ToInt(c.total);
    } else if (c.type == QLatin1String("?")) {
      c.code = 100;
    } else if (c.type == QLatin1String("&")) {
      c.code = 99;
    } else if (c.type == QLatin1String(">")) {
      // The 200 range counts from one higher: with offset 0, value 0 shows item 1, where an "@"
      // column would show nothing.
      c.code = 200 + ToInt(c.arg);
      c.plistOffset = ToInt(c.total);
    }
    if (!sortWord.isEmpty()) {
      bool isNumber = false;
      const int n = sortWord.toInt(&isNumber);
      const QString bare = sortWord.section(QLatin1Char('.'), -1);
      // A number is matched to the field position; a name is compared without its table and
      // without regard to case.
      if ((isNumber && n == c.field) || (!isNumber && (bare.compare(c.name.section(QLatin1Char('.'), -1), Qt::CaseInsensitive) == 0))) {
        // The first matching column wins. Without this test, two tables with a field of the same
        // name would give two sort columns.
        if (!std::any_of(out.begin(), out.end(), [](const ListColumn& x) { return x.sortColumn; })) {
          c.sortColumn = true;
          // A hidden column stays at 0, since widening it would contradict shown, which is already
          // set.
          if (c.width > 0) c.width += 5;
        }
      }
    }
    out << c;
  }
  return out;
}

QString GetPlistItem(const TObjRec& def, int number, int index) {
  if (number < 1 || number > def.Plists.size() || index < 1) return {};
  const QStringList items = def.Plists.at(number - 1).split(QLatin1Char(','));
  return index <= items.size() ? items.at(index - 1).trimmed() : QString();
}

QString ListColumnText(const ListColumn& c, const QVariant& value, const TObjRec& def) {
  if (value.isNull()) return {};
  // Jet stores True as -1, so that is the value tested here and for Si/No; other non-zero values
  // show blank.
  if (c.code == 99) return value.toInt() == -1 ? QString(QChar(0xBB)) : QString();
  if (c.code == 100) {
    const int v = value.toInt();
    return v == -1 ? QStringLiteral("Si") : v == 0 ? QStringLiteral("No") : QString();
  }
  if (c.code > 100 && c.code < 200) return GetPlistItem(def, c.code - 100, value.toInt() + c.plistOffset);
  if (c.code > 200 && c.code < 300) return GetPlistItem(def, c.code - 200, value.toInt() + c.plistOffset + 1);
  const QMetaType::Type t = QMetaType::Type(value.typeId());
  const bool numeric = t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double ||
                       t == QMetaType::UInt || t == QMetaType::ULongLong;
  if (!numeric) {
    // Dates show as the operator types them, not as they are stored.
    if (t == QMetaType::QDate || t == QMetaType::QDateTime) return DateToDMYText(value.toDate());
    // Ten characters is the length of a date such as 2024-03-05. Text of that length that does not
    // parse as a date is shown unchanged.
    if (t == QMetaType::QString && value.toString().size() == 10)
      if (const QDate d = DateFromSql(value); d.isValid()) return DateToDMYText(d);
    return value.toString();
  }
  QLocale locale;
  if (!c.numericFormat) {
    if (t == QMetaType::Double) return locale.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return locale.toString(value.toLongLong());
  }
  const double v = value.toDouble();
  // The test is on the unrounded value: 0.001 at two decimals shows as a formatted zero, not as
  // blank.
  if (v == 0.0) return {};  // zero shows blank
  if (!c.thousands) locale.setNumberOptions(QLocale::OmitGroupSeparator);
  const int decimals = qBound(0, c.decimals, kMaxColumnDecimals);
  // Amounts show rounded as they are kept (a stored 1.005 is 1,01 at two
  // decimals), not by the binary value's own digits.
  return locale.toString(decimals <= 4 ? RoundHalfUp(decimals, v) : v, 'f', decimals);
}

// Levels 0,1,2,1 give parents -1,0,1,0. A row whose upper level has not occurred yet becomes a top
// node.
QList<int> ListTreeParents(const QList<int>& levels) {
  QList<int> parents;
  QList<int> lastOfLevel(100, -1);
  for (int i = 0; i < levels.size(); ++i) {
    // The upper bound keeps the index inside the 100 entries of lastOfLevel; negative levels count
    // as 0.
    const int level = qBound(0, levels.at(i), 98);
    const int parent = level < 1 ? -1 : lastOfLevel.at(level - 1);
    parents << parent;
    lastOfLevel[level] = i;
  }
  return parents;
}

}  // namespace crv
