#pragma once

namespace crv {

// The VAT settlement window joins the program: the consultation "LIQUIVA"
// of the menu, the VAT panel's period button and the office overview's
// annual calculation, with the F24 archive as the source of the
// previous year's credit used in F24 forms; the year's opening credit and
// plafond ("PARAIVA"); the closing and reopening of a month ("CLOSEIVA",
// "OPENIVA").
void RegisterVatSettlementWindows();
// Forgets what the registration installed (at the program's end).
void RemoveVatSettlementWindows();

}  // namespace crv
