#pragma once

namespace crv {

// Connects the ledger's master registers to the main window at start-up:
// VAT codes (265), VAT causals (269), activities and their register
// sections (254), cost centres (267), production units (268), accounting
// parameters (253), multi-company books (206), payroll posting accounts
// (256) and journal causals (270); and the reset of the remembered account
// analysis selections on a company change.
void RegisterLedgerRegisterWindows();

}  // namespace crv
