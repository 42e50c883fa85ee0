/*
 * Builds the due-date list from several reads that share one base condition: sums over all dates,
 * a sum before the period, the period's own rows and a sum after it. The sums become summary lines
 * and the rows become detail lines, appended in the order they are shown, so the steps can't be
 * reordered. The filter is checked before the first read, and the first read that fails ends the
 * work.
 */
#include "entry/engine/instalments_inquiry.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "entry/engine/inquiry_reads.h"

namespace crv {

namespace {

// A NULL from the database converts to 0 here, which both the sums and the row mapping rely on.
Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

Outcome ReadFailure(const QString& error) {
  return Outcome::FailureOr(error, QStringLiteral("Errore di lettura delle scadenze"));
}

// Kind, account, group, agent and classes: part of every statement. The
// account is the instalment's own, so an instalment whose item is missing
// is still found.
InquiryWhere BaseCondition(const DueDatesFilter& f) {
  InquiryWhere w;
  // With an account its index narrows to a few rows, the kind's to half the
  // table; without statistics the planner weighs the two alike, so the unary
  // + takes the kind out of the choice.
  w.Add(f.account.isEmpty() ? QStringLiteral("NEWSCAD.TIPOPART = ?") : QStringLiteral("+NEWSCAD.TIPOPART = ?"), f.kind);
  if (!f.account.isEmpty()) w.Add(QStringLiteral("NEWSCAD.KEYCONTO = ?"), f.account);
  // Group and agent are columns of the joined item, so either condition also drops the instalments
  // whose item is missing: their NEWPART columns are NULL and match nothing.
  if (!f.group.isEmpty()) w.Add(QStringLiteral("NEWPART.NRPART = ?"), f.group);
  if (!f.agent.isEmpty()) w.Add(QStringLiteral("NEWPART.CODAG = ?"), f.agent);
  // With all four choices on, no class condition is added and rows of any other class stay in.
  // Bills and direct debits alone give "( NEWSCAD.CLASSE=1 OR NEWSCAD.CLASSE=2 OR NEWSCAD.CLASSE=4
  // )"; the brackets keep the ORs apart from the other conditions. With no choice on the brackets
  // would be empty, so LoadDueDates refuses that filter first.
  if (!(f.bills && f.directDebits && f.cashOnDelivery && f.other)) {
    QStringList classes;
    if (f.bills) classes << QStringLiteral("NEWSCAD.CLASSE=1");
    if (f.directDebits) classes << QStringLiteral("NEWSCAD.CLASSE=2 OR NEWSCAD.CLASSE=4");
    if (f.cashOnDelivery) classes << QStringLiteral("NEWSCAD.CLASSE=3");
    if (f.other) classes << QStringLiteral("NEWSCAD.CLASSE=0");
    w.Add(QStringLiteral("( ") + classes.join(QStringLiteral(" OR ")) + QStringLiteral(" )"));
  }
  return w;
}

// IFNULL works on each column, since one NULL would make the whole instalment NULL and drop it
// from the sum. Over no rows SQL returns one row of NULLs, read as 0. The outputs are set only
// when the read succeeds.
Outcome Sums(TMAdoConnection& db, const InquiryWhere& w, Currency* due, Currency* paid) {
  QList<QVariantList> rows;
  QString error;
  if (!SelectRows(db,
                  QStringLiteral("SELECT Sum(IFNULL(NEWSCAD.TOTRATA,0) + IFNULL(NEWSCAD.INSOLUTI,0)), "
                                 "Sum(IFNULL(NEWSCAD.PAGAMENTI,0) + IFNULL(NEWSCAD.ABBUONI,0) + IFNULL(NEWSCAD.STORNI,0)) "
                                 "FROM NEWSCAD LEFT JOIN NEWPART ON NEWSCAD.IDDOC = NEWPART.IDDOC") +
                      w.Sql(),
                  w.values, &rows, &error))
    return ReadFailure(error);
  *due = rows.isEmpty() ? Currency() : Amount(rows[0][0]);
  *paid = rows.isEmpty() ? Currency() : Amount(rows[0][1]);
  return Outcome::Success();
}

DueDateLine Summary(const QString& caption, const QDate& date, Currency due, Currency paid) {
  DueDateLine line;
  line.DATSCAD = date;
  line.DES = caption;
  line.DAPAGARE = due;
  line.PAGATO = paid;
  line.SALDO = due - paid;
  line.TIPORIGA = QStringLiteral("T");
  return line;
}

// Reads by position, so the indexes must follow the SELECT in LoadDueDates. TOTRATA 100 and
// INSOLUTI 20 give 120 due; PAGAMENTI 70, STORNI 0 and ABBUONI 10 give 80 paid; the balance is 40.
DueDateLine DueDateFromRow(const QVariantList& r) {
  DueDateLine line;
  line.DAPAGARE = Amount(r.value(4)) + Amount(r.value(5));
  line.PAGATO = Amount(r.value(6)) + Amount(r.value(7)) + Amount(r.value(8));
  line.SALDO = line.DAPAGARE - line.PAGATO;
  line.DATSCAD = DateFromSql(r.value(0));
  line.TIPORATA = r.value(1).toInt();
  line.KEYCONTO = r.value(2).toString().trimmed();
  line.DES = r.value(3).toString().trimmed();
  line.NRDOC = r.value(9).toString().trimmed();
  line.SERIE = r.value(10).toString().trimmed();
  line.DATDOC = DateFromSql(r.value(11));
  line.NRPROT = r.value(12).toLongLong();
  line.IDDOC = r.value(13).toLongLong();
  return line;
}

}  // namespace

Outcome LoadDueDates(CompanyContext& company, const DueDatesFilter& f, DueDatesList* list) {
  *list = DueDatesList();
  if (f.from.isValid() && f.to.isValid() && f.from > f.to)
    return Outcome::Failure(QStringLiteral("Intervallo periodo errato"));
  if (!f.bills && !f.directDebits && !f.cashOnDelivery && !f.other)
    return Outcome::Failure(QStringLiteral("Selezionare almeno un tipo di scadenza da visualizzare"));
  TMAdoConnection& db = company.Connection();
  const InquiryWhere base = BaseCondition(f);
  if (Outcome r = Sums(db, base, &list->TOTDAPAGARE, &list->TOTPAGATO); !r) return r;
  list->TOTSALDO = list->TOTDAPAGARE - list->TOTPAGATO;

  // Dated the day before the period, so the carried-forward line sorts ahead of the rows by date
  // too.
  if (f.from.isValid()) {
    InquiryWhere before = base;
    before.Add(QStringLiteral("NEWSCAD.DATSCAD < ?"), SqlDate(f.from));
    Currency due, paid;
    if (Outcome r = Sums(db, before, &due, &paid); !r) return r;
    list->lines.append(Summary(QStringLiteral("Riporti ->"), f.from.addDays(-1), due, paid));
  }

  InquiryWhere period = base;
  if (f.from.isValid()) period.Add(QStringLiteral("NEWSCAD.DATSCAD >= ?"), SqlDate(f.from));
  // The bound is the day after, excluded, so a due date holding a time on the last day still
  // counts. A period to 31 March reads below 1 April, and the later sum starts at 1 April: no gap
  // and no overlap.
  if (f.to.isValid()) period.Add(QStringLiteral("NEWSCAD.DATSCAD < ?"), SqlDate(f.to.addDays(1)));
  // Settled instalments show only when zero balances are asked for (at the
  // precision of the amounts).
  if (f.nonZeroOnly)
    period.Add(QStringLiteral("ROUND(IFNULL(NEWSCAD.TOTRATA,0) + IFNULL(NEWSCAD.INSOLUTI,0) - IFNULL(NEWSCAD.PAGAMENTI,0) "
                              "- IFNULL(NEWSCAD.ABBUONI,0) - IFNULL(NEWSCAD.STORNI,0), 4) <> 0"));
  QString error;
  if (!LoadInquiryLines<DueDateLine>(db,
                        QStringLiteral("SELECT NEWSCAD.DATSCAD, NEWSCAD.TIPORATA, NEWSCAD.KEYCONTO, DESCONTI.DES, "
                                       "NEWSCAD.TOTRATA, NEWSCAD.INSOLUTI, NEWSCAD.PAGAMENTI, NEWSCAD.STORNI, "
                                       "NEWSCAD.ABBUONI, NEWPART.NRDOC, NEWPART.SERIE, NEWPART.DATDOC, NEWPART.NRPROT, "
                                       "NEWSCAD.IDDOC "
                                       "FROM (NEWSCAD LEFT JOIN NEWPART ON NEWSCAD.IDDOC = NEWPART.IDDOC) "
                                       "LEFT JOIN DESCONTI ON NEWSCAD.KEYCONTO = DESCONTI.KEYCONTO") +
                            period.Sql() +
                            QStringLiteral(" ORDER BY NEWSCAD.DATSCAD, DESCONTI.DES, NEWPART.DATDOC, NEWPART.NRDOC, "
                                           "NEWPART.SERIE"),
                        period.values, DueDateFromRow, !f.account.isEmpty(), &list->lines, &error))
    return ReadFailure(error);

  if (f.to.isValid()) {
    InquiryWhere after = base;
    after.Add(QStringLiteral("NEWSCAD.DATSCAD >= ?"), SqlDate(f.to.addDays(1)));
    Currency due, paid;
    if (Outcome r = Sums(db, after, &due, &paid); !r) return r;
    list->lines.append(Summary(QStringLiteral("Operaz. successive ->"), f.to.addDays(1), due, paid));
  }
  // These totals ignore the period and nonZeroOnly. A hidden instalment with 100 due and 100 paid
  // still adds 100 to both amounts and nothing to the balance, so the lines shown need not add up
  // to the due and paid totals.
  list->lines.append(Summary(QStringLiteral("Totali ->"), QDate(), list->TOTDAPAGARE, list->TOTPAGATO));
  return Outcome::Success();
}

}  // namespace crv
