#pragma once

class QMenu;

namespace crv {

// Entries captioned "1.  ...", "A.  ..." are chosen by typing their number
// or letter while the menu is open, as the captions promise: the first
// visible entry whose caption starts with that character and a full stop
// is run (a disabled one swallows the key). Entries with their own "&"
// mnemonic keep it.
void ChooseNumberedEntriesByKey(QMenu* menu);

}  // namespace crv
