#pragma once
// The history archive of a closed year: the year's movements leave the
// company database for a copy of it that keeps only them (its balances
// rebuilt, its fiscal year set), which the office then consults as a
// history year. The company's connection is closed by the caller while
// this runs on the files.
//
// A killed run never loses a year: the copy is made under a temporary name
// and takes its final name only once complete and sound, and nothing
// leaves the company database before that; its deletion is one
// transaction; the safety copy goes only after it commits.
#include <QString>

#include "books/company_context.h"
#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

struct HistoryTransfer {
  QString companyDatabase;  // the company's file
  QString historyDatabase;  // GetHistoryDatabasePath of the year
  QString safetyCopy;       // the operator's copy of the company's file
  int year = 0;
  QString companyCode;
  CompanyDecimals decimals;
  Session session;
};

// Why the year may not be moved (a wrong year, the current one or later,
// the confirmation not typed, the year already moved); empty when it may.
QString HistoryTransferRefusal(int year, int fiscalYear, const QString& confirmation, const QString& historyDatabase,
                               const QString& companyDatabase);

// A history file of the year left by a run stopped before the company's
// deletion committed: the company still holds the year's documents, the
// very ones the file holds. The next transfer makes it again; any other
// history file means the year has moved.
bool HistoryTransferUnfinished(const QString& companyDatabase, const QString& historyDatabase, int year);

// The transfer. A failure is the text the operator reads; the company
// database is then as it was and no history file is left.
Outcome TransferYearToHistory(const HistoryTransfer& transfer, const RunProgress& progress);

}  // namespace crv
