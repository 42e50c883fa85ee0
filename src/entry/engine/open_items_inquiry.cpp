/*
 * Builds the open items list around a period: a carried-forward line, the period's accounts or
 * items, the later operations and the grand totals. All statements on NEWPART start from one base
 * condition and add their own date bounds to it. Advances are not in NEWPART but in the customer
 * or supplier register, so they are read apart and counted as paid. The order in which lines are
 * appended and loaded is the order of the list, and the first failed read ends the work.
 */
#include "entry/engine/open_items_inquiry.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "entry/engine/inquiry_reads.h"

namespace crv {

namespace {

Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

Outcome ReadFailure(const QString& error) {
  return Outcome::FailureOr(error, QStringLiteral("Errore di lettura delle partite"));
}

using Where = InquiryWhere;

// Kind, group, agent and the unpaid-only choice: part of every statement.
Where BaseCondition(const OpenItemsFilter& f) {
  Where w;
  w.Add(QStringLiteral("NEWPART.TIPOPART = ?"), f.kind);
  if (!f.group.isEmpty()) w.Add(QStringLiteral("NEWPART.NRPART = ?"), f.group);
  if (!f.agent.isEmpty()) w.Add(QStringLiteral("NEWPART.CODAG = ?"), f.agent);
  if (f.unpaidOnly) w.Add(QStringLiteral("NEWPART.OKINSOLUTO = -1"));
  return w;
}

// Each column is defaulted inside the sum: in SQL 100 + NULL is NULL, and Sum would then drop the
// whole row.
const char* const kDueSum = "Sum(IFNULL(NEWPART.TOTPART,0)+IFNULL(NEWPART.TOTINSOLUTI,0))";
const char* const kPaidSum =
    "Sum(IFNULL(NEWPART.ACCONTO,0)+IFNULL(NEWPART.AUTORIP,0)+IFNULL(NEWPART.ABBUONO,0)+IFNULL(NEWPART.ANTICIPO,0)+"
    "IFNULL(NEWPART.TOTPAGAMENTI,0)+IFNULL(NEWPART.TOTSTORNI,0)+IFNULL(NEWPART.TOTABBUONI,0))";

// An aggregate without grouping returns one row even when nothing matches, with NULL sums that
// Amount turns into zero.
Outcome Sums(TMAdoConnection& db, const Where& w, Currency* due, Currency* paid) {
  QList<QVariantList> rows;
  QString error;
  if (!SelectRows(db, QStringLiteral("SELECT %1, %2 FROM NEWPART WHERE ").arg(QLatin1String(kDueSum), QLatin1String(kPaidSum)) +
                     w.text,
                 w.values, &rows, &error))
    return ReadFailure(error);
  *due = rows.isEmpty() ? Currency() : Amount(rows[0][0]);
  *paid = rows.isEmpty() ? Currency() : Amount(rows[0][1]);
  return Outcome::Success();
}

OpenItemsLine Summary(const QString& caption, Currency due, Currency paid) {
  OpenItemsLine line;
  line.DES = caption;
  line.DAPAGARE = due;
  line.PAGATO = paid;
  line.SALDO = due - paid;
  line.TIPORIGA = QStringLiteral("T");
  return line;
}

}  // namespace

Outcome LoadOpenItems(CompanyContext& company, const OpenItemsFilter& f, OpenItemsList* list) {
  *list = OpenItemsList();
  // Equal dates pass and give a period of one day; an open end is not compared.
  if (f.from.isValid() && f.to.isValid() && f.from > f.to)
    return Outcome::Failure(QStringLiteral("Intervallo periodo errato"));
  TMAdoConnection& db = company.Connection();
  QString error;

  // The advances of the kind's register: their sum, and by account key a
  // table the lines join.
  const QString registerTable =
      f.kind == QLatin1String("C") ? QStringLiteral("CLIENTI") : f.kind == QLatin1String("F") ? QStringLiteral("FORNITO") : QString();
  Currency allAdvances;
  // Ledger accounts have no register, so the join gets an empty table with the same two columns.
  // It has no placeholder, which is why advancesValues stays empty in that case.
  QString advancesTable = QStringLiteral("(SELECT '' AS K, 0 AS ANTICIPI WHERE 0)");
  QVariantList advancesValues;
  if (!registerTable.isEmpty()) {
    const QString where = QStringLiteral(" FROM ") + registerTable + QStringLiteral(" WHERE IFNULL(ANTICIPI, 0) <> 0");
    QList<QVariantList> rows;
    if (!SelectRows(db, QStringLiteral("SELECT Sum(ANTICIPI)") + where, {}, &rows, &error)) return ReadFailure(error);
    if (!rows.isEmpty()) allAdvances = Amount(rows[0][0]);
    // The register holds the bare code while the items hold the full key, so the kind is put in
    // front: code 0012 of a customer becomes C-0012. Case and outer blanks are levelled here and
    // again on the other side of the join.
    advancesTable = QStringLiteral("(SELECT ? || '-' || UPPER(TRIM(COD)) AS K, ANTICIPI") + where + QStringLiteral(")");
    advancesValues << f.kind;
  }

  const Where base = BaseCondition(f);
  // These totals ignore the period. With 1000 due, 600 paid and 50 of advances, the total paid
  // becomes 650 and the balance 350.
  if (Outcome r = Sums(db, base, &list->TOTDAPAGARE, &list->TOTPAGATO); !r) return r;
  list->TOTPAGATO += allAdvances;
  list->TOTSALDO = list->TOTDAPAGARE - list->TOTPAGATO;

  // Without a start date there is nothing to carry forward, so the line is left out.
  if (f.from.isValid()) {
    Where before = base;
    before.Add(QStringLiteral("NEWPART.DATDOC < ?"), SqlDate(f.from));
    Currency due, paid;
    if (Outcome r = Sums(db, before, &due, &paid); !r) return r;
    list->lines.append(Summary(QStringLiteral("Riporti ->"), due, paid));
  }

  Where period = base;
  if (f.from.isValid()) period.Add(QStringLiteral("NEWPART.DATDOC >= ?"), SqlDate(f.from));
  // The upper bound is the day after, excluded, so a document dated on the last day still counts
  // if its value carries a time. The later operations start from that same day, leaving no gap and
  // no overlap.
  if (f.to.isValid()) period.Add(QStringLiteral("NEWPART.DATDOC < ?"), SqlDate(f.to.addDays(1)));
  // SQLite does not let a result column reuse the aliases DAPAGARE and
  // PAGATO: the balance is worked out from the grouped rows.
  QString grouped = QStringLiteral("SELECT NEWPART.KEYCONTO AS KEYCONTO, DESCONTI.DES AS DES, %1 AS DAPAGARE, %2 AS PAGATO")
                        .arg(QLatin1String(kDueSum), QLatin1String(kPaidSum));
  const QString detailColumns =
      QStringLiteral("NEWPART.NRDOC, NEWPART.SERIE, NEWPART.DATDOC, NEWPART.NRPROT, NEWPART.IDDOC, NEWPART.OKINSOLUTO");
  // The detail columns go into both the selection and the grouping; that is what splits an
  // account's single row into one per item.
  if (f.details) grouped += QStringLiteral(", ") + detailColumns;
  // The outer join keeps accounts that have no description in DESCONTI.
  grouped += QStringLiteral(" FROM NEWPART LEFT JOIN DESCONTI ON NEWPART.KEYCONTO = DESCONTI.KEYCONTO WHERE ") +
             period.text + QStringLiteral(" GROUP BY NEWPART.KEYCONTO, DESCONTI.DES");
  if (f.details) grouped += QStringLiteral(", ") + detailColumns;
  // A balance is zero at the precision of the amounts.
  auto nonZero = [&](const QString& balance) {
    // Sums of floating values can leave a tiny remainder; 0.00004 rounds to zero at four decimals
    // and the line is dropped.
    return f.nonZeroOnly ? QStringLiteral(" WHERE ROUND(") + balance + QStringLiteral(", 4) <> 0") : QString();
  };
  // Placeholders are filled in text order. Both queries below place the grouped selection before
  // the advances table, so the period's values must come first.
  QVariantList values = period.values;
  values += advancesValues;

  if (!f.details) {
    // One line per account; its advances count as paid.
    const QString sql =
        QStringLiteral("SELECT G.KEYCONTO, G.DES, G.DAPAGARE, IFNULL(G.PAGATO, 0) + IFNULL(A.ANTICIPI, 0) FROM (") +
        grouped + QStringLiteral(") G LEFT JOIN ") + advancesTable +
        QStringLiteral(" A ON A.K = UPPER(TRIM(G.KEYCONTO))") +
        nonZero(QStringLiteral("IFNULL(G.DAPAGARE, 0) - IFNULL(G.PAGATO, 0) - IFNULL(A.ANTICIPI, 0)")) +
        QStringLiteral(" ORDER BY G.DES, G.KEYCONTO");
    // Columns are read by position, so this follows the order of the selection above; the paid
    // column already includes the advances.
    auto build = [](const QVariantList& r) {
      OpenItemsLine line;
      line.KEYCONTO = r.value(0).toString().trimmed();
      line.DES = r.value(1).toString().trimmed();
      line.DAPAGARE = Amount(r.value(2));
      line.PAGATO = Amount(r.value(3));
      line.SALDO = line.DAPAGARE - line.PAGATO;
      return line;
    };
    if (!list->lines.Load(&db, sql, values, build, &error)) return ReadFailure(error);
  } else {
    // The items of each account (the account on its first line only), then
    // its advances, its subtotal and a blank separator; the last account
    // shows no subtotal when nothing is due or paid. Built by the query, so
    // the lines are read a page at a time like any list.
    const QString sql =
        QStringLiteral("WITH I AS (SELECT G.*, ROW_NUMBER() OVER (PARTITION BY G.KEYCONTO, G.DES ORDER BY G.DATDOC, "
                       "G.NRDOC, G.SERIE, G.IDDOC) AS RN FROM (") +
        grouped + QStringLiteral(") G") +
        nonZero(QStringLiteral("IFNULL(G.DAPAGARE, 0) - IFNULL(G.PAGATO, 0)")) +
        QStringLiteral("), T AS (SELECT I.KEYCONTO, I.DES, Sum(IFNULL(I.DAPAGARE, 0)) AS DUE, Sum(IFNULL(I.PAGATO, 0)) "
                       "AS PAID, IFNULL(A.ANTICIPI, 0) AS ADV, ROW_NUMBER() OVER (ORDER BY I.DES DESC, I.KEYCONTO DESC) "
                       "AS FROMEND FROM I LEFT JOIN ") +
        advancesTable +
        QStringLiteral(" A ON A.K = UPPER(TRIM(I.KEYCONTO)) GROUP BY I.KEYCONTO, I.DES) "
                       "SELECT 0 AS PART, KEYCONTO, DES, DAPAGARE, PAGATO, NRDOC, SERIE, DATDOC, NRPROT, IDDOC, "
                       "OKINSOLUTO, RN FROM I "
                       "UNION ALL SELECT 1, KEYCONTO, DES, 0, ADV, NULL, NULL, NULL, NULL, NULL, NULL, 0 FROM T "
                       "WHERE ROUND(ADV, 4) <> 0 "
                       "UNION ALL SELECT 2, KEYCONTO, DES, DUE, PAID + ADV, NULL, NULL, NULL, NULL, NULL, NULL, 0 FROM T "
                       "WHERE FROMEND > 1 OR ROUND(DUE, 4) <> 0 OR ROUND(PAID + ADV, 4) <> 0 "
                       "UNION ALL SELECT 3, KEYCONTO, DES, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0 FROM T "
                       "WHERE FROMEND > 1 OR ROUND(DUE, 4) <> 0 OR ROUND(PAID + ADV, 4) <> 0 "
                       "ORDER BY DES, KEYCONTO, PART, RN");
    // PART orders the lines within an account: 0 items, 1 advances, 2 subtotal, 3 separator.
    // FROMEND numbers the accounts backwards from the final order, so 1 is the last one. The
    // zero-balance filter works on single items before advances are considered, and an account
    // left with no items loses its advances line and subtotal too.
    auto build = [](const QVariantList& r) {
      OpenItemsLine line;
      const int part = r.value(0).toInt();
      if (part == 3) {
        line.blank = true;
        return line;
      }
      const Currency due = Amount(r.value(3)), paid = Amount(r.value(4));
      // Advances owe nothing and only reduce the balance: 50 shows as 50 paid and -50 of balance.
      if (part == 1) {
        line.DES = QStringLiteral("Residuo c/anticipi ->");
        line.PAGATO = paid;
        line.SALDO = -paid;
        return line;
      }
      // The query has already added the advances to the paid amount: items of 300 due and 100 paid
      // with 50 of advances give 300, 150 and a balance of 150.
      if (part == 2) return Summary(QStringLiteral("totale ->"), due, paid);
      // RN restarts at 1 for each account and follows the final order of its items, so the row
      // that names the account is the one shown first.
      if (r.value(11).toInt() == 1) {
        line.KEYCONTO = r.value(1).toString().trimmed();
        line.DES = r.value(2).toString().trimmed();
      }
      line.DAPAGARE = due;
      line.PAGATO = paid;
      line.SALDO = due - paid;
      line.NRDOC = r.value(5).toString().trimmed();
      line.SERIE = r.value(6).toString().trimmed();
      line.DATDOC = DateFromSql(r.value(7));
      line.NRPROT = r.value(8).toLongLong();
      line.IDDOC = r.value(9).toLongLong();
      if (r.value(10).toInt() != 0) line.INSOLUTO = QStringLiteral("* Insoluto");
      return line;
    };
    if (!list->lines.Load(&db, sql, values, build, &error)) return ReadFailure(error);
  }

  // An open end leaves nothing after the period, so this line appears only with an end date.
  if (f.to.isValid()) {
    Where after = base;
    after.Add(QStringLiteral("NEWPART.DATDOC >= ?"), SqlDate(f.to.addDays(1)));
    Currency due, paid;
    if (Outcome r = Sums(db, after, &due, &paid); !r) return r;
    list->lines.append(Summary(QStringLiteral("Operaz. successive ->"), due, paid));
  }
  // Taken from the sums read at the start, over all dates, so it does not depend on which pages of
  // lines have been read.
  list->lines.append(Summary(QStringLiteral("Totali ->"), list->TOTDAPAGARE, list->TOTPAGATO));
  return Outcome::Success();
}

}  // namespace crv
