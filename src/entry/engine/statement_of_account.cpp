/*
 * Builds an account's statement from NEWPART items, NEWPAGRIG payment lines and NEWSCAD
 * instalments. LoadStatement first sums the totals over all dates, then appends the lines in
 * display order: brought forward, period, advances, later operations, totals, instalments. The
 * order matters, because each balance starts from the SALDO of the line before it. The same filter
 * conditions are rebuilt for each query, and with payment lines on, payments count by their own
 * date instead of the document's.
 */
#include "entry/engine/statement_of_account.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "entry/engine/inquiry_reads.h"
#include "entry/engine/inquiry_names.h"

namespace crv {

namespace {

// A NULL field converts to 0, so a Sum over no rows reads as zero.
Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

Outcome ReadFailure(const QString& error) {
  return Outcome::FailureOr(error, QStringLiteral("Errore di lettura delle partite"));
}

using Where = InquiryWhere;

// The prefix names the table or alias that holds NRPART and CODAG in the query at hand; it is
// empty when NEWPART is the only table.
void AddGroupAndAgent(Where& w, const StatementFilter& f, const QString& prefix) {
  if (!f.group.isEmpty()) w.Add(prefix + QStringLiteral("NRPART = ?"), f.group);
  if (!f.agent.isEmpty()) w.Add(prefix + QStringLiteral("CODAG = ?"), f.agent);
}

struct Sums {
  Currency due, paid, allowances;
};

// The SELECT must give due, paid and allowances in that order, because they are read by position.
// On a read failure *out keeps its earlier value.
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
  // With date 31 December, "after" becomes >= 1 January, so a document stamped 31 December 15:00
  // is not counted as later. "Before" needs no shift: < 1 January already takes in all of 31
  // December.
  const QVariant when = SqlDate(before ? date : date.addDays(1));
  Where docs;
  docs.Add(QStringLiteral("KEYCONTO = ?"), f.account);
  docs.Add(QStringLiteral("DATDOC") + dateOp, when);
  AddGroupAndAgent(docs, f, QString());
  // Without payment lines, a document brings all its settlements along under its own date. Take an
  // invoice of 100 from December, paid in January, on a statement from 1 January: here it brings
  // forward 100 due and 100 paid, balance 0. With payment lines it brings forward 100 due and
  // nothing paid, and the payment shows in January.
  if (!f.paymentLines)
    return ReadSums(db,
                    QStringLiteral("SELECT Sum(IFNULL(TOTPART,0)+IFNULL(TOTINSOLUTI,0)), "
                                   "Sum(IFNULL(ACCONTO,0)+IFNULL(AUTORIP,0)+IFNULL(ANTICIPO,0)+IFNULL(TOTPAGAMENTI,0)+"
                                   "IFNULL(TOTSTORNI,0)), Sum(IFNULL(ABBUONO,0)+IFNULL(TOTABBUONI,0)) FROM NEWPART"),
                    docs, out);
  Sums items, payments;
  // Only the amounts settled on the document itself are summed here; the TOT... columns are left
  // out because the payment lines below supply those amounts by DATPAG, and adding both would
  // count them twice.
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
  // Group and agent are columns of NEWPART, so the join is made only when one of them filters. A
  // payment line without an item then fails the condition and drops out.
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

// SALDO is this line's own effect, not a running balance. That is right for the brought-forward
// line, which comes first; later callers add it to the running balance and overwrite it.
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

// "0" and "-3" count as no number, while text such as "12/A" does not convert and counts as one.
// Blank text does not.
bool HasNumber(const QString& nrdoc) {
  const QString t = nrdoc.trimmed();
  bool numeric = false;
  const qint64 n = t.toLongLong(&numeric);
  return numeric ? n > 0 : !t.isEmpty();
}

}  // namespace

// Later tests override earlier ones: an unpaid item is captioned as such even when it is also a
// journal item. A protocol number of 1 or more is enough for "Fattura" when the document number is
// missing.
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
  // Each word begins with "+ ", and the first one is cut off: "+ acc.to + pag.ti " becomes "acc.to
  // + pag.ti". With nothing settled the result stays empty.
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
  // The table name is one of the two literals above, and the code after the two-character prefix
  // is bound as a parameter: "C-0012" looks up COD 0012 in CLIENTI.
  if (!SelectRows(db, QStringLiteral("SELECT ANTICIPI FROM ") + table + QStringLiteral(" WHERE COD = ?"), {account.mid(2)},
                  &rows, &error))
    return ReadFailure(error);
  if (!rows.isEmpty()) *advances = Amount(rows[0][0]);
  return Outcome::Success();
}

