#pragma once
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TCustomMemDataSet;
class TDataSet;

// The Intrastat lines of an intra-community document: INTRAACQ (purchases,
// counterpart CODFOR) and INTRAVEN (sales, CODCLI), key IDDOC, IDRIG. The
// header data come from RecIntra; the line set has TOT, TOTVAL, NOMENC,
// MASSA, UNIT and VALSTAT. All run inside the caller's transaction.

// Defines and opens a line set of that shape.
void DefineIntraLineSet(TCustomMemDataSet& lines);

// Replaces the document's rows with the lines, IDRIG from 1, then marks the
// month's Intrastat lists to be sent again ("INTRA.TRASF." + MESE). A line
// that cannot be written fails the whole write. IDDOC 0 is a failure.
Outcome WriteIntraAcqRows(CompanyContext& company, qint64 iddoc, TDataSet& lines);
Outcome WriteIntraVenRows(CompanyContext& company, qint64 iddoc, TDataSet& lines);

// Empties RecIntra, fills the set with the document's rows and RecIntra
// with the first row's header data.
Outcome LoadIntraAcqLines(CompanyContext& company, qint64 iddoc, TCustomMemDataSet& lines);
Outcome LoadIntraVenLines(CompanyContext& company, qint64 iddoc, TCustomMemDataSet& lines);

Outcome DeleteIntraAcqRows(CompanyContext& company, qint64 iddoc);
Outcome DeleteIntraVenRows(CompanyContext& company, qint64 iddoc);

}  // namespace crv
