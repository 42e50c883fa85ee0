#pragma once
#include <QList>
#include <QString>

#include "common/currency.h"

namespace crv {

// The widget-free rules of the asset lists of a document: how a purchase's
// cost is split over the assets it buys, and the gain or loss and the
// disposal lines of the assets a sale sells.

extern const char* const kAssetAllotmentWrong;     // "Errata ripartizione valore cespiti"
extern const char* const kAssetsToConfirm;         // "Verificare e confermare dettagli cespiti"
extern const char* const kAssetGainAccountMissing; // "... sottoconto [Plusvalenze]"
extern const char* const kAssetLossAccountMissing; // "... sottoconto [Minusvalenze]"

// The ownership titles of an asset (TITUTI 0 to 4), as the grid offers them.
QStringList AssetTitleChoices();

// TOTCESPMAX is the most the assets may take: the document's taxable total
// plus its non-deductible VAT; TOTCESPITI the sum of the assets' values;
// DIFF what is left to allot (negative when the assets exceed it).
struct AssetAllotment {
  Currency TOTCESPMAX, TOTCESPITI, DIFF;
  // A negative DIFF is a wrong split; an exact or short one is accepted.
  bool IsValid() const { return DIFF >= Currency(); }
};
AssetAllotment AllotAssets(Currency taxableTotal, Currency nonDeductibleVat, const QList<Currency>& assetValues);

// The proposals for a new asset of a purchase: its cost is what is still to
// allot, its group, sector and category those of the last asset added in the
// list when one is known, otherwise the activity's group and sector with no
// category.
struct AssetClass {
  QString CODGRP, CODSET, CODCAT;
};
struct NewAssetProposal {
  Currency cost;
  AssetClass assetClass;
};
NewAssetProposal ProposeNewAsset(const AssetAllotment& allotment, bool listHasRows, const AssetClass& lastAdded,
                                 const AssetClass& activity);

// Gain and loss of an asset sold for saleTotal against its residual value
// still to depreciate: one of the two is zero.
struct AssetSaleResult {
  Currency PLUS, MINUS;
};
AssetSaleResult AssetGainOrLoss(Currency residual, Currency saleTotal);

// The sale total proposed for a newly typed asset: what is not yet allotted
// when something is, else nothing (zero).
Currency ProposedSaleTotal(const AssetAllotment& allotment);

// One asset line of a sale, as the disposal needs it.
struct SoldAsset {
  QString DES, CONTOPATR, AMMFDONOR, UNIPRO;
  Currency VALBENE, QUOTEAMM, PLUS, MINUS;
};

// A journal line of the disposal; side "D" or "A".
struct DisposalLine {
  QString account, side, unit, note;
  Currency amount;
};

// The disposal lines of the assets sold, in their order: the asset's cost
// leaves its balance-sheet account, its depreciation fund is closed (on the
// document's production unit) and the gain or the loss goes to the
// company's gain or loss account. An invoice (sign 1) credits the asset and
// the gain; any other sign reverses every side. A missing gain or loss
// account leaves its line out and adds its message to missing (once each).
struct DisposalPlan {
  QList<DisposalLine> lines;
  QStringList missing;
};
DisposalPlan PlanAssetDisposal(const QList<SoldAsset>& assets, int causalSign, const QString& documentUnit,
                               const QString& gainAccount, const QString& lossAccount);

}  // namespace crv
