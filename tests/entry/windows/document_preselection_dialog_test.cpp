// The VAT documents' preselection form on a small company.
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "entry/windows/document_preselection_dialog.h"
#include "framework/lists/win_select.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"

namespace crv {
namespace {

using Preselection = testing::LedgerWindowTest;

TEST_F(Preselection, RegistersAsSelattAndBuildsTheConditionOfTheKind) {
  TWinSELATT form;
  int asked = 0;
  QString shownKind;
  form.Ask = [&](TWinSelattForm& f) {
    ++asked;
    f.ANNO->SetValue("2011");
    f.DADATA->SetValue(QDate(2011, 1, 1));
    return true;
  };
  // The activity key needs no question and no condition.
  ASSERT_TRUE(RunPreselectForm("SELATT,ACQ", "CODATT"));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(PreselectResultCondition, "");
  ASSERT_TRUE(RunPreselectForm("SELATT,acq", ""));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(PreselectResultCondition.endsWith(R"(MOVIVA.ANNO="2011" and MOVIVA.DATREG>=#01/01/2011#)"))
      << PreselectResultCondition.toStdString();
  EXPECT_TRUE(PreselectResultTitle.endsWith(" anno: 2011 Dal: 01/01/2011")) << PreselectResultTitle.toStdString();
  EXPECT_TRUE(form.Form().CODANA->isVisibleTo(&form.Form()));
  // A kind without counterpart hides it; Cancel gives no list.
  form.Ask = [](TWinSelattForm&) { return false; };
  EXPECT_FALSE(RunPreselectForm("SELATT,ALTRO", ""));
  EXPECT_FALSE(form.Form().CODANA->isVisibleTo(&form.Form()));
}

}  // namespace
}  // namespace crv
