/*
 * Keeps the connections, operator code and clock handed to it; the connections are plain pointers
 * and must outlive it.
 */
#include "registry/engine/registry_context.h"

#include <utility>

#include "common/clock.h"

namespace crv {

RegistryContext::RegistryContext(TMAdoConnection& registry, TMAdoConnection* tables,
                                 QString operatorCode, Clock clock)
    : registry_(&registry), tables_(tables), operatorCode_(std::move(operatorCode)),
      clock_(std::move(clock)) {}

// Calling an empty std::function throws, hence the fallback.
QDateTime RegistryContext::Now() const { return clock_ ? clock_() : crv::Now(); }

}  // namespace crv
