#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

// The empty transfer database T-vuoto.mdb that every transfer is copied
// from: a mirror of each company table a transfer carries (the company's
// columns in the same order, the same primary key, no other index), the
// deletions it carries (MOVCANC, transfer_deletions.h), where its
// documents came from (IMP_IDDOC, transfer_origins.h) and the header table
// INFO.

// The company tables a transfer database mirrors.
const QStringList& TransferMirrorTables();

// <data folder>/T-vuoto.mdb.
QString TransferTemplatePath();

// Writes the template at target from a company database whose schema is
// up to date (the installer passes an updated copy of the empty company).
// An existing target is replaced only once the new one is whole; a company
// table missing in the source fails, naming it.
Outcome WriteTransferTemplate(const QString& upToDateCompany, const QString& target);

// The installer's step: the empty company brought up to date in a
// temporary copy, then the template written from it.
Outcome InstallTransferTemplate();

}  // namespace crv
