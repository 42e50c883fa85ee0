#pragma once
#include <QString>

namespace crv {

// A number in the general format of the process settings: up to 15
// significant digits, a decimal comma, no thousands separators ("1234,5",
// "-0,25", "516").
QString GeneralNumberText(double value);

}  // namespace crv
