#pragma once

namespace crv {

class TDataCorvela;

// Connects the chart of accounts (258, 259, 260), customers (271),
// suppliers (272), common register (205) and payment types (273) to the
// main window, and lets the posting module close the balances window's
// table before a company change.
void RegisterAccountsWindows(TDataCorvela& module);

}  // namespace crv
