#pragma once
#include <QString>
#include <functional>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// Where one company's files are: its folder and its database in it.
struct CompanyFiles {
  QString folder;
  QString database;
};

struct CompanyRemoval {
  Outcome outcome = Outcome::Success();  // a failure leaves row, folder and database as they were
  bool databaseFound = false;            // the company had been installed
  bool folderLeft = false;               // other files (history copies, documents) keep the folder
};

inline constexpr const char* kCompanyRemovalFailed = "Cancellazione della ditta fallita";

// Removes a company with its files. The database is first renamed aside in
// its folder, so that nothing opens it any more and a later company with
// the same code never finds it; then deleteRow deletes and commits the
// company's row. Only after that the renamed database is deleted and the
// folder removed when nothing else is left in it. When deleteRow fails the
// database gets its name back. A company never installed loses its row only.
// The caller holds the company's lock for the whole call. rename moves a
// file (QFile::rename when empty; a test gives one that fails as a locked
// or read-only file would).
using FileRename = std::function<bool(const QString& from, const QString& to)>;
CompanyRemoval RemoveCompany(const CompanyFiles& files, const std::function<Outcome()>& deleteRow,
                             const FileRename& rename = {});

// Marks the common-registry subject as a client whose accounts the office
// keeps (OKCONT and OKCLIENTE "X").
Outcome MarkRegistrySubjectKept(TMAdoConnection& registry, const QString& registryCode);

}  // namespace crv
