#pragma once
// The year-end forecast, brought up to date by the closing and the fiscal
// save. The forecast belongs to the analyses, an area above this one:
// start-up registers the routine that recomputes and stores a year's
// forecast. The routine shows nothing and answers an Outcome; without one
// (a test, a tool) the update does nothing.
#include <QString>

#include <functional>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

using YearEndForecastUpdate = std::function<Outcome(CompanyContext& company, const QString& year)>;
void SetYearEndForecastUpdate(YearEndForecastUpdate update);

// The forecast of the current fiscal year; success when no routine is
// registered.
Outcome UpdateYearEndForecast(CompanyContext& company);

}  // namespace crv
