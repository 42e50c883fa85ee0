#pragma once
// What an operator saw of a stored document, as a save or a change rests
// on it. A document's version is the change stamp (VARDAT) of its headers,
// MOVIVA and GIOCON: a save of the document steps the stamp of each header
// it writes (NextChangeStamp, strictly later per row), and every other
// writer of its parts steps one of them, the VAT header when there is one
// (DocumentEdit, document_edit.h): either moves the version.
// A window keeps the version it shows; the lock of its Varia and the save
// compare it again, inside their transactions, through the one check of
// rows as seen (row_as_seen.h), so a document changed at another station
// is refused with ChangedSinceSeen, of FailureKind::Changed.
//
// Read by the document values (VatDocument, JournalEntry): no writer here.
#include <QList>
#include <QString>
#include <QVariant>

#include "common/outcome.h"
#include "data/row_as_seen.h"

namespace crv {

class TMAdoConnection;

struct DocumentAsSeen {
  qint64 iddoc = 0;  // 0: nothing seen (a document being added), held to nothing
  QList<RowAsSeen> headers;  // MOVIVA and GIOCON, their stamp first
  QString name;              // the document with its article, as a refusal names it
  bool Kept() const { return iddoc > 0; }
};

// The document iddoc as it is now: its headers' stamps and its name.
Outcome ReadDocumentAsSeen(TMAdoConnection& db, qint64 iddoc, DocumentAsSeen* seen);

// The header a window shows was read by its table before the rest of the
// document: its stamp as shown stands for it (an older one than the
// company holds makes the document count as changed since).
void KeepShownHeaderStamp(DocumentAsSeen* seen, const QString& table, const QVariant& stamp);

// Refuses (ChangedSinceSeen) a document whose version moved since seen, or
// that is gone; a document never seen (iddoc 0) passes. Called inside the
// writer's transaction, before it writes.
Outcome CheckDocumentAsSeen(TMAdoConnection& db, const DocumentAsSeen& seen);

}  // namespace crv
