#pragma once
// The fixed-asset analyses of a year: the asset book by category with its
// totals, three cross-checks of the assets against the ledger (values on
// the booking accounts, the year's quotas on the depreciation accounts,
// the funds on the fund accounts) and the assets bought and sold in the
// year. Read only.
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;
class TMemDataSet;
struct RunProgress;

// The lists, each with the columns its page shows (their titles as
// display labels) and the hidden row kind TIPORIGA.
void DefineAssetBookList(TMemDataSet& list);        // "Libro cespiti"
void DefineAssetValueCheckList(TMemDataSet& list);  // "Valore cespiti"
void DefineDepreciationCheckList(TMemDataSet& list);  // "Ammortamenti"
void DefineFundCheckList(TMemDataSet& list);        // "Fondi ammortamento"
void DefineBoughtAssetList(TMemDataSet& list);      // "Acquistati nell'anno"
void DefineSoldAssetList(TMemDataSet& list);        // "Ceduti nell'anno"

struct AssetSummaryLists {
  TMemDataSet* book = nullptr;
  TMemDataSet* values = nullptr;
  TMemDataSet* depreciation = nullptr;
  TMemDataSet* funds = nullptr;
  TMemDataSet* bought = nullptr;
  TMemDataSet* sold = nullptr;
};

struct AssetSummaryChoice {
  int year = 0;
  // The saved fiscal balances (SALDIFISC) instead of the live ones.
  bool savedBalances = false;
  // Leaves out of the book the assets whose final residual is 0.
  bool withoutResidualZero = false;
};

// Why a year cannot be analysed; empty when it can.
QString AssetSummaryYearRefusal(int year, int fiscalYear);
// A past year, or the current one after the fiscal save, reads the saved
// balances.
bool AssetSummaryUsesSavedBalances(int year, int fiscalYear, bool fiscalSaveDone);

// Empties and fills the six lists in nine steps. sharedTables gives the
// categories' descriptions (none: no description).
Outcome LoadAssetSummaries(CompanyContext& company, TMAdoConnection* sharedTables, const AssetSummaryChoice& choice,
                           const AssetSummaryLists& lists, const RunProgress& progress);

}  // namespace crv
