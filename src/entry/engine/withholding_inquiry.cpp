/*
 * Lists the documents subject to withholding around a period, framed by summary lines, and looks
 * up the open balance of a single document. One base condition, the kind and optional account, is
 * copied and narrowed for every query, so all lines concern the same counterparts. Lines are
 * appended in display order: what came before, the period's documents, what came after, and the
 * grand totals. The documents go through a builder that turns each row into a line by column
 * position.
 */
#include "entry/engine/withholding_inquiry.h"

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "entry/engine/inquiry_reads.h"

namespace crv {

namespace {

Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

Outcome ReadFailure(const QString& error) {
  return Outcome::FailureOr(error, QStringLiteral("Errore di lettura dei compensi a terzi"));
}

// The summary of the documents of a condition, as one line.
Outcome SummaryLine(TMAdoConnection& db, const InquiryWhere& w, const QString& caption, WithholdingLine* line) {
  QList<QVariantList> rows;
  QString error;
  if (!SelectRows(db,
                  QStringLiteral("SELECT Sum(COMPTER.TOTRIT), Sum(COMPTER.TOTRITVER), Sum(COMPTER.ENASARCO), "
                                 "Sum(COMPTER.ENPALS), Sum(IFNULL(COMPTER.INPS1,0) + IFNULL(COMPTER.INPS2,0)), "
                                 "Sum(COMPTER.ENPALSDITTA), Sum(COMPTER.INPSAZ) FROM COMPTER") +
                      w.Sql(),
                  w.values, &rows, &error))
    return ReadFailure(error);
  *line = WithholdingLine();
  line->DES = caption;
  line->TIPORIGA = QStringLiteral("T");
  // Summary lines carry both shares whatever the filter asks for.
  line->supplierShares = line->companyShares = true;
  if (rows.isEmpty()) return Outcome::Success();
  const QVariantList& r = rows[0];
  line->TOTRIT = Amount(r[0]);
  line->TOTRITVER = Amount(r[1]);
  line->ENASARCO = Amount(r[2]);
  line->ENPALS = Amount(r[3]);
  line->INPS = Amount(r[4]);
  // The company's Enasarco share is the supplier's.
  line->ENASARCOAZ = Amount(r[2]);
  line->ENPALSDITTA = Amount(r[5]);
  line->INPSAZ = Amount(r[6]);
  return Outcome::Success();
}

// The column numbers follow the SELECT in LoadWithholdingDocuments, so a column added or moved
// there must be changed here too. The two flags are captured by value because the builder can
// outlive the filter when pages are read later.
PagedLines<WithholdingLine>::Builder DocumentBuilder(const WithholdingFilter& f) {
  return [supplier = f.supplierShares, company = f.companyShares](const QVariantList& r) {
    WithholdingLine line;
    line.IDDOC = r.value(0).toLongLong();
    line.CODANA = r.value(1).toString().trimmed();
    line.DESANA = r.value(2).toString().trimmed();
    line.NRDOC = r.value(3).toString().trimmed();
    line.SERIE = r.value(4).toString().trimmed();
    line.DATDOC = DateFromSql(r.value(5));
    line.NRPROT = r.value(6).toLongLong();
    line.NETTO = Amount(r.value(7));
    line.DATPAG = DateFromSql(r.value(8));
    line.DES = r.value(9).toString().trimmed();
    line.CPA = Amount(r.value(10));
    line.CODRIT = r.value(11).toString().trimmed();
    line.TOTRIT = Amount(r.value(12));
    line.DATVERS = DateFromSql(r.value(13));
    line.TOTRITVER = Amount(r.value(14));
    if (supplier) {
      line.supplierShares = true;
      line.ENASARCO = Amount(r.value(15));
      line.ENPALS = Amount(r.value(16));
      // Both INPS columns are added, so the line does not depend on which handling the document
      // had.
      line.INPS = Amount(r.value(17)) + Amount(r.value(18));
    }
    if (company) {
      line.companyShares = true;
      // The same column as the supplier's share, since both sides bear an equal Enasarco amount.
      line.ENASARCOAZ = Amount(r.value(15));
      line.ENPALSDITTA = Amount(r.value(19));
      line.INPSAZ = Amount(r.value(20));
    }
    line.IDKEYF24 = r.value(21).toString().trimmed();
    line.SALDO = Amount(r.value(22));
    return line;
  };
}

}  // namespace

// The balance is set to 0 before anything else, so it also holds 0 when the read fails. The table
// is not queried for a document without an id or when open items are off.
Outcome OpenItemBalance(CompanyContext& company, qint64 iddoc, Currency* balance) {
  *balance = Currency();
  if (iddoc <= 0 || company.Paracon().openItemsOff) return Outcome::Success();
  QList<QVariantList> rows;
  QString error;
  if (!SelectRows(company.Connection(), QStringLiteral("SELECT SALDO FROM NEWPART WHERE IDDOC = ?"), {iddoc}, &rows,
                  &error))
    return ReadFailure(error);
  if (!rows.isEmpty()) *balance = Amount(rows[0][0]);
  return Outcome::Success();
}

Outcome LoadWithholdingDocuments(CompanyContext& company, const WithholdingFilter& f, WithholdingList* list) {
  *list = WithholdingList();
  // Equal dates pass and give a period of one day. An invalid date leaves that end of the period
  // open.
  if (f.from.isValid() && f.to.isValid() && f.from > f.to)
    return Outcome::Failure(QStringLiteral("Intervallo periodo errato"));
  list->openItems = !company.Paracon().openItemsOff;
  TMAdoConnection& db = company.Connection();
  InquiryWhere base;
  base.Add(QStringLiteral("COMPTER.TIPOMOV = ?"), f.kind);
  if (!f.account.isEmpty()) base.Add(QStringLiteral("COMPTER.CODANA = ?"), f.account);

  WithholdingLine totals;
  // Read first, although shown last, because the list's own totals come from it. It covers all
  // dates, so TOTRITDAVER is what remains to be paid overall and not just for the period.
  if (Outcome r = SummaryLine(db, base, QStringLiteral("Totali ->"), &totals); !r) return r;
  list->TOTRIT = totals.TOTRIT;
  list->TOTRITVER = totals.TOTRITVER;
  list->TOTRITDAVER = list->TOTRIT - list->TOTRITVER;

  // Without a start date nothing can precede the period, so no carried-forward line is added.
  if (f.from.isValid()) {
    InquiryWhere before = base;
    before.Add(QStringLiteral("COMPTER.DATDOC < ?"), SqlDate(f.from));
    WithholdingLine line;
    if (Outcome r = SummaryLine(db, before, QStringLiteral("Riporti ->"), &line); !r) return r;
    list->lines.append(line);
  }

  InquiryWhere period = base;
  // Added to the period's condition only; the summary lines still count the documents already
  // paid.
  if (f.unpaidOnly) period.Add(QStringLiteral("IFNULL(COMPTER.TOTRITVER, 0) = 0"));
  if (f.from.isValid()) period.Add(QStringLiteral("COMPTER.DATDOC >= ?"), SqlDate(f.from));
  // Comparing with the day after keeps documents of the last day even if their date holds a time:
  // a period ending 31 March takes everything before 1 April.
  if (f.to.isValid()) period.Add(QStringLiteral("COMPTER.DATDOC < ?"), SqlDate(f.to.addDays(1)));
  // The document's open item gives its balance (none kept: no balance).
  const QString balance = list->openItems ? QStringLiteral("NEWPART.SALDO") : QStringLiteral("0");
  // Without open items the join is dropped and the balance column is a constant 0, so the columns
  // keep their positions for the builder.
  const QString itemJoin = list->openItems
                               ? QStringLiteral(" LEFT JOIN NEWPART ON NEWPART.IDDOC = COMPTER.IDDOC AND COMPTER.IDDOC > 0")
                               : QString();
  QString error;
  if (!LoadInquiryLines(
          db,
          QStringLiteral("SELECT COMPTER.IDDOC, COMPTER.CODANA, DESCONTI.DES, COMPTER.NRDOC, COMPTER.SERIE, "
                         "COMPTER.DATDOC, COMPTER.NRPROT, COMPTER.NETTO, COMPTER.DATPAG, COMPTER.DES, COMPTER.CPA, "
                         "COMPTER.CODRIT, COMPTER.TOTRIT, COMPTER.DATVERS, COMPTER.TOTRITVER, COMPTER.ENASARCO, "
                         "COMPTER.ENPALS, COMPTER.INPS1, COMPTER.INPS2, COMPTER.ENPALSDITTA, COMPTER.INPSAZ, "
                         "VERSTRIB.CODF24, ") +
              balance +
              QStringLiteral(" FROM COMPTER LEFT JOIN DESCONTI ON DESCONTI.KEYCONTO = COMPTER.CODANA "
                             "LEFT JOIN VERSTRIB ON VERSTRIB.COD = COMPTER.CODVERS AND IFNULL(COMPTER.CODVERS, '') <> ''") +
              itemJoin + period.Sql() + QStringLiteral(" ORDER BY COMPTER.DATDOC, COMPTER.NRPROT"),
          period.values, DocumentBuilder(f), !f.account.isEmpty(), &list->lines, &error))
    return ReadFailure(error);

  if (f.to.isValid()) {
    InquiryWhere after = base;
    // Starts exactly where the period ends, so no document falls in both.
    after.Add(QStringLiteral("COMPTER.DATDOC >= ?"), SqlDate(f.to.addDays(1)));
    WithholdingLine line;
    if (Outcome r = SummaryLine(db, after, QStringLiteral("Operazioni successive ->"), &line); !r) return r;
    list->lines.append(line);
  }
  list->lines.append(totals);
  return Outcome::Success();
}

}  // namespace crv
