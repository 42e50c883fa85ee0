/*
 * Reads, writes and deletes the RATEI and MOVIVAMARG rows of a document, found by IDDOC. One
 * column list per table feeds both the SELECT and the write statements, so the positions used in
 * the load and write functions must follow it. Loading takes a plain document id, while writing
 * and deleting take it from the DocumentEdit. The writers check the id and the text widths before
 * they hand the values to WriteIddocRow.
 */
#include "ledger/engine/accrual_margin_records.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "ledger/engine/iddoc_rows.h"
#include "data/prepared_statements.h"
#include "ledger/engine/document_edit.h"

namespace crv {
namespace {

double D(Currency c) { return c.ToDouble(); }
Currency Amount(const Prepared& row, int column) { return Currency::FromDouble(row.Double(column)); }

// The order is a contract: LoadRatei reads by these positions and WriteRatei lists its values in
// the same sequence. A new column needs a change in all three places.
const QStringList& RateiColumns() {
  static const QStringList columns = {"DES", "TIPO", "DATINI", "DATEND", "IMPORTO",
                                      "CONTO", "TOTFISC", "TOTSUCC", "DURATA", "ANNOINI"};
  return columns;
}

// The first 12 columns, up to TOTFATT, are handled by name in the load and write functions. The 26
// amounts after them go through MargAmounts, whose order must match this list.
const QStringList& MargColumns() {
  static const QStringList columns = {
      "TIPOREG",      "CODATT",       "NRSEZ",        "NRPROT",       "DATREG",       "MESEIVA",
      "ANNOIVA",      "SEGNOOPE",     "NRDOC",        "SERIE",        "DATDOC",       "TOTFATT",
      "ANATOT",       "ANA4",         "ANA10",        "ANA20",        "ANANOIMP",     "GLOBACQ",
      "GLOB4",        "GLOB10",       "GLOB20",       "GLOBNOIMP",    "GLOBMARGNOIMP", "FORF25NOIMP",
      "FORF50NOIMP",  "FORF60NOIMP",  "FORF25ALIQ4",  "FORF50ALIQ4",  "FORF60ALIQ4",  "FORF25ALIQ10",
      "FORF50ALIQ10", "FORF60ALIQ10", "FORF25ALIQ20", "FORF50ALIQ20", "FORF60ALIQ20", "FORFNOIMP",
      "FORFTOTNOIMP", "TOTALE"};
  return columns;
}

// The amounts of a used-goods record after TOTFATT, in column order.
std::vector<Currency*> MargAmounts(TRecMovivaMarg& r) {
  // The pointers lead into r itself, so the loader can assign through them and the writer can read
  // through them. They are valid only as long as r is, and they need a record that is not const.
  return {&r.ANATOT,       &r.ANA4,         &r.ANA10,        &r.ANA20,        &r.ANANOIMP,     &r.GLOBACQ,
          &r.GLOB4,        &r.GLOB10,       &r.GLOB20,       &r.GLOBNOIMP,    &r.GLOBMARGNOIMP, &r.FORF25NOIMP,
          &r.FORF50NOIMP,  &r.FORF60NOIMP,  &r.FORF25ALIQ4,  &r.FORF50ALIQ4,  &r.FORF60ALIQ4,  &r.FORF25ALIQ10,
          &r.FORF50ALIQ10, &r.FORF60ALIQ10, &r.FORF25ALIQ20, &r.FORF50ALIQ20, &r.FORF60ALIQ20, &r.FORFNOIMP,
          &r.FORFTOTNOIMP, &r.TOTALE};
}

}  // namespace

Outcome LoadRatei(CompanyContext& company, qint64 iddoc, TRecRatei& r) {
  r = TRecRatei();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT %1 FROM RATEI WHERE IDDOC = ?").arg(RateiColumns().join(QStringLiteral(", "))));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  // A document without a row is not an error: the record keeps the defaults it was just reset to,
  // and the caller gets a success.
  if (!read.Row()) return Outcome::Success();
  r.DES = read.Text(0);
  r.TIPO = int(read.Int(1));
  r.DATINI = DateFromSql(read.Value(2));
  r.DATEND = DateFromSql(read.Value(3));
  r.IMPORTO = Amount(read, 4);
  r.CONTO = read.Text(5);
  r.TOTFISC = Amount(read, 6);
  r.TOTSUCC = Amount(read, 7);
  r.DURATA = int(read.Int(8));
  r.ANNOINI = read.Text(9);
  return Outcome::Success();
}

Outcome WriteRatei(DocumentEdit& edit, const TRecRatei& r) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc <= 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  // The checks have all run by the time the loop starts; the first failing one is returned, before
  // anything is written.
  for (const Outcome& w : {CheckTextWidth("DES", r.DES, 30), CheckTextWidth("CONTO", r.CONTO, 8),
                           CheckTextWidth("ANNOINI", r.ANNOINI, 4)})
    if (!w) return w;
  // Built once, at the first write, and reused by later calls, which works because table and
  // columns are fixed.
  static const IddocRowStatements statements(QStringLiteral("RATEI"), RateiColumns(), false);
  return WriteIddocRow(company, statements, iddoc,
                       {r.DES, r.TIPO, r.DATINI, r.DATEND, D(r.IMPORTO), r.CONTO, D(r.TOTFISC), D(r.TOTSUCC),
                        r.DURATA, r.ANNOINI});
}

