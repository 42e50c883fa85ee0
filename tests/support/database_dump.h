#pragma once
// Every row of every table of a database as text, for tests that expect a
// failed or interrupted write to leave a database exactly as it was.
#include <QString>
#include <QStringList>

#include "data/ado_connection.h"

namespace crv::test {

inline QString DatabaseDump(TMAdoConnection& db) {
  QList<QVariantList> tables;
  db.Select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), {}, &tables);
  QString out;
  for (const QVariantList& t : tables) {
    QList<QVariantList> rows;
    db.Select(QStringLiteral("SELECT * FROM \"") + t.value(0).toString() + QStringLiteral("\" ORDER BY rowid"), {},
              &rows);
    out += t.value(0).toString() + QLatin1Char('\n');
    for (const QVariantList& r : rows) {
      QStringList cells;
      for (const QVariant& v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
      out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
  }
  return out;
}

}  // namespace crv::test
