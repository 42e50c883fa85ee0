// The change of fiscal year: refused for lire accounts in 2001, held under
// the company's exclusive lock.

#include "common/run_values.h"
#include "data/company_lock.h"
#include "main_form_fixture.h"
#include "support/logged_in.h"

namespace crv::testing {
namespace {

class FiscalYear : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ASSERT_FALSE(OpenRossiCompany().isEmpty());
    // Logged in (to another company, then this one opened), as the main
    // window is: the lock it takes stands.
    loggedIn = std::make_unique<test::LoggedIn>(OperatorCode, "0009");
    ASSERT_TRUE(loggedIn->Ok());
    savedCompany = CurrentCompanyCode;
    CurrentCompanyCode = "0001";
    MainServices().ChangeFiscalYear = [this](int year) {
      years << year;
      // Held exclusively while the change runs.
      lockedDuringChange = !LockCompany("ZZZ", "0001");
    };
  }
  void TearDown() override {
    loggedIn.reset();
    CurrentCompanyCode = savedCompany;
    MainFormTest::TearDown();
  }
  std::unique_ptr<test::LoggedIn> loggedIn;
  QList<int> years;
  bool lockedDuringChange = false;
  QString savedCompany;
};

TEST_F(FiscalYear, LireAccountsIn2001AreRefused) {
  struct Case {
    const char* currency;
    int year;
    bool changes;
  };
  const Case cases[] = {{"Lire", 2001, false}, {"Lire", 2002, true}, {"Euro", 2001, true}};
  Open();
  for (const Case& c : cases) {
    years.clear();
    boxes.errors.clear();
    ASSERT_TRUE(dc->DBDitta.Execute("UPDATE PARACON SET MONETABASE = ?, ANNOFISCALE = ?",
                                    {QString(c.currency), c.year}));
    form->ChangeFiscalYearClick();
    if (c.changes) {
      EXPECT_EQ(years, QList<int>{c.year + 1}) << c.currency << c.year;
      EXPECT_TRUE(lockedDuringChange);
      EXPECT_TRUE(LockCompany("ZZZ", "0001")) << "released after the change";
      UnlockCompany("ZZZ", "0001");
    } else {
      EXPECT_TRUE(years.isEmpty());
      EXPECT_EQ(boxes.errors, QStringList{"Utilizzare l'opzione: Attiva esercizio Euro"});
    }
  }
}

}  // namespace
}  // namespace crv::testing
