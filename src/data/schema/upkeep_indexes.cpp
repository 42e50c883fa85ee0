#include "data/schema/upkeep_indexes.h"

#include "data/schema/structure_routines.h"

namespace crv {

const std::vector<UpkeepIndex>& GlobalUpkeepIndexes() {
  static const std::vector<UpkeepIndex> indexes = {
      {"DATI_GLOBAL:LASDITTE", "DATACC", "DATACC"},
      {"DATI_GLOBAL:LASDITTE", "CODOPDATACC", "CODOP,DATACC"},
      {"DATI_GLOBAL:LASDITTE", "CODDITTADATACC", "CODDITTA,DATACC"},
  };
  return indexes;
}

bool HasMissingIndexes(const SchemaSession& session, const std::vector<UpkeepIndex>& indexes) {
  for (const UpkeepIndex& ix : indexes)
    if (session.TableExists(ix.target) && !session.IndexExists(ix.target, ix.name)) return true;
  return false;
}

bool CreateMissingIndexes(SchemaSession& session, const std::vector<UpkeepIndex>& indexes) {
  for (const UpkeepIndex& ix : indexes)
    if (session.TableExists(ix.target) && !session.CreateIndexIfMissing(ix.target, ix.name, ix.columns))
      return false;
  return true;
}

}  // namespace crv
