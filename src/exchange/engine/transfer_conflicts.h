#pragma once
// A document changed at both ends between two packages: the import never
// replaces the version here with the sender's, nor brings back one deleted
// here (transfer_plan.h says when). The version here stays; the package's
// is held beside it (MOVCONFL, data/schema/upkeep_tables.h), as the import
// would have written it, and listed (" Documenti variati in entrambe le
// sedi") until the operator chooses which stands. Either choice travels
// back to the sender with the next export, saying that this site has seen
// the sender's version, so that the sender takes it and both books end
// equal. A later version of the sender that follows this site's settles
// it. The same list holds one side of a linked purchase and self-invoice a
// package brought alone: it is written only with the other side, when the
// pair stays whole.
#include <QList>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "exchange/engine/listed_document.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// Held, or brought up to date, inside the import's transaction.
Outcome HoldReceivedVersion(CompanyContext& company, const HeldVersion& held);
// Settled by a later version of the sender, or by a choice: off the list.
Outcome ForgetHeldVersion(CompanyContext& company, const QString& sender, qint64 theirs);

// The held version written in place of the document here, inside the
// caller's transaction, with the other side of a linked pair held for the
// pair's sake (same sender); refused (FailureKind::Refused) when the
// purchase and its self-invoice would not stay in step. Both leave the
// list and the mappings hold their versions. told: what was written.
Outcome ApplyHeldVersion(CompanyContext& company, const HeldVersion& held, QStringList* told = nullptr);

// The operator's choices, each in one write transaction. The version
// here stands: it travels back to the sender (a document deleted here:
// its deletion travels again). The received version stands: written in
// place of the one here, and travels back as this site's.
Outcome KeepVersionHere(CompanyContext& company, const QString& sender, qint64 theirs);
Outcome TakeReceivedVersion(CompanyContext& company, const QString& sender, qint64 theirs, QStringList* told = nullptr);

// The report's line on the versions waiting for a choice.
QString HeldVersionsNote(int count);

// The received version held, as the list names it ("Documento iva n. 41
// del 10/03/2011").
QString HeldVersionName(const HeldVersion& held);

// The two versions side by side as the list shows them: the document here
// ("totale 1.221,22 - V1", "eliminato in questa sede") and the one
// received.
Outcome DescribeBothVersions(TMAdoConnection& company, const HeldVersion& held, QString* here, QString* received);

}  // namespace crv
