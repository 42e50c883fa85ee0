#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class PeriodTotalsSheet;

// One period of a company settlement run: the computed code and the code
// it is stored under (they differ only for the December advance: 12 / 14
// monthly, 24 / 26 quarterly).
struct CompanySettlementPeriod {
  QString year;
  int computedCode = 0;
  int storedCode = 0;
  bool decemberAdvanceRun = false;
  bool definitive = false;
};

// The interest percentage of a period code of the year (1 or 0), from the
// company's periodicity and its interest option for the year.
int CompanyInterestRate(const CompanyContext& company, const QString& year, int code,
                        bool decemberAdvanceRun);

// The company settlement of a period, after its activities were computed
// and stored: carries the previous period's credit and debit (the first
// period keeps its stored credit, the annual one takes the year's initial
// credit), takes the payments made from VERSTRIB, nets the activities' VAT
// of the stored period, keeps the operator's inputs of the stored company
// row, computes the totals and stores the company row "*".
Outcome ComputeCompanySettlement(CompanyContext& company, PeriodTotalsSheet& sheet,
                                 const CompanySettlementPeriod& period);

}  // namespace crv
