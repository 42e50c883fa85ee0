#pragma once
#include <QString>

namespace crv {

class TMAdoConnection;

// Checks the ledger's register windows share; each shows its refusal.

// A code typed while adding that the table already holds: "Codice
// esistente". A check that cannot run refuses too.
bool RefuseExistingCode(TMAdoConnection* db, const QString& table, const QString& code);
// A row of the table uses the value in the column: the message is shown
// and true returned (also when the check cannot run).
bool RefuseWhenUsed(const QString& table, const QString& column, const QString& value, const QString& message);

}  // namespace crv
