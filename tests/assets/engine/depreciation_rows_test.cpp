/*
 * Works on single yearly rows of an asset: numbering, adding, changing, classifying for deletion
 * and deleting them, then the quota proposed from a card and the check of a year against the
 * purchase date. The row functions return whether the database work succeeded and report through
 * an output argument whether the row was there, so the tests check both.
 */
#include "assets/engine/depreciation_quota.h"
#include "assets/engine/depreciation_rows.h"
#include "asset_fixture.h"

namespace crv::test {
namespace {

using DepreciationRows = AssetTest;

// Rows numbered 0 and -1 do not push the numbering below one: 2010 ends at 0 and gives 1, 2011 has
// no rows and also gives 1, and 2012 ends at 4 and gives 5.
TEST_F(DepreciationRows, AHandAddedRowNumbersAfterTheYearsLastOneFromOne) {
  Card("0001", {{"DES", "BENE"}});
  Row("0001", "2010", 0, "1", 10);
  Row("0001", "2010", -1, "1", 10);
  Row("0001", "2012", 4, "4", 10);
  const struct {
    const char* year;
    int expected;
  } cases[] = {{"2010", 1}, {"2011", 1}, {"2012", 5}};
  for (const auto& c : cases) {
    int nrig = 0;
    ASSERT_TRUE(NextManualRowNumber(Company(), "0001", c.year, &nrig));
    EXPECT_EQ(nrig, c.expected) << c.year;
  }
  AssetRow row;
  row.ANNO = "2010";
  row.TIPO = "4";
  row.DES = "MANUALE";
  // Half a cent, to show the rounding: the row reads back as 33.34.
  row.AMM = C(33.335);
  int nrig = 0;
  ASSERT_TRUE(AddAssetRow(Company(), "0001", row, &nrig));
  EXPECT_EQ(nrig, 1);
  EXPECT_EQ(Rows("0001"), "2010/-1 1 10.00 0.00 0.00 | 2010/0 1 10.00 0.00 0.00 | 2010/1 4 33.34 0.00 0.00 | "
                          "2012/4 4 10.00 0.00 0.00");
}

TEST_F(DepreciationRows, AChangedRowKeepsItsNumberAndTakesTheNewValues) {
  Card("0001", {});
  Row("0001", "2011", 3, "6", 0, 0, 500);
  AssetRow row;
  row.ANNO = "2011";
  row.TIPO = "6";
  row.DES = "RIVALUTAZIONE";
  row.INC = C(-120);
  row.DATACQ = QDate(2011, 5, 2);
  bool found = false;
  // The row is found by asset, year and number, which are passed apart from the new values.
  ASSERT_TRUE(ChangeAssetRow(Company(), "0001", "2011", 3, row, &found));
  EXPECT_TRUE(found);
  AssetRow read;
  ASSERT_TRUE(ReadAssetRow(Company(), "0001", "2011", 3, &read, &found));
  ASSERT_TRUE(found);
  EXPECT_EQ(read.INC, C(-120));
  EXPECT_EQ(read.DES, "RIVALUTAZIONE");
  EXPECT_EQ(read.DATACQ, QDate(2011, 5, 2));
  ASSERT_TRUE(ChangeAssetRow(Company(), "0001", "2011", 9, row, &found));
  EXPECT_FALSE(found) << "a missing row is not written";
  EXPECT_EQ(Count("MOVCESPNEW"), 1);
}

// The kind, the number and the origin decide together. An increase from a document (3) is refused,
// a manual row without a document (4) goes at once, and automatic rows (0, -1) or an automatically
// created one (5) need a confirmation first.
TEST_F(DepreciationRows, DeletionByOriginOfTheRow) {
  Card("0001", {});
  Row("0001", "2011", 0, "2", 10);
  Row("0001", "2011", -1, "1", 10, 0, 0, 12);
  Row("0001", "2011", 3, "6", 0, 0, 50, 12);
  Row("0001", "2011", 4, "4", 10);
  Row("0001", "2011", 5, "4", 10, 0, 0, 12);
  // The Row helper has no argument for this flag, so it is set afterwards; it is what marks row 5
  // as not typed by hand.
  Exec("UPDATE MOVCESPNEW SET OKAUTOCREATE = -1 WHERE NRIG = 5");
  const struct {
    int nrig;
    RowDeletion expected;
  } cases[] = {{0, RowDeletion::AskFirst},  {-1, RowDeletion::AskFirst}, {3, RowDeletion::Refused},
               {4, RowDeletion::Direct},    {5, RowDeletion::AskFirst},  {7, RowDeletion::Missing}};
  for (const auto& c : cases) {
    RowDeletion kind = RowDeletion::Missing;
    ASSERT_TRUE(ClassifyRowDeletion(Company(), "0001", "2011", c.nrig, &kind));
    EXPECT_EQ(kind, c.expected) << c.nrig;
  }
  bool deleted = false;
  ASSERT_TRUE(DeleteAssetRow(Company(), "0001", "2011", 4, &deleted));
  EXPECT_TRUE(deleted);
  // Deleting a row that is already gone is not an error: the call succeeds and only deleted turns
  // false.
  ASSERT_TRUE(DeleteAssetRow(Company(), "0001", "2011", 4, &deleted));
  EXPECT_FALSE(deleted);
}

// Manual kinds 4 and 7 open the quotas, the increase 6 opens its amount and document date, and the
// kinds with a computed quota open none of the three.
TEST_F(DepreciationRows, EditableFieldsFollowTheKind) {
  const struct {
    const char* kind;
    bool inc, quotas, datdoc;
  } cases[] = {{"1", false, false, false}, {"2", false, false, false}, {"3", false, false, false},
               {"5", false, false, false}, {"4", false, true, false},  {"7", false, true, false},
               {"6", true, false, true}};
  for (const auto& c : cases) {
    const RowKindFields f = EditableFieldsOfKind(c.kind);
    EXPECT_EQ(f.INC, c.inc) << c.kind;
    EXPECT_EQ(f.quotas, c.quotas) << c.kind;
    EXPECT_EQ(f.DATDOC, c.datdoc) << c.kind;
  }
}

TEST_F(DepreciationRows, TheProposalComesFromTheCard) {
  Card("0001", {{"DATACQ", "2011-03-01"}, {"PNOR", 20}, {"TOTACQ", 1000}, {"TOTINC", 0}, {"NOAMM", 0},
                {"QUOTEAMM", 0}, {"QUOTENOAMM", 0}, {"RESIDUO", 1000}, {"TOTVEN", 0}, {"TETTOMAX", 0},
                {"CODCAT", "01"}});
  // This card still stores a residual of 1000, but its TOTVEN of 700 marks it as sold, so the
  // proposed quota is 0 although the rate is still 20.
  Card("0002", {{"DATACQ", "2011-03-01"}, {"PNOR", 20}, {"TOTACQ", 1000}, {"RESIDUO", 1000}, {"TOTVEN", 700},
                {"CODCAT", "01"}});
  const struct {
    const char* code;
    int year;
    double perc, amm;
  } cases[] = {{"0001", 2011, 10, 100}, {"0001", 2012, 20, 200}, {"0002", 2012, 20, 0}};
  for (const auto& c : cases) {
    TRecQuoteAmm q;
    bool found = false;
    ASSERT_TRUE(QuotaRecordOfCard(Company(), c.code, &q, &found));
    ASSERT_TRUE(found);
    ComputeDepreciationQuota(Company(), c.year, "1", Currency(), q);
    EXPECT_EQ(q.PERC, C(c.perc)) << c.code << " " << c.year;
    EXPECT_EQ(q.CALCAMM, C(c.amm)) << c.code << " " << c.year << ": a sold asset has no residual";
  }
  TRecQuoteAmm q;
  // Starts as true so the check proves that the call itself clears it for an unknown code.
  bool found = true;
  ASSERT_TRUE(QuotaRecordOfCard(Company(), "0009", &q, &found));
  EXPECT_FALSE(found);
}

TEST_F(DepreciationRows, AYearBeforeThePurchaseIsRefused) {
  EXPECT_TRUE(YearBeforePurchase(Company(), "2010", QDate(2011, 3, 1)));
  EXPECT_FALSE(YearBeforePurchase(Company(), "2011", QDate(2011, 3, 1)));
  EXPECT_FALSE(YearBeforePurchase(Company(), "2012", QDate(2011, 3, 1)));
  // Without a purchase date there is nothing to compare, so no year is refused.
  EXPECT_FALSE(YearBeforePurchase(Company(), "2010", QDate()));
  // A company closing in June keeps March 2012 in fiscal year 2011.
  Company().MutableParacon().MESECHIUSURA = 6;
  // Fiscal year 2011 then runs from July 2011 to June 2012, so a purchase of March 2012 admits
  // 2011 and refuses 2010, although its calendar year is 2012.
  EXPECT_FALSE(YearBeforePurchase(Company(), "2011", QDate(2012, 3, 1)));
  EXPECT_TRUE(YearBeforePurchase(Company(), "2010", QDate(2012, 3, 1)));
}

}  // namespace
}  // namespace crv::test
