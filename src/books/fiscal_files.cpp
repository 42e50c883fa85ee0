/*
 * Builds the paths of the tax-return package below DataRoot and tests whether a module is
 * installed. The installation test looks only for the module's menu file.
 */
#include "books/fiscal_files.h"

#include "common/folders.h"
#include "common/program_identity.h"
#include "platform/paths.h"

namespace crv {
namespace {

// Computed at each call, so it follows the current DataRoot.
QString FiscalFolder() { return DataRoot + QStringLiteral("/FISCALI"); }

}  // namespace

QString FiscalProgramPath(const QString& year) {
  return ResolvePath(FiscalFolder() + QStringLiteral("/FISC") + year + QStringLiteral(".exe"));
}

QString FiscalDatabasePath() {
  return ResolvePath(FiscalFolder() + QStringLiteral("/QV-DATI/QV-GlobalFisc") + DatabaseFileExt());
}

// Module AB and year 2010 give FISC2010/AB-2010/BIN/AB.MNU below the package folder.
QString FiscalModuleMenuPath(const QString& module, const QString& year) {
  return ResolvePath(FiscalFolder() + QStringLiteral("/FISC") + year + QLatin1Char('/') + module +
                     QLatin1Char('-') + year + QStringLiteral("/BIN/") + module + QStringLiteral(".MNU"));
}

bool FiscalModuleInstalled(const QString& module, const QString& year) {
  // An empty year means the program's own year.
  const QString y = year.isEmpty() ? QString::fromLatin1(ProgramYear) : year;
  return PathExistsNoCase(FiscalModuleMenuPath(module, y));
}

}  // namespace crv
