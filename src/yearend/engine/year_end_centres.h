#pragma once
// The cost centres the year-end passes walk, in their key order; the lines
// without a centre are kept under "*" and have a last pass of their own.
#include <QString>
#include <vector>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

struct YearEndCentre {
  QString code, description;
};
Outcome ReadYearEndCentres(CompanyContext& company, std::vector<YearEndCentre>* centres);
// How many there are; 0 when the table cannot be read.
int YearEndCentreCount(CompanyContext& company);

}  // namespace crv
