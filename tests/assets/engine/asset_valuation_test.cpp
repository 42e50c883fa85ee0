/*
 * Checks the value of assets at the end of a given year, built from the figures on the card plus
 * the yearly rows up to that year, along with the answers the valuation gives before it is opened
 * and after it is closed.
 */
#include "assets/engine/asset_valuation.h"
#include "asset_fixture.h"

namespace crv::test {
namespace {

using AssetValuationTest = AssetTest;

// At 2011 asset 0001 is worth 1000 + 200 = 1200, less 100 and 200 + 100 of quotas, so 800; the 999
// of 2012 is ignored.
TEST_F(AssetValuationTest, ValuationCombinesMovementsAndCarriedOverFigures) {
  Exec("INSERT INTO CESPITINEW (COD, DES, TOTACQ, DATACQ, RIPTOTINC, RIPQUOTEAMM, RIPQUOTENOAMM, PNOR) VALUES "
       "('0001', 'A', 1000, '2010-03-01', 0, 0, 0, 20), ('0002', 'B', 500, '2012-01-10', 0, 0, 0, 20), "
       "('0003', 'C', 700, '2011-01-10', 100, 50, 10, 20)");
  Exec("INSERT INTO MOVCESPNEW (COD, ANNO, NRIG, TIPO, INC, AMM, NOAMM) VALUES ('0001', '2010', 1, '1', 200, 100, 0), "
       "('0001', '2011', 1, '1', 0, 200, 100), ('0001', '2012', 1, '1', 0, 999, 0), "
       "('0003', '2012', 1, '1', 0, 70, 0)");
  EXPECT_EQ(SumDepreciationOfYear(Company(), "2011"), C(200));
  EXPECT_EQ(SumNonDeductibleDepreciationOfYear(Company(), "2011"), C(100));
  TAssetValuation v;
  EXPECT_EQ(v.AssetValuationValue("RESIDUO"), Currency());  // not open
  v.Open(Company(), "2011");
  ASSERT_TRUE(v.IsOpen());
  ASSERT_TRUE(v.Locate("0001"));
  EXPECT_EQ(v.AssetValuationValue("RESIDUO"), C(800));
  EXPECT_EQ(v.AssetValuationValue("VALBENE"), C(1200));
  EXPECT_EQ(v.AssetValuationValue("QUOTEAMM_ANNO"), C(300));
  EXPECT_EQ(v.AssetIntegerValue("PNOR"), 20);
  EXPECT_FALSE(v.Locate("0002"));  // bought after the year
  // Movements only after the year still leave the asset in the valuation.
  ASSERT_TRUE(v.Locate("0003"));
  EXPECT_EQ(v.AssetValuationValue("TOTINC"), C(100));
  // The 50 carried over already includes the 10 that is non-deductible, so QUOTEAMM is 40 while
  // the residual is 700 + 100 - 50 = 750.
  EXPECT_EQ(v.AssetValuationValue("QUOTEAMM"), C(40));
  EXPECT_EQ(v.AssetValuationValue("RESIDUO"), C(750));
  v.Open(Company(), "2011", "CESPITINEW.DES = ?", {"C"});
  EXPECT_FALSE(v.Locate("0001"));
  EXPECT_TRUE(v.Locate("0003"));
  v.Close();
  EXPECT_EQ(v.AssetIntegerValue("PNOR"), 0);
}

}  // namespace
}  // namespace crv::test
