/*
 * Builds the payments inquiry: the operations matching a filter, framed by summary rows for what
 * precedes the period, what follows it and the overall total. LoadPayments turns the filter into
 * one base condition and copies it for each sum and for the list, adding only dates, so all the
 * figures concern the same selection. OperationsQuery writes the SQL and OperationBuilder reads
 * its columns by position, so the two must change together. With an account in the filter, the
 * sums come from the operation's lines instead of its header.
 */
#include "entry/engine/payments_inquiry.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "entry/engine/inquiry_names.h"
#include "entry/engine/inquiry_reads.h"

namespace crv {

const char* const kPaymentGroupNames[7] = {" Varie",        " Effetti",      " Rid",  " Contrassegno",
                                           " Note credito", " Cont.distinte", " Tutti"};

namespace {

// A NULL converts to 0, so Sum over no rows, which SQL returns as NULL, becomes a zero total.
Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

Outcome ReadFailure(const QString& error) {
  return Outcome::FailureOr(error, QStringLiteral("Errore di lettura dei pagamenti"));
}

// The kind's condition on the header amounts (a missing amount is zero).
QString KindCondition(const QString& kind) {
  // Without IFNULL a NULL amount would make both =0 and <>0 untrue, and the operation would drop
  // out of the kind it belongs to.
  const QString pag = QStringLiteral("IFNULL(NEWPAG.TOTPAG,0)"), inc = QStringLiteral("IFNULL(NEWPAG.TOTINC,0)"),
                ins = QStringLiteral("IFNULL(NEWPAG.TOTINSOLUTO,0)"), sto = QStringLiteral("IFNULL(NEWPAG.TOTSTORNI,0)");
  // The three named kinds need exactly one non-zero total. An operation with both a payment and a
  // collection matches none of them and falls to the last condition.
  if (kind == QLatin1String("PAG")) return QStringLiteral("%1<>0 AND %2=0 AND %3=0 AND %4=0").arg(pag, inc, ins, sto);
  if (kind == QLatin1String("INC")) return QStringLiteral("%1=0 AND %2<>0 AND %3=0 AND %4=0").arg(pag, inc, ins, sto);
  if (kind == QLatin1String("INS")) return QStringLiteral("%1=0 AND %2=0 AND %3<>0 AND %4=0").arg(pag, inc, ins, sto);
  return QStringLiteral("(%1<>0 AND %2<>0) OR %3<>0").arg(pag, inc, sto);
}

// Kinds 16 and 17 belong to no single group and appear only under All, which adds no condition.
// The alternatives are bracketed because they are combined with other conditions.
QString GroupCondition(PaymentGroup group) {
  switch (group) {
    case PaymentGroup::Various: return QStringLiteral("NEWPAG.TIPOOPE < 9");
    case PaymentGroup::Bills: return QStringLiteral("(NEWPAG.TIPOOPE = 9 OR NEWPAG.TIPOOPE = 10)");
    case PaymentGroup::DirectDebits: return QStringLiteral("(NEWPAG.TIPOOPE = 11 OR NEWPAG.TIPOOPE = 12)");
    case PaymentGroup::CashOnDelivery: return QStringLiteral("NEWPAG.TIPOOPE = 13");
    case PaymentGroup::CreditNotes: return QStringLiteral("(NEWPAG.TIPOOPE = 14 OR NEWPAG.TIPOOPE = 15)");
    case PaymentGroup::BillLists: return QStringLiteral("NEWPAG.TIPOOPE = 18");
    case PaymentGroup::All: break;
  }
  return QString();
}

// The line column an account's share of the operation is read from.
QString LineAmountColumn(const QString& kind) {
  if (kind == QLatin1String("INS")) return QStringLiteral("INSOLUTI");
  if (kind == QLatin1String("STO")) return QStringLiteral("STORNI");
  return QStringLiteral("PAGAMENTI");
}

InquiryWhere BaseCondition(const PaymentsFilter& f) {
  InquiryWhere w;
  // The brackets matter for the last kind, whose condition has an OR at its top level;
  // unbracketed, it would let operations past the centre, title and date conditions.
  w.Add(QStringLiteral("(") + KindCondition(f.kind) + QStringLiteral(")"));
  if (!f.centre.isEmpty()) w.Add(QStringLiteral("NEWPAG.CODCENTRO = ?"), f.centre);
  if (!f.title.isEmpty()) w.Add(QStringLiteral("NEWPAG.CODRIF = ?"), f.title);
  const QString group = GroupCondition(f.group);
  if (!group.isEmpty()) w.Add(group);
  return w;
}

// The operations' total: credit notes count negative; an operation whose
// credit-note flag is missing counts as an ordinary one.
Outcome OperationSum(TMAdoConnection& db, const PaymentsFilter& f, const InquiryWhere& w, Currency* sum) {
  const QString credit = QStringLiteral("IFNULL(NEWPAG.OKNOTACRED,0) <> 0");
  QString sql;
  // Works on a copy because the caller goes on using its condition for other queries, which must
  // not inherit the account test.
  InquiryWhere where = w;
  if (!f.account.isEmpty()) {
    const QString column = QStringLiteral("IFNULL(NEWPAGRIG.") + LineAmountColumn(f.kind) + QStringLiteral(",0)");
    // Adds up the account's own lines, each signed by its header. An operation of 100 with 60 on
    // this account and 40 on another counts 60 here, but 100 in the query without an account.
    sql = QStringLiteral("SELECT Sum(CASE WHEN %1 THEN -%2 ELSE %2 END) FROM NEWPAGRIG "
                         "LEFT JOIN NEWPAG ON NEWPAG.IDDOC = NEWPAGRIG.IDDOC")
              .arg(credit, column);
    where.Add(QStringLiteral("NEWPAGRIG.KEYCONTO = ?"), f.account);
  } else {
    sql = QStringLiteral("SELECT Sum(CASE WHEN %1 THEN -IFNULL(NEWPAG.TOTDOC,0) ELSE IFNULL(NEWPAG.TOTDOC,0) END) "
                         "FROM NEWPAG")
              .arg(credit);
  }
  QList<QVariantList> rows;
  QString error;
  if (!SelectRows(db, sql + where.Sql(), where.values, &rows, &error)) return ReadFailure(error);
  *sum = rows.isEmpty() ? Currency() : Amount(rows[0][0]);
  return Outcome::Success();
}

// Negative TIPOOPE values mark these rows: -1 before the period, -2 after it, -3 the total. With
// an account the sum comes from line amounts, so it goes in TOTPAG, the column that holds them in
// the detail rows.
PaymentLine Summary(int tipoope, const QDate& date, Currency amount, bool withAccount) {
  PaymentLine line;
  line.TIPOOPE = tipoope;
  line.DATPAG = date;
  (withAccount ? line.TOTPAG : line.TOTDOC) = amount;
  line.TIPORIGA = QStringLiteral("T");
  return line;
}

// The operations of the period, one row per operation, or with the
// details one row per line of the operation (of the account, with one),
// the first carrying the operation; descriptions and the settled
// documents joined in. An operation with several lines of the account is
// one row without the details. The account's condition comes first in
// where's values when it goes into the join.
QString OperationsQuery(const PaymentsFilter& f, InquiryWhere* where) {
  const bool withAccount = !f.account.isEmpty();
  // OperationBuilder reads these as columns 0 to 14. The detail query appends 15 to 20, and the
  // documents 21 to 25, so a column added in the middle shifts all those after it.
  QString sql = QStringLiteral(
      "SELECT NEWPAG.IDDOC, NEWPAG.DATPAG, NEWPAG.TIPOOPE, NEWPAG.TOTDOC, NEWPAG.OKNOTACRED, NEWPAG.KEYCONTO, "
      "DC.DES, NEWPAG.CODRIF, NEWPAG.NOTERIF, NEWPAG.CHECKRIF, NEWPAG.CONTOVERS, DV.DES, NEWPAG.DATVERS, "
      "NEWPAG.CONTOPAG, DP.DES");
  QString from = QStringLiteral(
      " FROM NEWPAG LEFT JOIN DESCONTI DC ON DC.KEYCONTO = NEWPAG.KEYCONTO "
      "LEFT JOIN DESCONTI DV ON DV.KEYCONTO = NEWPAG.CONTOVERS LEFT JOIN DESCONTI DP ON DP.KEYCONTO = NEWPAG.CONTOPAG");
  QString order = QStringLiteral(" ORDER BY NEWPAG.DATPAG, NEWPAG.IDDOC");
  // The subquery only tests that a line of the account exists; a join would repeat the operation
  // for each such line.
  if (!f.details) {
    if (withAccount)
      where->Add(QStringLiteral("NEWPAG.IDDOC IN (SELECT NEWPAGRIG.IDDOC FROM NEWPAGRIG WHERE NEWPAGRIG.KEYCONTO = ?)"),
                 f.account);
    return sql + from + where->Sql() + order;
  }
  // The numbering runs over the joined lines only. If the account's first line has NRRIG 3 it
  // still gets number 1 and carries the operation's data. R.IDDOC IS NULL flags an operation that
  // has no lines.
  sql += QStringLiteral(", ROW_NUMBER() OVER (PARTITION BY NEWPAG.IDDOC ORDER BY R.NRRIG), R.IDDOC IS NULL, R.KEYCONTO, "
                        "DR.DES, R.") +
         LineAmountColumn(f.kind) + QStringLiteral(", R.ABBUONI");
  // The inner join drops operations with no line on the account; without an account the left join
  // keeps even those with no lines at all. The placeholder sits in FROM, ahead of those in WHERE,
  // hence the prepend.
  if (withAccount) {
    from += QStringLiteral(" JOIN NEWPAGRIG R ON R.IDDOC = NEWPAG.IDDOC AND R.KEYCONTO = ?");
    where->values.prepend(f.account);
  } else {
    from += QStringLiteral(" LEFT JOIN NEWPAGRIG R ON R.IDDOC = NEWPAG.IDDOC");
  }
  from += QStringLiteral(" LEFT JOIN DESCONTI DR ON DR.KEYCONTO = R.KEYCONTO");
  if (f.documents) {
    sql += QStringLiteral(", P.IDDOC, P.NRDOC, P.SERIE, P.DATDOC, P.NRPROT");
    // The test on IDDOCPART belongs to the join: in WHERE it would remove the lines that settle no
    // document.
    from += QStringLiteral(" LEFT JOIN NEWPART P ON P.IDDOC = R.IDDOCPART AND R.IDDOCPART > 0");
  }
  // NRRIG comes last so that an operation's lines stay together and the one numbered 1 leads them.
  return sql + from + where->Sql() + order + QStringLiteral(", R.NRRIG");
}

PagedLines<PaymentLine>::Builder OperationBuilder(const PaymentsFilter& f) {
  // The two flags are captured by value, so the builder does not depend on the filter staying
  // alive.
  return [details = f.details, documents = f.documents](const QVariantList& r) {
    PaymentLine line;
    line.operation = true;
    line.IDDOC = r.value(0).toLongLong();
    line.DATPAG = DateFromSql(r.value(1));
    line.TIPOOPE = r.value(2).toInt();
    // Same sign rule as OperationSum: a credit note of 30 shows as -30, in keeping with the totals
    // around it.
    line.TOTDOC = r.value(4).toInt() != 0 ? -Amount(r.value(3)) : Amount(r.value(3));
    line.CONTO = r.value(5).toString().trimmed();
    line.CONTO_DES = r.value(6).toString().trimmed();
    line.CODRIF = r.value(7).toString().trimmed();
    line.NOTERIF = r.value(8).toString().trimmed();
    line.CHECKRIF = r.value(9).toInt();
    line.CONTOVERS = r.value(10).toString().trimmed();
    line.DESVERS = r.value(11).toString().trimmed();
    line.DATVERS = DateFromSql(r.value(12));
    line.CONTOPAG = r.value(13).toString().trimmed();
    line.CONTOPAG_DES = r.value(14).toString().trimmed();
    if (!details) return line;
    // With no line to read, the row falls back on the header's account and description.
    if (r.value(16).toInt() != 0) {  // an operation without lines
      line.lineColumns = true;
      line.KEYCONTO = line.CONTO;
      line.DES = line.CONTO_DES;
      return line;
    }
    // Later lines start from an empty PaymentLine, so the operation's total and references appear
    // once and not on every line.
    PaymentLine target = r.value(15).toInt() == 1 ? line : PaymentLine();
    target.lineColumns = true;
    target.KEYCONTO = r.value(17).toString().trimmed();
    target.DES = r.value(18).toString().trimmed();
    target.TOTPAG = Amount(r.value(19));
    target.ABBUONI = Amount(r.value(20));
    // P.IDDOC is NULL when the left join found no document, which leaves documentFound unset.
    if (documents && !r.value(21).isNull()) {
      target.documentFound = true;
      target.NRDOC = r.value(22).toString().trimmed();
      target.SERIE = r.value(23).toString().trimmed();
      target.DATDOC = DateFromSql(r.value(24));
      target.NRPROT = r.value(25).toLongLong();
    }
    return target;
  };
}

}  // namespace

QString PaymentOperationText(int tipoope) {
  switch (tipoope) {
    case -1: return QStringLiteral("Riporti ->");
    case -2: return QStringLiteral("Operaz. succ ->");
    case -3: return QStringLiteral("Totali ->");
    default: return PaymentOperationName(tipoope);
  }
}

QString TitleStatusText(int checkrif) {
  switch (checkrif) {
    case 1: return QStringLiteral("Versato");
    case 2: return QStringLiteral("Girato");
    case 3: return QStringLiteral("Insoluto");
    default: return QString();
  }
}

// A missing document is a success with found left unset; only a failed read returns a failure.
Outcome LoadOpenItemInfo(CompanyContext& company, qint64 iddoc, TRecInfoDoc* info) {
  *info = TRecInfoDoc();
  if (iddoc <= 0) return Outcome::Success();
  QList<QVariantList> rows;
  QString error;
  if (!SelectRows(company.Connection(), QStringLiteral("SELECT NRDOC, SERIE, DATDOC, NRPROT FROM NEWPART WHERE IDDOC = ?"),
                  {iddoc}, &rows, &error))
    return ReadFailure(error);
  if (rows.isEmpty()) return Outcome::Success();
  info->found = true;
  info->NRDOC = rows[0][0].toString().trimmed();
  info->SERIE = rows[0][1].toString().trimmed();
  info->DATDOC = DateFromSql(rows[0][2]);
  info->NRPROT = rows[0][3].toLongLong();
  return Outcome::Success();
}

Outcome LoadPayments(CompanyContext& company, const PaymentsFilter& f, PaymentsList* list) {
  *list = PaymentsList();
  // The order is checked only when both ends are given, since either may be left open.
  if (f.from.isValid() && f.to.isValid() && f.from > f.to)
    return Outcome::Failure(QStringLiteral("Intervallo periodo errato"));
  TMAdoConnection& db = company.Connection();
  const bool withAccount = !f.account.isEmpty();
  const InquiryWhere base = BaseCondition(f);
  // Taken before any date condition is added, so TOTOPE covers all periods and not just the one
  // listed.
  if (Outcome r = OperationSum(db, f, base, &list->TOTOPE); !r) return r;

  if (f.from.isValid()) {
    InquiryWhere before = base;
    before.Add(QStringLiteral("NEWPAG.DATPAG < ?"), SqlDate(f.from));
    Currency sum;
    if (Outcome r = OperationSum(db, f, before, &sum); !r) return r;
    // Dated the day before the period: with a start of 10 March the carried amount stands at 9
    // March.
    list->lines.append(Summary(-1, f.from.addDays(-1), sum, withAccount));
  }

  InquiryWhere period = base;
  if (f.from.isValid()) period.Add(QStringLiteral("NEWPAG.DATPAG >= ?"), SqlDate(f.from));
  // Comparing with the following day keeps operations stored with a time on the last day. The sum
  // after the period starts at this same bound, so nothing is counted twice or missed between
  // them.
  if (f.to.isValid()) period.Add(QStringLiteral("NEWPAG.DATPAG < ?"), SqlDate(f.to.addDays(1)));
  // Has to run before period.values is read below, because it adds the account's condition and
  // value to period.
  const QString operations = OperationsQuery(f, &period);
  QString error;
  if (!LoadInquiryLines(db, operations, period.values, OperationBuilder(f), withAccount, &list->lines,
                        &error))
    return ReadFailure(error);

  if (f.to.isValid()) {
    InquiryWhere after = base;
    after.Add(QStringLiteral("NEWPAG.DATPAG >= ?"), SqlDate(f.to.addDays(1)));
    Currency sum;
    if (Outcome r = OperationSum(db, f, after, &sum); !r) return r;
    list->lines.append(Summary(-2, f.to.addDays(1), sum, withAccount));
  }
  list->lines.append(Summary(-3, QDate(), list->TOTOPE, withAccount));
  return Outcome::Success();
}

}  // namespace crv
