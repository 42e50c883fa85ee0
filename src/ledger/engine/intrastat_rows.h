#pragma once
#include "common/outcome.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;
class DocumentEdit;
class TCustomMemDataSet;
class TDataSet;

// The Intrastat lines of an intra-community document: INTRAACQ (purchases,
// counterpart CODFOR) and INTRAVEN (sales, CODCLI), key IDDOC, IDRIG. Every
// row carries the header data of the document (TRecIntra); the line set
// has TOT, TOTVAL, NOMENC, MASSA, UNIT and VALSTAT. All run inside the
// caller's transaction.

// Defines and opens a line set of that shape.
void DefineIntraLineSet(TCustomMemDataSet& lines);

// Replaces the document's rows with the lines, IDRIG from 1, then marks the
// month's Intrastat lists to be sent again ("INTRA.TRASF." + MESE). A line
// that cannot be written fails the whole write. IDDOC 0 is a failure.
Outcome WriteIntraAcqRows(DocumentEdit& edit, const TRecIntra& header, TDataSet& lines);
Outcome WriteIntraVenRows(DocumentEdit& edit, const TRecIntra& header, TDataSet& lines);

// Empties the header, fills the set with the document's rows and the
// header with the first row's header data.
Outcome LoadIntraAcqLines(CompanyContext& company, qint64 iddoc, TRecIntra& header, TCustomMemDataSet& lines);
Outcome LoadIntraVenLines(CompanyContext& company, qint64 iddoc, TRecIntra& header, TCustomMemDataSet& lines);

Outcome DeleteIntraAcqRows(DocumentEdit& edit);
Outcome DeleteIntraVenRows(DocumentEdit& edit);

}  // namespace crv
