#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// A stored transfer (a T-*.mdb of the company folder) whose documents are
// to travel again: a receiver refused it (its number was already used, by
// an export this company no longer knows of after a backup was restored),
// or never got it. Its documents, and the customers and suppliers it sent
// new or changed, still marked as sent (FLAGTRASF 3 or 4) are marked
// changed after they were sent (2), its deletions not sent (1), in one
// write transaction: the next export sends
// them as they are then, under a number of its own. The transfer stays
// listed. marked: how many of its documents and deletions took the mark.
Outcome MarkStoredTransferToSendAgain(TMAdoConnection& company, const QString& transferDatabase, int* marked);

}  // namespace crv
