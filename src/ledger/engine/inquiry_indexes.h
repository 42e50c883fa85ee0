#pragma once

namespace crv {

class TMAdoConnection;

// The indexes the account card, statement, open items, due dates, payments
// and withholding inquiries seek on, created when missing (they need no
// schema version of their own). False on a database error.
bool EnsureInquiryIndexes(TMAdoConnection& connection);

}  // namespace crv
