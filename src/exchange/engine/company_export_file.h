#pragma once
#include <QDateTime>
#include <QString>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// The company export file: a snapshot of one company database plus the
// one-row table INFODITTA, which says which company it holds and which
// program kind wrote it. The import drops INFODITTA again, so a company
// database in use never holds it.
struct CompanyExportInfo {
  QString COD;
  QString DES;
  int TIPOCONT = 0;
  int OKARCSTD = 0;
  QString GRUPPO;
  QDateTime DATEXP;
  QString CODOP;
  QDateTime DATORIG;  // last write of the company database that was copied
  // -1 for the program kind that wrote the file; a null flag reads 0.
  int OKSULVARO = 0;
  int OKCORVELA = 0;
  int OKFISC = 0;
};

// The three flags of the program kind that writes ("VIVURA", "CRVWIN",
// "FISCALI"; any other kind leaves them 0).
void SetWriterKind(CompanyExportInfo* info, const QString& programKind);

// Creates INFODITTA in the open export file and appends its row.
Outcome AddCompanyExportInfo(TMAdoConnection& db, const CompanyExportInfo& info);

// Reads an export file as it must be before it is trusted: an SQLite
// database that passes the integrity check, with exactly one INFODITTA row
// whose COD is a valid company code. A failure names what failed (the
// integrity check's first finding, the row count, the row's code); the
// caller puts the file's name before it.
Outcome ReadCompanyExportInfo(TMAdoConnection& db, CompanyExportInfo* info);

// Removes a database file the exchange wrote, with a journal left beside it.
void RemoveDatabaseFile(const QString& path);

// PRAGMA integrity_check: success when it answers "ok"; otherwise its first
// finding (the table, index or page that is damaged).
Outcome CheckDatabaseIntegrity(TMAdoConnection& db);

}  // namespace crv
