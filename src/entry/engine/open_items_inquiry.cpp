#include "entry/engine/open_items_inquiry.h"

#include <QHash>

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

const char* const kDueSum = "Sum(IFNULL(NEWPART.TOTPART,0)+IFNULL(NEWPART.TOTINSOLUTI,0))";
const char* const kPaidSum =
    "Sum(IFNULL(NEWPART.ACCONTO,0)+IFNULL(NEWPART.AUTORIP,0)+IFNULL(NEWPART.ABBUONO,0)+IFNULL(NEWPART.ANTICIPO,0)+"
    "IFNULL(NEWPART.TOTPAGAMENTI,0)+IFNULL(NEWPART.TOTSTORNI,0)+IFNULL(NEWPART.TOTABBUONI,0))";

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
  if (f.from.isValid() && f.to.isValid() && f.from > f.to)
    return Outcome::Failure(QStringLiteral("Intervallo periodo errato"));
  TMAdoConnection& db = company.Connection();
  QString error;

  // The advances of the kind's register, by account key.
  QHash<QString, Currency> advances;
  Currency allAdvances;
  const QString registerTable =
      f.kind == QLatin1String("C") ? QStringLiteral("CLIENTI") : f.kind == QLatin1String("F") ? QStringLiteral("FORNITO") : QString();
  if (!registerTable.isEmpty()) {
    QList<QVariantList> rows;
    if (!SelectRows(db, QStringLiteral("SELECT COD, ANTICIPI FROM ") + registerTable +
                       QStringLiteral(" WHERE IFNULL(ANTICIPI, 0) <> 0"),
                   {}, &rows, &error))
      return ReadFailure(error);
    for (const QVariantList& r : rows) {
      const Currency a = Amount(r[1]);
      advances.insert(f.kind + QStringLiteral("-") + r[0].toString().trimmed().toUpper(), a);
      allAdvances += a;
    }
  }
  auto advancesOf = [&](const QString& key) { return advances.value(key.trimmed().toUpper()); };

  const Where base = BaseCondition(f);
  if (Outcome r = Sums(db, base, &list->TOTDAPAGARE, &list->TOTPAGATO); !r) return r;
  list->TOTPAGATO += allAdvances;
  list->TOTSALDO = list->TOTDAPAGARE - list->TOTPAGATO;

  if (f.from.isValid()) {
    Where before = base;
    before.Add(QStringLiteral("NEWPART.DATDOC < ?"), SqlDate(f.from));
    Currency due, paid;
    if (Outcome r = Sums(db, before, &due, &paid); !r) return r;
    list->lines.append(Summary(QStringLiteral("Riporti ->"), due, paid));
  }

  Where period = base;
  if (f.from.isValid()) period.Add(QStringLiteral("NEWPART.DATDOC >= ?"), SqlDate(f.from));
  if (f.to.isValid()) period.Add(QStringLiteral("NEWPART.DATDOC < ?"), SqlDate(f.to.addDays(1)));
  // SQLite does not let a result column reuse the aliases DAPAGARE and
  // PAGATO: the balance is worked out below.
  QString sql = QStringLiteral("SELECT NEWPART.KEYCONTO, DESCONTI.DES, %1 AS DAPAGARE, %2 AS PAGATO")
                    .arg(QLatin1String(kDueSum), QLatin1String(kPaidSum));
  const QString detailColumns =
      QStringLiteral("NEWPART.NRDOC, NEWPART.SERIE, NEWPART.DATDOC, NEWPART.NRPROT, NEWPART.IDDOC, NEWPART.OKINSOLUTO");
  if (f.details) sql += QStringLiteral(", ") + detailColumns;
  sql += QStringLiteral(" FROM NEWPART LEFT JOIN DESCONTI ON NEWPART.KEYCONTO = DESCONTI.KEYCONTO WHERE ") + period.text +
         QStringLiteral(" GROUP BY NEWPART.KEYCONTO, DESCONTI.DES");
  if (f.details) sql += QStringLiteral(", ") + detailColumns;
  sql += f.details ? QStringLiteral(" ORDER BY DESCONTI.DES, NEWPART.KEYCONTO, NEWPART.DATDOC, NEWPART.NRDOC, NEWPART.SERIE")
                   : QStringLiteral(" ORDER BY DESCONTI.DES, NEWPART.KEYCONTO");
  QList<QVariantList> rows;
  if (!SelectRows(db, sql, period.values, &rows, &error)) return ReadFailure(error);

  QString current;
  bool hasCurrent = false;
  Currency groupDue, groupPaid;
  auto closeAccount = [&](bool last) {
    const Currency a = advancesOf(current);
    if (!a.IsZero()) {
      OpenItemsLine line;
      line.DES = QStringLiteral("Residuo c/anticipi ->");
      line.PAGATO = a;
      line.SALDO = -a;
      list->lines.append(line);
      groupPaid += a;
    }
    if (last && groupDue.IsZero() && groupPaid.IsZero()) return;
    list->lines.append(Summary(QStringLiteral("totale ->"), groupDue, groupPaid));
    OpenItemsLine separator;
    separator.blank = true;
    list->lines.append(separator);
  };
  for (const QVariantList& r : rows) {
    const QString key = r[0].toString().trimmed();
    const Currency due = Amount(r[2]);
    Currency paid = Amount(r[3]);
    if (!f.details) paid += advancesOf(key);
    const Currency balance = due - paid;
    if (f.nonZeroOnly && balance.IsZero()) continue;
    const bool newAccount = !hasCurrent || key.compare(current, Qt::CaseInsensitive) != 0;
    if (newAccount) {
      if (hasCurrent && f.details) closeAccount(false);
      groupDue = due;
      groupPaid = paid;
      current = key;
      hasCurrent = true;
    } else {
      groupDue += due;
      groupPaid += paid;
    }
    OpenItemsLine line;
    if (newAccount) {
      line.KEYCONTO = key;
      line.DES = r[1].toString().trimmed();
    }
    line.DAPAGARE = due;
    line.PAGATO = paid;
    line.SALDO = balance;
    if (f.details) {
      line.NRDOC = r[4].toString().trimmed();
      line.SERIE = r[5].toString().trimmed();
      line.DATDOC = DateFromSql(r[6]);
      line.NRPROT = r[7].toLongLong();
      line.IDDOC = r[8].toLongLong();
      if (r[9].toInt() != 0) line.INSOLUTO = QStringLiteral("* Insoluto");
    }
    list->lines.append(line);
  }
  if (f.details && hasCurrent) closeAccount(true);

  if (f.to.isValid()) {
    Where after = base;
    after.Add(QStringLiteral("NEWPART.DATDOC >= ?"), SqlDate(f.to.addDays(1)));
    Currency due, paid;
    if (Outcome r = Sums(db, after, &due, &paid); !r) return r;
    list->lines.append(Summary(QStringLiteral("Operaz. successive ->"), due, paid));
  }
  list->lines.append(Summary(QStringLiteral("Totali ->"), list->TOTDAPAGARE, list->TOTPAGATO));
  return Outcome::Success();
}

}  // namespace crv
