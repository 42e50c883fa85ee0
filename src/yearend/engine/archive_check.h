#pragma once
// The check of the posting archives: journal lines without their header,
// headers without lines or not balanced or without their VAT document, VAT
// documents without their journal header, VAT lines without their
// document. Nothing is changed by the scan; the rows that can go (a line or
// header left alone) are removed on request, all in one transaction through
// the posting engine's delete writers so the balances follow.
#include <QString>
#include <functional>

#include "common/outcome.h"
#include "common/run_progress.h"
#include "ledger/engine/left_documents.h"

namespace crv {

class CompanyContext;
class TMemDataSet;

// The list: TABLENAME, IDDOC, IDRIG, OKAUTOCOR, OKFATTO, INFO, BUG.
void DefineAnomalyList(TMemDataSet& list);

// The four steps: 1 journal lines, 2 journal headers, 3 VAT documents, 4
// VAT lines. started(step) announces each; rows shows the step's table and
// row count (Phase), every row (Step) and is asked between rows whether to
// stop (Stopped).
struct ArchiveCheckProgress {
  std::function<void(int step)> started;
  RunProgress rows;
};
QString ArchiveCheckStepLabel(int step);
QString ArchiveCheckStepBar(int step);
inline constexpr int kArchiveCheckSteps = 4;

struct ArchiveCheckResult {
  bool interrupted = false;
  bool repairable = false;  // a row with OKAUTOCOR "X"
};

// Empties the list and fills it with the anomalies in step order, each
// table read in key order without holding it in memory.
Outcome CheckArchives(CompanyContext& company, TMemDataSet& list, const ArchiveCheckProgress& progress,
                      ArchiveCheckResult* result);

// Removes the row of every repairable anomaly not yet repaired (a journal
// line or VAT line left without its header, with the other lines of the
// same id; a header without lines) and marks it OKFATTO "X"; a row already
// gone is left unmarked. Each removal opens its document's edit of what
// it removes: one a printed book or a closed period shows is left, and
// added to left. One transaction: a failure keeps every row.
Outcome RepairArchives(CompanyContext& company, TMemDataSet& list, const RunProgress& progress, int* repaired,
                       LeftDocuments* left = nullptr);

}  // namespace crv
