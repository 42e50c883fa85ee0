#pragma once
#include <QString>

#include "common/currency.h"

namespace crv {

// The judgement 1 ("Insufficiente") to 5 ("Ottimo") of a ratio between two
// thresholds: on scale A higher is better (1 up to P1, 5 from P2 on, the
// three bands between of a third each, rounded to 1/10000), on scale B
// lower is better (1 from P1 up, 5 down to P2). 5 wins when both ends hold.
int JudgeHigherBetter(Currency p2, Currency p1, Currency value);
int JudgeLowerBetter(Currency p2, Currency p1, Currency value);
// "Insufficiente", "Sufficiente", "Discreto", "Buono", "Ottimo"; empty
// for any other value.
QString JudgementText(int judgement);

// The five ratios of the scores (P17.004 ... P17.008) of one year.
struct ScoreRatios {
  Currency flexibility, selfFinancing, roi, independence, turnover;
};
// Z = 1.5, 1.44, 3.64, 0.7 and 0.64 times the ratios, summed from 0.
Currency InsolvencyScore(const ScoreRatios& r);
// EM = 3.25 plus 6.56, 3.26, 6.72 and 1.05 times the first four ratios.
Currency RatingScore(const ScoreRatios& r);

// A class of a score: its caption and background colour (BGR; -1 for the
// toolkit's yellow).
struct ScoreClass {
  QString caption;
  int colour = 0;
};
inline constexpr int kYellowClass = -1;
// Z < 1.8 "Alta", 1.8 to 2.7 "Medio-alta", up to 3 "Media", above "Bassa".
ScoreClass InsolvencyClass(Currency z);
// The rating of EM: each class runs from its lower bound (excluded) up to
// the lower bound of the class above it (included), "AAA" above 8.15, "D"
// at 1.75 and below.
ScoreClass RatingClass(Currency em);

// A score shown with four decimals and a decimal comma ("2,7000").
QString ScoreText(Currency score);

}  // namespace crv
