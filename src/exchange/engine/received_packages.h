#pragma once
// The packages a company imported (its table kReceivedPackagesTable,
// transfer_tables.h): each by the name of its transfer database, when its
// import last ended and when its sender made it. The only place that
// reads or writes the table, in the company and, as every package carries
// its sender's (transfer_numbers.h), in a transfer database.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

struct ReceivedPackage {
  QString name;        // DISCNAME: T-<serial>-<number>.mdb
  QVariant imported;   // VARDAT: when its import last ended, as stored
  QVariant exported;   // DATAORA: when its sender's export made it (none in a package, or from an earlier release)
};

// Every package db holds (a company, or a transfer database carrying its
// sender's).
Outcome ReadReceivedPackages(TMAdoConnection& db, QList<ReceivedPackage>* out);

// When the package was imported last (invalid when never).
QDateTime LastImportOf(TMAdoConnection& company, const QString& name);
// Whether the company has imported any package (a failed read: *read false).
bool ImportedAnyPackage(TMAdoConnection& company, bool* read);

// The import of name ended now; its sender made it at exported (the
// package's moment, empty when it has none). Inside the import's
// transaction.
Outcome RecordReceivedPackage(TMAdoConnection& company, const QString& name, const QDateTime& now,
                              const QString& exported);

// The sender's side: the transfer's table made (a template of an earlier
// release lacks it), and the company's rows (attached as "co") copied;
// appended: how many.
Outcome OpenReceivedPackagesTable(TMAdoConnection& transfer);
Outcome CopyReceivedPackages(TMAdoConnection& transfer, int* appended);

}  // namespace crv
