/*
 * Runs ComputeDepreciationQuota over a table of cases covering the rate of the year, the
 * deductible cap and the limit set by the residual. The record passed in is also the result, so
 * each case builds a new one.
 */
#include "assets/engine/depreciation_quota.h"
#include "asset_fixture.h"

namespace crv::test {
namespace {

using DepreciationQuotaTest = AssetTest;

TEST_F(DepreciationQuotaTest, KindsRatesAndCaps) {
  // For "capped", the first year halves 25 to 12.5 %, so the quota is 3750. The non-deductible
  // 18000 of 30000 leaves 40 % deductible, taken on the cap: 18000 x 40 % x 12.5 % = 900, and the
  // remaining 2850 is non-deductible.
  const struct {
    const char* name;
    int year, anno;
    const char* kind;
    double pnor, totacq, noamm, tettomax, residuo;
    const char* codcat;
    int accountingType;
    double perc, calcamm, calcnoamm, residuoAfter;
    const char* calcdes;
    double dedfund = 0;  // deductible fund taken before the year
  } cases[] = {
      {"first year half rate", 2011, 2011, "1", 20, 1000, 0, 0, 1000, "01", 0, 10, 100, 0, 900, "AMM.TO ORDINARIO"},
      {"full rate in 2008", 2008, 2008, "1", 20, 1000, 0, 0, 1000, "01", 0, 20, 200, 0, 800, "AMM.TO ORDINARIO"},
      {"later year", 2012, 2011, "1", 20, 1000, 0, 0, 900, "01", 0, 20, 200, 0, 700, "AMM.TO ORDINARIO"},
      {"category 98", 2011, 2011, "1", 20, 1000, 0, 0, 1000, "98", 0, 20, 200, 0, 800, "AMM.TO ORDINARIO"},
      {"professional", 2011, 2011, "1", 20, 1000, 0, 0, 1000, "01", 2, 20, 200, 0, 800, "AMM.TO ORDINARIO"},
      {"capped", 2011, 2011, "1", 25, 30000, 18000, 18000, 30000, "01", 0, 12.5, 900, 2850, 26250,
       "AMM.TO ORDINARIO"},
      {"residual caps the quota", 2013, 2011, "1", 20, 1000, 0, 0, 50, "01", 0, 20, 50, 0, 0, "AMM.TO ORDINARIO"},
      {"residual kind", 2013, 2011, "5", 20, 1000, 0, 0, 300, "01", 0, 0, 300, 0, 0, "RESIDUO"},
      {"auto before 2008", 2006, 2005, "AUTO", 20, 1000, 0, 0, 1000, "01", 0, 20, 200, 0, 800,
       "AMM.TO ORD+ANTICIPATO"},
      // 40 % of the cap of 18,075.99 is 7,230.40, of which 6,326.60 taken.
      {"cap nearly used", 2015, 2011, "1", 25, 30000, 18000, 18075.99, 3750, "01", 0, 25, 903.80, 2846.20, 0,
       "AMM.TO ORDINARIO", 6326.60},
      {"cap used up, residual kind", 2016, 2011, "5", 25, 30000, 18000, 18075.99, 1000, "01", 0, 0, 0, 1000, 0,
       "RESIDUO", 7230.40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Type 2 gives the full rate in the first year, where type 0 gives half.
    Company().MutableParacon().accountingType = c.accountingType;
    TRecQuoteAmm q;
    q.ANNO = c.anno;
    q.PNOR = C(c.pnor);
    q.TOTACQ = C(c.totacq);
    q.NOAMM = C(c.noamm);
    q.TETTOMAX = C(c.tettomax);
    q.RESIDUO = C(c.residuo);
    // What was already taken is derived from the residual, so that cost = quotas + residual holds
    // on entry; the check on QUOTEAMM below asks that it still holds afterwards.
    q.QUOTEAMM = C(c.totacq - c.residuo);
    q.CODCAT = c.codcat;
    q.DEDFUND = C(c.dedfund);
    ComputeDepreciationQuota(Company(), c.year, c.kind, Currency(), q);
    EXPECT_EQ(q.PERC, C(c.perc));
    EXPECT_EQ(q.CALCAMM, C(c.calcamm));
    EXPECT_EQ(q.CALCNOAMM, C(c.calcnoamm));
    EXPECT_EQ(q.RESIDUO, C(c.residuoAfter));
    EXPECT_EQ(q.QUOTEAMM, C(c.totacq - c.residuoAfter));
    EXPECT_EQ(q.CALCDES, c.calcdes);
  }
  Company().MutableParacon().accountingType = 0;
}

}  // namespace
}  // namespace crv::test
