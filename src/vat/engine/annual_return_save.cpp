/*
 * Builds the IVA_ANN rows of a return year in memory, then swaps them in for the stored ones. One
 * SettlementRun serves the whole computation: each activity is settled in turn, and the sheet and
 * its annual accumulators feed the key writers. The company's operation keys are taken from those
 * accumulators before the company settlement reuses the same sheet for the remaining keys. IVA_ANN
 * is touched only after every row has been computed.
 */
#include "vat/engine/annual_return_save.h"

#include <QVariant>

#include "books/company_context.h"
#include "common/rounding.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "vat/engine/annual_return_layouts.h"
#include "vat/engine/settlement_run.h"

namespace crv {

namespace {

const QString kAnnualReadError = QStringLiteral("Errore nella lettura dei dati per la dichiarazione IVA");

// The length is checked first because the bounds are compared as text: "20071" would otherwise
// sort between "2006" and "2010". With four digits, text order and number order agree.
bool IsReturnYear(const QString& year) {
  if (year.size() != 4) return false;
  for (QChar c : year)
    if (!c.isDigit()) return false;
  return year >= QLatin1String("2006") && year <= QLatin1String("2010");
}

Currency CurrencyOf(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

// Call it straight after the failed query, since it takes the error the connection holds at that
// moment.
Outcome ReadFailure(TMAdoConnection& db) { return Outcome::FailureOr(db.LastError(), kAnnualReadError); }

struct Activity {
  QString code, atecoFin, ateco2007;
};

// The position in this list becomes NRATT, so the sort order is part of the result. The code is
// trimmed here because it is later compared with document codes and passed to the settlement.
Outcome LoadReturnActivities(TMAdoConnection& db, QList<Activity>* activities) {
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT COD, ATECOFIN, ATECO2007 FROM CODATT ORDER BY ORDIVA, COD LIMIT ?"),
                 {kMaxSettlementActivities}, &rows))
    return ReadFailure(db);
  for (const QVariantList& r : rows)
    activities->append({r.value(0).toString().trimmed(), r.value(1).toString(), r.value(2).toString()});
  return Outcome::Success();
}

// Keeps the takings, which the return wants for the whole company.
void ClearAllButTakings(AnnualAccumulators& a) {
  const Currency taxable = a.AnnTakingsTaxable, vat = a.AnnTakingsVat;
  a.Clear();
  a.AnnTakingsTaxable = taxable;
  a.AnnTakingsVat = vat;
}

}  // namespace

// AMOUNT_SUM comes back as the raw integer of a Currency, hence FromRaw and not FromDouble. A year
// without such sales gives 0, and a null OKCOMPTER counts as not -1, so the document is included.
Outcome CondominiumAmount(TMAdoConnection& db, const QString& year, Currency* amount) {
  bool ok = false;
  const QVariant v = db.SelectValue(
      QStringLiteral("SELECT COALESCE(AMOUNT_SUM(RIGIVA.IMP), 0) FROM CLIENTI INNER JOIN (MOVIVA INNER JOIN RIGIVA ON "
                     "MOVIVA.IDDOC = RIGIVA.IDDOC) ON CLIENTI.KEYCONTO = MOVIVA.CODANA WHERE CLIENTI.CONDOMINIO = -1 "
                     "AND RIGIVA.ANNO = ? AND COALESCE(MOVIVA.OKCOMPTER, 0) <> -1"),
      {year}, &ok);
  if (!ok) return ReadFailure(db);
  *amount = RoundHalfUp(0, Currency::FromRaw(v.toLongLong()));
  return Outcome::Success();
}

