#pragma once
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;
class TMemDataSet;

// What an asset card shows beside its own columns: its yearly rows, its
// leasing instalments, and the figures it reads from other tables.

// The card's yearly rows (MOVCESPNEW) by year and number: ANNO, NRIG,
// TIPO, TIPOMOV (the kind's short text), DES, PERC, INC, AMM, NOAMM.
void DefineCardRowSet(TMemDataSet& rows);
Outcome LoadCardRows(CompanyContext& company, const QString& code, TMemDataSet& rows);
// "amm Nor", "amm Ant", "amm Rid", "manuale", "residuo", "inc/dec", "inc Fdo".
QString RowKindShortText(const QString& kind);

// The card's leasing instalments (CESPITILEASING) by registration date and
// document: DATREG, NRPROT, DATDOC, NRDOC, SERIE, TOTIMP, TOTIVADET,
// TOTIVAIND.
void DefineCardLeasingSet(TMemDataSet& rows);
Outcome LoadCardLeasing(CompanyContext& company, const QString& code, TMemDataSet& rows);

// The rate of a VAT code (CODIVA.PERCIVA); 0 when it is missing.
Currency VatRateOfCode(CompanyContext& company, const QString& code);

// A partial-deductibility class of the shared tables (CESPDED): its
// deductible percentage and cap; found is false when it is missing.
struct DeductibleClass {
  bool found = false;
  Currency PERC, TETTOMAX;
};
DeductibleClass ReadDeductibleClass(TMAdoConnection& sharedTables, const QString& code);

}  // namespace crv
