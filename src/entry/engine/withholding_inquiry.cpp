#include "entry/engine/withholding_inquiry.h"

#include <QHash>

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

}  // namespace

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
  if (f.from.isValid() && f.to.isValid() && f.from > f.to)
    return Outcome::Failure(QStringLiteral("Intervallo periodo errato"));
  list->openItems = !company.Paracon().openItemsOff;
  TMAdoConnection& db = company.Connection();
  InquiryWhere base;
  base.Add(QStringLiteral("COMPTER.TIPOMOV = ?"), f.kind);
  if (!f.account.isEmpty()) base.Add(QStringLiteral("COMPTER.CODANA = ?"), f.account);

  WithholdingLine totals;
  if (Outcome r = SummaryLine(db, base, QStringLiteral("Totali ->"), &totals); !r) return r;
  list->TOTRIT = totals.TOTRIT;
  list->TOTRITVER = totals.TOTRITVER;
  list->TOTRITDAVER = list->TOTRIT - list->TOTRITVER;

  if (f.from.isValid()) {
    InquiryWhere before = base;
    before.Add(QStringLiteral("COMPTER.DATDOC < ?"), SqlDate(f.from));
    WithholdingLine line;
    if (Outcome r = SummaryLine(db, before, QStringLiteral("Riporti ->"), &line); !r) return r;
    list->lines.append(line);
  }

  InquiryWhere period = base;
  if (f.unpaidOnly) period.Add(QStringLiteral("IFNULL(COMPTER.TOTRITVER, 0) = 0"));
  if (f.from.isValid()) period.Add(QStringLiteral("COMPTER.DATDOC >= ?"), SqlDate(f.from));
  if (f.to.isValid()) period.Add(QStringLiteral("COMPTER.DATDOC < ?"), SqlDate(f.to.addDays(1)));
  QList<QVariantList> rows;
  QString error;
  if (!SelectRows(db,
                  QStringLiteral("SELECT COMPTER.IDDOC, COMPTER.CODANA, DESCONTI.DES, COMPTER.NRDOC, COMPTER.SERIE, "
                                 "COMPTER.DATDOC, COMPTER.NRPROT, COMPTER.NETTO, COMPTER.DATPAG, COMPTER.DES, COMPTER.CPA, "
                                 "COMPTER.CODRIT, COMPTER.TOTRIT, COMPTER.DATVERS, COMPTER.TOTRITVER, COMPTER.ENASARCO, "
                                 "COMPTER.ENPALS, COMPTER.INPS1, COMPTER.INPS2, COMPTER.ENPALSDITTA, COMPTER.INPSAZ, "
                                 "VERSTRIB.CODF24 FROM COMPTER "
                                 "LEFT JOIN DESCONTI ON DESCONTI.KEYCONTO = COMPTER.CODANA "
                                 "LEFT JOIN VERSTRIB ON VERSTRIB.COD = COMPTER.CODVERS AND IFNULL(COMPTER.CODVERS, '') <> ''") +
                      period.Sql() + QStringLiteral(" ORDER BY COMPTER.DATDOC, COMPTER.NRPROT"),
                  period.values, &rows, &error))
    return ReadFailure(error);
  for (const QVariantList& r : rows) {
    WithholdingLine line;
    line.IDDOC = r[0].toLongLong();
    line.CODANA = r[1].toString().trimmed();
    line.DESANA = r[2].toString().trimmed();
    line.NRDOC = r[3].toString().trimmed();
    line.SERIE = r[4].toString().trimmed();
    line.DATDOC = DateFromSql(r[5]);
    line.NRPROT = r[6].toLongLong();
    line.NETTO = Amount(r[7]);
    line.DATPAG = DateFromSql(r[8]);
    if (Outcome b = OpenItemBalance(company, line.IDDOC, &line.SALDO); !b) return b;
    line.DES = r[9].toString().trimmed();
    line.CPA = Amount(r[10]);
    line.CODRIT = r[11].toString().trimmed();
    line.TOTRIT = Amount(r[12]);
    line.DATVERS = DateFromSql(r[13]);
    line.TOTRITVER = Amount(r[14]);
    if (f.supplierShares) {
      line.supplierShares = true;
      line.ENASARCO = Amount(r[15]);
      line.ENPALS = Amount(r[16]);
      line.INPS = Amount(r[17]) + Amount(r[18]);
    }
    if (f.companyShares) {
      line.companyShares = true;
      line.ENASARCOAZ = Amount(r[15]);
      line.ENPALSDITTA = Amount(r[19]);
      line.INPSAZ = Amount(r[20]);
    }
    line.IDKEYF24 = r[21].toString().trimmed();
    list->lines.append(line);
  }

  if (f.to.isValid()) {
    InquiryWhere after = base;
    after.Add(QStringLiteral("COMPTER.DATDOC >= ?"), SqlDate(f.to.addDays(1)));
    WithholdingLine line;
    if (Outcome r = SummaryLine(db, after, QStringLiteral("Operazioni successive ->"), &line); !r) return r;
    list->lines.append(line);
  }
  list->lines.append(totals);
  return Outcome::Success();
}

}  // namespace crv
