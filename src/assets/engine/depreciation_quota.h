#pragma once
#include <QString>

#include "common/currency.h"

namespace crv {

class CompanyContext;

// The input and output of the yearly depreciation quota of an asset.
struct TRecQuoteAmm {
  int ANNO = 0;               // year the asset entered use
  Currency PNOR, PANT, PRID;  // ordinary, anticipated and reduced rates, percent
  Currency TOTACQ;            // cost
  Currency TOTINC;            // increments
  Currency NOAMM;             // non-deductible part of cost and increments
  Currency QUOTEAMM;          // fund before this year; raised by the quota
  Currency DEDFUND;           // deductible fund taken before this year
  Currency RESIDUO;           // still to depreciate; lowered by the quota
  Currency TETTOMAX;          // maximum depreciable value, 0 for none
  QString TIPO;               // kind of calculation (echoed)
  Currency PERC;              // rate applied
  QString CALCDES;            // the kind's text
  Currency CALCAMM;           // deductible quota of the year
  Currency CALCNOAMM;         // non-deductible quota of the year
  QString CODCAT;             // asset category
};
extern TRecQuoteAmm RecQuoteAmm;

// Computes the quota of year for the kind ("1" ordinary, "2" anticipated,
// "AUTO" both, "3" reduced, "4" manual at manualRate, "5" the residual,
// "6" revaluation, "7" half the ordinary rate on the fund only). The first
// year takes half the rate (not in 2008) for categories below "98" of
// companies other than professionals. A maximum depreciable value caps the
// deductible quota; neither quota exceeds its share of the residual. Over
// the asset's life the deductible quotas of a capped asset add up to no
// more than the deductible share of the capped cost: once DEDFUND has
// reached it the non-deductible quota takes the rest, so the asset still
// ends at a residual of 0.
void ComputeDepreciationQuota(const CompanyContext& company, int year, const QString& kind, Currency manualRate,
                              TRecQuoteAmm& record = RecQuoteAmm);

}  // namespace crv
