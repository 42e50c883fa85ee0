/*
 * Opens the three shared databases, lends them to one schema session and runs the company import
 * of the registry conversion through it. A database that does not open, or a standard exception
 * from the import, comes back as a failed Outcome.
 */
#include "installer/demo_registry.h"

#include <exception>

#include "common/company_paths.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/schema/registry_import.h"
#include "data/schema/structure_routines.h"

namespace crv {

Outcome JoinDemoCompaniesToRegistry() {
  TMAdoConnection global, registry, tables;
  if (!global.Open(GlobalDatabasePath)) return Outcome::Failure(global.LastError());
  if (!registry.Open(RegistryDatabasePath)) return Outcome::Failure(registry.LastError());
  if (!tables.Open(TablesDatabasePath)) return Outcome::Failure(tables.LastError());
  // The session receives the addresses of the local connections, so they are declared before it
  // and outlive both it and the conversion.
  SchemaSession session;
  session.SetConnection(QString::fromLatin1(kAliasGlobal), &global);
  session.SetConnection(QString::fromLatin1(kAliasRegistry), &registry);
  session.SetConnection(QString::fromLatin1(kAliasTables), &tables);
  TWinConvAnaCorvela conversion(session);
  conversion.operatorCode = QStringLiteral("SYS");
  conversion.companyDatabasePath = [](const QString& code) { return GetCompanyDatabasePath(code); };
  try {
    conversion.ImportCompanyRegistries();
  } catch (const std::exception& e) {
    return Outcome::Failure(QStringLiteral("Anagrafica comune: ") + QString::fromUtf8(e.what()));
  }
  return Outcome::Success();
}

}  // namespace crv
