#pragma once
#include <QString>

#include "common/outcome.h"
#include "data/row_filter.h"

namespace crv {

// The logged-in operator's group (USER.GRUPPO trimmed; empty for "SYS").
// It restricts the companies the operator sees.
extern QString OperatorGroup;

// Refused ("Opzione non consentita all'operatore corrente") when the
// operator's USER row has "X" in the column "NO" + option. A missing column
// allows the option; a check that cannot run (no global database, no row
// for the operator, a database error) refuses it. The window shows the
// refusal (CheckOperatorRight of the framework).
Outcome OperatorMayUse(const QString& option);

// The rows of DITTE the logged-in operator reaches: his group's companies,
// all of them for an operator without a group.
RowFilter OperatorCompanies();

// Sets OperatorGroup for the logged-in operator, and the group the company
// lists and look-ups filter by; empty when unreadable.
void LoadOperatorGroup();

}  // namespace crv
