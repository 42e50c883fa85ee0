#pragma once
// A sender's document that an import listed here instead of applying it:
// a version held beside the one here (transfer_conflicts.h) or a deletion
// kept (kept_deletions.h). Both lists describe it by the same columns,
// which their reads select first, in this order.
#include <QDate>
#include <QList>
#include <QString>

#include "common/outcome.h"
#include "ledger/engine/described_rows.h"

namespace crv {

class CompanyContext;
class Prepared;
class TMAdoConnection;

// The two lists (data/schema/upkeep_tables.h).
inline constexpr char kHeldVersionsTable[] = "MOVCONFL";
inline constexpr char kKeptDeletionsTable[] = "MOVCANCRIC";

inline constexpr char kListedDocumentColumns[] =
    "FILIALE, ORIGID, IDDOC, TABNAME, TIPOREG, DATREG, NRDOC, NRPROT, DES, MOTIVO, DISCNAME";

struct ListedDocument {
  QString sender;       // FILIALE: the sender's site
  qint64 theirs = 0;    // ORIGID: the sender's id
  qint64 here = 0;      // IDDOC: the document here (deleted here: the id it had)
  QString table;        // "MOVIVA" a VAT document, "GIOCON" a journal entry
  QString TIPOREG, NRDOC, DES;
  QDate DATREG;
  qint64 NRPROT = 0;
  QString reason;       // MOTIVO: why it was listed
  QString package;      // DISCNAME: the package that brought it
};

// The listed document of a row whose first columns are kListedDocumentColumns.
void ReadListedDocument(const Prepared& row, ListedDocument* out);

// The row of list (one of the tables above) for doc, listed or brought up
// to date: its key and columns, then the list's own (columns, values;
// keptWhenNull: those a null leaves as they were). Inside the caller's
// transaction.
Outcome WriteListedDocument(CompanyContext& company, const char* list, const ListedDocument& doc,
                            const QStringList& columns, const QVariantList& values,
                            const QStringList& keptWhenNull = {});

// The sender's document off list: settled (nothing on a company the upkeep
// has not given the table yet). Inside the caller's transaction.
Outcome ForgetListedDocument(CompanyContext& company, const char* list, const QString& sender, qint64 theirs);

// The received deletions this company kept (kept_deletions.h).
struct KeptDeletion : ListedDocument {
  QString stamp;       // VARRIC: the sender's change stamp of its deletion
};

// A received version held beside the document here
// (transfer_conflicts.h).
struct HeldVersion : ListedDocument {
  double TOTFATT = 0;
  bool pair = false;    // OKCOPPIA: waits for the other side of its pair
  QString vardat;       // VARRIC: the sender's change stamp of it
  qint64 order = 0;     // NRTRASF: the number of the package that brought it
  QString rows;         // RIGHE (received_rows.h)
};

// The lists, by sender and registration date (empty on a company the
// upkeep has not given the table yet).
Outcome ReadKeptDeletions(TMAdoConnection& company, QList<KeptDeletion>* out);

Outcome ReadHeldVersions(TMAdoConnection& company, QList<HeldVersion>* out);
Outcome ReadHeldVersion(TMAdoConnection& company, const QString& sender, qint64 theirs, HeldVersion* out,
                        bool* found);

// How many versions are held (0 on a company without the table).
int HeldVersionsCount(TMAdoConnection& company);

// The sender's document maps to the one here as seen in the sender's
// version stamp (none: unknown) brought by package number order (0:
// unknown): what this site has seen of it, which its next package tells
// the sender. Inside the caller's transaction.
Outcome MapToSeenVersion(CompanyContext& company, const ListedDocument& doc, const QString& stamp, qint64 order);

}  // namespace crv
