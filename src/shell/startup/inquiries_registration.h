#pragma once

namespace crv {

// Joins the account card, statement and open items inquiries to the
// consultations of the menus, and the account card to the balances window.
void RegisterInquiryWindows();

}  // namespace crv
