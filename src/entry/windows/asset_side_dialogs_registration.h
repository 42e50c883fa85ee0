#pragma once

namespace crv {

// Puts the used-goods dialog in the slot of the purchase, issued-invoice
// and takings windows, and the assets dialog in the slot of the purchase
// (assets bought) and issued-invoice (assets sold) windows.
void RegisterAssetSideDialogs();

}  // namespace crv
