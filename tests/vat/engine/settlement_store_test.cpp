/*
 * Saves settlement rows to IVA_LIQUIDAZIONE from the sheet, or one amount at a time, and reads the
 * columns back with plain SQL. A row is found by year, activity and period, and the company's own
 * row has "*" as its activity, which an empty activity also selects. The tests fix which columns
 * each kind of row fills, how the period code sets the marks, and what survives a second save.
 */
#include <gtest/gtest.h>

#include "ledger/engine/vat_registers.h"
#include "vat/engine/settlement_store.h"
#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

using SettlementStoreTest = VatTotalsTest;

// Codes 13 and 25 are annual and set OKANN in place of OKPER, while 23, 25 and 26 also set OKTRIM.
// A null desper means that the row must hold the name VatPeriodName gives for the code.
TEST_F(SettlementStoreTest, MarksAndPeriodNameFollowTheCode) {
  struct Case {
    int code;
    const char *okper, *okann, *oktrim, *desper;
  } cases[] = {{3, "X", "", "", nullptr},  {13, "", "X", "", "Annuale"}, {14, "X", "", "", "Liq. 20 Dic"},
               {23, "X", "", "X", nullptr}, {25, "", "X", "X", "Annuale"}, {26, "X", "", "X", "Liq. 20 Dic"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(StoreSettlementRow(Company(), sheet_, "2011", "", c.code, DefinitiveMark::Keep));
    // The rows are saved with an empty activity but looked up under "*".
    const QVariantList key = {"2011", "*", c.code};
    const QString where = " FROM IVA_LIQUIDAZIONE WHERE ANNO=? AND CODATT=? AND PERIODO=?";
    // A NULL column also reads as an empty string here, so these checks do not tell an empty mark
    // from an unset one.
    EXPECT_EQ(Value("SELECT OKPER" + where, key).toString(), c.okper) << c.code;
    EXPECT_EQ(Value("SELECT OKANN" + where, key).toString(), c.okann) << c.code;
    EXPECT_EQ(Value("SELECT OKTRIM" + where, key).toString(), c.oktrim) << c.code;
    EXPECT_EQ(Value("SELECT DESPER" + where, key).toString(),
              c.desper ? QString(c.desper) : VatPeriodName(c.code)) << c.code;
  }
}

// One sheet is saved twice for the same period, first as an activity row and then as the company
// row. The section credits and the L5 balance go only to the first, the LIQ_ amounts only to the
// second. The other kind's columns must be NULL rather than zero, hence isNull().
TEST_F(SettlementStoreTest, ActivityAndCompanyRowsKeepToTheirOwnColumns) {
  sheet_.Set("P1_CRE", C(11));
  sheet_.Set("P2_CREPREC", C(22));
  sheet_.Set("L5C", C(33));
  sheet_.Set("L5D", C(44));
  sheet_.Set("LIQ_DAVERS", C(1010));
  sheet_.Set("LIQ_CRESUCC", C(70));
  ASSERT_TRUE(StoreSettlementRow(Company(), sheet_, "2011", "00001", 5, DefinitiveMark::Keep));
  // The trailing true is what the -1 in OK_MODUTIF24 below answers to; the activity row is saved
  // without it and keeps NULL.
  ASSERT_TRUE(StoreSettlementRow(Company(), sheet_, "2011", "*", 5, DefinitiveMark::Keep, true));
  const QString where = " FROM IVA_LIQUIDAZIONE WHERE ANNO='2011' AND PERIODO=5 AND CODATT=?";
  EXPECT_EQ(Value("SELECT P1_CRE" + where, {"00001"}).toDouble(), 11);
  EXPECT_EQ(Value("SELECT P2_CREPREC" + where, {"00001"}).toDouble(), 22);
  EXPECT_EQ(Value("SELECT ATT_IVACRE" + where, {"00001"}).toDouble(), 33);
  EXPECT_EQ(Value("SELECT ATT_IVADEB" + where, {"00001"}).toDouble(), 44);
  EXPECT_TRUE(Value("SELECT LIQ_DAVERS" + where, {"00001"}).isNull());
  EXPECT_TRUE(Value("SELECT OK_MODUTIF24" + where, {"00001"}).isNull());
  EXPECT_EQ(Value("SELECT LIQ_DAVERS" + where, {"*"}).toDouble(), 1010);
  EXPECT_EQ(Value("SELECT LIQ_CRESUCC" + where, {"*"}).toDouble(), 70);
  EXPECT_EQ(Value("SELECT OK_MODUTIF24" + where, {"*"}).toInt(), -1);
  EXPECT_TRUE(Value("SELECT ATT_IVADEB" + where, {"*"}).isNull());
  EXPECT_TRUE(Value("SELECT P1_CRE" + where, {"*"}).isNull());
}

// The steps share one row and build on each other, so their order matters: Keep leaves a new row
// unmarked, keeps the X that Set wrote, and does not bring it back after Clear.
TEST_F(SettlementStoreTest, DefinitiveMarkIsKeptThroughRecomputationsUntilReopened) {
  struct Step {
    DefinitiveMark mark;
    const char* okdef;
  } steps[] = {{DefinitiveMark::Keep, ""},  {DefinitiveMark::Set, "X"},  {DefinitiveMark::Keep, "X"},
               {DefinitiveMark::Clear, ""}, {DefinitiveMark::Keep, ""}};
  for (const Step& s : steps) {
    ASSERT_TRUE(StoreSettlementRow(Company(), sheet_, "2011", "*", 2, DefinitiveMark(s.mark)));
    EXPECT_EQ(Value("SELECT COALESCE(OKDEF, '') FROM IVA_LIQUIDAZIONE WHERE ANNO='2011' AND CODATT='*' "
                    "AND PERIODO=2")
                  .toString(),
              s.okdef)
        << static_cast<int>(s.mark);
  }
  // Five saves under the same key leave one row, so a recomputation replaces the row instead of
  // adding another.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_LIQUIDAZIONE").toInt(), 1);
}

TEST_F(SettlementStoreTest, OneAmountIsWrittenAndAnUnknownColumnRefused) {
  // Inserted directly so that the row already holds a CODVERS and a P1_CRE, which saving a single
  // amount must leave as they are.
  Exec("INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO, CODVERS, P1_CRE) VALUES ('2011', '00001', 21, "
       "'0007', 5)");
  ASSERT_TRUE(StoreSettlementAmount(Company(), "2011", "00001", 21, "P1_CREPREC", C(150.5)));
  EXPECT_EQ(Value("SELECT P1_CREPREC FROM IVA_LIQUIDAZIONE WHERE CODATT='00001'").toDouble(), 150.5);
  EXPECT_EQ(Value("SELECT P1_CRE FROM IVA_LIQUIDAZIONE WHERE CODATT='00001'").toDouble(), 5);
  EXPECT_EQ(Value("SELECT CODVERS FROM IVA_LIQUIDAZIONE WHERE CODATT='00001'").toString(), "0007");
  // No company row exists yet for period 1, so saving the amount has to create it.
  ASSERT_TRUE(StoreSettlementAmount(Company(), "2011", "", 1, "LIQ_CREPREC", C(80)));
  EXPECT_EQ(Value("SELECT LIQ_CREPREC FROM IVA_LIQUIDAZIONE WHERE CODATT='*' AND PERIODO=1").toDouble(), 80);
  // SQL cannot bind a column name as a parameter, so the name becomes part of the statement text.
  // A string that would smuggle in a second assignment must be refused as an unknown column.
  EXPECT_FALSE(StoreSettlementAmount(Company(), "2011", "", 1, "LIQ_CREPREC=0, CODVERS", C(1)));
}

}  // namespace
}  // namespace crv::test
