/*
 * Reads the cost centres in code order, and counts them by reading the whole list.
 */
#include "yearend/engine/year_end_centres.h"

#include "books/company_context.h"
#include "data/prepared_statements.h"

namespace crv {

// Rows are appended to what the vector already holds, so the caller passes an empty one; a read
// failing half way leaves the rows already added.
Outcome ReadYearEndCentres(CompanyContext& company, std::vector<YearEndCentre>* centres) {
  Prepared read(company.Connection(), QStringLiteral("SELECT COD, DES FROM CENTRI ORDER BY COD"));
  if (!read.Query({})) return Outcome::Failure(read.Error());
  for (; read.Row(); read.Next()) centres->push_back({read.Text(0), read.Text(1)});
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

int YearEndCentreCount(CompanyContext& company) {
  std::vector<YearEndCentre> centres;
  return ReadYearEndCentres(company, &centres) ? int(centres.size()) : 0;
}

}  // namespace crv