// Reads every asset in use and filters by activity and year in code. Purchase and sale are tested
// separately, so an asset bought and sold in the same year counts in both totals.
Outcome ComputeAssetTotals(TMAdoConnection& db, const QString& year, int activityNumber, const QString& activity,
                           AnnualAssetTotals* totals) {
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT CESPITINEW.IDDOC, CESPITINEW.DATACQ, CESPITINEW.TOTACQ, "
                                "CESPITINEW.TOTNOSOGG, CESPITINEW.DATVEN, CESPITINEW.TOTVEN, MOVIVA.CODATT "
                                "FROM CESPITINEW LEFT JOIN MOVIVA ON CESPITINEW.IDDOC = MOVIVA.IDDOC "
                                "WHERE CESPITINEW.TITUTI = 0"),
                 {}, &rows))
    return ReadFailure(db);
  Currency purchases, vatInd, sales;
  for (const QVariantList& r : rows) {
    const QString code = r.value(6).toString().trimmed();
    // The left join leaves the code empty when there is no purchase document; such assets count
    // only when activityNumber is 1, so they are not repeated under each activity.
    if (code.isEmpty() ? activityNumber != 1 : code != activity.trimmed()) continue;
    if (r.value(1).toString().left(4) == year) {
      purchases += CurrencyOf(r.value(2)) - CurrencyOf(r.value(3));
      const qint64 iddoc = r.value(0).toLongLong();
      // Without a document number there is no VAT to look up, and the purchase counts with its
      // amount less TOTNOSOGG.
      if (iddoc > 0) {
        bool ok = false;
        const QVariant v =
            db.SelectValue(QStringLiteral("SELECT COALESCE(AMOUNT_SUM(IVAIND), 0) FROM RIGIVA WHERE IDDOC = ?"), {iddoc}, &ok);
        if (!ok) return ReadFailure(db);
        vatInd += Currency::FromRaw(v.toLongLong());
      }
    }
    if (r.value(4).toString().left(4) == year) sales += CurrencyOf(r.value(5));
  }
  // Rounding happens once, on the sum: two purchases of 100.40 give 200.80 and so 201, while
  // rounding each first would give 200.
  totals->Purchases = RoundHalfUp(0, purchases - vatInd);
  totals->Sales = RoundHalfUp(0, sales);
  return Outcome::Success();
}

// Positive when debit exceeds credit: 1,000 debit and 300 credit give 700. The activity must match
// exactly; unlike the asset totals, documents without one are not given to the first activity.
Outcome AccountClassBalance(TMAdoConnection& db, const QString& year, const QString& activity, const QString& klass,
                            Currency* balance) {
  bool ok = false;
  const QVariant v = db.SelectValue(
      QStringLiteral("SELECT COALESCE(AMOUNT_SUM(MOVCON.DARE) - AMOUNT_SUM(MOVCON.AVERE), 0) FROM (MOVCON INNER JOIN SOTTOC ON "
                     "MOVCON.KEYCONTO = SOTTOC.COD) INNER JOIN MOVIVA ON MOVCON.IDDOC = MOVIVA.IDDOC "
                     "WHERE SOTTOC.CLASSE = ? AND MOVIVA.IDDOC <> 0 AND MOVIVA.ANNO = ? AND MOVIVA.CODATT = ?"),
      {klass, year, activity}, &ok);
  if (!ok) return ReadFailure(db);
  *balance = RoundHalfUp(0, Currency::FromRaw(v.toLongLong()));
  return Outcome::Success();
}

