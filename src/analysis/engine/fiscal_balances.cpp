/*
 * Reads sub-account balances and account descriptions from a company's database. Balances are
 * debit less credit, so a credit balance is negative. Both list readers clear their result before
 * the query, so a failed call leaves it empty instead of holding earlier rows.
 */
#include "analysis/engine/fiscal_balances.h"

#include <QStringList>

#include "data/ado_connection.h"

namespace crv {
namespace {

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

const QStringList kCodeColumns = {"CODFISC", "RICAFISCIND", "RICAPLURI", "RICACOMODO", "RICACAPITALE"};

}  // namespace

Outcome ReadCodedSubAccounts(TMAdoConnection& company, const BalanceSource& source, const QString& codeColumn,
                             QList<SubAccountBalance>* rows, const QString& minimumCode) {
  rows->clear();
  // A column name cannot be bound as a parameter, so it goes into the SQL as text and has to be
  // one of the listed columns.
  if (!kCodeColumns.contains(codeColumn)) return Outcome::Failure("Colonna di riclassificazione errata: " + codeColumn);
  // Null and blank codes both become '', which the WHERE clause leaves out.
  const QString code = "TRIM(IFNULL(SOTTOC." + codeColumn + ", ''))";
  QString sql = QStringLiteral("SELECT SOTTOC.COD, SOTTOC.DES, SOTTOC.CODFISC, SOTTOC.RICAFISCIND, SOTTOC.PERCIND, "
                               "SOTTOC.RICAPLURI, SOTTOC.RICACOMODO, SOTTOC.RICACAPITALE, ");
  QVariantList values;
  if (source.saved) {
    sql += QStringLiteral("B.DAREFISC, B.AVEREFISC, 0, 0 FROM SOTTOC JOIN SALDIFISC B ON B.KEYCONTO = SOTTOC.COD "
                          "AND B.ANNO = ? ");
    // Values bind by position: the year's placeholder stands in the join, ahead of the one for
    // minimumCode, so it must be added first.
    values << source.year;
  } else {
    // The left join keeps coded sub-accounts without a SALDI row, with balance 0; the saved
    // variant drops those without a row for the year.
    sql += QStringLiteral("B.DAREFISC, B.AVEREFISC, B.DARENOTE, B.AVERENOTE FROM SOTTOC "
                          "LEFT JOIN SALDI B ON B.KEYCONTO = SOTTOC.COD ");
  }
  sql += "WHERE " + code + " <> ''";
  if (!minimumCode.isEmpty()) {
    // A text comparison, not a numeric one: a minimum of "B" admits "B10" but not "A99".
    sql += " AND UPPER(" + code + ") >= ?";
    values << minimumCode.toUpper();
  }
  sql += " ORDER BY UPPER(" + code + "), SOTTOC.COD";
  QList<QVariantList> read;
  if (!company.Select(sql, values, &read))
    return Outcome::FailureOr(company.LastError(), QStringLiteral("Errore di lettura dei saldi dei sottoconti"));
  for (const QVariantList& r : read) {
    SubAccountBalance row;
    row.COD = Text(r[0]);
    row.DES = Text(r[1]);
    row.CODFISC = Text(r[2]);
    row.RICAFISCIND = Text(r[3]);
    row.PERCIND = Amount(r[4]);
    row.RICAPLURI = Text(r[5]);
    row.RICACOMODO = Text(r[6]);
    row.RICACAPITALE = Text(r[7]);
    // Debit 100, credit 30 and a credit of 20 in AVERENOTE give 50. The saved variant selects
    // zeros for the last two columns.
    row.balance = Amount(r[8]) - Amount(r[9]) + Amount(r[10]) - Amount(r[11]);
    rows->append(row);
  }
  return Outcome::Success();
}

Outcome ReadSavedBalances(TMAdoConnection& company, const QString& year, QHash<QString, Currency>* balances) {
  balances->clear();
  QList<QVariantList> read;
  if (!company.Select(QStringLiteral("SELECT KEYCONTO, DAREFISC, AVEREFISC FROM SALDIFISC WHERE ANNO = ? AND "
                                     "IFNULL(TIPOCONTO, 0) < 4 ORDER BY KEYCONTO"),
                      {year}, &read))
    return Outcome::FailureOr(company.LastError(), QStringLiteral("Errore di lettura dei saldi fiscali"));
  // Keys are upper-cased, so lookups must use upper case too.
  for (const QVariantList& r : read) balances->insert(Text(r[0]).toUpper(), Amount(r[1]) - Amount(r[2]));
  return Outcome::Success();
}

QString AccountDescription(TMAdoConnection& company, const QString& key) {
  return Text(company.SelectValue(QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"), {key}));
}

}  // namespace crv
