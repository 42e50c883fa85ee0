#pragma once
#include <QString>
#include <QVariantList>

#include "common/outcome.h"
#include "exchange/engine/transfer_parameters.h"

namespace crv {

class TMAdoConnection;

// Rows of the company read per transaction by GatherByDate.
inline constexpr int kDatedRowsPerRead = 16384;

// The rows a selection finds on a company table indexed by registration
// date (MOVIVA, GIOCON) gathered into a table of the connection's temp
// schema by insert ("INSERT INTO temp.<t> SELECT ... FROM <table> ...
// WHERE ..." with params), run once per window of dates in a read
// transaction of its own: each window holds the next rowsPerRead rows of
// the table within period by DATREG (the rows of its last date all), the
// undated ones first when the period has no bound. However many rows the
// selection finds, a read holds the company for a few thousand rows and
// the other workstations commit between two; the temp table is then read
// in any order without the company's lock.
Outcome GatherByDate(TMAdoConnection& db, const QString& table, const PeriodRange& period, const QString& insert,
                     const QVariantList& params, int rowsPerRead = kDatedRowsPerRead);

}  // namespace crv
