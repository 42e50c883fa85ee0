/*
 * Checks how the audit columns of a row are filled when it is created, changed or copied.
 * DefineRow gives an in-memory dataset its columns, the fixture sets the global operator code, and
 * each test brings a row into an editable state, calls the stamp functions and reads the fields
 * back. The functions return false when a column they need is absent.
 */
#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/run_values.h"
#include "data/audit_stamps.h"
#include "data/mem_dataset.h"

using namespace crv;

namespace {

// A register row with the audit columns, as the schema's HEADER makes them.
void DefineRow(TMemDataSet& ds, bool withTransferFlag = true) {
  ds.FieldDefs().Add("COD", ftString, 6);
  ds.FieldDefs().Add("NEWOP", ftString, 3);
  ds.FieldDefs().Add("NEWDATA", ftDateTime);
  ds.FieldDefs().Add("VAROP", ftString, 3);
  ds.FieldDefs().Add("VARDAT", ftDateTime);
  ds.FieldDefs().Add("VARWEB", ftDateTime);
  ds.FieldDefs().Add("STATMODE", ftSmallint);
  ds.FieldDefs().Add("STATOP", ftString, 3);
  if (withTransferFlag) ds.FieldDefs().Add("FLAGTRASF", ftSmallint);
  ds.Open();
}

class AuditStampsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // OperatorCode is a global shared with other tests, so its value is kept here and put back in
    // TearDown.
    saved_ = OperatorCode;
    OperatorCode = "ROS";
  }
  void TearDown() override { OperatorCode = saved_; }
  QString saved_;
};

TEST_F(AuditStampsTest, NewRecord) {
  const QDateTime now(QDate(2011, 5, 2), QTime(9, 15));
  // Holds the clock at one moment so that the three dates can be compared exactly.
  ScopedClock clock(now);
  TMemDataSet ds;
  DefineRow(ds);
  ds.Append();
  // Status values are filled in beforehand to show that stamping a new record resets them.
  ds.FieldByName("STATMODE")->SetAsInteger(1);
  ds.FieldByName("STATOP")->SetAsString("XYZ");
  ASSERT_TRUE(StampNewRecord(ds));
  EXPECT_EQ(ds.FieldByName("NEWOP")->AsString(), "ROS");
  EXPECT_EQ(ds.FieldByName("VAROP")->AsString(), "ROS");
  for (const char* date : {"NEWDATA", "VARDAT", "VARWEB"}) EXPECT_EQ(ds.FieldByName(date)->AsDateTime(), now);
  EXPECT_EQ(ds.FieldByName("FLAGTRASF")->AsInteger(), 1);
  EXPECT_EQ(ds.FieldByName("STATMODE")->AsInteger(), 0);
  EXPECT_EQ(ds.FieldByName("STATOP")->AsString(), "");
}

TEST_F(AuditStampsTest, ChangedRecordMarksTransferredRowsOnly) {
  // FLAGTRASF before and after the change: 3 drops to 2, while 1, 2 and NULL stay as they are.
  struct Case {
    QVariant before;
    QVariant after;
  } cases[] = {{1, 1}, {3, 2}, {2, 2}, {QVariant(), QVariant()}};
  for (const Case& c : cases) {
    TMemDataSet ds;
    DefineRow(ds);
    ds.Append();
    ds.FieldByName("NEWOP")->SetAsString("OLD");
    ds.FieldByName("FLAGTRASF")->SetValue(c.before);
    ds.Post();
    ds.Edit();
    ASSERT_TRUE(StampChangedRecord(ds));
    EXPECT_EQ(ds.FieldByName("FLAGTRASF")->Value(), c.after) << c.before.toInt();
    EXPECT_EQ(ds.FieldByName("VAROP")->AsString(), "ROS");
    EXPECT_EQ(ds.FieldByName("NEWOP")->AsString(), "OLD");
    EXPECT_FALSE(ds.FieldByName("VARWEB")->IsNull());
  }
}

TEST_F(AuditStampsTest, MissingColumnFails) {
  TMemDataSet ds;
  DefineRow(ds, false);
  ds.Append();
  EXPECT_FALSE(StampNewRecord(ds));
  EXPECT_FALSE(StampChangedRecord(ds));
}

TEST_F(AuditStampsTest, CopyStamp) {
  TMemDataSet source, target;
  DefineRow(source);
  DefineRow(target);
  source.Append();
  ASSERT_TRUE(StampNewRecord(source));
  // Differs from the operator in force, so BIA in the target can only come from the source and not
  // from a fresh stamp.
  source.FieldByName("VAROP")->SetAsString("BIA");
  source.Post();
  target.Append();
  ASSERT_TRUE(CopyRecordStamp(source, target));
  for (const char* name : {"NEWOP", "NEWDATA", "VAROP", "VARDAT"})
    EXPECT_EQ(target.FieldByName(name)->Value(), source.FieldByName(name)->Value()) << name;
  // StampNewRecord filled VARWEB in the source, but the copy leaves it out.
  EXPECT_TRUE(target.FieldByName("VARWEB")->IsNull());
}

}  // namespace
