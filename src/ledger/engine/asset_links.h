#pragma once
#include <QString>

#include "common/outcome.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;
class DocumentEdit;
class TCustomMemDataSet;
class TDataSet;

// The fixed-asset records a VAT document owns: the assets a purchase
// created (CESPITINEW rows carrying its IDDOC), the sale data written onto
// the assets a sale sold (IDDOCVEN and its group), a leasing instalment
// (CESPITILEASING, a TRecCespLeasing) and an increment of an asset's value
// (a MOVCESPNEW row of TIPO 6, a TRecCespIncr). All run inside the
// caller's transaction.

// Assets bought. The asset set's columns are those of CESPITINEW (matched
// by name). Writing edits or inserts each line's asset with the purchase's
// IDDOC, then deletes the purchase's assets no longer in the set. What
// others write on a card is kept as the company holds it: the sale that
// sold it, the funds (recalculated from its yearly rows), a station's mark.
Outcome WriteAssetsOfPurchase(DocumentEdit& edit, TDataSet& assets);
Outcome LoadAssetsOfPurchase(CompanyContext& company, qint64 iddoc, TCustomMemDataSet& assets);
// Deletes the purchase's assets and gives their codes back to the
// numbering group "CESPITI".
Outcome DeleteAssetsOfPurchase(DocumentEdit& edit);
// True when none of the purchase's assets has movements, increments or
// leasing instalments; false also when the check cannot run.
bool CanDeleteAssetsOfPurchase(CompanyContext& company, qint64 iddoc);

// Assets sold. Clearing empties the sale data of the assets the sale sold;
// writing clears them, then stamps the sale (its MOVIVA row, written
// before: CODCLI, NRDOC, SERIE, DATDOC) and each line's TOTVEN, MINUS and
// PLUS on the line's asset (COD) when it exists.
Outcome ClearAssetSaleLink(DocumentEdit& edit);
Outcome WriteAssetSaleLink(DocumentEdit& edit, TDataSet& assets);
Outcome LoadAssetsOfSale(CompanyContext& company, qint64 iddoc, TCustomMemDataSet& assets);

// Leasing: the record is reset, then filled from the document's row when
// there is one (no row, or IDDOC 0, is no failure). Write and delete fail
// for IDDOC 0.
Outcome LoadCespLeasing(CompanyContext& company, qint64 iddoc, TRecCespLeasing& record);
Outcome WriteCespLeasing(DocumentEdit& edit, const TRecCespLeasing& record);
Outcome DeleteCespLeasing(DocumentEdit& edit);

// Increments: the record from the document's first MOVCESPNEW row (reset
// first, as above). Writing
// replaces the document's increment with a row numbered after the asset's
// last movement of the increment's year; writing and deleting recalculate
// the asset's funds.
Outcome LoadCespIncr(CompanyContext& company, qint64 iddoc, TRecCespIncr& record);
Outcome WriteCespIncr(DocumentEdit& edit, const TRecCespIncr& record);
Outcome DeleteCespIncr(DocumentEdit& edit);

// The funds of one asset from its carried-over figures and its movements:
// TOTINC, VALBENE, NOAMM (the non-deductible share of the value),
// QUOTEAMM, QUOTENOAMM and RESIDUO. A missing asset is a failure.
Outcome RecalculateAssetFunds(CompanyContext& company, const QString& code);

}  // namespace crv
