/*
 * Checks the copy of a dataset's current record that TMDataLink takes with LoadRecord and then
 * serves by field name. Each test builds an in-memory dataset, posts one record, loads it and
 * reads the values back in several types, including after the copy has been emptied.
 */
#include <gtest/gtest.h>

#include "data/mem_dataset.h"
#include "data/record_snapshot.h"

using namespace crv;

TEST(RecordSnapshot, KeepsAtMost255Fields) {
  TMemDataSet ds;
  QStringList defs;
  for (int i = 1; i <= 300; ++i) defs << QString("F%1;3;0;0").arg(i);
  ds.SetFieldsDefinitionItems(defs);
  ds.Open();
  ds.Append();
  ds.FieldByName("F255")->SetAsInteger(7);
  ds.Post();
  TMDataLink snap;
  ASSERT_TRUE(snap.LoadRecord(&ds));
  EXPECT_EQ(snap.Count(), 255);
  EXPECT_EQ(snap.FieldAsInteger("F255"), 7);
  // 0 is the answer for a name not found: of the 300 fields, F255 is the last one kept.
  EXPECT_EQ(snap.FindField("F256"), 0);
  // A failed load also empties the copy, so values of the previous record cannot be read by
  // mistake.
  EXPECT_FALSE(snap.LoadRecord(nullptr));
  EXPECT_EQ(snap.Count(), 0);
}

TEST(RecordSnapshot, ValuesByTypeAndName) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"IMP;6;0;0", "DAT;11;0;0", "DES;1;20;0", "FLAG;2;0;0", "NR;3;0;0"});
  ds.Open();
  ds.Append();
  ds.FieldByName("IMP")->SetAsFloat(12.5);
  ds.FieldByName("DAT")->SetAsDateTime(QDateTime(QDate(2011, 3, 5), QTime(14, 30)));
  ds.FieldByName("DES")->SetAsString("  Rossi  ");
  ds.FieldByName("FLAG")->SetAsInteger(-1);
  ds.FieldByName("NR")->SetAsInteger(42);
  ds.Post();
  TMDataLink snap;
  ASSERT_TRUE(snap.LoadRecord(&ds));
  // A fractional field is not converted: 12.5 read as an integer gives 0, not 12.
  EXPECT_EQ(snap.FieldAsInteger("IMP"), 0);
  EXPECT_EQ(snap.FieldAsString("IMP"), "12,5");
  EXPECT_EQ(snap.FieldAsString("DAT"), "05/03/2011");
  EXPECT_EQ(snap.FieldAsString("DES"), "Rossi");
  EXPECT_EQ(snap.FieldAsString("NR"), "42");
  EXPECT_TRUE(snap.FieldAsBoolean("FLAG"));
  // Names are matched with their case, so "des" does not find DES.
  EXPECT_EQ(snap.FindField("des"), 0);
  snap.Clear();
  EXPECT_EQ(snap.FieldAsString("DES"), "");
  EXPECT_EQ(snap.FieldAsFloat("IMP"), 0.0);
  EXPECT_FALSE(snap.FieldAsBoolean("FLAG"));
  EXPECT_FALSE(snap.FieldAsDateTime("DAT").isValid());
}
