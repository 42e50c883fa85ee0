#pragma once
#include <QString>

namespace crv {

// Where a print or an export goes unless the operator says otherwise: the
// operator's own folder (<program folder>/config/user<operator>, the home
// folder before a log-in) and a name that carries the moment it was made,
// "<base>_yyyyMMdd_HHmmss.<extension>", so that one print never replaces
// another. An empty extension gives the name without one.
QString DatedOutputFile(const QString& baseName, const QString& extension);

}  // namespace crv
