/*
 * Reads and writes single yearly movements of an asset in MOVCESPNEW, addressed by asset code,
 * year and row number, and prepares a quota calculation from its card. Errors come back as an
 * Outcome, while a row that does not exist is a success reported through an output flag or kind.
 * The writing functions check neither the kind nor the origin of a row; EditableFieldsOfKind,
 * ClassifyRowDeletion and YearBeforePurchase answer those questions separately.
 */
#include "assets/engine/depreciation_rows.h"

#include "assets/engine/depreciation_quota.h"
#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "data/nested_transaction.h"
#include "ledger/engine/entry_lines.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

Outcome Failed(const Prepared& p) { return Outcome::Failure(p.Error()); }

Currency Amount(const Prepared& p, int column) { return Currency::FromDouble(p.Double(column)); }

// Amounts pass through the same rounding as the quota calculation before they are stored; rates do
// not.
double Stored(const CompanyContext& company, Currency v) { return RoundCompanyAmount(company, v).ToDouble(); }

}  // namespace

RowKindFields EditableFieldsOfKind(const QString& kind) {
  // Kinds not named below leave the three flags false, so none of these fields is open to typing.
  RowKindFields f;
  if (kind == QLatin1String("6")) {
    f.INC = true;
    f.DATDOC = true;
  } else if (kind == QLatin1String("4") || kind == QLatin1String("7")) {
    f.quotas = true;
  }
  return f;
}

Outcome NextManualRowNumber(CompanyContext& company, const QString& code, const QString& year, int* nrig) {
  Prepared last(company.Connection(), QStringLiteral("SELECT max(NRIG) FROM MOVCESPNEW WHERE COD = ? AND ANNO = ?"));
  // max() gives one row even without movements, holding null, so an empty year starts at 1. The
  // lower bound covers a year with automatic rows alone: after -1 the next number would be 0.
  if (!last.Query({code, year}) || !last.Row()) return Failed(last);
  *nrig = last.IsNull(0) ? 1 : std::max(1, int(last.Int(0)) + 1);
  return Outcome::Success();
}

Outcome ClassifyRowDeletion(CompanyContext& company, const QString& code, const QString& year, int nrig,
                            RowDeletion* kind) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT OKAUTOCREATE, IDDOC FROM MOVCESPNEW WHERE COD = ? AND ANNO = ? AND NRIG = ?"));
  if (!read.Query({code, year, nrig})) return Failed(read);
  // The order of the tests decides: an automatic row is asked about even when it also carries an
  // IDDOC.
  if (!read.Row()) *kind = RowDeletion::Missing;
  else if (read.Int(0) == -1 || nrig < 1) *kind = RowDeletion::AskFirst;
  else if (read.Int(1) > 0) *kind = RowDeletion::Refused;
  else *kind = RowDeletion::Direct;
  return Outcome::Success();
}

Outcome ReadAssetRow(CompanyContext& company, const QString& code, const QString& year, int nrig, AssetRow* row,
                     bool* found) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT ANNO, TIPO, DES, PERC, INC, AMM, NOAMM, DATACQ FROM MOVCESPNEW "
                               "WHERE COD = ? AND ANNO = ? AND NRIG = ?"));
  if (!read.Query({code, year, nrig})) return Failed(read);
  *found = read.Row();
  if (!*found) return Outcome::Success();
  row->ANNO = read.Text(0);
  row->TIPO = read.Text(1);
  row->DES = read.Text(2);
  row->PERC = Amount(read, 3);
  row->INC = Amount(read, 4);
  row->AMM = Amount(read, 5);
  row->NOAMM = Amount(read, 6);
  row->DATACQ = DateFromSql(read.Value(7));
  return Outcome::Success();
}

Outcome AddAssetRow(CompanyContext& company, const QString& code, const AssetRow& row, int* nrig) {
  // The number is read and used within one transaction, so the insert belongs to the same unit of
  // work as the maximum it rests on.
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = NextManualRowNumber(company, code, row.ANNO, nrig); !r) return r;
  const QString now = SqlDateTime(company.Now());
  Prepared insert(company.Connection(),
                  QStringLiteral("INSERT INTO MOVCESPNEW (COD, ANNO, DES, NRIG, TIPO, PERC, INC, AMM, NOAMM, DATACQ, "
                                 "NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, '')"));
  if (!insert.Execute({code, row.ANNO, row.DES, *nrig, row.TIPO, row.PERC.ToDouble(), Stored(company, row.INC),
                       Stored(company, row.AMM), Stored(company, row.NOAMM), SqlDate(row.DATACQ),
                       company.OperatorCode(), now, company.OperatorCode(), now, now}))
    return Failed(insert);
  return tx.Commit();
}

