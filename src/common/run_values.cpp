#include "common/run_values.h"

namespace crv {

QString OperatorCode;

}  // namespace crv
