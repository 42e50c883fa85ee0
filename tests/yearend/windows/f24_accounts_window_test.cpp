// The F24 posting accounts: the single row, the tax code lines and the
// payroll accounts proposed on entering modification.
#include "assets/windows/asset_window_fixture.h"
#include "data/ado_table.h"
#include "framework/medit_str.h"
#include "yearend/windows/f24_accounts_window.h"

namespace crv {
namespace {

// The tests open the window on the company's single PARAF24 row, enter modification with DoVar,
// fill fields and confirm, then read the row back. Opening creates the row when it is lacking,
// DoVar proposes accounts from WIZPAGCG, and DoConfirm returns false while a required account is
// empty.
class F24AccountsWindow : public testing::AssetWindowTest {
 protected:
  void SetUp() override {
    AssetWindowTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('25-10-06', 'ERARIO C/RITENUTE', 0), "
         "('25-10-02', 'INPS C/DM10', 0), ('25-20-01', 'ERARIO ALTRO', 0), ('25-20-02', 'TRIBUTI 1040', 0)");
  }
  // Finds a field by its object name, which lets FillRequired loop over names; the name must
  // belong to a TMEditStr of the window.
  TMEditStr* Field(TWinPARAF24& w, const char* name) { return w.findChild<TMEditStr*>(name); }
  void FillRequired(TWinPARAF24& w) {
    for (const char* name : {"CONTOS1", "CONTOS2", "CONTOS3", "CONTOS4", "CONTOS5"})
      Field(w, name)->SetValue("25-20-01");
  }
};

TEST_F(F24AccountsWindow, TheRowIsCreatedAndThePayrollAccountsAreProposedWhenEmpty) {
  Exec("INSERT INTO WIZPAGCG (COD, C1001, CDM10DEB) VALUES ('01', '25-10-06', '25-10-02')");
  {
    TWinPARAF24 first;
    ASSERT_TRUE(testing::OpenWindow(first));
    EXPECT_EQ(Count("PARAF24", "COD = '01' AND NEWOP = 'SYS'"), 1);
    EXPECT_FALSE(first.KeyState[keNew]);
    EXPECT_FALSE(first.KeyState[keDel]);
  }
  // The first window has created the row by now, so this update finds one to change before the
  // second window reads it.
  Exec("UPDATE PARAF24 SET CONTO12 = '25-20-01'");
  TWinPARAF24 w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_TRUE(w.DoVar());
  w.ForceSave = true;
  EXPECT_EQ(w.CONTO02->Value(), "25-10-06");
  EXPECT_EQ(w.CONTO12->Value(), "25-20-01") << "a filled account stays";
  // Without the five other-tax accounts the row is not saved.
  EXPECT_FALSE(w.DoConfirm());
  FillRequired(w);
  w.CONTO13->SetValue("25-20-01");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  // CONTO14 and CONTOS6 are never set by the test, yet they are stored with 25-20-01, the account
  // given to CONTO13 and to the five required fields.
  EXPECT_EQ(Value("SELECT CONTO02 || ' ' || CONTO14 || ' ' || CONTOS6 FROM PARAF24").toString(),
            "25-10-06 25-20-01 25-20-01");
}

TEST_F(F24AccountsWindow, ATaxCodeLineNeedsItsAccountOnlyWhileItHasACode) {
  TWinPARAF24 w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_TRUE(w.DoVar());
  w.ForceSave = true;
  FillRequired(w);
  // The arrays count from 0 and the columns from 1, so TRIB[4] is stored in TRIB05 and its account
  // in TRIBCONTO05.
  w.TRIB[4]->SetValue("1040");
  w.TaxCodeChanged(4, false);
  EXPECT_TRUE(w.TRIBCONTO[4]->Required);
  EXPECT_TRUE(w.TRIBCONTO[4]->isEnabled());
  EXPECT_FALSE(w.DoConfirm()) << "the code's account is missing";
  w.TRIBCONTO[4]->SetValue("25-20-02");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  ASSERT_TRUE(w.DoVar());
  w.ForceSave = true;
  // Removing the code empties and disables its account, so the row can be saved again without one.
  w.TRIB[4]->SetValue("");
  w.TaxCodeChanged(4, false);
  EXPECT_EQ(w.TRIBCONTO[4]->Value(), "");
  EXPECT_FALSE(w.TRIBCONTO[4]->isEnabled());
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT TRIB05 || '|' || TRIBCONTO05 FROM PARAF24").toString(), "|");
}

}  // namespace
}  // namespace crv