Outcome DeleteRatei(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  return DeleteIddocRow(company, "RATEI", iddoc);
}

Outcome LoadMovivaMarg(CompanyContext& company, qint64 iddoc, TRecMovivaMarg& r) {
  r = TRecMovivaMarg();
  Prepared read(company.Connection(), QStringLiteral("SELECT %1 FROM MOVIVAMARG WHERE IDDOC = ?")
                                          .arg(MargColumns().join(QStringLiteral(", "))));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  // Set only when a row was found, unlike the other reset fields it does not come from the SELECT.
  r.IDDOC = iddoc;
  r.TIPOREG = read.Text(0);
  r.CODATT = read.Text(1);
  r.NRSEZ = read.Text(2);
  r.NRPROT = read.Text(3);
  r.DATREG = DateFromSql(read.Value(4));
  r.MESEIVA = read.Text(5);
  r.ANNOIVA = read.Text(6);
  r.SEGNOOPE = Amount(read, 7);
  r.NRDOC = read.Text(8);
  r.SERIE = read.Text(9);
  r.DATDOC = DateFromSql(read.Value(10));
  r.TOTFATT = Amount(read, 11);
  // Continues after TOTFATT at column 11: ANATOT takes column 12, ANA4 column 13, and so on to
  // TOTALE at column 37.
  int c = 12;
  for (Currency* a : MargAmounts(r)) *a = Amount(read, c++);
  return Outcome::Success();
}

Outcome WriteMovivaMarg(DocumentEdit& edit, TRecMovivaMarg& r) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc <= 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  for (const Outcome& w : {CheckTextWidth("TIPOREG", r.TIPOREG, 1), CheckTextWidth("CODATT", r.CODATT, 5),
                           CheckTextWidth("NRSEZ", r.NRSEZ, 1), CheckTextWidth("MESEIVA", r.MESEIVA, 2),
                           CheckTextWidth("ANNOIVA", r.ANNOIVA, 4), CheckTextWidth("NRDOC", r.NRDOC, 8),
                           CheckTextWidth("SERIE", r.SERIE, 1)})
    if (!w) return w;
  // Assigned after the checks but before the write, so the caller's record carries the document's
  // id even if the write then fails.
  r.IDDOC = iddoc;
  QVariantList values{r.TIPOREG, r.CODATT, r.NRSEZ, r.NRPROT, r.DATREG, r.MESEIVA, r.ANNOIVA, D(r.SEGNOOPE),
                      r.NRDOC, r.SERIE, r.DATDOC, D(r.TOTFATT)};
  // Adds 26 amounts to the 12 values above, giving the 38 that MargColumns names. One pointer
  // missing from MargAmounts would leave the counts unequal.
  for (Currency* a : MargAmounts(r)) values << D(*a);
  static const IddocRowStatements statements(QStringLiteral("MOVIVAMARG"), MargColumns(), true);
  return WriteIddocRow(company, statements, iddoc, values);
}

Outcome DeleteMovivaMarg(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  return DeleteIddocRow(company, "MOVIVAMARG", iddoc);
}

}  // namespace crv
