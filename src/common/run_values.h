#pragma once
#include <QString>

namespace crv {

// Run values set by the log-in and read everywhere.
// The logged-in operator's code (up to 3 characters; "SYS" the administrator).
extern QString OperatorCode;

}  // namespace crv
