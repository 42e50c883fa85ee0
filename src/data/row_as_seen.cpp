/*
 * Compares stored rows with what an operator saw earlier and words the refusal when they differ.
 * ReadRowAsSeen fills a RowAsSeen when the row is shown; the check functions read it again into a
 * copy and compare column by column through SameStoredValue. A difference becomes one
 * ChangedSinceSeen failure, while a read error is returned as it stands, before any comparison.
 */
#include "data/row_as_seen.h"

#include <QDateTime>

#include <cmath>

#include "common/dates.h"
#include "data/prepared_statements.h"
#include "data/schema/ddl.h"

namespace crv {

namespace {

// Zero is not empty here; SameStoredValue equates it with NULL in its number branch.
bool IsEmptyValue(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return true;
  return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

bool IsNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: return true;
    default: return false;
  }
}

bool IsMoment(const QVariant& v) {
  const int t = v.typeId();
  return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// A plain date counts as midnight, so 08/03/2011 equals the same day read as a date and time of
// 00:00.
QDateTime MomentOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  return DateTimeFromSql(v);
}

qint64 TenThousandths(double value) { return std::llround(value * 10000.0); }

QString WithoutTrailingBlanks(QString text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  text.truncate(end);
  return text;
}

QString DefaultName(const RowAsSeen& row) {
  QStringList key;
  for (const QVariant& v : row.keyValues) key << v.toString().trimmed();
  return QStringLiteral("il record %1 di %2").arg(key.join(QLatin1Char(' ')), row.table);
}

}  // namespace

bool SameStoredValue(const QVariant& a, const QVariant& b) {
  const bool emptyA = IsEmptyValue(a), emptyB = IsEmptyValue(b);
  if (emptyA && emptyB) return true;
  // Numbers come before the test for one empty side, so NULL equals 0. One numeric side is enough:
  // the text "12.50" equals 12.5, and a text that is no number differs from any number.
  if (IsNumber(a) || IsNumber(b)) {
    bool okA = true, okB = true;
    const double x = emptyA ? 0.0 : a.toDouble(&okA);
    const double y = emptyB ? 0.0 : b.toDouble(&okB);
    return okA && okB && TenThousandths(x) == TenThousandths(y);
  }
  // Past the number branch, a value against an empty one is a difference.
  if (emptyA || emptyB) return false;
  if (IsMoment(a) || IsMoment(b)) return MomentOf(a) == MomentOf(b);
  if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
    return a.toByteArray() == b.toByteArray();
  return WithoutTrailingBlanks(a.toString()) == WithoutTrailingBlanks(b.toString());
}

Outcome ChangedSinceSeen(const QString& what, DoneElsewhere done, const QString& remedy) {
  const QString deed = done == DoneElsewhere::Deleted            ? QStringLiteral("eliminato")
                       : done == DoneElsewhere::PrintedOnTheBook ? QStringLiteral("stampato sul bollato")
                                                                 : QStringLiteral("modificato");
  // The three texts are put in by a single arg call, so a "%1" inside a row's name is not taken
  // for a placeholder.
  return Outcome::Failure(
      FailureKind::Changed,
      QStringLiteral("Un altro posto di lavoro ha %1 %2: %3")
          .arg(deed, what,
               remedy.isEmpty() ? QStringLiteral("ricaricare i dati e ripetere l'operazione") : remedy));
}

namespace {

DoneElsewhere ChangedOrDeleted(bool deleted) { return deleted ? DoneElsewhere::Deleted : DoneElsewhere::Changed; }

}  // namespace

// keyColumns needs at least one name, and keyValues one value for each, in the same order. If the
// query fails, row keeps what it held.
Outcome ReadRowAsSeen(TMAdoConnection& db, RowAsSeen& row) {
  QStringList columns, where;
  for (const QString& c : row.columns) columns << QuoteIdentifier(c);
  for (const QString& k : row.keyColumns) where << QuoteIdentifier(k) + QStringLiteral(" = ?");
  // With no columns to compare, the constant 1 is selected and only the row's presence counts. The
  // borrowed statement is given back on return, so reading several rows of one table in turn can
  // use the same text.
  Prepared read(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                        .arg(columns.isEmpty() ? QStringLiteral("1") : columns.join(QStringLiteral(", ")),
                             QuoteIdentifier(row.table), where.join(QStringLiteral(" AND "))));
  if (!read.Query(row.keyValues)) return Outcome::Failure(read.Error());
  row.found = read.Row();
  row.values.clear();
  if (row.found)
    for (int i = 0; i < row.columns.size(); ++i) row.values << read.Value(i);
  return Outcome::Success();
}

Outcome CheckRowAsSeen(TMAdoConnection& db, const RowAsSeen& seen) {
  // The copy supplies table, keys and columns; the read then overwrites found and values, leaving
  // seen intact for the comparison.
  RowAsSeen now = seen;
  if (Outcome r = ReadRowAsSeen(db, now); !r) return r;
  return CompareRowAsSeen(seen, now.found, now.values);
}

namespace {

// The one decision: there or not there alike, each column the same stored
// value.
bool StillAsSeen(const RowAsSeen& seen, bool foundNow, const QVariantList& now) {
  // Two absent rows are alike. value(i) yields an invalid variant past a list's end, so a missing
  // value compares as NULL.
  bool same = seen.found == foundNow;
  for (int i = 0; same && foundNow && i < seen.columns.size(); ++i)
    same = SameStoredValue(seen.values.value(i), now.value(i));
  return same;
}

}  // namespace

Outcome CompareRowAsSeen(const RowAsSeen& seen, bool foundNow, const QVariantList& now) {
  if (StillAsSeen(seen, foundNow, now)) return Outcome::Success();
  // Only a row that was there and is gone counts as deleted; one that has appeared since counts as
  // changed.
  return ChangedSinceSeen(seen.name.isEmpty() ? DefaultName(seen) : seen.name, ChangedOrDeleted(seen.found && !foundNow));
}

Outcome CheckRowsAsSeen(TMAdoConnection& db, const QList<RowAsSeen>& seen, const QString& name) {
  bool same = true, sawAny = false, anyNow = false;
  // Reading goes on after the first difference, because the wording depends on all the rows: with
  // two seen, one gone says "modificato", both gone "eliminato". An empty list succeeds.
  for (const RowAsSeen& row : seen) {
    RowAsSeen now = row;
    if (Outcome r = ReadRowAsSeen(db, now); !r) return r;
    same = same && StillAsSeen(row, now.found, now.values);
    sawAny = sawAny || row.found;
    anyNow = anyNow || now.found;
  }
  if (same) return Outcome::Success();
  return ChangedSinceSeen(name, ChangedOrDeleted(sawAny && !anyNow));
}

}  // namespace crv