Outcome LoadStatement(CompanyContext& company, const StatementFilter& f, Statement* statement) {
  *statement = Statement();
  // The statement has already been emptied, so a refused or failed load never leaves the previous
  // account's lines in it. After a later failure it may hold only part of the new ones.
  if (f.account.trimmed().isEmpty()) return Outcome::Failure(QStringLiteral("Indicare sottoconto"));
  if (f.from.isValid() && f.to.isValid() && f.from > f.to)
    return Outcome::Failure(QStringLiteral("Intervallo periodo errato"));
  TMAdoConnection& db = company.Connection();
  QString error;
  if (Outcome r = AccountAdvances(company, f.account, &statement->advances); !r) return r;

  // Totals over every date.
  {
    // Period and nonZeroOnly are left out on purpose of this condition: the totals cover the
    // account under its group and agent, whatever lines are listed.
    Where w;
    w.Add(QStringLiteral("KEYCONTO = ?"), f.account);
    AddGroupAndAgent(w, f, QString());
    Sums totals;
    // Allowances are added into the second column and the third is a constant 0, so TOTPAGATO
    // includes what was written off and TOTSALDO needs only one subtraction.
    if (Outcome r = ReadSums(db,
                             QStringLiteral("SELECT Sum(IFNULL(TOTPART,0)+IFNULL(TOTINSOLUTI,0)), "
                                            "Sum(IFNULL(ACCONTO,0)+IFNULL(AUTORIP,0)+IFNULL(ABBUONO,0)+IFNULL(ANTICIPO,0)+"
                                            "IFNULL(TOTPAGAMENTI,0)+IFNULL(TOTSTORNI,0)+IFNULL(TOTABBUONI,0)), 0 FROM NEWPART"),
                             w, &totals);
        !r)
      return r;
    statement->TOTDAPAGARE = totals.due;
    // Advances count as paid. They come from the customer or supplier row, so the group and agent
    // filters do not reduce them.
    statement->TOTPAGATO = totals.paid + statement->advances;
    statement->TOTSALDO = statement->TOTDAPAGARE - statement->TOTPAGATO;
  }
  PagedLines<StatementLine>& lines = statement->lines;

  // Without a start date nothing precedes the list, and the running balance opens at zero.
  if (f.from.isValid()) {
    Sums before;
    if (Outcome r = SumsAround(db, f, f.from, true, &before); !r) return r;
    lines.append(SummaryLine(QStringLiteral("0"), f.from.addDays(-1), QStringLiteral("Riporti ->"), before));
  }

  // The documents and the payment lines of the period, in the list's
  // order, read a page at a time; the last field is what each line adds to
  // the running balance, summed across the pages.
  Where docs;
  docs.Add(QStringLiteral("KEYCONTO = ?"), f.account);
  if (f.from.isValid()) docs.Add(QStringLiteral("DATDOC >= ?"), SqlDate(f.from));
  // The end day is included whole: up to 31 March is asked as before 1 April, which keeps stored
  // dates that carry a time.
  if (f.to.isValid()) docs.Add(QStringLiteral("DATDOC < ?"), SqlDate(f.to.addDays(1)));
  if (f.nonZeroOnly) docs.Add(QStringLiteral("IFNULL(SALDO, 0) <> 0"));
  AddGroupAndAgent(docs, f, QString());
  // What the document adds to the running balance. With payment lines on, only the settlements on
  // the document itself are subtracted, since each payment follows as a row with its own movement;
  // otherwise the item's accumulated totals are taken in too.
  const QString docMovement =
      f.paymentLines ? QStringLiteral("IFNULL(TOTPART,0)-IFNULL(ACCONTO,0)-IFNULL(AUTORIP,0)-IFNULL(ANTICIPO,0)-"
                                      "IFNULL(ABBUONO,0)")
                     : QStringLiteral("IFNULL(TOTPART,0)+IFNULL(TOTINSOLUTI,0)-IFNULL(ACCONTO,0)-IFNULL(AUTORIP,0)-"
                                      "IFNULL(ANTICIPO,0)-IFNULL(TOTPAGAMENTI,0)-IFNULL(TOTSTORNI,0)-IFNULL(ABBUONO,0)-"
                                      "IFNULL(TOTABBUONI,0)");
  // SRC tells the two halves of the union apart: 0 for a document, 1 for a payment line. From the
  // sixth field on the halves carry different data in the same positions, so a change to either
  // list must be matched in the other and in the indexes that build reads.
  QString sql = QStringLiteral("SELECT 0 AS SRC, IDDOC, DATDOC, substr(DATDOC, 1, 10) AS DATKEY, '1' AS TIPORIGO, NRDOC, "
                               "SERIE, NRPROT, TOTPART, TOTINSOLUTI, ACCONTO, AUTORIP, ANTICIPO, TOTPAGAMENTI, TOTSTORNI, "
                               "ABBUONO, TOTABBUONI, OKGIOCON, OKINSOLUTO, ") +
                docMovement + QStringLiteral(" AS MOVIMENTO FROM NEWPART") + docs.Sql();
  QVariantList values = docs.values;
  if (f.paymentLines) {
    Where w;
    w.Add(QStringLiteral("NEWPAGRIG.KEYCONTO = ?"), f.account);
    if (f.from.isValid()) w.Add(QStringLiteral("NEWPAGRIG.DATPAG >= ?"), SqlDate(f.from));
    if (f.to.isValid()) w.Add(QStringLiteral("NEWPAGRIG.DATPAG < ?"), SqlDate(f.to.addDays(1)));
    AddGroupAndAgent(w, f, QStringLiteral("P."));
    // Tests the balance of the item paid, not of the payment, so a settled item disappears
    // together with its payment lines.
    if (f.nonZeroOnly) w.Add(QStringLiteral("IFNULL(P.SALDO, 0) <> 0"));
    // A payment line is a payment ("3"), else a credit note ("4"), else a
    // line without amounts ("").
    sql += QStringLiteral(
               " UNION ALL SELECT 1, NEWPAGRIG.IDDOC, NEWPAGRIG.DATPAG, substr(NEWPAGRIG.DATPAG, 1, 10), "
               "CASE WHEN IFNULL(NEWPAGRIG.PAGAMENTI,0) <> 0 THEN '3' WHEN IFNULL(NEWPAGRIG.STORNI,0) <> 0 THEN '4' "
               "ELSE '' END, NEWPAGRIG.PAGAMENTI, NEWPAGRIG.STORNI, NEWPAGRIG.ABBUONI, H.IDDOC, H.CODRIF, H.NOTERIF, "
               "H.TOTSTORNI, H.NRDOC, H.NRPROT, H.SERIE, H.TIPOOPE, P.NRDOC, P.NRPROT, P.SERIE, "
               "CASE WHEN IFNULL(NEWPAGRIG.PAGAMENTI,0) <> 0 OR IFNULL(NEWPAGRIG.STORNI,0) <> 0 THEN "
               "-(IFNULL(NEWPAGRIG.PAGAMENTI,0)+IFNULL(NEWPAGRIG.ABBUONI,0)+IFNULL(NEWPAGRIG.STORNI,0)) ELSE 0 END "
               "FROM NEWPAGRIG LEFT JOIN NEWPAG H ON H.IDDOC = NEWPAGRIG.IDDOC "
               "LEFT JOIN NEWPART P ON P.IDDOC = NEWPAGRIG.IDDOCPART") +
           w.Sql();
    // The placeholders of the second SELECT come after those of the first in the text, so its
    // values must be appended in the same order.
    values += w.values;
  }
  // An empty date first, as the index keeps it; at equal keys the documents
  // come before the payment lines.
  sql += QStringLiteral(" ORDER BY DATKEY, TIPORIGO, IDDOC, SRC");
  constexpr int kMovementField = 20;  // 1-based: MOVIMENTO
  // Taken before the load, while the last line can only be the brought-forward one.
  const Currency opening = lines.isEmpty() ? Currency() : lines.last().SALDO;
  const QHash<QString, QString> titleNames = f.titleNames;
  const bool paymentLines = f.paymentLines;
  // Captures copies, so building a later page does not depend on the filter or on the lines
  // already in the list.
  auto build = [opening, titleNames, paymentLines](const QVariantList& r) {
    StatementLine line;
    line.TIPODOC = QStringLiteral("1");
    line.IDDOC = r.value(1).toLongLong();
    line.DATDOC = DateFromSql(r.value(2));
    line.TIPORIGO = r.value(4).toString();
    // The field arrives already summed over the rows so far. With an opening of 50 and movements
    // of 100 and -30, the rows show 150 and 120.
    const Currency running = opening + Amount(r.value(kMovementField - 1));
    if (r.value(0).toInt() == 0) {
      line.NRDOC = r.value(5).toString().trimmed();
      line.SERIE = r.value(6).toString().trimmed();
      line.NRPROT = r.value(7).toLongLong();
      const Currency totpart = Amount(r.value(8)), insoluti = Amount(r.value(9)), acconto = Amount(r.value(10)),
                     autorip = Amount(r.value(11)), anticipo = Amount(r.value(12)), pagamenti = Amount(r.value(13)),
                     storni = Amount(r.value(14)), abbuono = Amount(r.value(15)), abbuoni = Amount(r.value(16));
      // With payment lines, the columns show only what was settled on the document itself, while
      // the note also names payments and reversals recorded elsewhere. Without them, the columns
      // hold everything and no note is needed.
      if (paymentLines) {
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
      line.DESDOC = DocumentCaption(line.NRDOC, line.NRPROT, r.value(17).toInt() != 0, r.value(18).toInt() != 0);
      line.SALDO = running;
      return line;
    }
    const Currency pagamenti = Amount(r.value(5)), storni = Amount(r.value(6)), abbuoni = Amount(r.value(7));
    // Such a row moves the balance by 0, so it repeats the balance of the line above and leaves
    // its amounts hidden.
    if (line.TIPORIGO.isEmpty()) {
      line.amounts = false;
      line.SALDO = running;
      return line;
    }
    QString description, note;
    // The field is the payment header's id, null when the join found no header; number,
    // description and note then stay empty.
    if (!r.value(8).isNull()) {
      const QString title = r.value(9).toString().trimmed();
      note = r.value(10).toString().trimmed();
      // A header with a reversal total shows its own number, protocol and series; otherwise the
      // line shows those of the item it settles.
      const bool creditNote = !Amount(r.value(11)).IsZero();
      line.NRDOC = r.value(creditNote ? 12 : 16).toString().trimmed();
      line.NRPROT = r.value(creditNote ? 13 : 17).toLongLong();
      line.SERIE = r.value(creditNote ? 14 : 18).toString().trimmed();
      description = titleNames.value(title.toUpper());
      // A title code that is empty or not in the table falls back to the name of the operation
      // type.
      if (description.isEmpty()) description = PaymentOperationName(r.value(15).toInt());
    }
    if (line.TIPORIGO == QLatin1String("3")) {
      line.DESDOC = description;
      line.NOTERIF = note;
      line.PAGATO = pagamenti;
    } else {
      line.DESDOC = QStringLiteral("Nota credito");
      line.PAGATO = storni;
    }
    line.ABBUONI = abbuoni;
    line.SALDO = running;
    return line;
  };
  // The last argument names the field to accumulate across pages, counted from 1, while build
  // reads the same field from 0.
  if (!lines.Load(&db, sql, values, build, &error, {kMovementField})) return ReadFailure(error);
  Currency running = lines.isEmpty() ? Currency() : lines.last().SALDO;

  // Section "2": the advances (no date, so first) and the later operations.
  if (!statement->advances.IsZero()) {
    // Entered as paid, the advances give a negative SALDO: with a running balance of 200 and
    // advances of 50, the line shows 150.
    Sums advances;
    advances.paid = statement->advances;
    StatementLine line = SummaryLine(QStringLiteral("2"), QDate(), QStringLiteral("Residuo c/anticipi ->"), advances);
    running += line.SALDO;
    line.SALDO = running;
    lines.append(line);
  }
  if (f.to.isValid()) {
    Sums after;
    // These operations are summed without the nonZeroOnly condition, as are those brought forward.
    if (Outcome r = SumsAround(db, f, f.to, false, &after); !r) return r;
    StatementLine line = SummaryLine(QStringLiteral("2"), f.to.addDays(1), QStringLiteral("Operaz. successive ->"), after);
    running += line.SALDO;
    line.SALDO = running;
    lines.append(line);
  }

  // Taken from the sums over all dates, not by adding up the lines above. The allowances column is
  // hidden because PAGATO already contains them.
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
    // Open instalments are listed whatever the period, since only account, balance, group and
    // agent limit them.
    Where w;
    w.Add(QStringLiteral("NEWSCAD.KEYCONTO = ?"), f.account);
    w.Add(QStringLiteral("IFNULL(NEWSCAD.SALDORATA, 0) <> 0"));
    AddGroupAndAgent(w, f, QStringLiteral("NEWPART."));
    const QString from = QStringLiteral(" FROM NEWSCAD LEFT JOIN NEWPART ON NEWSCAD.IDDOC = NEWPART.IDDOC") + w.Sql();
    QList<QVariantList> any;
    // Looks for one row first, so the heading is not added above an empty list. Both queries share
    // the same FROM and conditions and so agree on what exists.
    if (!SelectRows(db, QStringLiteral("SELECT 1") + from + QStringLiteral(" LIMIT 1"), w.values, &any, &error))
      return ReadFailure(error);
    if (!any.isEmpty()) {
      StatementLine heading;
      heading.TIPODOC = QStringLiteral("4");
      heading.TIPORIGO = QStringLiteral("0");
      heading.DESDOC = QStringLiteral("*** SCADENZE ***");
      heading.amounts = false;
      lines.append(heading);
      auto instalment = [](const QVariantList& r) {
        StatementLine line;
        line.TIPODOC = QStringLiteral("4");
        line.TIPORIGO = QStringLiteral("1");
        line.IDDOC = r.value(0).toLongLong();
        line.DATDOC = DateFromSql(r.value(1));
        line.DESDOC = InstalmentTypeName(r.value(2).toInt());
        // Null when the instalment has no open item; the document columns then stay empty.
        if (!r.value(9).isNull()) {
          line.NRDOC = r.value(10).toString().trimmed();
          line.SERIE = r.value(11).toString().trimmed();
          line.NRPROT = r.value(12).toLongLong();
          // An unpaid item shows the instalment's own note; any other shows the date of its
          // document.
          line.NOTERIF = r.value(13).toInt() != 0 ? r.value(3).toString().trimmed()
                                                  : QStringLiteral("doc.to del ") + DateToDMYText(DateFromSql(r.value(14)));
        }
        line.DAPAGARE = Amount(r.value(4)) + Amount(r.value(5));
        line.PAGATO = Amount(r.value(6)) + Amount(r.value(7));
        line.ABBUONI = Amount(r.value(8));
        // The balance of this instalment alone. The running balance ended with the sections above,
        // so this load accumulates no field.
        line.SALDO = line.DAPAGARE - line.PAGATO - line.ABBUONI;
        return line;
      };
      if (!lines.Load(&db,
                      QStringLiteral("SELECT NEWSCAD.IDDOC, NEWSCAD.DATSCAD, NEWSCAD.TIPORATA, NEWSCAD.NOTE, "
                                     "NEWSCAD.TOTRATA, NEWSCAD.INSOLUTI, NEWSCAD.PAGAMENTI, NEWSCAD.STORNI, "
                                     "NEWSCAD.ABBUONI, NEWPART.IDDOC, NEWPART.NRDOC, NEWPART.SERIE, NEWPART.NRPROT, "
                                     "NEWPART.OKINSOLUTO, NEWPART.DATDOC") +
                          from + QStringLiteral(" ORDER BY NEWSCAD.DATSCAD, NEWSCAD.IDDOC, NEWSCAD.NRRATA"),
                      w.values, instalment, &error))
        return ReadFailure(error);
    }
  }
  return Outcome::Success();
}

}  // namespace crv
