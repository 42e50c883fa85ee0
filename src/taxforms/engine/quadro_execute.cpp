#include "taxforms/engine/pcode_quadro.h"

namespace crv {

// The interpreter's entry. Until the interpreter is built a routine runs
// nothing and ends without refusing.
Outcome TPCodeQuadro::Execute(int& position, bool& cancel) {
  (void)position;
  (void)cancel;
  return Outcome::Success();
}

}  // namespace crv
