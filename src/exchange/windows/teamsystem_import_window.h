#pragma once
#include <QString>

namespace crv {

class TMAdoConnection;

// " Importa dati anagrafici da TeamSystem": the registry data of CONTA.MDB
// in the common-registry folder read into the common registry, ANACOM and
// DITTE, with the company and the subject in work shown while the run
// goes on. Ends with the run's report, or its failure.
void RunTeamSystemImport(const QString& contaPath, TMAdoConnection& global, TMAdoConnection& registry,
                         TMAdoConnection& tables, const QString& operatorCode);

}  // namespace crv
