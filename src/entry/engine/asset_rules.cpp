/*
 * Computes the figures behind a document's asset lists without touching a database. AllotAssets
 * measures what is left to assign, and its DIFF feeds the proposals for a new asset's cost and for
 * a sale total. PlanAssetDisposal takes each asset's gain and loss as already worked out and turns
 * them into journal lines.
 */
#include "entry/engine/asset_rules.h"

#include <QStringList>

namespace crv {

const char* const kAssetAllotmentWrong = "Errata ripartizione valore cespiti";
const char* const kAssetsToConfirm = "Verificare e confermare dettagli cespiti";
const char* const kAssetGainAccountMissing = "Indicare nei parametri di installazione il sottoconto [Plusvalenze]";
const char* const kAssetLossAccountMissing = "Indicare nei parametri di installazione il sottoconto [Minusvalenze]";

QStringList AssetTitleChoices() {
  return {QStringLiteral("0. di proprietà"), QStringLiteral("1. in Leasing"), QStringLiteral("2. in comodato"),
          QStringLiteral("3. a noleggio"), QStringLiteral("4. dato in affitto")};
}

AssetAllotment AllotAssets(Currency taxableTotal, Currency nonDeductibleVat, const QList<Currency>& assetValues) {
  AssetAllotment a;
  a.TOTCESPMAX = taxableTotal + nonDeductibleVat;
  for (const Currency& v : assetValues) a.TOTCESPITI += v;
  // With 1000 taxable, 50 of non-deductible VAT and assets of 400 and 700, DIFF is 1050 - 1100 =
  // -50, which IsValid rejects.
  a.DIFF = a.TOTCESPMAX - a.TOTCESPITI;
  return a;
}

NewAssetProposal ProposeNewAsset(const AssetAllotment& allotment, bool listHasRows, const AssetClass& lastAdded,
                                 const AssetClass& activity) {
  NewAssetProposal p;
  p.cost = allotment.DIFF;
  if (listHasRows && !lastAdded.CODGRP.isEmpty()) {
    p.assetClass = lastAdded;
  } else {
    p.assetClass.CODGRP = activity.CODGRP;
    p.assetClass.CODSET = activity.CODSET;
  }
  return p;
}

AssetSaleResult AssetGainOrLoss(Currency residual, Currency saleTotal) {
  AssetSaleResult r;
  // Equal amounts take this branch and leave both results at zero; a residual of 300 sold for 500
  // gives PLUS 200.
  if (residual >= saleTotal)
    r.MINUS = residual - saleTotal;
  else
    r.PLUS = saleTotal - residual;
  return r;
}

Currency ProposedSaleTotal(const AssetAllotment& allotment) {
  return allotment.DIFF > Currency() ? allotment.DIFF : Currency();
}

DisposalPlan PlanAssetDisposal(const QList<SoldAsset>& assets, int causalSign, const QString& documentUnit,
                               const QString& gainAccount, const QString& lossAccount) {
  // With sign 1, an asset of cost 1000, fund 700 and gain 200 gives 1000 on "A", 700 on "D" and
  // 200 on "A": a net 500 on "A".
  const QString first = causalSign == 1 ? QStringLiteral("D") : QStringLiteral("A");
  const QString second = causalSign == 1 ? QStringLiteral("A") : QStringLiteral("D");
  DisposalPlan plan;
  auto missing = [&plan](const char* text) {
    const QString message = QString::fromUtf8(text);
    // Several assets can lack the same account, so the text is added once. A plan with anything in
    // missing is short of at least one line.
    if (!plan.missing.contains(message)) plan.missing << message;
  };
  for (const SoldAsset& a : assets) {
    plan.lines << DisposalLine{a.CONTOPATR, second, a.UNIPRO, a.DES, a.VALBENE};
    plan.lines << DisposalLine{a.AMMFDONOR, first, documentUnit, a.DES, a.QUOTEAMM};
    if (a.PLUS > Currency()) {
      if (gainAccount.isEmpty())
        missing(kAssetGainAccountMissing);
      else
        plan.lines << DisposalLine{gainAccount, second, a.UNIPRO, a.DES, a.PLUS};
    }
    if (a.MINUS > Currency()) {
      if (lossAccount.isEmpty())
        missing(kAssetLossAccountMissing);
      else
        plan.lines << DisposalLine{lossAccount, first, a.UNIPRO, a.DES, a.MINUS};
    }
  }
  return plan;
}

}  // namespace crv
