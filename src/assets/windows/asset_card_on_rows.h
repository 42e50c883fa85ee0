#pragma once

namespace crv {

class TMemDataSet;
struct TRecCespiti;

// The asset register opened on a purchase's in-memory asset rows, as the
// assets dialog of the purchase asks for it with the purchase's data and
// proposals: mode 1 a new card appended to the rows, 2 the current row
// changed, 6 the current row shown. True when a card was confirmed.
bool OpenAssetCardOnRows(int mode, TMemDataSet& rows, const TRecCespiti& purchase);

}  // namespace crv
