#pragma once

namespace crv {

class TPCodeQuadro;
class TPCodeQuadroView;

// A quadro a form program shows (CHAINSHOW) in its parent window: it takes
// the place of the view it is shown over, with that window's controller,
// message line and title, opens at the record (a multi-record quadro at 0
// offers its record list first) and is edited until the operator closes
// it; then the view under it comes back as it was. True when it was shown.
bool ShowQuadroInPlaceOf(TPCodeQuadroView& under, TPCodeQuadro& shown, int record);

}  // namespace crv
