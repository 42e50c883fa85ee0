/*
 * Picks the page of margin-scheme figures a document fills, settles the purchase amount and adds
 * the figures up, working on the values passed in and keeping no state.
 */
#include "entry/engine/used_goods_rules.h"

#include <QChar>

#include "ledger/engine/posting_records.h"

namespace crv {

bool UsedGoodsPageFor(bool purchase, int regime, UsedGoodsPage* page) {
  if (purchase) {
    *page = UsedGoodsPage::Global;
    return true;
  }
  // Regime 3 becomes page 2, FlatRate; outside 1 to 3 the caller's page is left unchanged.
  if (regime < 1 || regime > 3) return false;
  *page = UsedGoodsPage(regime - 1);
  return true;
}

Currency FollowedPurchaseAmount(Currency current, Currency shownTotal, Currency documentTotal) {
  // With 80 typed against a shown total of 100, a document total still at 100 keeps 80, while 120
  // replaces it with 120.
  if (current.IsZero() || shownTotal != documentTotal) return documentTotal;
  return current;
}

Currency FlatRateNonTaxableTotal(const TRecMovivaMarg& f) {
  return f.FORF25NOIMP + f.FORF50NOIMP + f.FORF60NOIMP + f.FORFNOIMP;
}

Currency UsedGoodsTotal(const TRecMovivaMarg& f) {
  const Currency analytic = f.ANATOT + f.ANA4 + f.ANA10 + f.ANA20 + f.ANANOIMP;
  const Currency global = f.GLOBACQ + f.GLOB4 + f.GLOB10 + f.GLOB20 + f.GLOBNOIMP + f.GLOBMARGNOIMP;
  const Currency flatRate = f.FORF25ALIQ4 + f.FORF50ALIQ4 + f.FORF60ALIQ4 + f.FORF25ALIQ10 + f.FORF50ALIQ10 +
                            f.FORF60ALIQ10 + f.FORF25ALIQ20 + f.FORF50ALIQ20 + f.FORF60ALIQ20;
  return analytic + global + flatRate + FlatRateNonTaxableTotal(f);
}

QString UsedGoodsMessage(const QString& what) {
  return QStringLiteral("Scheda beni usati: ") + QChar(31) + what;
}

}  // namespace crv
