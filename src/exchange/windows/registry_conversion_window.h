#pragma once
#include <QString>

namespace crv {

class TMAdoConnection;

// The conversion of the company registries into the common registry on the
// program's open connections, shown in " Conversione anagrafica in corso"
// (the company in work and a bar over the companies). An error outside a
// company's own work is shown when the run has stopped.
void RunRegistryConversion(TMAdoConnection& global, TMAdoConnection& registry, TMAdoConnection& tables,
                           const QString& operatorCode);

}  // namespace crv
