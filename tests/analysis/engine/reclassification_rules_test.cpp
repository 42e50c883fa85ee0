// The coherence rules of a sub-account's reclassification codes, checked
// against the sample tables of a new installation.
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "ledger/engine/chart_of_accounts.h"
#include "ledger/engine/reclassification_codes.h"

namespace crv::test {
namespace {

using ReclassificationRulesTest = AnalysisTest;

TEST_F(ReclassificationRulesTest, TheFirstRefusalOrTheIncoherenceQuestion) {
  using V = ReclassificationVerdict;
  const QString total = QString::fromUtf8(kTotalLineMessage);
  struct Case {
    const char *codfisc, *ricafiscind, *ricadare, *ricaavere, *ricapluri;
    V::Kind kind;
    QString refusal;
  } cases[] = {
      {"", "", "", "", "", V::Accepted, ""},
      {"", "", "1.B", "", "", V::Refused, total},                 // a total item on the debit side
      {"", "", "", "4.", "", V::Refused, total},                  // the section itself
      {"K299.05", "", "1.B", "", "", V::Refused, total},          // the total item is tested first
      {"K299.05", "", "", "", "", V::Refused, "Codice riclassificazione K299.05 non utilizzazibile"},
      {"K200", "K299.05", "", "", "", V::Refused, "Codice riclassificazione K299.05 non utilizzazibile"},
      {"K299.05", "", "", "", "PLU-20", V::Refused, "Codice riclassificazione K299.05 non utilizzazibile"},
      {"K200", "", "", "", "PLU-20", V::Refused, "Codice riclassificazione PLU-20 non utilizzabile"},
      {"K200", "", "4.B.7", "", "", V::AskIncoherence, ""},       // A1 against B7
      {"K240", "", "", "4.A.1", "", V::AskIncoherence, ""},       // B7 against A1 on the credit side
      {"K050", "", "4.B.7", "", "", V::Accepted, ""},             // "Z" takes no part
      {"K100", "K200", "2.A.IV", "", "", V::Accepted, ""},        // "Y" neither; A1 alone agrees
      {"K240", "K241", "4.B.7", "4.B.7", "", V::Accepted, ""},    // all B7
      {"", "", "4.A.1", "4.B.7", "", V::AskIncoherence, ""},      // the two EU items disagree
      {"", "", "4.A.1", "", "", V::Accepted, ""},                 // a single group
      {"K999", "", "4.B.7", "", "", V::Accepted, ""},             // a missing code has no group
  };
  for (const Case& c : cases) {
    const ReclassificationCodes codes{c.codfisc, c.ricafiscind, c.ricadare, c.ricaavere, c.ricapluri};
    ReclassificationVerdict verdict;
    ASSERT_TRUE(CheckReclassificationCodes(Tables(), codes, &verdict).Ok());
    EXPECT_EQ(verdict.kind, c.kind) << c.codfisc << "/" << c.ricafiscind << "/" << c.ricadare << "/" << c.ricaavere;
    EXPECT_EQ(verdict.refusal, c.refusal) << c.codfisc << "/" << c.ricadare;
  }
}

TEST_F(ReclassificationRulesTest, AFailedReadIsAFailureNotAnAcceptance) {
  Exec(Tables(), "DROP TABLE FISC2007");
  ReclassificationVerdict verdict;
  EXPECT_FALSE(CheckReclassificationCodes(Tables(), {"K200", "", "", "", ""}, &verdict).Ok());
}

TEST_F(ReclassificationRulesTest, BalanceSideOfTheEuScheme) {
  struct Case {
    double balance;
    const char *dare, *avere;
    bool dareUsable, avereUsable;
    bool notReclassified;
  } cases[] = {
      {100, "1.C.II.1", "", true, false, false},   // debit with its code
      {100, "", "2.D.7", false, true, true},       // debit without one
      {-100, "", "2.D.7", false, true, false},     // credit with its code
      {-100, "1.C.II.1", "", true, false, true},   // credit without one
      {0, "1.C.II.1", "", true, false, false},     // zero needs neither
      {0, "", "", false, false, true},             // both empty: never reclassified
      {100, "", "", false, false, true},
      {100, "1.C.II.1", "XX", true, false, true},  // a code naming a missing item
      {0, "1.B", "", false, false, true},          // a total item
  };
  for (const Case& c : cases)
    EXPECT_EQ(EuNotReclassified(Currency::FromDouble(c.balance), c.dare, c.dareUsable, c.avere, c.avereUsable),
              c.notReclassified)
        << c.balance << " " << c.dare << "/" << c.avere;
}

TEST_F(ReclassificationRulesTest, TheRulesThatFollowTheCodesAndTheCompany) {
  EXPECT_TRUE(FiscalCodesFixedByMultiYear("PLU-10"));
  EXPECT_FALSE(FiscalCodesFixedByMultiYear(" "));
  EXPECT_TRUE(SecondaryFiscalCodeEditable("K240", ""));
  EXPECT_FALSE(SecondaryFiscalCodeEditable("", ""));
  EXPECT_FALSE(SecondaryFiscalCodeEditable("K240", "PLU-40"));
  for (int kind : {0, 1}) EXPECT_EQ(FiscalItemsListSection(kind), "AZIENDE");
  for (int kind : {2, 3}) EXPECT_EQ(FiscalItemsListSection(kind), "PROF");
  QString item;
  ASSERT_TRUE(DormantItemOfFiscalCode(Tables(), "K200", &item).Ok());
  EXPECT_EQ(item, "COM-20");
  ASSERT_TRUE(DormantItemOfFiscalCode(Tables(), "K240", &item).Ok());
  EXPECT_EQ(item, "") << "an item without one proposes an empty code";
}

}  // namespace
}  // namespace crv::test
