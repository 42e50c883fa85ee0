#pragma once
#include <QString>

namespace crv {

class TMAdoConnection;

// The standard company every installation ships: a model company (DITTE
// OKARCSTD -1) whose database new companies copy at their installation.
// Its content is data, one ';'-separated file per table in a folder
// (config/standard): the first line names the columns, the others are rows.
// DITTA.csv gives the company's own DITTE row.

// The folder of the shipped standard company: the copy next to the running
// program (config/standard), else the one in the source tree. Empty when
// neither exists.
QString StandardCompanySource();

// Writes the rows of the folder's table files into db, stamped as written
// by SYS, and one DESCONTI row per sub-account. Refuses (false, with the
// reason) a column the table lacks, a text longer than the column allows
// or a row the database refuses; the caller's transaction holds the whole.
bool LoadStandardTables(TMAdoConnection& db, const QString& folder, QString* error = nullptr);

// Installs the standard company of folder into the installation whose
// folders are set (SetupFolders): its database is a copy of the empty
// template brought to the current version and filled from the files, then
// its DITTE row is added with OKARCSTD -1. Nothing is left behind on
// failure. The company code is returned in code.
bool CreateStandardCompany(const QString& folder, QString* code = nullptr, QString* error = nullptr);

}  // namespace crv
