#pragma once
#include <QString>

namespace crv {

// Files of the tax-return package installed in the FISCALI folder of the
// data root. Names are resolved without regard to letter case, so the
// paths returned are those of the files as they exist.

// <data root>/FISCALI/FISC<year>.exe: the package's program of a year.
QString FiscalProgramPath(const QString& year);
// <data root>/FISCALI/QV-DATI/QV-GlobalFisc.MDB: the package's database.
QString FiscalDatabasePath();
// <data root>/FISCALI/FISC<year>/<module>-<year>/BIN/<module>.MNU.
QString FiscalModuleMenuPath(const QString& module, const QString& year);

// True when the module's menu file exists; an empty year means the
// program year.
bool FiscalModuleInstalled(const QString& module, const QString& year = QString());

}  // namespace crv
