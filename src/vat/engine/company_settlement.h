#pragma once
#include <QDate>
#include <QString>

#include <functional>

#include "common/currency.h"

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class PeriodTotalsSheet;

// The previous year's VAT credit (year) used in the F24 forms due between
// from and to, both included; negative when the forms' archive is not
// available.
using F24CreditSource = std::function<Currency(const QString& year, const QDate& from, const QDate& to)>;

// One period of a company settlement run: the computed code and the code
// it is stored under (they differ only for the December advance: 12 / 14
// monthly, 24 / 26 quarterly).
struct CompanySettlementPeriod {
  QString year;
  int computedCode = 0;
  int storedCode = 0;
  bool decemberAdvanceRun = false;
  bool definitive = false;
  // The period is being reopened: its definitive mark is cleared.
  bool reopen = false;
  // Where the F24 line comes from; none leaves LIQ_UTIF24 as loaded.
  F24CreditSource f24Credit;
};

// The F24 due-date interval of a period code: a month (December up to
// 31 January of the next year) or a quarter; false for the annual codes and
// any other.
bool F24CreditInterval(const QString& year, int code, QDate* from, QDate* to);

// The interest percentage of a period code of the year (1 or 0), from the
// company's periodicity and its interest option for the year.
int CompanyInterestRate(const CompanyContext& company, const QString& year, int code,
                        bool decemberAdvanceRun);

// The company settlement of a period, after its activities were computed
// and stored: carries the previous period's credit and debit (the first
// period keeps its stored credit, the annual one takes the year's initial
// credit), takes the payments made from VERSTRIB, nets the activities' VAT
// of the stored period, keeps the operator's inputs of the stored company
// row, computes the totals, takes the F24 line and stores the company row
// "*"; f24 tells how the F24 line was found.
struct CompanyF24Line {
  bool noInterval = false;          // annual or advance: the line is 0
  bool archiveUnavailable = false;  // the source answered negative
};
Outcome ComputeCompanySettlement(CompanyContext& company, PeriodTotalsSheet& sheet,
                                 const CompanySettlementPeriod& period, CompanyF24Line* f24 = nullptr);

}  // namespace crv