Outcome ChangeAssetRow(CompanyContext& company, const QString& code, const QString& year, int nrig,
                       const AssetRow& row, bool* found) {
  const QString now = SqlDateTime(company.Now());
  // WHERE uses the old year while SET writes the new one, so a row can move to another year. It
  // keeps its number, and NEWOP and NEWDATA stay as they were inserted.
  Prepared update(company.Connection(),
                  QStringLiteral("UPDATE MOVCESPNEW SET ANNO = ?, DES = ?, TIPO = ?, PERC = ?, INC = ?, AMM = ?, "
                                 "NOAMM = ?, DATACQ = ?, VAROP = ?, VARDAT = ?, VARWEB = ? "
                                 "WHERE COD = ? AND ANNO = ? AND NRIG = ?"));
  if (!update.Execute({row.ANNO, row.DES, row.TIPO, row.PERC.ToDouble(), Stored(company, row.INC),
                       Stored(company, row.AMM), Stored(company, row.NOAMM), SqlDate(row.DATACQ),
                       company.OperatorCode(), now, now, code, year, nrig}))
    return Failed(update);
  *found = update.Changes() > 0;
  return Outcome::Success();
}

Outcome DeleteAssetRow(CompanyContext& company, const QString& code, const QString& year, int nrig, bool* deleted) {
  Prepared remove(company.Connection(),
                  QStringLiteral("DELETE FROM MOVCESPNEW WHERE COD = ? AND ANNO = ? AND NRIG = ?"));
  // A row already gone is no error: deleted is then false.
  if (!remove.Execute({code, year, nrig})) return Failed(remove);
  *deleted = remove.Changes() > 0;
  return Outcome::Success();
}

Outcome QuotaRecordOfCard(CompanyContext& company, const QString& code, TRecQuoteAmm* q, bool* found) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT DATACQ, PNOR, PANT, PRID, TOTACQ, TOTINC, NOAMM, QUOTEAMM, QUOTENOAMM, "
                               "RESIDUO, TOTVEN, TETTOMAX, CODCAT FROM CESPITINEW WHERE COD = ?"));
  if (!read.Query({code})) return Failed(read);
  *found = read.Row();
  // Without a card the caller's record stays as it was; otherwise it is reset first, so no value
  // of an earlier asset remains in it.
  if (!*found) return Outcome::Success();
  *q = TRecQuoteAmm();
  q->ANNO = YearHolding(company, DateFromSql(read.Value(0)));
  q->PNOR = Amount(read, 1);
  q->PANT = Amount(read, 2);
  q->PRID = Amount(read, 3);
  q->TOTACQ = Amount(read, 4);
  q->TOTINC = Amount(read, 5);
  q->NOAMM = Amount(read, 6);
  // The card's QUOTEAMM includes the non-deductible fund: 500 with 100 non-deductible gives 400,
  // used for both funds of the record.
  q->QUOTEAMM = Amount(read, 7) - Amount(read, 8);
  q->DEDFUND = q->QUOTEAMM;
  // A sold asset has nothing left to depreciate; with a residual of 0 ComputeDepreciationQuota
  // cuts both quotas to 0.
  q->RESIDUO = Amount(read, 10) > Currency() ? Currency() : Amount(read, 9);
  q->TETTOMAX = Amount(read, 11);
  q->CODCAT = read.Text(12);
  return Outcome::Success();
}

bool YearBeforePurchase(const CompanyContext& company, const QString& year, const QDate& purchase) {
  bool ok = false;
  const int y = year.trimmed().toInt(&ok);
  // A year that is no number or an invalid purchase date is not refused here, since the comparison
  // needs both.
  return ok && purchase.isValid() && y < YearHolding(company, purchase);
}

}  // namespace crv
