#pragma once
#include <optional>

#include "registry/engine/registry_context.h"

namespace crv {

// The program's registry (DataControl->DBPennark) with the logged-in
// operator and the program clock; empty when the registry database, which
// is optional, is not open. The windows build the context the registry
// engine is given.
std::optional<RegistryContext> CurrentRegistryContext();

}  // namespace crv
