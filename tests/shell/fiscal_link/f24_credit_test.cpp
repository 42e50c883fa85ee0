/*
 * Exercises the sum of F24 credits read from the tax-return package's database for one linked
 * company. Each test starts with a package that has no database, then creates it, links companies
 * by their code in this program and adds forms before asking for the sum. The result separates two
 * situations: minus one when there is no database or no linked company, zero when the company is
 * linked but nothing matches. Both tests also check that the shared connection
 * DataControl->DBFiscali is closed after the call.
 */
#include <gtest/gtest.h>

#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "books/f24_credit.h"
#include "books/fiscal_database.h"
#include "support/fiscal_package_fixture.h"

namespace crv {
namespace {

// Both ends belong to the range: K01 falls due on the first day and K02 on the last, and both are
// counted.
const QDate kFrom(2011, 1, 1), kTo(2011, 6, 30);

class F24CreditTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs on a package that
  // could not be set up.
  void SetUp() override { ASSERT_TRUE(pkg.Ok()) << pkg.Error().toStdString(); }
  test::FiscalPackageFixture pkg;
  ScriptedBoxes boxes;
};

// The same call is repeated while the setup grows by one step at a time, so the order matters:
// database first, then the link of company 0001.
TEST_F(F24CreditTest, MinusOneWithoutPackageOrLinkedCompany) {
  EXPECT_EQ(SumF24Credit6099("0001", "2010", kFrom, kTo), Currency::FromUnits(-1)) << "no database";
  ASSERT_TRUE(pkg.CreateDatabase());
  EXPECT_EQ(SumF24Credit6099("0001", "2010", kFrom, kTo), Currency::FromUnits(-1)) << "no linked company";
  ASSERT_TRUE(pkg.AddCompany("000001", "ROSSI SRL", "0001"));
  EXPECT_EQ(SumF24Credit6099("0001", "2010", kFrom, kTo), Currency()) << "no rows";
  EXPECT_FALSE(DataControl->DBFiscali.Connected());
}

TEST_F(F24CreditTest, AddsTheUnpaidCreditsOfTheYearDueInTheRange) {
  ASSERT_TRUE(pkg.CreateDatabase());
  ASSERT_TRUE(pkg.AddCompany("000001", "ROSSI SRL", "0001"));
  ASSERT_TRUE(pkg.AddCompany("000002", "BIANCHI SNC", "0002"));
  struct Row {
    const char* company;
    const char* key;
    const char* due;
    const char* creditYear;
    double credit;
    // A null value and an empty string both count as paid, as K01 and K02 show; "X" keeps the form
    // out.
    QVariant unpaid;
    bool counted;
  } rows[] = {
      {"000001", "K01", "2011-01-01", "2010", 100.10, QVariant(), true},
      {"000001", "K02", "2011-06-30", "2010", 20.02, QString(""), true},
      {"000001", "K03", "2011-03-16", "2010", 3000, QString("X"), false},   // not paid
      {"000001", "K04", "2010-12-31", "2010", 4000, QVariant(), false},     // before the range
      {"000001", "K05", "2011-07-01", "2010", 5000, QVariant(), false},     // after the range
      {"000001", "K06", "2011-03-16", "2009", 6000, QVariant(), false},     // credit of another year
      {"000002", "K07", "2011-03-16", "2010", 7000, QVariant(), false},     // another company
  };
  for (const Row& r : rows)
    ASSERT_TRUE(pkg.AddF24("2011", r.company, r.key, "F24", 1, r.due, r.creditYear, r.credit, r.unpaid));
  // The raw value has four decimals: 100.10 + 20.02 = 120.12, stored as 1201200. The other credits
  // are round thousands, so one row wrongly let in shows at once in the sum.
  EXPECT_EQ(SumF24Credit6099("0001", "2010", kFrom, kTo), Currency::FromRaw(1201200));
  // An open database is closed as well.
  ASSERT_TRUE(OpenFiscalDatabase());
  // The sum was checked above; this call matters for its side effect of closing a connection it
  // did not open itself.
  SumF24Credit6099("0001", "2010", kFrom, kTo);
  EXPECT_FALSE(DataControl->DBFiscali.Connected());
}

}  // namespace
}  // namespace crv
