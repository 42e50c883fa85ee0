/*
 * Checks how stored agenda rows become planner items and how changed items go back to the
 * database. The first two tests work on plain values without a database: the picture list against
 * its image numbers, then one sample row seen through several agenda and planner kinds. The
 * AgendaRowsTest cases insert rows through the fixture, and the write-back case reads the columns
 * again with SQL, so it judges what was stored and not the item in memory. SampleRow feeds both
 * the item case and the write-back case, so changing its values shifts the expectations of both.
 */
#include <gtest/gtest.h>

#include "agenda_fixture.h"
#include "data/ado_table.h"
#include "data/field.h"
#include "common/dates.h"
#include "framework/colour.h"
#include "shell/agenda/agenda_binding.h"
#include "shell/agenda/agenda_pictures.h"

using namespace crv;
using namespace crv::testing;

namespace {

TEST(AgendaPictures, PositionsAndImagesMatchBothWays) {
  const QList<QPair<QString, int>> expected = {
      {"Appuntamento 1", 8}, {"Appuntamento 2", 9},  {"Appuntamento 3", 10},
      {"Riunione", 1},       {"Promemoria", 3},      {"Telefonare a ..", 12},
      {"Scrivere a ..", 7},  {"Scadenza", 11},       {"Appunti", 2}};
  ASSERT_EQ(AgendaPictures().size(), expected.size());
  for (int i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(AgendaPictures()[i].label, expected[i].first);
    EXPECT_EQ(ImageOfPicturePosition(i), expected[i].second);
    EXPECT_EQ(PicturePositionOfImage(expected[i].second), i);
  }
  // Image numbers without a picture give position -1, while a position outside the nine entries
  // gives image 0. Since 0 has no position of its own, a miss in one direction cannot turn into a
  // real picture in the other.
  for (int image : {0, 4, 5, 6, 13, -1}) EXPECT_EQ(PicturePositionOfImage(image), -1) << image;
  EXPECT_EQ(ImageOfPicturePosition(9), 0);
  EXPECT_EQ(ImageOfPicturePosition(-1), 0);
}

AgendaRow SampleRow() {
  AgendaRow row;
  row.key = 7;
  row.agenda = "SYS";
  row.start = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
  row.end = QDateTime(QDate(2026, 12, 16), QTime(10, 30));
  row.subject = "Commercialista";
  row.color = 0x0000FF;  // red, blue-green-red
  row.image = 12;
  row.shape = 3;
  return row;
}

TEST(AgendaBinding, RowsShowAsItemsByAgendaAndPlanner) {
  struct Case {
    AgendaKind kind;
    PlannerKind planner;
    int shape;
    int image;
    bool filled;
    QString caption;
  };
  // The stored shape counts from one and the item's from zero, so 3 shows as 2 in the day and week
  // planners; the month planner shows 1 whatever is stored. Deadlines lose their picture, are
  // filled, and carry the subject as caption instead of the times.
  const Case cases[] = {
      {AgendaKind::Operator, PlannerKind::Week, 2, 12, false, "09:00 - 10:30"},
      {AgendaKind::Shared, PlannerKind::Day, 2, 12, false, "09:00 - 10:30"},
      {AgendaKind::Operator, PlannerKind::Month, 1, 12, false, "09:00 - 10:30"},
      {AgendaKind::Deadlines, PlannerKind::Week, 2, 0, true, "Commercialista"},
      {AgendaKind::Deadlines, PlannerKind::Month, 1, 0, true, "Commercialista"},
  };
  for (const Case& c : cases) {
    const PlannerItem item = ItemFromRow(SampleRow(), c.kind, c.planner);
    EXPECT_EQ(item.key, 7);
    EXPECT_EQ(item.color, QColor(Qt::red));
    EXPECT_EQ(item.shape, c.shape);
    EXPECT_EQ(item.image, c.image);
    EXPECT_EQ(item.filled, c.filled);
    EXPECT_EQ(item.caption, c.caption);
  }
  // Zero means unset here: colour 0 gives an invalid QColor, not black, and shape 0 stays 0 where
  // subtracting one would give -1.
  AgendaRow plain = SampleRow();
  plain.color = 0;
  plain.image = 0;
  plain.shape = 0;
  const PlannerItem item = ItemFromRow(plain, AgendaKind::Operator, PlannerKind::Week);
  EXPECT_FALSE(item.color.isValid());
  EXPECT_EQ(item.image, 0);
  EXPECT_EQ(item.shape, 0);
}

class AgendaRowsTest : public AgendaFixture {};

TEST_F(AgendaRowsTest, ReadsTheRowsOfOneAgendaThatOverlapTheRange) {
  AddRow("SYS", "2026-12-14 09:00:00", "2026-12-14 10:00:00", "monday");
  AddRow("SYS", "2026-12-20 18:00:00", "2026-12-21 09:00:00", "across sunday night");
  AddRow("SYS", "2026-12-13 18:00:00", "2026-12-14", "ends at the start");
  AddRow("SYS", "2026-12-21", "2026-12-21 10:00:00", "next week");
  AddRow("sys", "2026-12-15 08:00:00", "2026-12-15 08:30:00", "code in other case");
  AddRow("0000", "2026-12-15 09:00:00", "2026-12-15 10:00:00", "shared");
  AddRow("SYS", "2026-12-16 12:00:00", "", "no end");
  // AddRow binds text, so its missing end is an empty string; the update makes it a real NULL,
  // which must read back as an end equal to the start.
  Agenda().Execute("UPDATE AGENDA SET ENDTIME = NULL WHERE SUBJECT = 'no end'");
  QList<AgendaRow> rows;
  const QDateTime monday(QDate(2026, 12, 14), QTime(0, 0));
  ASSERT_TRUE(ReadAgendaRows(Agenda(), "SYS", monday, monday.addDays(7), &rows));
  QStringList subjects;
  for (const AgendaRow& r : rows) subjects << r.subject;
  // A row counts when it starts before the range's end and ends after its start, so rows that only
  // touch a boundary drop out. The result is ordered by start, not by insertion, and the agenda
  // code matches in either case.
  EXPECT_EQ(subjects, QStringList({"monday", "code in other case", "no end", "across sunday night"}));
  EXPECT_EQ(rows[2].end, rows[2].start);
}

TEST_F(AgendaRowsTest, ItemToFieldsWritesBackThroughTheTable) {
  const qint64 key = AddRow("SYS", "2026-12-14 09:00:00", "2026-12-14 10:00:00", "riunione", 8);
  TMAdoTable table(&Agenda());
  table.SetTableName("AGENDA");
  table.SetIndexName("PrimaryKey");
  AgendaRow row = SampleRow();
  row.key = key;
  PlannerItem item = ItemFromRow(row, AgendaKind::Shared, PlannerKind::Week);
  item.start = item.start.addDays(1);
  item.end = item.end.addDays(1);
  item.color = QColor();  // no colour of its own: COLOR stays as stored
  ASSERT_TRUE(WriteItemBack(table, item, "0000", PlannerKind::Week));
  QVariantList stored = Row(key, "AGENDA, STARTTIME, ENDTIME, IMAGE, SHAPE, COLOR");
  EXPECT_EQ(stored[0].toString(), "0000");
  EXPECT_EQ(DateTimeFromSql(stored[1]), QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
  EXPECT_EQ(DateTimeFromSql(stored[2]), QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
  EXPECT_EQ(stored[3].toInt(), 12);
  EXPECT_EQ(stored[4].toInt(), 3);
  EXPECT_TRUE(stored[5].isNull() || stored[5].toInt() == 0);

  item.color = QColor("#00FF00");
  // Adding one, as the week planner did above to turn 2 into 3, would make this 1, so the stored 2
  // can only come from the month rule.
  item.shape = 0;
  ASSERT_TRUE(WriteItemBack(table, item, "0000", PlannerKind::Month));
  stored = Row(key, "SHAPE, COLOR");
  EXPECT_EQ(stored[0].toInt(), 2);  // the month view always stores rounded corners
  EXPECT_EQ(stored[1].toInt(), BgrFromColor(QColor("#00FF00")));

  item.key = key + 100;
  EXPECT_FALSE(WriteItemBack(table, item, "0000", PlannerKind::Week));
}

}  // namespace
