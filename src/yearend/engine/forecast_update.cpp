/*
 * Holds one process-wide routine, replaced by a later registration, and passes it the current
 * fiscal year as decimal text; an empty routine makes the update a success.
 */
#include "yearend/engine/forecast_update.h"

#include "books/company_context.h"

namespace crv {
namespace {

YearEndForecastUpdate& RegisteredUpdate() {
  static YearEndForecastUpdate update;
  return update;
}

}  // namespace

void SetYearEndForecastUpdate(YearEndForecastUpdate update) { RegisteredUpdate() = std::move(update); }

Outcome UpdateYearEndForecast(CompanyContext& company) {
  if (!RegisteredUpdate()) return Outcome::Success();
  return RegisteredUpdate()(company, QString::number(company.FiscalYear()));
}

}  // namespace crv
