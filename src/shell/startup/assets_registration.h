#pragma once

namespace crv {

// Joins the fixed-asset windows to the program's procedures, and the asset
// register to the assets dialog of the purchases.
void RegisterAssetWindows();

}  // namespace crv
