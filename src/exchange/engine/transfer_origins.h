#pragma once
// Where the documents of a package came from, when they came to the
// sender from another site: the office sends back to a client its
// corrections of the client's own documents (and their deletions), a
// client sends the office back the office's documents it changed. Each
// such document travels with the sender's map row of it (a table of the
// company's IMP_IDDOC shape: FILIALE the site it came from, ORIGID its id
// there, DESTID its id at the sender, the package's id). The receiver that
// is that site reads the package's id as its own document's: its own
// document is replaced by the sender's version (or removed by the
// sender's deletion) instead of a copy being added beside it. A package
// of an earlier release has no such table: it cannot say which of the
// receiver's documents it brings back, and is refused by a receiver that
// sent that sender anything (CheckReceivedOrigins).
#include <QHash>
#include <QString>

#include "common/outcome.h"
#include "exchange/engine/transfer_tables.h"

namespace crv {

class TMAdoConnection;

// The sender's side.

// The transfer's table, made from the company's (attached as "co") when
// the transfer lacks it (a template written by an earlier release), with
// the columns a package carries.
Outcome OpenOriginsTable(TMAdoConnection& transfer);

// The company's map rows (attached as "co") of the documents and
// deletions of ids from..to the transfer holds that came in by an import
// (an id kept for a document awaited is none), copied; appended: how many.
Outcome CopyOrigins(TMAdoConnection& transfer, qint64 from, qint64 to, int* appended);

// The receiver's side.

// The first fault of the package's table ("" when there is none): missing
// where this site recorded a send to the sender; its columns, key and
// values against the company's table, no document of the package said to
// come from two places, and each row that names one of receiverSite's own
// documents naming one this site's record of its sends (sent_versions.h)
// says it sent to the sender in the version the row names, of the kind and
// register of the package's document, named by no other row. An origin the
// receiver would read as its own document otherwise replaces or removes a
// document the sender has no right to name.
FailureText CheckReceivedOrigins(TMAdoConnection& company, TMAdoConnection& transfer,
                                 const QString& receiverSite = {});

// The package's ids of receiverSite's own documents: package id ->
// receiver's id. Empty when the package has no table or no row of that
// site (or the site is empty).
Outcome ReadOwnOrigins(TMAdoConnection& transfer, const QString& receiverSite, QHash<qint64, qint64>* out);

// The version of each of receiverSite's documents the sender had received
// when it made the package (its VARDAT, this site's change stamp; empty
// when the sender's map holds none): package id -> stamp, for the rows
// ReadOwnOrigins reads.
Outcome ReadOriginBases(TMAdoConnection& transfer, const QString& receiverSite, QHash<qint64, QString>* out);

}  // namespace crv
