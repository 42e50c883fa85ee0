#include "entry/engine/payments_inquiry.h"

#include <QHash>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "entry/engine/inquiry_names.h"
#include "entry/engine/inquiry_reads.h"

namespace crv {

const char* const kPaymentGroupNames[7] = {" Varie",        " Effetti",      " Rid",  " Contrassegno",
                                           " Note credito", " Cont.distinte", " Tutti"};

namespace {

Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

Outcome ReadFailure(const QString& error) {
  return Outcome::FailureOr(error, QStringLiteral("Errore di lettura dei pagamenti"));
}

// The kind's condition on the header amounts (a missing amount is zero).
QString KindCondition(const QString& kind) {
  const QString pag = QStringLiteral("IFNULL(NEWPAG.TOTPAG,0)"), inc = QStringLiteral("IFNULL(NEWPAG.TOTINC,0)"),
                ins = QStringLiteral("IFNULL(NEWPAG.TOTINSOLUTO,0)"), sto = QStringLiteral("IFNULL(NEWPAG.TOTSTORNI,0)");
  if (kind == QLatin1String("PAG")) return QStringLiteral("%1<>0 AND %2=0 AND %3=0 AND %4=0").arg(pag, inc, ins, sto);
  if (kind == QLatin1String("INC")) return QStringLiteral("%1=0 AND %2<>0 AND %3=0 AND %4=0").arg(pag, inc, ins, sto);
  if (kind == QLatin1String("INS")) return QStringLiteral("%1=0 AND %2=0 AND %3<>0 AND %4=0").arg(pag, inc, ins, sto);
  return QStringLiteral("(%1<>0 AND %2<>0) OR %3<>0").arg(pag, inc, sto);
}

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
  InquiryWhere where = w;
  if (!f.account.isEmpty()) {
    const QString column = QStringLiteral("IFNULL(NEWPAGRIG.") + LineAmountColumn(f.kind) + QStringLiteral(",0)");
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

PaymentLine Summary(int tipoope, const QDate& date, Currency amount, bool withAccount) {
  PaymentLine line;
  line.TIPOOPE = tipoope;
  line.DATPAG = date;
  (withAccount ? line.TOTPAG : line.TOTDOC) = amount;
  line.TIPORIGA = QStringLiteral("T");
  return line;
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
  if (f.from.isValid() && f.to.isValid() && f.from > f.to)
    return Outcome::Failure(QStringLiteral("Intervallo periodo errato"));
  TMAdoConnection& db = company.Connection();
  const bool withAccount = !f.account.isEmpty();
  const InquiryWhere base = BaseCondition(f);
  if (Outcome r = OperationSum(db, f, base, &list->TOTOPE); !r) return r;

  QHash<QString, QString> descriptions;
  QString error;
  auto describe = [&](const QString& key) -> QString {
    if (key.isEmpty()) return QString();
    const auto known = descriptions.constFind(key);
    if (known != descriptions.cend()) return *known;
    QList<QVariantList> rows;
    QString unused;
    const QString des = SelectRows(db, QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"), {key}, &rows, &unused) &&
                                !rows.isEmpty()
                            ? rows[0][0].toString().trimmed()
                            : QString();
    descriptions.insert(key, des);
    return des;
  };

  if (f.from.isValid()) {
    InquiryWhere before = base;
    before.Add(QStringLiteral("NEWPAG.DATPAG < ?"), SqlDate(f.from));
    Currency sum;
    if (Outcome r = OperationSum(db, f, before, &sum); !r) return r;
    list->lines.append(Summary(-1, f.from.addDays(-1), sum, withAccount));
  }

  InquiryWhere period = base;
  if (f.from.isValid()) period.Add(QStringLiteral("NEWPAG.DATPAG >= ?"), SqlDate(f.from));
  if (f.to.isValid()) period.Add(QStringLiteral("NEWPAG.DATPAG < ?"), SqlDate(f.to.addDays(1)));
  QString sql = QStringLiteral("SELECT NEWPAG.IDDOC, NEWPAG.DATPAG, NEWPAG.TIPOOPE, NEWPAG.TOTDOC, NEWPAG.OKNOTACRED, "
                               "NEWPAG.KEYCONTO, NEWPAG.CODRIF, NEWPAG.NOTERIF, NEWPAG.CHECKRIF, NEWPAG.CONTOVERS, "
                               "NEWPAG.DATVERS, NEWPAG.CONTOPAG FROM NEWPAG");
  if (withAccount) {
    sql += QStringLiteral(" LEFT JOIN NEWPAGRIG ON NEWPAGRIG.IDDOC = NEWPAG.IDDOC");
    period.Add(QStringLiteral("NEWPAGRIG.KEYCONTO = ?"), f.account);
  }
  QList<QVariantList> rows;
  if (!SelectRows(db, sql + period.Sql() + QStringLiteral(" ORDER BY NEWPAG.DATPAG, NEWPAG.IDDOC"), period.values, &rows,
                  &error))
    return ReadFailure(error);
  const QString lineColumn = LineAmountColumn(f.kind);
  qint64 previous = -1;
  for (const QVariantList& r : rows) {
    const qint64 iddoc = r[0].toLongLong();
    // The join repeats an operation with several lines of the account.
    if (iddoc == previous) continue;
    previous = iddoc;
    PaymentLine line;
    line.operation = true;
    line.IDDOC = iddoc;
    line.DATPAG = DateFromSql(r[1]);
    line.TIPOOPE = r[2].toInt();
    line.TOTDOC = r[4].toInt() != 0 ? -Amount(r[3]) : Amount(r[3]);
    line.CONTO = r[5].toString().trimmed();
    line.CONTO_DES = describe(line.CONTO);
    line.CODRIF = r[6].toString().trimmed();
    line.NOTERIF = r[7].toString().trimmed();
    line.CHECKRIF = r[8].toInt();
    line.CONTOVERS = r[9].toString().trimmed();
    line.DESVERS = describe(line.CONTOVERS);
    line.DATVERS = DateFromSql(r[10]);
    line.CONTOPAG = r[11].toString().trimmed();
    line.CONTOPAG_DES = describe(line.CONTOPAG);
    if (!f.details) {
      list->lines.append(line);
      continue;
    }
    QString detailSql = QStringLiteral("SELECT KEYCONTO, ") + lineColumn +
                        QStringLiteral(", ABBUONI, IDDOCPART FROM NEWPAGRIG WHERE IDDOC = ?");
    QVariantList detailValues{iddoc};
    if (withAccount) {
      detailSql += QStringLiteral(" AND KEYCONTO = ?");
      detailValues << f.account;
    }
    QList<QVariantList> details;
    if (!SelectRows(db, detailSql + QStringLiteral(" ORDER BY NRRIG"), detailValues, &details, &error))
      return ReadFailure(error);
    if (details.isEmpty()) {
      line.lineColumns = true;
      line.KEYCONTO = line.CONTO;
      line.DES = line.CONTO_DES;
      list->lines.append(line);
      continue;
    }
    bool first = true;
    for (const QVariantList& d : details) {
      PaymentLine target = first ? line : PaymentLine();
      target.lineColumns = true;
      target.KEYCONTO = d[0].toString().trimmed();
      target.DES = describe(target.KEYCONTO);
      target.TOTPAG = Amount(d[1]);
      target.ABBUONI = Amount(d[2]);
      if (f.documents) {
        TRecInfoDoc info;
        if (Outcome r = LoadOpenItemInfo(company, d[3].toLongLong(), &info); !r) return r;
        if (info.found) {
          target.documentFound = true;
          target.NRDOC = info.NRDOC;
          target.SERIE = info.SERIE;
          target.DATDOC = info.DATDOC;
          target.NRPROT = info.NRPROT;
        }
      }
      list->lines.append(target);
      first = false;
    }
  }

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
