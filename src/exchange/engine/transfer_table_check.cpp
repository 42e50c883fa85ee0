#include "exchange/engine/transfer_table_check.h"

#include "common/dates.h"
#include "data/ado_connection.h"

namespace crv {

namespace {

// What SQLite makes of a declared type (its affinity rules), reduced to
// what the import relies on.
enum class Nature { Integer, Real, Numeric, Text, None };

Nature NatureOf(const QString& declared) {
  const QString t = declared.toUpper();
  if (t.contains(QLatin1String("INT"))) return Nature::Integer;
  if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
    return Nature::Text;
  if (t.isEmpty() || t.contains(QLatin1String("BLOB"))) return Nature::None;
  if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
    return Nature::Real;
  return Nature::Numeric;
}

bool IsNumber(Nature n) { return n == Nature::Integer || n == Nature::Real || n == Nature::Numeric; }

struct Column {
  QString name, type;
  int pk = 0;
};

QList<Column> ColumnsOf(TMAdoConnection& db, const QString& table) {
  QList<QVariantList> rows;
  QList<Column> out;
  if (!db.Select(QStringLiteral("SELECT upper(name), type, pk FROM pragma_table_info(?) ORDER BY cid"), {table}, &rows))
    return out;
  for (const QVariantList& r : rows) out << Column{r[0].toString(), r[1].toString(), r[2].toInt()};
  return out;
}

QString Quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// "K1=v1 K2=v2" for the leading key values of a row.
QString RowText(const QStringList& keys, const QVariantList& row) {
  QStringList parts;
  for (int i = 0; i < keys.size(); ++i) parts << keys[i] + QLatin1Char('=') + row.value(i).toString().trimmed();
  return parts.join(QLatin1Char(' '));
}

QString Fault(const QString& table, const QString& column, const QString& row, const QString& what) {
  return QStringLiteral("tabella %1, colonna %2, riga %3: %4").arg(table, column, row.isEmpty() ? QStringLiteral("-") : row, what);
}

// The key of the first row of the table, to name one where the fault is
// the table's own.
QString FirstRow(TMAdoConnection& db, const QString& table, const QStringList& keys) {
  QStringList select;
  for (const QString& k : keys) select << Quoted(k);
  QList<QVariantList> rows;
  if (select.isEmpty() ||
      !db.Select(QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(select.join(QLatin1Char(',')), Quoted(table)), {}, &rows) ||
      rows.isEmpty())
    return QStringLiteral("(nessuna riga)");
  return RowText(keys, rows[0]);
}

// The condition under which a value does not fit the company's column.
QString BadValue(const QString& column, const QString& companyType) {
  const QString c = Quoted(column);
  if (companyType.toUpper() == QLatin1String("DATETEXT"))
    // A modifier makes SQLite work the day out, so 30 February reads back
    // as another date.
    return QStringLiteral("(%1 IS NOT NULL AND %1 <> '' AND NOT (typeof(%1) = 'text' AND ((length(%1) = 10 AND "
                          "date(%1, '+0 days') IS %1) OR (length(%1) = 19 AND datetime(%1, '+0 days') IS %1))))")
        .arg(c);
  // An empty text stands for no number, as the program's own writers
  // leave it and read it (0).
  switch (NatureOf(companyType)) {
    case Nature::Integer:
      return QStringLiteral("(%1 IS NOT NULL AND %1 IS NOT '' AND NOT (typeof(%1) = 'integer' OR (typeof(%1) = 'real' "
                            "AND %1 = CAST(%1 AS INTEGER))))")
          .arg(c);
    case Nature::Real:
    case Nature::Numeric:
      return QStringLiteral("(%1 IS NOT NULL AND %1 IS NOT '' AND typeof(%1) NOT IN ('integer', 'real'))").arg(c);
    default:
      return {};
  }
}

QString WhatIsWrong(const QString& companyType, const QVariant& value) {
  const QString shown = QLatin1Char('"') + value.toString() + QLatin1Char('"');
  if (companyType.toUpper() == QLatin1String("DATETEXT")) return QStringLiteral("data non valida ") + shown;
  if (NatureOf(companyType) == Nature::Integer) return QStringLiteral("valore non intero ") + shown;
  return QStringLiteral("valore non numerico ") + shown;
}

}  // namespace

QStringList PrimaryKeyColumns(TMAdoConnection& db, const QString& table) {
  QList<QVariantList> rows;
  QStringList keys;
  if (!db.Select(QStringLiteral("SELECT upper(name) FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table}, &rows))
    return keys;
  for (const QVariantList& r : rows) keys << r[0].toString();
  return keys;
}

QString CheckTableAgainstCompany(TMAdoConnection& company, TMAdoConnection& received, const QString& table,
                                 bool olderRelease) {
  const QList<Column> own = ColumnsOf(company, table);
  const QList<Column> theirs = ColumnsOf(received, table);
  const QStringList keys = PrimaryKeyColumns(company, table);
  QHash<QString, Column> byName;
  for (const Column& c : theirs) byName.insert(c.name, c);
  // Every column the company keeps, of the same nature.
  QList<Column> checked;
  for (const Column& c : own) {
    const auto it = byName.constFind(c.name);
    const Nature mine = NatureOf(c.type), sent = it == byName.constEnd() ? Nature::None : NatureOf(it->type);
    const bool sameNature = it != byName.constEnd() && (IsNumber(mine) ? IsNumber(sent) : sent == Nature::Text);
    if (sameNature) checked << c;
    if (olderRelease && !keys.contains(c.name)) continue;
    if (it == byName.constEnd())
      return Fault(table, c.name, FirstRow(received, table, keys), QStringLiteral("colonna mancante"));
    if (!sameNature)
      return Fault(table, c.name, FirstRow(received, table, keys),
                   QStringLiteral("tipo %1 invece di %2").arg(it->type.isEmpty() ? QStringLiteral("indefinito") : it->type,
                                                           c.type));
  }
  if (keys.isEmpty()) return {};
  QStringList select, missing, grouped;
  for (const QString& k : keys) {
    select << Quoted(k);
    missing << Quoted(k) + QStringLiteral(" IS NULL");
    // Text keys compare as the company compares them.
    grouped << Quoted(k) + (NatureOf(byName.value(k).type) == Nature::Text ? QStringLiteral(" COLLATE NOCASE") : QString());
  }
  const QString keyList = select.join(QLatin1Char(','));
  QList<QVariantList> rows;
  if (!received.Select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                           .arg(keyList, Quoted(table), missing.join(QStringLiteral(" OR "))),
                       {}, &rows))
    return Fault(table, keys.join(QLatin1Char('+')), QString(), QStringLiteral("non leggibile: ") + received.LastError());
  if (!rows.isEmpty()) return Fault(table, keys.join(QLatin1Char('+')), RowText(keys, rows[0]), QStringLiteral("chiave mancante"));
  if (!received.Select(QStringLiteral("SELECT %1, count(*) FROM %2 GROUP BY %3 HAVING count(*) > 1 LIMIT 1")
                           .arg(keyList, Quoted(table), grouped.join(QLatin1Char(','))),
                       {}, &rows))
    return Fault(table, keys.join(QLatin1Char('+')), QString(), QStringLiteral("non leggibile: ") + received.LastError());
  if (!rows.isEmpty())
    return Fault(table, keys.join(QLatin1Char('+')), RowText(keys, rows[0]),
                 QStringLiteral("chiave ripetuta in %1 righe").arg(rows[0].last().toInt()));
  const QStringList theirKeys = PrimaryKeyColumns(received, table);
  if (theirKeys != keys)
    return Fault(table, keys.join(QLatin1Char('+')), FirstRow(received, table, keys),
                 QStringLiteral("chiave primaria (%1) diversa da quella della ditta")
                     .arg(theirKeys.isEmpty() ? QStringLiteral("assente") : theirKeys.join(QLatin1Char('+'))));
  // Every value where the company keeps numbers or dates, in one scan.
  QStringList which, value, bad;
  QHash<QString, QString> typeOf;
  for (const Column& c : checked) {
    const QString condition = BadValue(c.name, c.type);
    if (condition.isEmpty()) continue;
    typeOf.insert(c.name, c.type);
    which << QStringLiteral("WHEN %1 THEN '%2'").arg(condition, c.name);
    value << QStringLiteral("WHEN %1 THEN %2").arg(condition, Quoted(c.name));
    bad << condition;
  }
  if (bad.isEmpty()) return {};
  if (!received.Select(QStringLiteral("SELECT %1, CASE %2 END, CASE %3 END FROM %4 WHERE %5 LIMIT 1")
                           .arg(keyList, which.join(QLatin1Char(' ')), value.join(QLatin1Char(' ')), Quoted(table),
                                bad.join(QStringLiteral(" OR "))),
                       {}, &rows))
    return Fault(table, keys.join(QLatin1Char('+')), QString(), QStringLiteral("non leggibile: ") + received.LastError());
  if (rows.isEmpty()) return {};
  const QString column = rows[0].value(keys.size()).toString();
  return Fault(table, column, RowText(keys, rows[0]), WhatIsWrong(typeOf.value(column), rows[0].value(keys.size() + 1)));
}

QString CheckTransferPeriod(TMAdoConnection& received) {
  QList<QVariantList> info;
  if (!received.Select(QStringLiteral("SELECT MOV_DAL, MOV_AL FROM INFO WHERE COD = '01'"), {}, &info) || info.isEmpty())
    return Fault(QStringLiteral("INFO"), QStringLiteral("MOV_DAL"), QStringLiteral("COD=01"),
                 QStringLiteral("periodo trasferito non leggibile"));
  QDate bounds[2];
  const char* names[] = {"MOV_DAL", "MOV_AL"};
  for (int i = 0; i < 2; ++i) {
    const QString text = info[0][i].toString().trimmed();
    if (text.isEmpty())
      return Fault(QStringLiteral("INFO"), QLatin1String(names[i]), QStringLiteral("COD=01"),
                   QStringLiteral("periodo trasferito mancante"));
    bounds[i] = DateFromSql(info[0][i]);
    if (!bounds[i].isValid() || bounds[i].year() < 1900 || bounds[i].year() > 2999)
      return Fault(QStringLiteral("INFO"), QLatin1String(names[i]), QStringLiteral("COD=01"),
                   QStringLiteral("data non valida \"") + text + QLatin1Char('"'));
  }
  if (bounds[0] > bounds[1])
    return Fault(QStringLiteral("INFO"), QStringLiteral("MOV_AL"), QStringLiteral("COD=01"),
                 QStringLiteral("fine del periodo trasferito %1 prima dell'inizio %2")
                     .arg(DateToDMYText(bounds[1]), DateToDMYText(bounds[0])));
  // Registration dates are ISO text: compared as text against the period.
  for (const char* t : {"MOVIVA", "GIOCON", "MOVCON"}) {
    const QString table = QLatin1String(t);
    const QStringList keys = PrimaryKeyColumns(received, table);
    QStringList select;
    for (const QString& k : keys) select << Quoted(k);
    QList<QVariantList> rows;
    if (!received.Select(QStringLiteral("SELECT %1, DATREG FROM %2 WHERE DATREG IS NOT NULL AND DATREG <> '' AND "
                                        "(substr(DATREG, 1, 10) < ? OR substr(DATREG, 1, 10) > ?) LIMIT 1")
                             .arg(select.join(QLatin1Char(',')), table),
                         {SqlDate(bounds[0]), SqlDate(bounds[1])}, &rows))
      return Fault(table, QStringLiteral("DATREG"), QString(), QStringLiteral("non leggibile: ") + received.LastError());
    if (!rows.isEmpty())
      return Fault(table, QStringLiteral("DATREG"), RowText(keys, rows[0]),
                   QStringLiteral("data %1 fuori dal periodo trasferito %2 - %3")
                       .arg(rows[0].last().toString(), DateToDMYText(bounds[0]), DateToDMYText(bounds[1])));
  }
  return {};
}

}  // namespace crv
