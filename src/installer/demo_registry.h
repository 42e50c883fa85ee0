#pragma once
#include "common/outcome.h"

namespace crv {

// Brings the demo companies into the common registry, as the registry
// conversion brings every installed company: the installer's own import ran
// before the demo companies existed, so each of them gets its subject (kind
// read from its heading) only now. A company already there is left alone.
Outcome JoinDemoCompaniesToRegistry();

}  // namespace crv
