/*
 * Hands out numbers per group from AUTONUM, reusing a released one where it can and otherwise
 * adding a row after the highest. The work runs in a nested transaction, and the number is
 * returned only once that commits. The overloads without a connection use the company database and
 * give 0, an empty text or no action when there is none.
 */
#include "books/auto_number.h"

#include "data/ado_connection.h"
#include "data/data_control.h"

namespace crv {

namespace {

TMAdoConnection* Company() { return DataControl ? &DataControl->DBDitta : nullptr; }

// 42 with width 4 becomes "000042" and then "0042".
QString ZeroPadded(qint64 number, int width) {
  const QString digits = QString(width, '0') + QString::number(number);
  return digits.right(width);
}

// The next free numeric code of the fixed assets (CESPITINEW.COD, 4 digits),
// 0 when there is none to be had.
int NextAssetCode(TMAdoConnection& connection) {
  constexpr int width = 4;
  QList<QVariantList> rows;
  if (!connection.Select(QStringLiteral("SELECT COUNT(*), MAX(CAST(COD AS INTEGER)) FROM CESPITINEW "
                                        "WHERE COD >= ? AND COD <= ?"),
                         {QStringLiteral("0"), QString(20, '9')}, &rows) ||
      rows.isEmpty())
    return 0;
  // With 41 as the highest code the result is 42; with no cards MAX is null, reads as 0 and gives
  // 1. Only four digits are kept, so 9999 leads to "0000" and returns 0.
  const bool hasRows = rows[0][0].toLongLong() > 0;
  const QString code = ZeroPadded(rows[0][1].toLongLong() + 1, width);
  if (hasRows && code == QString(width - 1, '0') + '1') return 0;
  return code.toInt();
}

bool SetUsed(TMAdoConnection& connection, const QString& group, int number, const QString& used) {
  return connection.Execute(QStringLiteral("UPDATE AUTONUM SET USATO = ? WHERE IDGROUP = ? AND ID = ?"),
                            {used, group, number});
}

}  // namespace

int NextAutoNumber(TMAdoConnection& connection, const QString& group) {
  if (!connection.Connected() || !connection.BeginNested()) return 0;
  // The rows in the order of the IDGROUP index, numbers ascending within it.
  QList<QVariantList> first, last;
  int result = 0;
  bool ok = connection.Select(QStringLiteral("SELECT IDGROUP, ID, USATO FROM AUTONUM "
                                             "ORDER BY IDGROUP, ID LIMIT 1"),
                              {}, &first);
  // Reuse looks at the table's first row alone. With only CESPITI rows 1 to 3, a released 1 is
  // given out again; if 1 is in use, the other branch adds 4.
  if (ok && !first.isEmpty() && first[0][0].toString() == group && first[0][2].toString() != "X") {
    result = first[0][1].toInt();
    ok = SetUsed(connection, group, result, QStringLiteral("X"));
  } else if (ok) {
    ok = connection.Select(QStringLiteral("SELECT IDGROUP, ID FROM AUTONUM "
                                          "ORDER BY IDGROUP DESC, ID DESC LIMIT 1"),
                           {}, &last);
    int next = 0;
    if (ok && !last.isEmpty() && last[0][0].toString() == group) {
      next = last[0][1].toInt() + 1;
    } else if (ok && group == QLatin1String("CESPITI")) {
      // A group without numbers yet continues after the existing asset cards instead of starting
      // at 1.
      next = NextAssetCode(connection);
    }
    if (next == 0) next = 1;
    // After a failed query the insert is skipped, and the rollback below undoes the whole attempt.
    ok = ok && connection.Execute(QStringLiteral("INSERT INTO AUTONUM (IDGROUP, ID, USATO) VALUES (?, ?, ?)"),
                                  {group, next, QStringLiteral("X")});
    result = next;
  }
  if (!ok) {
    connection.RollbackNested();
    return 0;
  }
  return connection.CommitNested() ? result : 0;
}

QString NextAutoNumberText(TMAdoConnection& connection, const QString& group, int width) {
  const int number = NextAutoNumber(connection, group);
  // Without this test a failure would come out as "0000", which looks like a real code.
  return number > 0 ? ZeroPadded(number, width) : QString();
}

void ReleaseAutoNumber(TMAdoConnection& connection, const QString& group, int number) {
  // An empty USATO differs from "X", which is all NextAutoNumber tests before reusing a number.
  if (connection.Connected()) SetUsed(connection, group, number, QString());
}

void MarkAutoNumberUsed(TMAdoConnection& connection, const QString& group, int number) {
  if (connection.Connected()) SetUsed(connection, group, number, QStringLiteral("X"));
}

int NextAutoNumber(const QString& group) { return Company() ? NextAutoNumber(*Company(), group) : 0; }

QString NextAutoNumberText(const QString& group, int width) {
  return Company() ? NextAutoNumberText(*Company(), group, width) : QString();
}

void ReleaseAutoNumber(const QString& group, int number) {
  if (Company()) ReleaseAutoNumber(*Company(), group, number);
}

void MarkAutoNumberUsed(const QString& group, int number) {
  if (Company()) MarkAutoNumberUsed(*Company(), group, number);
}

}  // namespace crv
