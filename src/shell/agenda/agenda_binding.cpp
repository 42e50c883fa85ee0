/*
 * Turns AGENDA rows into planner items and writes items back into their rows. Reading starts in
 * TAgendaDaySource::Items, which fetches the rows of its day range and passes each through
 * ItemFromRow; writing starts in WriteItemBack, which finds the row by key and fills it through
 * StoreItemFields. The agenda code decides the kind, and kind and planner together decide how an
 * item looks. Values of 0 or less in the colour, image and shape columns mean "not set" when read.
 */
#include "shell/agenda/agenda_binding.h"

#include "data/db_errors.h"
#include "data/dataset.h"
#include "data/field.h"
#include "framework/colour.h"
#include "shell/agenda/agenda_pictures.h"

namespace crv {

// Two codes are reserved; any other is taken as an operator's code.
AgendaKind AgendaKindOfCode(const QString& code) {
  if (code == SharedAgendaCode()) return AgendaKind::Shared;
  if (code == DeadlinesAgendaCode()) return AgendaKind::Deadlines;
  return AgendaKind::Operator;
}

AgendaLook LookOfAgenda(AgendaKind kind) {
  switch (kind) {
    case AgendaKind::Shared: return {true, kSharedAgendaImage, true, true, 8, true};
    case AgendaKind::Deadlines: return {false, kDeadlinesAgendaImage, false, false, 9, false};
    // Operator leaves the switch and takes the return below it, which also gives the function a
    // result for a value outside the enumeration.
    case AgendaKind::Operator: break;
  }
  return {true, kPersonalAgendaImage, true, true, 10, true};
}

PlannerItem ItemFromRow(const AgendaRow& row, AgendaKind kind, PlannerKind planner) {
  PlannerItem item;
  item.key = row.key;
  item.start = row.start;
  // A row without a valid end becomes an item of no length, captioned for example "09:00 - 09:00".
  item.end = row.end.isValid() ? row.end : row.start;
  item.subject = row.subject;
  item.notes = row.notes;
  if (row.color > 0) item.color = ColorFromBgr(row.color);
  if (row.image > 0) item.image = row.image;
  // The column holds the position plus one: 1 to 3 become 0 to 2, and a larger number such as 7 is
  // held at 2.
  if (row.shape > 0) item.shape = qBound(0, row.shape - 1, 2);
  // Must follow the line above, since the month planner overrides the stored shape.
  if (planner == PlannerKind::Month) item.shape = asRounded;
  const bool deadlines = kind == AgendaKind::Deadlines;
  if (deadlines && planner != PlannerKind::Day) {
    item.filled = true;
    item.caption = row.subject;
    // Undoes the image taken from the row, so this branch has to come after that assignment.
    item.image = 0;
  } else {
    item.caption = item.start.toString(QStringLiteral("HH:mm")) + " - " +
                   item.end.toString(QStringLiteral("HH:mm"));
  }
  return item;
}

void StoreItemFields(TDataSet& t, const PlannerItem& item, const QString& agendaCode,
                     PlannerKind planner) {
  t.FieldByName("STARTTIME")->SetAsDateTime(item.start);
  t.FieldByName("ENDTIME")->SetAsDateTime(item.end);
  t.FieldByName("SUBJECT")->SetAsString(item.subject);
  t.FieldByName("NOTES")->SetAsString(item.notes);
  if (item.color.isValid()) {
    const int bgr = BgrFromColor(item.color);
    if (bgr > 0) t.FieldByName("COLOR")->SetAsInteger(bgr);
  }
  t.FieldByName("AGENDA")->SetAsString(agendaCode);
  t.FieldByName("IMAGE")->SetAsInteger(item.image);
  // The month value 2 is asRounded + 1, matching the shape ItemFromRow forces there; elsewhere a
  // hexagon, position 2, is stored as 3.
  t.FieldByName("SHAPE")->SetAsInteger(planner == PlannerKind::Month ? 2 : item.shape + 1);
}

bool WriteItemBack(TDataSet& table, const PlannerItem& item, const QString& agendaCode,
                   PlannerKind planner) {
  try {
    if (!table.Active()) table.Open();
    // Leaves before Edit, so a missing row does not leave the table in edit state.
    if (!table.Locate("KEYFIELD", item.key)) return false;
    table.Edit();
    StoreItemFields(table, item, agendaCode, planner);
    table.Post();
    return true;
  } catch (const std::exception&) {
    // A failure after Edit leaves the record half changed; Cancel drops those values and returns
    // the table to browsing.
    if (table.Active() && table.State() != dsBrowse) table.Cancel();
    return false;
  }
}

QList<PlannerItem> TAgendaDaySource::Items() const {
  QList<PlannerItem> items;
  if (!active_ || !db_ || !first_.isValid()) return items;
  QList<AgendaRow> rows;
  // The range runs from midnight to midnight: 7 days from the 4th reach 00:00 on the 11th.
  const QDateTime from(first_, QTime(0, 0));
  if (!ReadAgendaRows(*db_, code_, from, from.addDays(days_), &rows)) return items;
  const AgendaKind kind = AgendaKindOfCode(code_);
  for (const AgendaRow& row : rows) items.append(ItemFromRow(row, kind, planner_));
  return items;
}

}  // namespace crv
