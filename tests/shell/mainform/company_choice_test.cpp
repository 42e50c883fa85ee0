// While the operator chooses another company, prints leave the company
// block empty: the choice is marked for its whole length, and only then.
#include "books/company_values.h"
#include "main_form_fixture.h"

namespace crv::testing {
namespace {

TEST_F(MainFormTest, TheCompanyChoiceIsMarkedWhileItRuns) {
  Open();
  QList<bool> during;
  MainServices().OpenCompany = [&](const QString&, const QString&) {
    during << CompanyChoiceActive;
    return false;
  };
  EXPECT_FALSE(CompanyChoiceActive);
  form->RecentCompanyChosen(QStringLiteral("0002"));
  EXPECT_EQ(during, QList<bool>{true});
  EXPECT_FALSE(CompanyChoiceActive);
}

}  // namespace
}  // namespace crv::testing
