#include "entry/engine/statement_of_account.h"

#include <algorithm>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "entry/engine/inquiry_reads.h"
#include "entry/engine/inquiry_names.h"

namespace crv {

namespace {

Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

Outcome ReadFailure(const QString& error) {
  return Outcome::FailureOr(error, QStringLiteral("Errore di lettura delle partite"));
}

using Where = InquiryWhere;

void AddGroupAndAgent(Where& w, const StatementFilter& f, const QString& prefix) {
  if (!f.group.isEmpty()) w.Add(prefix + QStringLiteral("NRPART = ?"), f.group);
  if (!f.agent.isEmpty()) w.Add(prefix + QStringLiteral("CODAG = ?"), f.agent);
}

struct Sums {
  Currency due, paid, allowances;
};

Outcome ReadSums(TMAdoConnection& db, const QString& sql, const Where& w, Sums* out) {
  QList<QVariantList> rows;
  QString error;
  if (!SelectRows(db, sql + w.Sql(), w.values, &rows, &error)) return ReadFailure(error);
  *out = Sums();
  if (!rows.isEmpty()) {
    out->due = Amount(rows[0].value(0));
    out->paid = Amount(rows[0].value(1));
    out->allowances = Amount(rows[0].value(2));
  }
  return Outcome::Success();
}

// The documents and payment lines before (before = true) or after the
// date, in the two variants of the payment lines option.
Outcome SumsAround(TMAdoConnection& db, const StatementFilter& f, const QDate& date, bool before, Sums* out) {
  // After the date means from the next day on (stored dates may carry a time).
  const QString dateOp = before ? QStringLiteral(" < ?") : QStringLiteral(" >= ?");
  const QVariant when = SqlDate(before ? date : date.addDays(1));
  Where docs;
  docs.Add(QStringLiteral("KEYCONTO = ?"), f.account);
  docs.Add(QStringLiteral("DATDOC") + dateOp, when);
  AddGroupAndAgent(docs, f, QString());
  if (!f.paymentLines)
    return ReadSums(db,
                    QStringLiteral("SELECT Sum(IFNULL(TOTPART,0)+IFNULL(TOTINSOLUTI,0)), "
                                   "Sum(IFNULL(ACCONTO,0)+IFNULL(AUTORIP,0)+IFNULL(ANTICIPO,0)+IFNULL(TOTPAGAMENTI,0)+"
                                   "IFNULL(TOTSTORNI,0)), Sum(IFNULL(ABBUONO,0)+IFNULL(TOTABBUONI,0)) FROM NEWPART"),
                    docs, out);
  Sums items, payments;
  if (Outcome r = ReadSums(db,
                           QStringLiteral("SELECT Sum(IFNULL(TOTPART,0)), Sum(IFNULL(ACCONTO,0)+IFNULL(AUTORIP,0)+"
                                          "IFNULL(ANTICIPO,0)), Sum(IFNULL(ABBUONO,0)) FROM NEWPART"),
                           docs, &items);
      !r)
    return r;
  Where lines;
  lines.Add(QStringLiteral("NEWPAGRIG.KEYCONTO = ?"), f.account);
  lines.Add(QStringLiteral("NEWPAGRIG.DATPAG") + dateOp, when);
  QString sql = QStringLiteral("SELECT Sum(IFNULL(NEWPAGRIG.INSOLUTI,0)), Sum(IFNULL(NEWPAGRIG.PAGAMENTI,0)+"
                               "IFNULL(NEWPAGRIG.STORNI,0)), Sum(IFNULL(NEWPAGRIG.ABBUONI,0)) FROM NEWPAGRIG");
  if (!f.group.isEmpty() || !f.agent.isEmpty()) {
    sql += QStringLiteral(" LEFT JOIN NEWPART ON NEWPAGRIG.IDDOCPART = NEWPART.IDDOC");
    AddGroupAndAgent(lines, f, QStringLiteral("NEWPART."));
  }
  if (Outcome r = ReadSums(db, sql, lines, &payments); !r) return r;
  out->due = items.due + payments.due;
  out->paid = items.paid + payments.paid;
  out->allowances = items.allowances + payments.allowances;
  return Outcome::Success();
}

StatementLine SummaryLine(const QString& section, const QDate& date, const QString& caption, const Sums& s) {
  StatementLine line;
  line.TIPODOC = section;
  line.TIPORIGO = QStringLiteral("0");
  line.DATDOC = date;
  line.NOTERIF = caption;
  line.DAPAGARE = s.due;
  line.PAGATO = s.paid;
  line.ABBUONI = s.allowances;
  line.SALDO = s.due - s.paid - s.allowances;
  return line;
}

bool LineBefore(const StatementLine& a, const StatementLine& b) {
  if (a.TIPODOC != b.TIPODOC) return a.TIPODOC < b.TIPODOC;
  if (a.DATDOC != b.DATDOC) {
    if (!a.DATDOC.isValid()) return true;  // an empty date first, as the index keeps it
    if (!b.DATDOC.isValid()) return false;
    return a.DATDOC < b.DATDOC;
  }
  if (a.TIPORIGO != b.TIPORIGO) return a.TIPORIGO < b.TIPORIGO;
  return a.IDDOC < b.IDDOC;
}

bool HasNumber(const QString& nrdoc) {
  const QString t = nrdoc.trimmed();
  bool numeric = false;
  const qint64 n = t.toLongLong(&numeric);
  return numeric ? n > 0 : !t.isEmpty();
}

}  // namespace

QString DocumentCaption(const QString& nrdoc, qint64 nrprot, bool journalItem, bool unpaidItem) {
  QString caption = HasNumber(nrdoc) || nrprot >= 1 ? QStringLiteral("Fattura") : QStringLiteral("Corrispettivo");
  if (journalItem) caption = QStringLiteral("Partita");
  if (unpaidItem) caption = QStringLiteral("* I n s o l u t o *");
  return caption;
}

QString SettlementNote(Currency acconto, Currency anticipo, Currency abbuoni, Currency pagamenti, Currency storni) {
  QString words;
  if (!acconto.IsZero()) words += QStringLiteral("+ acc.to ");
  if (!anticipo.IsZero()) words += QStringLiteral("+ ant. ");
  if (!abbuoni.IsZero()) words += QStringLiteral("+ abbuoni ");
  if (!pagamenti.IsZero()) words += QStringLiteral("+ pag.ti ");
  if (!storni.IsZero()) words += QStringLiteral("+ storni ");
  return words.mid(2).trimmed();
}

Outcome AccountAdvances(CompanyContext& company, const QString& account, Currency* advances) {
  *advances = Currency();
  QString table;
  if (account.startsWith(QLatin1String("C-"), Qt::CaseInsensitive)) table = QStringLiteral("CLIENTI");
  if (account.startsWith(QLatin1String("F-"), Qt::CaseInsensitive)) table = QStringLiteral("FORNITO");
  if (table.isEmpty()) return Outcome::Success();
  TMAdoConnection& db = company.Connection();
  QList<QVariantList> rows;
  QString error;
  if (!SelectRows(db, QStringLiteral("SELECT ANTICIPI FROM ") + table + QStringLiteral(" WHERE COD = ?"), {account.mid(2)},
                  &rows, &error))
    return ReadFailure(error);
  if (!rows.isEmpty()) *advances = Amount(rows[0][0]);
  return Outcome::Success();
}

Outcome LoadStatement(CompanyContext& company, const StatementFilter& f, Statement* statement) {
  *statement = Statement();
  if (f.account.trimmed().isEmpty()) return Outcome::Failure(QStringLiteral("Indicare sottoconto"));
  if (f.from.isValid() && f.to.isValid() && f.from > f.to)
    return Outcome::Failure(QStringLiteral("Intervallo periodo errato"));
  TMAdoConnection& db = company.Connection();
  QString error;
  if (Outcome r = AccountAdvances(company, f.account, &statement->advances); !r) return r;

  // Totals over every date.
  {
    Where w;
    w.Add(QStringLiteral("KEYCONTO = ?"), f.account);
    AddGroupAndAgent(w, f, QString());
    Sums totals;
    if (Outcome r = ReadSums(db,
                             QStringLiteral("SELECT Sum(IFNULL(TOTPART,0)+IFNULL(TOTINSOLUTI,0)), "
                                            "Sum(IFNULL(ACCONTO,0)+IFNULL(AUTORIP,0)+IFNULL(ABBUONO,0)+IFNULL(ANTICIPO,0)+"
                                            "IFNULL(TOTPAGAMENTI,0)+IFNULL(TOTSTORNI,0)+IFNULL(TOTABBUONI,0)), 0 FROM NEWPART"),
                             w, &totals);
        !r)
      return r;
    statement->TOTDAPAGARE = totals.due;
    statement->TOTPAGATO = totals.paid + statement->advances;
    statement->TOTSALDO = statement->TOTDAPAGARE - statement->TOTPAGATO;
  }
  QList<StatementLine>& lines = statement->lines;

  if (f.from.isValid()) {
    Sums before;
    if (Outcome r = SumsAround(db, f, f.from, true, &before); !r) return r;
    lines.append(SummaryLine(QStringLiteral("0"), f.from.addDays(-1), QStringLiteral("Riporti ->"), before));
  }

  // The documents of the period.
  {
    Where w;
    w.Add(QStringLiteral("KEYCONTO = ?"), f.account);
    if (f.from.isValid()) w.Add(QStringLiteral("DATDOC >= ?"), SqlDate(f.from));
    if (f.to.isValid()) w.Add(QStringLiteral("DATDOC < ?"), SqlDate(f.to.addDays(1)));
    if (f.nonZeroOnly) w.Add(QStringLiteral("IFNULL(SALDO, 0) <> 0"));
    AddGroupAndAgent(w, f, QString());
    QList<QVariantList> rows;
    if (!SelectRows(db, QStringLiteral("SELECT IDDOC, DATDOC, NRDOC, SERIE, NRPROT, TOTPART, TOTINSOLUTI, ACCONTO, AUTORIP, "
                                  "ANTICIPO, TOTPAGAMENTI, TOTSTORNI, ABBUONO, TOTABBUONI, OKGIOCON, OKINSOLUTO "
                                  "FROM NEWPART") +
                       w.Sql(),
                   w.values, &rows, &error))
      return ReadFailure(error);
    for (const QVariantList& r : rows) {
      StatementLine line;
      line.TIPODOC = QStringLiteral("1");
      line.TIPORIGO = QStringLiteral("1");
      line.IDDOC = r[0].toLongLong();
      line.DATDOC = DateFromSql(r[1]);
      line.NRDOC = r[2].toString().trimmed();
      line.SERIE = r[3].toString().trimmed();
      line.NRPROT = r[4].toLongLong();
      const Currency totpart = Amount(r[5]), insoluti = Amount(r[6]), acconto = Amount(r[7]), autorip = Amount(r[8]),
                     anticipo = Amount(r[9]), pagamenti = Amount(r[10]), storni = Amount(r[11]),
                     abbuono = Amount(r[12]), abbuoni = Amount(r[13]);
      if (f.paymentLines) {
        line.DAPAGARE = totpart;
        line.PAGATO = acconto + autorip + anticipo;
        line.ABBUONI = abbuono;
        const Currency paidAll = acconto + autorip + anticipo + pagamenti + storni + abbuono + abbuoni;
        if (!paidAll.IsZero()) line.NOTERIF = SettlementNote(acconto, anticipo, abbuono + abbuoni, pagamenti, storni);
      } else {
        line.DAPAGARE = totpart + insoluti;
        line.PAGATO = acconto + autorip + anticipo + pagamenti + storni;
        line.ABBUONI = abbuono + abbuoni;
      }
      line.SALDO = line.DAPAGARE - line.PAGATO - line.ABBUONI;
      line.DESDOC = DocumentCaption(line.NRDOC, line.NRPROT, r[14].toInt() != 0, r[15].toInt() != 0);
      lines.append(line);
    }
  }

  // The payment and credit-note lines of the period.
  if (f.paymentLines) {
    Where w;
    w.Add(QStringLiteral("NEWPAGRIG.KEYCONTO = ?"), f.account);
    if (f.from.isValid()) w.Add(QStringLiteral("NEWPAGRIG.DATPAG >= ?"), SqlDate(f.from));
    if (f.to.isValid()) w.Add(QStringLiteral("NEWPAGRIG.DATPAG < ?"), SqlDate(f.to.addDays(1)));
    if (!f.group.isEmpty() || !f.agent.isEmpty() || f.nonZeroOnly) {
      AddGroupAndAgent(w, f, QStringLiteral("P."));
      if (f.nonZeroOnly) w.Add(QStringLiteral("IFNULL(P.SALDO, 0) <> 0"));
    }
    QList<QVariantList> rows;
    if (!SelectRows(db, QStringLiteral("SELECT NEWPAGRIG.IDDOC, NEWPAGRIG.DATPAG, NEWPAGRIG.PAGAMENTI, NEWPAGRIG.STORNI, "
                                  "NEWPAGRIG.ABBUONI, H.IDDOC, H.CODRIF, H.NOTERIF, H.TOTSTORNI, H.NRDOC, H.NRPROT, "
                                  "H.SERIE, H.TIPOOPE, P.NRDOC, P.NRPROT, P.SERIE FROM NEWPAGRIG "
                                  "LEFT JOIN NEWPAG H ON H.IDDOC = NEWPAGRIG.IDDOC "
                                  "LEFT JOIN NEWPART P ON P.IDDOC = NEWPAGRIG.IDDOCPART") +
                       w.Sql(),
                   w.values, &rows, &error))
      return ReadFailure(error);
    for (const QVariantList& r : rows) {
      StatementLine line;
      line.TIPODOC = QStringLiteral("1");
      line.IDDOC = r[0].toLongLong();
      line.DATDOC = DateFromSql(r[1]);
      const Currency pagamenti = Amount(r[2]), storni = Amount(r[3]), abbuoni = Amount(r[4]);
      const bool header = !r[5].isNull();
      QString description, note;
      if (header) {
        const QString title = r[6].toString().trimmed();
        note = r[7].toString().trimmed();
        const bool creditNote = !Amount(r[8]).IsZero();
        line.NRDOC = (creditNote ? r[9] : r[13]).toString().trimmed();
        line.NRPROT = (creditNote ? r[10] : r[14]).toLongLong();
        line.SERIE = (creditNote ? r[11] : r[15]).toString().trimmed();
        description = f.titleNames.value(title.toUpper());
        if (description.isEmpty()) description = PaymentOperationName(r[12].toInt());
      }
      if (!pagamenti.IsZero()) {
        line.TIPORIGO = QStringLiteral("3");
        line.DESDOC = description;
        line.NOTERIF = note;
        line.PAGATO = pagamenti;
      } else if (!storni.IsZero()) {
        line.TIPORIGO = QStringLiteral("4");
        line.DESDOC = QStringLiteral("Nota credito");
        line.PAGATO = storni;
      } else {
        line = StatementLine();
        line.TIPODOC = QStringLiteral("1");
        line.IDDOC = r[0].toLongLong();
        line.DATDOC = DateFromSql(r[1]);
        line.amounts = false;
        lines.append(line);
        continue;
      }
      line.ABBUONI = abbuoni;
      line.SALDO = -(pagamenti + abbuoni + storni);
      lines.append(line);
    }
  }

  if (f.to.isValid()) {
    Sums after;
    if (Outcome r = SumsAround(db, f, f.to, false, &after); !r) return r;
    lines.append(SummaryLine(QStringLiteral("2"), f.to.addDays(1), QStringLiteral("Operaz. successive ->"), after));
  }
  if (!statement->advances.IsZero()) {
    Sums advances;
    advances.paid = statement->advances;
    lines.append(SummaryLine(QStringLiteral("2"), QDate(), QStringLiteral("Residuo c/anticipi ->"), advances));
  }

  // Running balance over sections "0" to "2" in the list's order.
  std::stable_sort(lines.begin(), lines.end(), LineBefore);
  Currency running;
  for (StatementLine& line : lines) {
    running += line.SALDO;
    line.SALDO = running;
  }

  StatementLine totals;
  totals.TIPODOC = QStringLiteral("3");
  totals.TIPORIGO = QStringLiteral("0");
  totals.NOTERIF = QStringLiteral("Totali ->");
  totals.DAPAGARE = statement->TOTDAPAGARE;
  totals.PAGATO = statement->TOTPAGATO;
  totals.SALDO = statement->TOTSALDO;
  totals.abbuoniShown = false;
  lines.append(totals);

  if (f.instalments) {
    Where w;
    w.Add(QStringLiteral("NEWSCAD.KEYCONTO = ?"), f.account);
    w.Add(QStringLiteral("IFNULL(NEWSCAD.SALDORATA, 0) <> 0"));
    AddGroupAndAgent(w, f, QStringLiteral("NEWPART."));
    QList<QVariantList> rows;
    if (!SelectRows(db, QStringLiteral("SELECT NEWSCAD.IDDOC, NEWSCAD.DATSCAD, NEWSCAD.TIPORATA, NEWSCAD.NOTE, NEWSCAD.TOTRATA, "
                                  "NEWSCAD.INSOLUTI, NEWSCAD.PAGAMENTI, NEWSCAD.STORNI, NEWSCAD.ABBUONI, NEWPART.IDDOC, "
                                  "NEWPART.NRDOC, NEWPART.SERIE, NEWPART.NRPROT, NEWPART.OKINSOLUTO, NEWPART.DATDOC "
                                  "FROM NEWSCAD LEFT JOIN NEWPART ON NEWSCAD.IDDOC = NEWPART.IDDOC") +
                       w.Sql() + QStringLiteral(" ORDER BY NEWSCAD.DATSCAD, NEWSCAD.IDDOC, NEWSCAD.NRRATA"),
                   w.values, &rows, &error))
      return ReadFailure(error);
    if (!rows.isEmpty()) {
      StatementLine heading;
      heading.TIPODOC = QStringLiteral("4");
      heading.TIPORIGO = QStringLiteral("0");
      heading.DESDOC = QStringLiteral("*** SCADENZE ***");
      heading.amounts = false;
      lines.append(heading);
    }
    for (const QVariantList& r : rows) {
      StatementLine line;
      line.TIPODOC = QStringLiteral("4");
      line.TIPORIGO = QStringLiteral("1");
      line.IDDOC = r[0].toLongLong();
      line.DATDOC = DateFromSql(r[1]);
      line.DESDOC = InstalmentTypeName(r[2].toInt());
      if (!r[9].isNull()) {
        line.NRDOC = r[10].toString().trimmed();
        line.SERIE = r[11].toString().trimmed();
        line.NRPROT = r[12].toLongLong();
        line.NOTERIF = r[13].toInt() != 0 ? r[3].toString().trimmed()
                                          : QStringLiteral("doc.to del ") + DateToDMYText(DateFromSql(r[14]));
      }
      line.DAPAGARE = Amount(r[4]) + Amount(r[5]);
      line.PAGATO = Amount(r[6]) + Amount(r[7]);
      line.ABBUONI = Amount(r[8]);
      line.SALDO = line.DAPAGARE - line.PAGATO - line.ABBUONI;
      lines.append(line);
    }
  }
  return Outcome::Success();
}

}  // namespace crv
