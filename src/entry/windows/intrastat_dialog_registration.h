#pragma once

namespace crv {

// Puts the Intrastat dialog in the side-dialog slot of the purchase
// (kind "1") and sales (kind "2") invoice windows.
void RegisterIntrastatSideDialog();

}  // namespace crv
