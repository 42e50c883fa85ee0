/*
 * Turns the constant descriptions of side records into name lists, and reads a header's link flags
 * into SideRecordLinks. The lists are built by walking kSideRecordKinds, so they follow its order.
 * Flags come either from a saved header by IDDOC or from a dataset's current row, and both ways
 * visit the kinds through ForEachSideRecordKind.
 */
#include "ledger/engine/side_record_kinds.h"

#include <QStringList>

#include "books/company_context.h"
#include "data/dataset.h"
#include "data/field.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

// Skipping empty parts makes an empty text an empty list; otherwise a kind without tables would
// yield one empty name.
QStringList Names(const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

}  // namespace

const SideTable* SideTableNamed(const QString& name) {
  // The pointer is to an element of the constant array, so it stays valid and can be compared by
  // address.
  for (const SideTable& t : kSideTables)
    if (name == QLatin1String(t.name)) return &t;
  return nullptr;
}

QStringList TablesOf(const SideRecordKind& kind) { return Names(kind.tables); }

QStringList RenumberedTablesOf(const SideRecordKind& kind) { return Names(kind.renumbered); }

QList<const SideTable*> SideTablesOfTheKinds() {
  QList<const SideTable*> tables;
  for (const SideRecordKind& k : kSideRecordKinds) {
    for (const QString& name : TablesOf(k)) {
      // Kinds may share a table: NEWPAG is named by both OKPAGAME and OKSTORNI, and is listed
      // once, where the first kind names it.
      const SideTable* t = SideTableNamed(name);
      // Every table a kind names is described (the header asserts it).
      if (t && !tables.contains(t)) tables << t;
    }
  }
  return tables;
}

QStringList SideTablesArchivedWithTheYear() {
  QStringList tables;
  for (const SideTable* t : SideTablesOfTheKinds())
    if (t->archive == SideTableArchive::WithTheYear) tables << QString::fromLatin1(t->name);
  return tables;
}

QStringList OpenItemFlagsOf(const QString& header) {
  QStringList flags;
  // Whole names are compared after the split: MOVIVA gives OKRATE and OKSTORNI, GIOCON gives
  // OKRATE and OKPAGAME.
  for (const SideRecordKind& k : kSideRecordKinds)
    if (QString::fromLatin1(k.openItemsIn).split(QLatin1Char('|')).contains(header)) flags << QLatin1String(k.column);
  return flags;
}

QStringList SideRecordOperationColumns() {
  QStringList columns;
  // Tests the first character: a kind without such a column holds an empty text, not a null
  // pointer.
  for (const SideRecordKind& k : kSideRecordKinds)
    if (*k.operationColumn) columns << QLatin1String(k.operationColumn);
  return columns;
}

Outcome ReadDocumentLinks(CompanyContext& company, qint64 iddoc, bool journal, SideRecordLinks* links,
                          bool* found) {
  return ReadDocumentLinks(company.Connection(), iddoc, journal, links, found);
}

Outcome ReadDocumentLinks(TMAdoConnection& db, qint64 iddoc, bool journal, SideRecordLinks* links, bool* found) {
  *links = SideRecordLinks();
  if (found) *found = false;
  QStringList columns;
  ForEachSideRecordKind(journal, [&](const SideRecordKind& k) { columns << QLatin1String(k.column); });
  // Must stay last, after the flags, because the read below takes it from the position where the
  // flags end.
  if (!journal) columns << QStringLiteral("IDTABPAG");
  Prepared read(db, QStringLiteral("SELECT %1 FROM %2 WHERE IDDOC = ?")
                                          .arg(columns.join(QStringLiteral(", ")),
                                               journal ? QStringLiteral("GIOCON") : QStringLiteral("MOVIVA")));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  if (found) *found = true;
  int column = 0;
  // The same walk as the one that built the SELECT, so each flag meets its own column. A VAT
  // document has 13 flags at positions 0 to 12, which leaves column at 13 for IDTABPAG.
  ForEachSideRecordKind(journal, [&](const SideRecordKind& k) { links->*k.flag = read.Int(column++) != 0; });
  if (!journal) links->IDTABPAG = read.Int(column);
  return Outcome::Success();
}

SideRecordLinks DocumentLinksOfRow(TDataSet& row, bool journal) {
  SideRecordLinks links;
  // Gives null both for a column the dataset lacks and for a NULL value, so the callers below need
  // one test only.
  auto field = [&row](const char* column) {
    TField* f = row.FindField(QString::fromLatin1(column));
    return f && !f->IsNull() ? f : nullptr;
  };
  ForEachSideRecordKind(journal, [&](const SideRecordKind& k) {
    TField* f = field(k.column);
    links.*k.flag = f && f->AsInteger() != 0;
  });
  if (!journal)
    if (TField* f = field("IDTABPAG")) links.IDTABPAG = f->AsInteger();
  return links;
}

}  // namespace crv