// Rows are added as the activities are processed, so after a failure they may be incomplete and
// must be discarded.
Outcome ComputeAnnualReturnRows(CompanyContext& company, const QString& year, AnnualReturnRows* rows,
                                QStringList* notices) {
  if (!IsReturnYear(year)) return Outcome::Failure(kAnnualReturnYearRefused);
  TMAdoConnection& db = company.Connection();
  const int y = year.toInt();

  QList<Activity> activities;
  Outcome r = LoadReturnActivities(db, &activities);
  Currency condominium;
  if (r) r = CondominiumAmount(db, year, &condominium);
  VatCodeTable codes;
  if (r) r = codes.Load(db);
  SettlementRun run(company);
  if (r) r = run.LoadActivities();
  if (!r) return r;
  const bool quarterly = run.IsQuarterly(year);
  // Periods are counted from 1, so the annual value follows the last one: 5 after four quarters,
  // 13 after twelve months.
  const int annualValue = quarterly ? 5 : 13;

  run.Sheet.AnnualSaveMode = true;
  run.Sheet.Annual.Clear();
  for (int i = 0; i < activities.size(); ++i) {
    const Activity& a = activities[i];
    // Up to 2008 the accumulators are not cleared between activities; from 2009 each activity
    // starts from zero except for the takings.
    if (y >= 2009) ClearAllButTakings(run.Sheet.Annual);
    AnnualFigures f(run.Sheet, codes, y);
    AnnualAssetTotals assets;
    r = ComputeAssetTotals(db, year, i + 1, a.code, &assets);
    if (r && y >= 2009) r = AccountClassBalance(db, year, a.code, QStringLiteral("0310"), &f.Class0310Balance);
    if (r) r = run.RunSettlement(year, a.code, false, annualValue);
    if (r) r = AccountClassBalance(db, year, a.code, QStringLiteral("0300"), &f.Class0300Balance);
    if (!r) return r;
    f.AssetPurchases = assets.Purchases;
    f.AssetSales = assets.Sales;
    f.Ateco = y == 2006 ? a.atecoFin : a.ateco2007;
    AnnualReturnSink out(*rows, i + 1);
    // A refused activity does not stop the loop, and the following ones keep their own position as
    // number. The notice is added once per refused activity.
    if (!WriteActivityKeys(f, out) && notices) notices->append(kMinimumTaxpayersGone);
  }

  // The company's keys share number 1 with the first activity, so only CAMPO tells them apart.
  AnnualReturnSink company1(*rows, 1);
  AnnualFigures operations(run.Sheet, codes, y);
  operations.CondominiumAmount = condominium;
  WriteCompanyOperationKeys(operations, company1);

  r = run.RunSettlement(year, QString(), false, annualValue);
  if (!r) return r;
  const TRecParacon& p = company.Paracon();
  // With ANNOFISCALE 2008, the return of 2009 takes OKINTSUCC, while 2008 and earlier years take
  // OKINTFISC.
  const int interestOption = y > p.ANNOFISCALE ? p.OKINTSUCC : p.OKINTFISC;
  WriteCompanySettlementKeys(AnnualFigures(run.Sheet, codes, y), run.TABLIQ, quarterly, interestOption, company1);
  return Outcome::Success();
}

// An empty set of rows is valid and simply removes the year's previous save.
Outcome WriteAnnualReturnRows(TMAdoConnection& db, const QString& year, const AnnualReturnRows& rows) {
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  bool ok = db.Execute(QStringLiteral("DELETE FROM IVA_ANN WHERE ANNO = ?"), {year});
  for (auto it = rows.cbegin(); ok && it != rows.cend(); ++it)
    ok = db.Execute(QStringLiteral("INSERT INTO IVA_ANN (ANNO, NRATT, CAMPO, VNUM, VSTR) VALUES (?, ?, ?, ?, ?)"),
                    {year, it->first.first, it->first.second, it->second.VNUM, it->second.VSTR});
  if (!ok) {
    // Taken before the rollback, which could replace the connection's last error.
    const FailureText reason = db.LastError();
    tx.Rollback();
    return Outcome::FailureOr(reason, kAnnualReturnWriteError);
  }
  return tx.Commit();
}

// The settlements stored while computing lie outside the transaction of the write, so a failed
// write does not by itself undo them.
Outcome SaveAnnualReturnData(CompanyContext& company, const QString& year, QStringList* notices) {
  AnnualReturnRows rows;
  Outcome r = ComputeAnnualReturnRows(company, year, &rows, notices);
  if (!r) return r;
  return WriteAnnualReturnRows(company.Connection(), year, rows);
}

}  // namespace crv
