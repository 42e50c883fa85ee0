/*
 * Checks which appointments OpenAgendaOfDay selects for a date, and that a date field can be set
 * and emptied. The agenda tests fill a real AGENDA table and install an opener that runs the query
 * handed to it and keeps the subjects found. The operator, the open flag and the opener outlive a
 * test, so the fixture puts the first two back and removes the third.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/run_values.h"
#include "data/agenda_of_day.h"
#include "data/data_control.h"
#include "data/date_field.h"
#include "data/mem_dataset.h"
#include "data/schema/base_schemas.h"
#include "support/schema_tables.h"

using namespace crv;

namespace {

class AgendaOfDayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = OperatorCode;
    OperatorCode = "ROS";
    savedOpen_ = AgendaDatabaseOpen;
    ASSERT_TRUE(data_.DBAGENDA.Open(dir_.filePath("ZEMBAgenda.MDB"), true));
    ASSERT_TRUE(test::CreateSchemaTables(data_.DBAGENDA, AgendaSchema(), {"AGENDA"}));
    AgendaDatabaseOpen = true;
    // One row for each case: the operator's own, the shared agenda 0000, another operator's, one
    // spanning three days, one starting the next day with no time in its text, and one ended the
    // day before.
    data_.DBAGENDA.Execute(
        "INSERT INTO AGENDA (AGENDA, STARTTIME, ENDTIME, SUBJECT) VALUES "
        "('ROS', '2011-03-15 09:00:00', '2011-03-15 10:00:00', 'mine'),"
        "('0000', '2011-03-15 11:00:00', '2011-03-15 12:00:00', 'shared'),"
        "('BIA', '2011-03-15 08:00:00', '2011-03-15 09:00:00', 'other operator'),"
        "('ROS', '2011-03-14 18:00:00', '2011-03-16 09:00:00', 'across'),"
        "('ROS', '2011-03-16', '2011-03-16 10:00:00', 'tomorrow'),"
        "('ROS', '2011-03-13 09:00:00', '2011-03-14 10:00:00', 'before')");
    // Returning false reports a failed query. The column is looked up by name, so the test does
    // not depend on the order of the selected columns.
    InstallAgendaQueryOpener([this](const AgendaOfDayQuery& q) {
      QList<QVariantList> rows;
      QStringList columns;
      if (!data_.DBAGENDA.Select(q.sql, q.params, &rows, &columns)) return false;
      subjects_.clear();
      for (const QVariantList& row : rows) subjects_ << row[columns.indexOf("SUBJECT")].toString();
      return true;
    });
  }
  void TearDown() override {
    // The opener captures this fixture, so it must be gone before the fixture is destroyed.
    InstallAgendaQueryOpener({});
    OperatorCode = saved_;
    AgendaDatabaseOpen = savedOpen_;
  }

  QTemporaryDir dir_;
  TDataControl data_;
  QStringList subjects_;
  QString saved_;
  bool savedOpen_ = false;
};

TEST_F(AgendaOfDayTest, OperatorAndSharedAppointmentsOfTheDay) {
  ASSERT_TRUE(OpenAgendaOfDay(QDate(2011, 3, 15)));
  // The expected order follows the start times: "across" began on the 14th at 18:00, before the
  // two of the 15th.
  EXPECT_EQ(subjects_, QStringList({"across", "mine", "shared"}));
  ASSERT_TRUE(OpenAgendaOfDay(QDate(2011, 3, 16)));
  // "across" still counts on the 16th, where it ends at 09:00, and a start written as a bare date
  // belongs to that day.
  EXPECT_EQ(subjects_, QStringList({"across", "tomorrow"}));
}

TEST_F(AgendaOfDayTest, ClosedAgendaOrFailingQuery) {
  InstallAgendaQueryOpener({});
  EXPECT_TRUE(OpenAgendaOfDay(QDate(2011, 3, 15)));
  data_.DBAGENDA.Execute("DROP TABLE AGENDA");
  // With no opener installed the query still meets the database: it succeeded above and fails once
  // the table is gone.
  EXPECT_FALSE(OpenAgendaOfDay(QDate(2011, 3, 15)));
  AgendaDatabaseOpen = false;
  EXPECT_FALSE(OpenAgendaOfDay(QDate(2011, 3, 15)));
}

TEST(DateField, SetOrEmpty) {
  TMemDataSet ds;
  ds.FieldDefs().Add("DATVAR", ftDateTime);
  ds.Open();
  ds.Append();
  SetDateFieldOrNull(ds, "DATVAR", QDate(2011, 1, 31));
  EXPECT_EQ(ds.FieldByName("DATVAR")->AsDate(), QDate(2011, 1, 31));
  // An invalid date must clear the value set just before, not leave it in place.
  SetDateFieldOrNull(ds, "DATVAR", QDate());
  EXPECT_TRUE(ds.FieldByName("DATVAR")->IsNull());
}

}  // namespace
