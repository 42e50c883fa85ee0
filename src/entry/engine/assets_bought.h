#pragma once
#include <QDate>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TDataSet;
class TMemDataSet;

// The assets a purchase buys: the rows of the asset register (CESPITINEW)
// the purchase creates, kept in memory while the document is edited and
// written with it.

// What the assets dialog of a purchase hands the asset card it opens on
// the purchase's rows: the purchase's data and, for a new asset, the
// proposals (its cost, its class and its balance-sheet account).
struct TRecCespiti {
  bool newAsset = false;
  Currency proposedCost;
  QString CODGRP, CODSET, CODCAT;
  QString proposedAccount;
  QString CODFOR;
  int NRPROT = 0;
  QDate DATREG;
  QString NRDOC, SERIE;
  QDate DATDOC;
  QString CODCENTRO, UNIPRO;
  Currency amount1, amount2, value;
};

// The in-memory asset rows: every column of CESPITINEW, ordered by COD.
Outcome DefineBoughtAssetSet(CompanyContext& company, TMemDataSet& rows);

// Before the purchase is written: every row takes the purchase's IDDOC
// (when above 0), supplier, protocol, dates, number, series, cost centre,
// and is held as property (TITUTI 0). The set keeps its current row.
void PrepareBoughtAssetRows(TDataSet& rows, qint64 iddoc, const TRecCespiti& purchase);

// The journal lines of the assets bought, in place of the purchase's
// taxable-amount lines: each asset's cost (TOTACQ) on its balance-sheet
// account (CONTOPATR), credited when the causal's sign is 1 and debited
// otherwise, with its description as note and its production unit.
void AppendBoughtAssetLines(CompanyContext& company, TDataSet& lines, TDataSet& assets, int causalSign);

}  // namespace crv
