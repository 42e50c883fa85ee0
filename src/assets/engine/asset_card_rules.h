#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The rules of an asset card (CESPITINEW) while it is typed: its rates,
// deductible share, totals, sale result, title-of-use defaults, leasing
// figures, the checks of its accounts and of its deletion, and its code.

// The rates of a depreciation category: ordinary and anticipated at the
// category's rate, reduced at half of it; all 0 for a category not found.
struct AssetRates {
  Currency PNOR, PANT, PRID;
};
AssetRates CategoryRates(bool found, Currency rate);

// The part of the value that is not depreciable: (100 - PERCDED) % of
// VALBENE, rounded to the company's amount decimals.
Currency NonDepreciableValue(const CompanyContext& company, Currency valbene, Currency percded);

// What the card's yearly rows add up to: quotas (AMM + NOAMM), the
// non-deductible quotas (NOAMM) and the increases and decreases (INC).
struct AssetRowSums {
  Currency quotas, nonDeductible, increments;
};
Outcome SumAssetRows(CompanyContext& company, const QString& code, AssetRowSums* sums);

// The card's totals from its cost, its carried-over values and its rows.
struct AssetCarriedOver {
  Currency RIPTOTINC, RIPQUOTEAMM, RIPQUOTENOAMM;
};
struct AssetTotals {
  Currency TOTINC, VALBENE, QUOTEAMM, QUOTENOAMM, RESIDUO;
};
AssetTotals CardTotals(Currency totacq, const AssetCarriedOver& carried, const AssetRowSums& rows);

// The sale's capital loss or gain; both 0 without a sale date.
struct SaleResult {
  Currency MINUS, PLUS;
};
SaleResult SaleResultOf(Currency residuo, Currency totven, bool sold);

// The classes a title of use (TITUTI 0 owned .. 4 leased out) sets.
struct TitleDefaults {
  int OKCOM = 0, ESCREG = 0, OKPARA = 0;
};
TitleDefaults DefaultsOfTitle(int tituti);

// The leasing figures of a card. PERCIVA is the rate of the leasing's VAT
// code.
struct LeasingTerms {
  QDate LDATINI, LDATEND;
  Currency PERCIVA, LPERCIND, LVALACQ, LMAXCANONE, LIMPRATA, LRISCATTO;
  int LRATE = 0;
  Currency PERCDED, TETTOMAX;
};
struct LeasingFigures {
  int LTOTGG = 0;  // contract days, both ends counted
  Currency LVALACQIVAIND, LMAXCANONEIVAIND, LIMPRATAIVAIND, LRISCATTOIVAIND;
  Currency LCOSTOCIVILE;  // the canons with their non-deductible VAT, buy-out excluded
  Currency LRAPPIND;      // the fiscally non-deductible share, percent
};
LeasingFigures ComputeLeasingFigures(const CompanyContext& company, const LeasingTerms& terms);

// The account columns of a card, each with the kind of account it takes.
enum class AssetAccount { AMMNOR, AMMIND, QUOTALEASING, AMMFDONOR, RISCLEASING, CONTOPATR };
// Why the account cannot go in the column (empty: it can). An empty key is
// always accepted. depreciatedInYear: AMMANNO is "Si".
QString AssetAccountRefusal(CompanyContext& company, AssetAccount column, const QString& key,
                            bool depreciatedInYear);
// The checks of the whole card before it is saved; empty when it may be.
QString AssetCardRefusal(CompanyContext& company, const QString& code, const QString& mainCard,
                         const QString& contopatr, bool depreciatedInYear);
inline constexpr char kSubCardOfItself[] = "La scheda corrente non può essere una sub-scheda di se stessa";
// The reasons an asset cannot be deleted (sub-cards, yearly rows, leasing
// instalments), every one that holds; a check that cannot run counts as
// holding.
QStringList AssetDeletionRefusals(CompanyContext& company, const QString& code);

// The code of a new card: the first number of the pool "CESPITI" whose
// four digits are not yet a card's code; the numbers met on the way stay
// marked used. Empty when no number could be had.
QString DrawNewAssetCode(CompanyContext& company);
// Gives a card's code back to the pool.
void ReleaseAssetCode(CompanyContext& company, const QString& code);

}  // namespace crv
