/*
 * Works out one year's depreciation of an asset inside the record it is given: it splits the
 * residual into a deductible and a non-deductible part, picks a rate by kind, computes both quotas
 * and limits them to what is left. QUOTEAMM and RESIDUO are updated in place, so a second call on
 * the same record takes a further quota.
 */
#include "assets/engine/depreciation_quota.h"

#include "books/company_context.h"
#include "common/rounding.h"
#include "ledger/engine/entry_lines.h"

namespace crv {

TRecQuoteAmm RecQuoteAmm;

void ComputeDepreciationQuota(const CompanyContext& company, int year, const QString& kind, Currency manualRate,
                              TRecQuoteAmm& q) {
  auto R = [&](Currency v) { return RoundCompanyAmount(company, v); };
  auto Pct = [](Currency v, double percent) { return v * (percent / 100.0); };
  q.TIPO = kind;
  q.PERC = q.CALCAMM = q.CALCNOAMM = Currency();

  const Currency base = q.TOTACQ + q.TOTINC;
  // Deductible share in percent: with 200 non-deductible out of 1000 it is 80. A zero base counts
  // as fully deductible, which also avoids the division.
  const double deductible = base.IsZero() ? 100.0 : 100.0 - q.NOAMM.ToDouble() / base.ToDouble() * 100.0;
  const Currency rd = R(Pct(q.RESIDUO, deductible));
  // Taken as the remainder, so that rounding does not make the two parts differ from the residual.
  const Currency rn = R(q.RESIDUO - rd);
  Currency cap;
  if (q.TETTOMAX > Currency()) {
    // For an asset of 1996 or earlier the cap shrinks with the residual: cap 500, base 1000 and
    // residual 600 give 300.
    if (q.ANNO > 1996)
      cap = R(q.TETTOMAX);
    else
      cap = base.IsZero() ? R(q.TETTOMAX) : R(q.RESIDUO * (q.TETTOMAX.ToDouble() / base.ToDouble()));
  }
  const Currency cd = R(Pct(cap, deductible));
  const bool capped = q.TETTOMAX > Currency();
  // What is left of the deductible share of the capped cost.
  Currency capLeft = R(Pct(q.TETTOMAX < base ? q.TETTOMAX : base, deductible)) - q.DEDFUND;
  if (capLeft < Currency()) capLeft = Currency();
  const Currency deductibleCap = cd < capLeft ? cd : capLeft;

  Currency rate;
  if (kind == QLatin1String("1")) rate = q.PNOR;
  else if (kind == QLatin1String("2")) rate = q.PANT;
  else if (kind == QLatin1String("AUTO")) rate = q.PNOR + q.PANT;
  else if (kind == QLatin1String("3")) rate = q.PRID;
  else if (kind == QLatin1String("7")) rate = RoundAmount(2, q.PNOR / qint64(2));
  const int accountingType = company.Paracon().accountingType;
  if (year == q.ANNO && q.CODCAT < QLatin1String("98") && accountingType != 2 && accountingType != 3 && year != 2008)
    rate = RoundAmount(2, rate / qint64(2));
  // Assigned after the halving, so a manual rate applies in full even in the first year.
  if (kind == QLatin1String("4")) rate = manualRate;

  static const QStringList quotaKinds{"1", "2", "3", "4", "7", "AUTO"};
  if (quotaKinds.contains(kind)) {
    if (capped) {
      // With base 30000, cap 18000, 80% deductible and rate 25, the full quota is 7500, the
      // deductible one is 80% of 4500 = 3600, and the other 3900 is non-deductible. If just 2400
      // of deductible room is left, the two become 2400 and 5100.
      const Currency limit = q.TETTOMAX < R(base) ? R(q.TETTOMAX) : R(base);
      const Currency full = R(Pct(base, rate.ToDouble()));
      const Currency cappedValue = R(Pct(limit, rate.ToDouble()));
      q.CALCAMM = R(Pct(cappedValue, deductible));
      if (q.CALCAMM > deductibleCap) q.CALCAMM = deductibleCap;
      q.CALCNOAMM = R(full - q.CALCAMM);
    } else {
      q.CALCAMM = R(Pct(base - q.NOAMM, rate.ToDouble()));
      q.CALCNOAMM = R(Pct(q.NOAMM, rate.ToDouble()));
    }
  }
  if (kind == QLatin1String("5")) {
    q.CALCAMM = capped ? deductibleCap : R(rd);
    q.CALCNOAMM = R(q.RESIDUO - q.CALCAMM);
  }
  q.PERC = rate;
  if (kind == QLatin1String("1")) q.CALCDES = QStringLiteral("AMM.TO ORDINARIO");
  else if (kind == QLatin1String("2")) q.CALCDES = QStringLiteral("AMM.TO ANTICIPATO");
  else if (kind == QLatin1String("AUTO"))
    q.CALCDES = year > 2007 ? QStringLiteral("AMM.TO ORDINARIO") : QStringLiteral("AMM.TO ORD+ANTICIPATO");
  else if (kind == QLatin1String("3")) q.CALCDES = QStringLiteral("AMM.TO RIDOTTO");
  else if (kind == QLatin1String("4")) q.CALCDES = QStringLiteral("MANUALE");
  else if (kind == QLatin1String("5")) q.CALCDES = QStringLiteral("RESIDUO");
  else if (kind == QLatin1String("6")) q.CALCDES = QStringLiteral("RIVALUTAZIONE");
  else if (kind == QLatin1String("7")) q.CALCDES = QStringLiteral("SOLO INCR. F/DO");

  // Towards the end of an asset's life a full quota can exceed what is left; the limits let the
  // residual reach 0 rather than fall below it.
  if (q.CALCAMM > R(rd)) q.CALCAMM = R(rd);
  // Held under its cap, the deductible quota leaves the rest of the
  // residual to the non-deductible one.
  const Currency noamLimit = capped ? R(q.RESIDUO - q.CALCAMM) : R(rn);
  if (q.CALCNOAMM > noamLimit) q.CALCNOAMM = noamLimit;
  q.QUOTEAMM = R(q.QUOTEAMM + q.CALCAMM + q.CALCNOAMM);
  q.RESIDUO = R(q.RESIDUO - q.CALCAMM - q.CALCNOAMM);
}

}  // namespace crv
