#include "framework/overview_mode.h"

namespace crv {

bool OverviewMode = false;

}  // namespace crv
