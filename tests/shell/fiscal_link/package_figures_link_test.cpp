// The fiscal reclassification's link to the tax-return package, as start-up
// installs it: the figures of the package's archives through TLinkFisc.
#include "shell/fiscal_link/package_figures_link.h"

#include <gtest/gtest.h>

#include "analysis/windows/analysis_services.h"
#include "books/fiscal_database.h"
#include "shell/startup/analysis_registration.h"
#include "support/fiscal_package_fixture.h"
#include "support/package_quadri.h"

namespace crv {
namespace {

// Expected figures are turned into Currency first, so 383.33 is compared as an amount and not as a
// binary fraction.
Currency Amount(double value) { return Currency::FromDouble(value); }

class PackageFigures : public ::testing::Test {
 protected:
  // The database must exist before a company can be added. The registration installs the
  // CreatePackageLink service that the test calls.
  void SetUp() override {
    ASSERT_TRUE(pkg.Ok()) << pkg.Error().toStdString();
    ASSERT_TRUE(pkg.CreateDatabase());
    ASSERT_TRUE(pkg.AddCompany("000001", "ROSSI SRL", "0001"));
    RegisterAnalysisWindows();
  }
  // This also runs after a failed assertion, so the shared connection and the registered services
  // do not leak into the next test.
  void TearDown() override {
    CloseFiscalDatabase();
    RemoveAnalysisWindows();
  }
  test::FiscalPackageFixture pkg;
};

// Instalments start the year after the origin. The 100 of 2007 in two parts gives 50 in 2008 and
// 2009; the 1000 of 2008 in three gives 333.33, 333.33 and 333.34. So 2009 has 50 + 333.33 =
// 383.33, of which 50 comes from 2007.
TEST_F(PackageFigures, TheInstalledLinkReadsTheCarriedQuotasAndTheReturnAmounts) {
  ASSERT_TRUE(pkg.AddRicapluri("000001", "PLU", "2007", 2, 0, 0, 100));
  ASSERT_TRUE(pkg.AddRicapluri("000001", "PLU", "2008", 3, 0, 0, 1000));
  const test::SourceValues amounts{{"F120.2", "500.5"}, {"F121.1", "100"}, {"F121.2", "250"}, {"F121.3", "1000"}};
  // Both years get the same amounts, so a different answer for 2010 and 2011 comes from the year
  // asked for.
  for (const char* year : {"2010", "2011"}) {
    const Outcome w = test::WritePackageQuadro(test::TreeSourceText("tests/support/760F.qsrc") + test::RecordText(1, amounts),
                                               test::PackageBin("760", year), test::PackageData("760", year, "000001"));
    ASSERT_TRUE(w.Ok()) << w.Message().toStdString();
  }
  ASSERT_TRUE(AnalysisServices().CreatePackageLink) << "start-up installs the package's reader";
  const std::unique_ptr<FiscalPackageLink> link = AnalysisServices().CreatePackageLink("000001");
  ASSERT_TRUE(link);
  ASSERT_TRUE(OpenFiscalDatabase());  // as the window does before it creates the link
  const struct {
    const char* year;
    double quota, quotaTo2007;
  } cases[] = {
      {"2008", 50, 50},        // 2007's first instalment
      {"2009", 383.33, 50},    // 2008's first and 2007's last
      {"2011", 333.34, 0},     // 2008's last, with the rounding rest
      {"2012", 0, 0},
  };
  for (const auto& c : cases) {
    FiscalPackageLink::CarriedQuotas q;
    ASSERT_TRUE(link->ReadRicapluri("000001", "PLU", c.year, &q)) << c.year;
    EXPECT_EQ(q.quota, Amount(c.quota)) << c.year;
    EXPECT_EQ(q.quotaTo2007, Amount(c.quotaTo2007)) << c.year;
  }
  // 650 is F121.3 less F121.1 and F121.2: 1000 - 100 - 250.
  EXPECT_EQ(link->ReadIntRip("000001", "2010"), Amount(650));
  // F120.2 is returned for 2011, but 2010 gives zero although its archive holds the same 500.5.
  EXPECT_EQ(link->ReadRolEcc("000001", "2011"), Amount(500.5));
  EXPECT_TRUE(link->ReadRolEcc("000001", "2010").IsZero());
  CloseFiscalDatabase();
  FiscalPackageLink::CarriedQuotas q;
  EXPECT_FALSE(link->ReadRicapluri("000001", "PLU", "2011", &q)) << "no package database: the item is skipped";
}

}  // namespace
}  // namespace crv
