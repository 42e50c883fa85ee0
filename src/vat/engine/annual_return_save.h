#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "vat/engine/annual_return_figures.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

inline const QString kAnnualReturnYearRefused =
    QStringLiteral("Opzione salvataggio dati per collegamento Fiscali non disponibile");
inline const QString kAnnualReturnWriteError = QStringLiteral("Errore durante il salvataggio dati IVA");

// The data of the annual VAT return of a year (2006-2010) for the
// tax-return package: the annual settlement of every activity (in the
// order of ORDIVA, then code; NRATT is the position) and of the company,
// as IVA_ANN rows of that year's key layout. The rows of the year are
// replaced as one whole: a failure anywhere leaves the previous save as it
// was. Activities skipped with a reason (minimum taxpayers after 2006) add
// the reason to notices.
//
//   QStringList notices;
//   Outcome r = SaveAnnualReturnData(company, "2009", &notices);
Outcome SaveAnnualReturnData(CompanyContext& company, const QString& year, QStringList* notices);

// The rows of a save, computed without writing IVA_ANN (the settlements
// themselves are stored as every run stores them).
Outcome ComputeAnnualReturnRows(CompanyContext& company, const QString& year, AnnualReturnRows* rows,
                                QStringList* notices);

// Replaces the IVA_ANN rows of the year with rows, in one transaction.
Outcome WriteAnnualReturnRows(TMAdoConnection& db, const QString& year, const AnnualReturnRows& rows);

// The annual figures that do not come from the settlement.
struct AnnualAssetTotals {
  Currency Purchases, Sales;
};
// Fixed assets in use (TITUTI 0) bought or sold in the year by the activity
// (assets whose purchase document has no activity belong to the first):
// purchases net of the non-subject part and of the non-deductible VAT of
// their purchase document, in whole euros.
Outcome ComputeAssetTotals(TMAdoConnection& db, const QString& year, int activityNumber, const QString& activity,
                           AnnualAssetTotals* totals);
// Debit minus credit of the VAT documents' journal rows of the year and the
// activity on accounts of the class, in whole euros.
Outcome AccountClassBalance(TMAdoConnection& db, const QString& year, const QString& activity, const QString& klass,
                            Currency* balance);
// Sales of the year to customers that are condominiums, in whole euros.
Outcome CondominiumAmount(TMAdoConnection& db, const QString& year, Currency* amount);

}  // namespace crv
