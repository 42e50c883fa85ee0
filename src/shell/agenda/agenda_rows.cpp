/*
 * Turns AGENDA records into AgendaRow values in two ways: a range query with columns read by
 * position, and a copy of a dataset's current record with fields read by name. The query casts a
 * slightly wide net, and the loop then drops the rows that merely touch the start of the range.
 */
#include "shell/agenda/agenda_rows.h"

#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/dataset.h"
#include "data/field.h"

namespace crv {

bool ReadAgendaRows(TMAdoConnection& db, const QString& code, const QDateTime& from,
                    const QDateTime& to, QList<AgendaRow>* rows) {
  rows->clear();
  // An item with no end counts as ending when it starts.
  static const QString sql = QStringLiteral(
      "SELECT KEYFIELD, AGENDA, STARTTIME, ENDTIME, SUBJECT, NOTES, RESOURCE, COLOR, IMAGE, SHAPE "
      "FROM AGENDA WHERE AGENDA = ? AND STARTTIME < ? AND COALESCE(ENDTIME, STARTTIME) >= ? "
      "ORDER BY STARTTIME, KEYFIELD");
  QList<QVariantList> found;
  // The values follow the question marks: the code, then the range end against STARTTIME, then the
  // range start against the item's end.
  if (!db.Select(sql, {code, SqlDateTime(to), SqlDateTime(from)}, &found)) return false;
  for (const QVariantList& r : found) {
    AgendaRow row;
    // The positions are those of the SELECT list, so a column added there must go last or shift
    // these numbers.
    row.key = r.at(0).toLongLong();
    row.agenda = r.at(1).toString();
    row.start = DateTimeFromSql(r.at(2));
    row.end = r.at(3).isNull() ? row.start : DateTimeFromSql(r.at(3));
    row.subject = r.at(4).toString();
    row.notes = r.at(5).toString();
    row.resource = r.at(6).toInt();
    row.color = r.at(7).toInt();
    row.image = r.at(8).toInt();
    row.shape = r.at(9).toInt();
    // An item that ends exactly at the range start does not show in it.
    if (row.end <= from && row.start < from) continue;
    // With a range from Monday 00:00, an item from Sunday 22:00 to Monday 00:00 was skipped, while
    // one starting and ending at Monday 00:00 gets here.
    rows->append(row);
  }
  return true;
}

AgendaRow AgendaRowOf(const TDataSet& ds) {
  AgendaRow row;
  row.key = ds.FieldByName("KEYFIELD")->Value().toLongLong();
  row.agenda = ds.FieldByName("AGENDA")->AsString();
  row.start = ds.FieldByName("STARTTIME")->AsDateTime();
  row.end = ds.FieldByName("ENDTIME")->AsDateTime();
  row.subject = ds.FieldByName("SUBJECT")->AsString();
  row.notes = ds.FieldByName("NOTES")->AsString();
  row.resource = ds.FieldByName("RESOURCE")->AsInteger();
  row.color = ds.FieldByName("COLOR")->AsInteger();
  row.image = ds.FieldByName("IMAGE")->AsInteger();
  row.shape = ds.FieldByName("SHAPE")->AsInteger();
  return row;
}

}  // namespace crv
