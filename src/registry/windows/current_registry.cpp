/*
 * Builds the registry engine's context from the open connections: no registry gives an empty
 * result, while a disconnected DBTabelle only gives null tables.
 */
#include "registry/windows/current_registry.h"

#include "common/run_values.h"
#include "data/data_control.h"

namespace crv {

std::optional<RegistryContext> CurrentRegistryContext() {
  if (!DataControl || !RegistryDatabaseOpen || !DataControl->DBPennark.Connected()) return std::nullopt;
  TMAdoConnection* tables = DataControl->DBTabelle.Connected() ? &DataControl->DBTabelle : nullptr;
  return RegistryContext(DataControl->DBPennark, tables, OperatorCode);
}

}  // namespace crv
