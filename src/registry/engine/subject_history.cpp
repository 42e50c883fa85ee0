/*
 * Keeps the past values of a subject's dated blocks. A caller takes one snapshot with
 * TakeHistoryBlocks when the subject is loaded and another when it is saved; ComputeHistoryMarks
 * compares the two, and WriteHistoryRows stores the older values of each marked block through
 * WriteOne. Both snapshots must belong to the same subject, since nothing here checks it. The
 * remaining functions look up, delete and describe rows already written.
 */
#include "registry/engine/subject_history.h"

#include "common/dates.h"
#include "data/ado_connection.h"
#include "registry/engine/registry_context.h"
#include "registry/engine/subject_store.h"

namespace crv {

namespace {

// The three extra columns count as part of the domicile, so a change of CODREG alone, with a new
// DOMDATVAR, is enough to keep a row in STODOM.
const QStringList& DomicileBlockColumns() {
  static const QStringList columns = QStringList{"DOMDIV"} + DomicileColumns() + QStringList{"CODREG", "CODENTE"};
  return columns;
}

// Both snapshots pass through ComparableValue, so a QDate set in a window and the same date stored
// as text compare equal, and so do texts that differ only in outer spaces. A column missing from
// source still gets an entry.
RegistryRow Block(const RegistryRow& source, const QStringList& columns) {
  RegistryRow block;
  for (const QString& c : columns) block.insert(c, ComparableValue(source.value(c)));
  return block;
}

bool AnyDiffers(const RegistryRow& kept, const RegistryRow& current, const QStringList& columns) {
  for (const QString& c : columns)
    if (kept.value(c).toString() != current.value(c).toString()) return true;
  return false;
}

// A date that was cleared does not count as moved, but a first date does: kept "" and current
// "2024-03-01" give true. An empty current date must stay excluded because WriteOne derives the
// row's key from it.
bool DateMoved(const RegistryRow& kept, const RegistryRow& current, const QString& column) {
  const QString now = current.value(column).toString();
  return !now.isEmpty() && now != kept.value(column).toString();
}

Outcome WriteOne(const RegistryContext& context, const QString& table, const QString& code,
                 const QString& dateColumn, const RegistryRow& kept, const RegistryRow& current,
                 const QStringList& columns) {
  TMAdoConnection& db = context.Registry();
  // FINOAL is the last day on which the kept values held: a change dated 2024-03-01 closes them on
  // 2024-02-29.
  const QDate until = DateFromSql(current.value(dateColumn)).addDays(-1);
  RegistryRow row;
  row.insert("IKANA", code);
  row.insert("FINOAL", until);
  for (const QString& c : columns) row.insert(c, kept.value(c));
  const QString keptDate = kept.value(dateColumn).toString();
  row.insert(dateColumn, keptDate.isEmpty() ? QVariant() : QVariant(DateFromSql(keptDate)));
  RegistryRow stored;
  bool found = false;
  // The same key comes up again when a change date is moved away and later set back to the same
  // day. Looking first avoids a second row with that key, and gives StampChangedRow the stored row
  // it needs.
  if (Outcome r = SelectRow(db, table, {"IKANA", "FINOAL"}, {code, SqlDate(until)}, &stored, &found); !r) return r;
  if (found)
    StampChangedRow(row, context, stored);
  else
    StampNewRow(row, context);
  return found ? UpdateRow(db, table, {"IKANA", "FINOAL"}, row) : InsertRow(db, table, row);
}

}  // namespace

const QStringList& LegalSeatColumns() {
  static const QStringList columns = {"LEGCOD", "LEGCAP",       "LEGCITTA",  "LEGPR",
                                      "LEGTIPOLOGIA", "LEGVIA", "LEGNUMCIV", "LEGFRAZIONE"};
  return columns;
}

const QStringList& DomicileColumns() {
  static const QStringList columns = {"DOMCOD", "DOMCAP",       "DOMCITTA",  "DOMPR",
                                      "DOMTIPOLOGIA", "DOMVIA", "DOMNUMCIV", "DOMFRAZIONE"};
  return columns;
}

// The legal seat and domicile come from the ANADITTE row, the representative from the ANARED
// detail. If that detail is absent, its block holds empty values and no error is raised.
HistoryBlocks TakeHistoryBlocks(const SubjectData& data) {
  HistoryBlocks blocks;
  blocks.legal = Block(data.subject, QStringList{"LEGDATVAR"} + LegalSeatColumns());
  blocks.domicile = Block(data.subject, QStringList{"DOMDATVAR"} + DomicileBlockColumns());
  blocks.representative = Block(data.Detail(kReturnsTable), {"RAPDATCAR", "RAPCOD", "RAPCODCAR"});
  return blocks;
}

HistoryMarks ComputeHistoryMarks(const HistoryBlocks& kept, const HistoryBlocks& current) {
  HistoryMarks marks;
  // Both conditions are needed: a corrected street name without a new date leaves no history, and
  // neither does a new date with an unchanged address.
  marks.legal = DateMoved(kept.legal, current.legal, "LEGDATVAR") &&
                AnyDiffers(kept.legal, current.legal, LegalSeatColumns());
  marks.domicile = DateMoved(kept.domicile, current.domicile, "DOMDATVAR") &&
                   AnyDiffers(kept.domicile, current.domicile, DomicileBlockColumns());
  // With no kept RAPCOD this is a first appointment, so there is no earlier representative to
  // store.
  marks.representative = DateMoved(kept.representative, current.representative, "RAPDATCAR") &&
                         !kept.representative.value("RAPCOD").toString().isEmpty() &&
                         AnyDiffers(kept.representative, current.representative, {"RAPCOD", "RAPCODCAR"});
  return marks;
}

// Stops at the first failure, when rows of earlier blocks may already be written; the caller must
// then roll its transaction back.
Outcome WriteHistoryRows(const RegistryContext& context, const QString& code, const HistoryBlocks& kept,
                         const HistoryBlocks& current, const HistoryMarks& marks) {
  if (marks.legal)
    if (Outcome r = WriteOne(context, kLegalSeatHistory, code, "LEGDATVAR", kept.legal, current.legal,
                             LegalSeatColumns());
        !r)
      return r;
  if (marks.domicile)
    if (Outcome r = WriteOne(context, kDomicileHistory, code, "DOMDATVAR", kept.domicile, current.domicile,
                             DomicileBlockColumns());
        !r)
      return r;
  if (marks.representative)
    if (Outcome r = WriteOne(context, kRepresentativeHistory, code, "RAPDATCAR", kept.representative,
                             current.representative, {"RAPCOD", "RAPCODCAR"});
        !r)
      return r;
  return Outcome::Success();
}

Outcome HasHistoryRows(TMAdoConnection& db, const QString& table, const QString& code, bool* any) {
  return RowExists(db, table, "IKANA", code, any);
}

Outcome DeleteHistoryRow(TMAdoConnection& db, const QString& table, const QString& code, const QDate& until) {
  return DeleteRows(db, table, {"IKANA", "FINOAL"}, {code, SqlDate(until)});
}

// Any table name other than the first two gets the text for the representative.
QString HistoryRowDeletedMessage(const QString& table) {
  if (table == QLatin1String(kLegalSeatHistory)) return QStringLiteral("Riga dati storico variazioni sede legale cancellata");
  if (table == QLatin1String(kDomicileHistory))
    return QStringLiteral("Riga dati storico variazioni domicilio fiscale cancellata");
  return QStringLiteral("Riga dati storico variazioni rappresentante legale cancellata");
}

}  // namespace crv
