#pragma once
// The analysis of the protocol numbering of the purchase and sales VAT
// documents of a year: per register section and series, how many documents
// from which number to which, and the numbers missing, out of sequence or
// given twice. Nothing is changed.
#include <QString>

#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

class CompanyContext;
class TMemDataSet;

// The list: ID ("*" title, empty summary, ">" finding), CODATT, TIPOREG
// ("Acq", "Ven"), NRSEZ, SERIE, RIGA.
void DefineNumberingList(TMemDataSet& list);
// Empties the list and adds its title line.
void StartNumberingList(TMemDataSet& list, const QString& year);

// Adds the groups of one activity: each group (register, section, series)
// in order of its first document, its summary line, then its findings.
// Purchases are one series "."; a sale without series is series "A"
// unless severalSeries. A number is missing only when no document of the
// group holds it; after a step back or a repeat the expected number
// follows the highest met.
Outcome AnalyseNumbering(CompanyContext& company, const QString& year, const QString& activity, bool severalSeries,
                         TMemDataSet& list, const RunProgress& progress = {});

}  // namespace crv
