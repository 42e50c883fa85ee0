#pragma once
// The tables a package and the company share: the names of those a
// package carries beside the mirrors of the company's tables, and how
// either side reads their shape. The lowest piece of the exchange engine:
// it includes nothing of it.
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// The documents the sender deleted after they went out (the company's
// MOVCANC shape: transfer_deletions.h).
inline constexpr char kDeletionsTable[] = "MOVCANC";
// Where the package's documents came from, when they came to the sender
// from another site (the company's IMP_IDDOC shape: transfer_origins.h).
inline constexpr char kOriginsTable[] = "IMP_IDDOC";
// The packages the sender imported (the company's table of that name:
// received_packages.h).
inline constexpr char kReceivedPackagesTable[] = "IMP_DISCH";

// The columns of a table, in order (empty when it is missing).
QStringList TableColumns(TMAdoConnection& db, const QString& table);
// Whether the database attached as schema ("main" the connection's own)
// has the table.
bool HasTableIn(TMAdoConnection& db, const QString& schema, const QString& table);
// Whether the company has a table the upkeep adds as it opens (a company
// it has not reached yet lacks it); a read that failed is a failure (a
// busy company is busy, not "no table").
Outcome CompanyHasTable(TMAdoConnection& company, const QString& table, bool* has);

// A transfer database being written (the company attached as "co") whose
// template lacks the table gets it as the company holds it, the program's
// own columns (upkeep_columns.h) left out.
Outcome MakeTransferTableAsCompany(TMAdoConnection& transfer, const QString& table);
// The refusal of a transfer table unlike the company's.
Outcome TransferTableUnlikeCompany(const QString& table);

// A table a package may carry beside the mirrors (its deletions, where its
// documents came from): none is no fault; one carried has no column this
// company's table lacks and holds up whole as CheckTableAgainstCompany
// measures it. The first fault, empty when there is none.
FailureText CheckCarriedTable(TMAdoConnection& company, TMAdoConnection& transfer, const QString& table);

// How many commits the other connections made to db's main database, as
// db last saw them: two equal readings mean no one else committed between
// them.
qint64 OtherCommitsSeen(TMAdoConnection& db);

}  // namespace crv
