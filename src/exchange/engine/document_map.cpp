/*
 * Reads and writes the rows that say what a sender's id or code stands for here. TableOf picks the
 * table and column names from the map's name, so one SQL text serves ids and codes alike.
 * LookupDocumentMapping adds to ReadMapping a fallback on the company's own documents, while
 * StoreMapping and RememberDeletedBySender are upserts keyed by sender, map name and original id
 * or code.
 */
#include "exchange/engine/document_map.h"

#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

bool IsIdMap(const QString& map) { return map == QLatin1String("IDDOC") || map == QLatin1String("IDWIZ"); }

// The table of a map, with its key and destination columns.
struct MapTable {
  QString table, key, dest;
};
MapTable TableOf(const QString& map) {
  if (IsIdMap(map)) return {QStringLiteral("IMP_IDDOC"), QStringLiteral("ORIGID"), QStringLiteral("DESTID")};
  return {QStringLiteral("IMP_CODICI"), QStringLiteral("ORIGCOD"), QStringLiteral("DESTCOD")};
}

}  // namespace

Outcome ReadMapping(TMAdoConnection& company, const QString& sender, const QString& map, const QVariant& orig,
                    StoredMapping* out) {
  *out = StoredMapping{};
  const MapTable t = TableOf(map);
  Prepared find(company, QStringLiteral("SELECT %1, VARDAT, NOTIMPORT, NRTRASF FROM %2 WHERE FILIALE = ? AND "
                                        "TABNAME = ? AND %3 = ?")
                             .arg(t.dest, t.table, t.key));
  if (!find.Query({sender, map, orig})) return FailureWithReason(t.table, find.Error());
  if (find.Row()) {
    out->found = true;
    out->dest = find.Value(0);
    if (IsIdMap(map)) out->id = out->dest.toLongLong();
    out->version = {find.Text(1), find.Value(3).toLongLong()};
    out->notImport = find.Int(2) != 0;
    // A NULL NRTRASF also reads as order 0, so the null test tells an unknown version from an
    // awaited one; the DESTID test keeps out kDeletedBySender, which is -1.
    out->awaited = !find.Value(3).isNull() && out->version.order == kAwaitedOrder && out->dest.toLongLong() > 0;
  }
  if (!find.Error().isEmpty()) return FailureWithReason(t.table, find.Error());
  return Outcome::Success();
}

Outcome LookupDocumentMapping(TMAdoConnection& company, const QString& sender,
                              const QHash<qint64, qint64>& ownDocuments, qint64 theirs, StoredMapping* out) {
  if (Outcome r = ReadMapping(company, sender, QStringLiteral("IDDOC"), theirs, out); !r) return r;
  // A stored row that is not awaited wins, one at kDeletedBySender included, so a document its
  // sender deleted is not answered from ownDocuments.
  if ((!out->found || out->awaited) && ownDocuments.contains(theirs)) {
    *out = StoredMapping{};
    out->found = out->own = true;
    out->id = ownDocuments.value(theirs);
    out->dest = out->id;
  }
  return Outcome::Success();
}

Outcome StoreMapping(TMAdoConnection& company, const MappingWrite& row, bool* changed) {
  const MapTable t = TableOf(row.map);
  // The final WHERE leaves an identical row untouched, so Changes is 0 and *changed false. It
  // compares with IS NOT because VARDAT and NRTRASF may be NULL, where <> would miss the
  // difference.
  Prepared store(company, QStringLiteral("INSERT INTO %1 (FILIALE, TABNAME, %2, %3, VARDAT, NOTIMPORT, NRTRASF) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (FILIALE, TABNAME, %2) DO UPDATE SET "
                                         "%3 = excluded.%3, VARDAT = excluded.VARDAT, NOTIMPORT = excluded.NOTIMPORT, "
                                         "NRTRASF = excluded.NRTRASF WHERE %3 IS NOT excluded.%3 OR VARDAT IS NOT "
                                         "excluded.VARDAT OR NOTIMPORT IS NOT excluded.NOTIMPORT OR NRTRASF IS NOT "
                                         "excluded.NRTRASF")
                              .arg(t.table, t.key, t.dest));
  const QVariant vardat = row.version.vardat.isEmpty() ? QVariant() : QVariant(row.version.vardat);
  // Zero is written for an awaited id only. An unknown order becomes NULL, otherwise ReadMapping
  // would take the row for an awaited one.
  const QVariant order = row.awaited               ? QVariant(kAwaitedOrder)
                         : row.version.order > 0   ? QVariant(row.version.order)
                                                   : QVariant();
  if (!store.Execute({row.sender, row.map, row.orig, row.dest, vardat, row.notImport ? -1 : 0, order}))
    return FailureWithReason(QStringLiteral("%1 %2 %3").arg(t.table, row.map, row.orig.toString()), store.Error());
  if (changed) *changed = store.Changes() > 0;
  return Outcome::Success();
}

Outcome RememberDeletedBySender(TMAdoConnection& company, const QString& sender, qint64 theirs, qint64 order) {
  // On the right-hand sides DESTID and NRTRASF are the values before the update. With order 9, a
  // row already at -1 with NRTRASF 12 keeps 12, while a row pointing to document 57 with NRTRASF
  // 12 takes 9. An order of 0 or less is bound as NULL and leaves the stored number.
  Prepared store(company,
                 QStringLiteral("INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, NOTIMPORT, NRTRASF) "
                                "VALUES (?, 'IDDOC', ?, ?, 0, ?) ON CONFLICT (FILIALE, TABNAME, ORIGID) DO UPDATE SET "
                                "DESTID = excluded.DESTID, NOTIMPORT = 0, NRTRASF = CASE WHEN excluded.NRTRASF IS NULL "
                                "THEN NRTRASF WHEN DESTID = excluded.DESTID THEN max(COALESCE(NRTRASF, 0), "
                                "excluded.NRTRASF) ELSE excluded.NRTRASF END"));
  if (!store.Execute({sender, theirs, kDeletedBySender, order > 0 ? QVariant(order) : QVariant()}))
    return FailureWithReason(QStringLiteral("IMP_IDDOC IDDOC %1").arg(theirs), store.Error());
  return Outcome::Success();
}

}  // namespace crv
