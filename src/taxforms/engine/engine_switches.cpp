/*
 * Defines the two process-wide flags, false until something sets them.
 */
#include "taxforms/engine/engine_switches.h"

namespace crv {

bool QuadroViewMode = false;
bool QuadroReadOnly = false;

}  // namespace crv
