#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class QuadroHost;
struct LinkRun;

// The government's parameters calculator (PARA2000\I8COC993.EXE): one
// 600-character record in DATIPAR.TXT of the operator's folder, rewritten
// by the calculator with its results; RESULT.OUT and ERROR.OUT beside it.
inline constexpr int kParamRecordLength = 600;

QString BlankParamRecord();
// The fixed-width field writer of the exchange records on the 600
// characters of the calculator's record.
void PutParamField(QString& record, const QString& value, int position, const QString& type, int length);

QString ParamRecordFile(const LinkRun& run);        // DATIPAR.TXT in the operator's folder
QString ParamCalculatorFolder(const LinkRun& run);  // <program folder>\PARA2000

enum class ParamRunStatus {
  Consistent,    // ran, RESULT.OUT agrees (or is absent): record holds the results
  Inconsistent,  // ran, lines 1 and 4 of RESULT.OUT differ
  Failed,        // not run or unreadable: the message says why (already shown)
};

struct ParamRunResult {
  ParamRunStatus status = ParamRunStatus::Failed;
  QString record;  // the rewritten record (Consistent only)
};

// Writes the record, runs the calculator and reads its outcome back. PARA2000
// is shared by the stations: the run holds the named lock "PARA2000" from
// before the outcome files are removed until they are read, and is refused
// when another station keeps it. RESULT.OUT and ERROR.OUT are removed first,
// so that a stale outcome is never read. Every failure is shown through host.
ParamRunResult RunParamCalculator(const QString& record, QuadroHost& host, const LinkRun& run);

// The calculator's outcome file: consistent when the integers of the first
// six characters of lines 1 and 4 agree (0 when not a number). A file of
// fewer than four lines is damaged.
Outcome ReadCalculatorOutcome(const QString& path, bool* consistent);
// The record the calculator rewrote: line 1 of 600 characters.
Outcome ReadCalculatorRecord(const QString& path, QString* record);

// Moves ERROR.OUT to ERROR.TXT (an older ERROR.TXT removed first); the path
// of ERROR.TXT when it exists afterwards.
QString KeepCalculatorErrors(const LinkRun& run);

}  // namespace crv
