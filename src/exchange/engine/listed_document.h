#pragma once
// A sender's document that an import listed here instead of applying it:
// a version held beside the one here (transfer_conflicts.h) or a deletion
// kept (kept_deletions.h). Both lists describe it by the same columns,
// which their reads select first, in this order.
#include <QDate>
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class Prepared;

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

// The sender's document maps to the one here as seen in the sender's
// version stamp (none: unknown) brought by package number order (0:
// unknown): what this site has seen of it, which its next package tells
// the sender. Inside the caller's transaction.
Outcome MapToSeenVersion(CompanyContext& company, const ListedDocument& doc, const QString& stamp, qint64 order);

}  // namespace crv
