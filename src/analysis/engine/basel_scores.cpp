/*
 * Grades single ratios from 1 to 5, and combines several ratios into two weighted scores that are
 * then sorted into captioned classes. The result of InsolvencyScore belongs in InsolvencyClass and
 * that of RatingScore in RatingClass, as the two scales differ. The functions share no changing
 * state.
 */
#include "analysis/engine/basel_scores.h"

#include "common/rounding.h"

namespace crv {
namespace {

Currency C(double v) { return Currency::FromDouble(v); }

constexpr int kHigh = 4868863, kMediumHigh = 4227327, kLow = 2279528;

}  // namespace

// With p1 = 2 and p2 = 5 a band is 1 wide: 3 gives 2, 3.5 gives 3 and 4.5 gives 4.
int JudgeHigherBetter(Currency p2, Currency p1, Currency v) {
  if (v >= p2) return 5;
  if (v <= p1) return 1;
  // The top band absorbs the rounding: for 0 to 1 the step is 0.3333, so judgement 4 starts above
  // 0.6666.
  const Currency t = RoundHalfUp(4, (p2 - p1) / 3);
  if (v <= p1 + t) return 2;
  if (v <= p1 + t + t) return 3;
  return 4;
}

// The mirror image, with p2 the lower threshold: for p2 = 2 and p1 = 5, 4 gives 2, 3.5 gives 3 and
// 2.5 gives 4.
int JudgeLowerBetter(Currency p2, Currency p1, Currency v) {
  if (v <= p2) return 5;
  if (v >= p1) return 1;
  const Currency t = RoundHalfUp(4, (p1 - p2) / 3);
  if (v >= p1 - t) return 2;
  if (v >= p1 - t - t) return 3;
  return 4;
}

QString JudgementText(int judgement) {
  switch (judgement) {
    case 1: return QStringLiteral("Insufficiente");
    case 2: return QStringLiteral("Sufficiente");
    case 3: return QStringLiteral("Discreto");
    case 4: return QStringLiteral("Buono");
    case 5: return QStringLiteral("Ottimo");
    default: return QString();
  }
}

Currency InsolvencyScore(const ScoreRatios& r) {
  Currency z;
  z += r.flexibility * 1.5;
  z += r.selfFinancing * 1.44;
  z += r.roi * 3.64;
  z += r.independence * 0.7;
  z += r.turnover * 0.64;
  return z;
}

Currency RatingScore(const ScoreRatios& r) {
  Currency em = C(3.25);
  em += r.flexibility * 6.56;
  em += r.selfFinancing * 3.26;
  em += r.roi * 6.72;
  em += r.independence * 1.05;
  return em;
}

ScoreClass InsolvencyClass(Currency z) {
  if (z < C(1.8)) return {QStringLiteral("Alta"), kHigh};
  if (z <= C(2.7)) return {QStringLiteral("Medio-alta"), kMediumHigh};
  if (z <= C(3)) return {QStringLiteral("Media"), kYellowClass};
  return {QStringLiteral("Bassa"), kLow};
}

ScoreClass RatingClass(Currency em) {
  struct Band {
    double lower;
    const char* caption;
    int colour;
  };
  // Must stay in descending order, because the first bound exceeded decides. A score of exactly
  // 7.00 does not exceed the "AA-" bound and becomes "A+".
  static const Band bands[] = {
      {8.15, "AAA", kLow},  {7.60, "AA+", kLow},  {7.30, "AA", kLow},    {7.00, "AA-", kLow},
      {6.85, "A+", kLow},   {6.65, "A", kLow},    {6.40, "A-", kLow},    {6.25, "BBB+", kYellowClass},
      {5.85, "BBB", kYellowClass}, {5.65, "BBB-", kYellowClass}, {5.25, "BB+", kYellowClass},
      {4.95, "BB", kYellowClass},  {4.75, "BB-", kYellowClass},  {4.50, "B+", kYellowClass},
      {4.15, "B", kYellowClass},   {3.75, "B-", kYellowClass},   {3.20, "CCC+", kMediumHigh},
      {2.50, "CCC", kMediumHigh},  {1.75, "CCC-", kMediumHigh},
  };
  for (const Band& b : bands)
    if (em > C(b.lower)) return {QString::fromLatin1(b.caption), b.colour};
  return {QStringLiteral("D"), kHigh};
}

QString ScoreText(Currency score) {
  // QString::number writes a point whatever the locale, so the replacement below finds it.
  QString text = QString::number(score.ToDouble(), 'f', 4);
  text.replace('.', ',');
  return text;
}

}  // namespace crv
