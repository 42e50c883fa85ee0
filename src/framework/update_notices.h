#pragma once
#include "data/schema/update_protocol.h"

namespace crv {

// The notices of a schema update in the running program: failures in the
// error box, the wait for another station in the wait box.
UpdateNotices OperatorUpdateNotices();

}  // namespace crv
