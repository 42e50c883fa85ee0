#pragma once
// What each sender's document and code stand for in this company: the
// maps IMP_IDDOC (documents, "IDDOC", and automatic operations, "IDWIZ")
// and IMP_CODICI (codes, by register), each row with the version of the
// sender's it holds (transfer_import_versions.h). Every read and write of
// a mapping goes through here.
#include <QHash>
#include <QString>
#include <QVariant>

#include "common/outcome.h"
#include "exchange/engine/transfer_import_versions.h"

namespace crv {

class TMAdoConnection;

// The id a document's mapping (DESTID) takes once the sender deleted it and
// the receiver removed it, or never had it: an older package of that
// sender imported afterwards leaves it out instead of bringing it back.
inline constexpr qint64 kDeletedBySender = -1;
// NRTRASF of an id kept for a document a received link named (a payment's
// instalment, a self-invoice) that has not arrived yet: no package brought
// it.
inline constexpr qint64 kAwaitedOrder = 0;

// One mapping as stored: of a document or wizard id (IMP_IDDOC, the ids as
// numbers) or of a code (IMP_CODICI).
struct StoredMapping {
  bool found = false;
  QVariant dest;
  qint64 id = 0;  // dest of a document or wizard id
  RowVersion version;
  bool notImport = false;
  bool awaited = false;  // an id kept for a document not arrived yet
  bool own = false;      // one of this company's own documents, named by the package's origins
};

// The mapping of the sender's orig in map ("IDDOC", "IDWIZ", or a
// register's name for a code).
Outcome ReadMapping(TMAdoConnection& company, const QString& sender, const QString& map, const QVariant& orig,
                    StoredMapping* out);

// A document's mapping: the stored one, or, where none stands for the
// sender's id (an id kept while awaited stands for nothing yet), one of
// this company's own documents the package's origins name (ownDocuments:
// the package's id -> this company's).
Outcome LookupDocumentMapping(TMAdoConnection& company, const QString& sender,
                              const QHash<qint64, qint64>& ownDocuments, qint64 theirs, StoredMapping* out);

// The mapping inserted or brought up to date (an empty stamp and an order
// of 0 stored as unknown; awaited stores kAwaitedOrder). *changed: whether
// the row changed.
struct MappingWrite {
  QString sender, map;
  QVariant orig, dest;
  RowVersion version;
  bool notImport = false;
  bool awaited = false;
};
Outcome StoreMapping(TMAdoConnection& company, const MappingWrite& row, bool* changed = nullptr);

// The sender's document theirs mapped to kDeletedBySender, with the number
// of the package that deleted it (the latest of those that did).
Outcome RememberDeletedBySender(TMAdoConnection& company, const QString& sender, qint64 theirs, qint64 order);

}  // namespace crv
