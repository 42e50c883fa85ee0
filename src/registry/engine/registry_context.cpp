#include "registry/engine/registry_context.h"

#include <utility>

#include "common/clock.h"
#include "common/run_values.h"
#include "data/data_control.h"

namespace crv {

RegistryContext::RegistryContext(TMAdoConnection& registry, TMAdoConnection* tables,
                                 QString operatorCode, Clock clock)
    : registry_(&registry), tables_(tables), operatorCode_(std::move(operatorCode)),
      clock_(std::move(clock)) {}

QDateTime RegistryContext::Now() const { return clock_ ? clock_() : crv::Now(); }

std::optional<RegistryContext> CurrentRegistryContext() {
  if (!DataControl || !RegistryDatabaseOpen || !DataControl->DBPennark.Connected()) return std::nullopt;
  TMAdoConnection* tables = DataControl->DBTabelle.Connected() ? &DataControl->DBTabelle : nullptr;
  return RegistryContext(DataControl->DBPennark, tables, OperatorCode);
}

}  // namespace crv
