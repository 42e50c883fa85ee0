// The Basel II analysis over the sample tables and three years of saved
// EU balances.
#include <gtest/gtest.h>

#include "analysis/engine/basel_analysis.h"
#include "analysis_fixture.h"

namespace crv::test {
namespace {

Currency U(double v) { return Currency::FromDouble(v); }

class BaselAnalysisTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    ASSERT_TRUE(LoadBaselReferenceTables(Tables(), &tables_).Ok());
    ASSERT_FALSE(tables_.balance.isEmpty());
  }
  void Saved(const QString& year, const QString& code, double amount) {
    Exec("INSERT INTO SALDIUE (ANNO, CAMPOPCODE, SALDOINI, SALDOFISC) VALUES (?, ?, 0, ?)", {year, code, amount});
  }
  const BaselRow* Row(const QList<BaselRow>& rows, const QString& codord) {
    for (const BaselRow& r : rows)
      if (r.CODORD == codord) return &r;
    return nullptr;
  }
  BaselTables tables_;
};

TEST_F(BaselAnalysisTest, ReferenceRowsAreNamedAndIndented) {
  const BaselRow* taxCredits = Row(tables_.balance, "1.C.2.4B");
  ASSERT_TRUE(taxCredits);
  EXPECT_EQ(taxCredits->COD, "1.C.II.4-bis");
  EXPECT_EQ(taxCredits->DES, "    4-bis) crediti tributari");
  EXPECT_EQ(Row(tables_.balance, "4.C.17B")->COD, "4.C.17-bis");
  EXPECT_EQ(Row(tables_.balance, "1.B")->DES, "B) Immobilizzazioni");
  EXPECT_EQ(Row(tables_.basel, "B1.01")->DES, "Immobilizzazioni nette");
}

TEST_F(BaselAnalysisTest, TotalsFormulasPassesAndScores) {
  for (const QString& year : {QString("2010"), QString("2011")}) {
    const double k = year == "2010" ? 1 : 2;
    Saved(year, "AT.B.II.4", 8000 * k);
    Saved(year, "AT.C.II.1", 3000 * k);
    Saved(year, "AT.C.IV.1", 5000 * k);
    Saved(year, "PA.A.I", 10000);
    Saved(year, "PA.A.VII", 1000 * k);
    Saved(year, "PA.D.7", 2500 * k);
    Saved(year, "CE.A.1", 20000 * k);
    Saved(year, "CE.B.6", 14000 * k);
    Saved(year, "CE.C.17", 1000 * k);
    Saved(year, "CE.E.22", 1500 * k);
  }
  BaselResult result;
  ComputeBaselAnalysis(Db(), 2011, &tables_, &result);
  const BaselRow* assets = Row(tables_.balance, "1.");
  EXPECT_EQ(assets->SALDO[0], U(0)) << "nothing saved for 2009";
  EXPECT_EQ(assets->SALDO[1], U(16000));
  EXPECT_EQ(assets->SALDO[2], U(32000));
  EXPECT_TRUE(assets->VAR[0].IsZero()) << "no change from a year of zeros";
  EXPECT_EQ(assets->VAR[1], U(100));
  // The profit of the year (20,000 - 14,000 - 1,000 - 1,500) joins the equity.
  EXPECT_EQ(Row(tables_.balance, "2.A.9")->SALDO[1], U(3500));
  EXPECT_EQ(Row(tables_.balance, "2.A")->SALDO[1], U(14500));
  EXPECT_EQ(Row(tables_.balance, "2.")->SALDO[1], U(17000));
  EXPECT_EQ(Row(tables_.balance, "4.R")->SALDO[1], U(3500));
  // Basel balance sheet: invested capital = fixed assets + current assets.
  EXPECT_EQ(Row(tables_.basel, "B1.06")->SALDO[1], U(16000));
  EXPECT_EQ(Row(tables_.analysis, "A1.01")->SALDO[1], U(50)) << "a percentage row";
  // The change of equity into 2011: 19,000 (10,000 + 2,000 + 7,000) - 14,500.
  EXPECT_EQ(Row(tables_.analysis, "A1.05")->SALDO[2], U(4500));
  EXPECT_FALSE(result.HasMessages()) << result.MessagesText(2011).toStdString();
  // The ratios, their judgements and the scores.
  const BaselRow* flexibility = Row(tables_.ratios, "P17.004");
  EXPECT_EQ(flexibility->SALDO[1], U(0.34));  // (8,000 - 2,500) / 16,000
  EXPECT_EQ(flexibility->VAR[1], U(5));       // above 0.3
  EXPECT_EQ(result.scores.ratios[1].flexibility, U(0.34));
  EXPECT_EQ(result.scores.z[1], InsolvencyScore(result.scores.ratios[1]));
  // 2009 has no saved balances: no figures, so no score to read a risk from.
  EXPECT_EQ(result.saved, (std::array<bool, 3>{false, true, true}));
  EXPECT_TRUE(result.scores.em[0].IsZero() && result.scores.z[0].IsZero());
  EXPECT_TRUE(result.scores.ratios[0].turnover.IsZero());
  EXPECT_FALSE(result.scores.em[1].IsZero());
  EXPECT_TRUE(Row(tables_.ratios, "P17")->VAR[1].IsZero()) << "no judgement without a kind";
}

// A change is the exact ratio in per cent, rounded once by the company's
// rule: +12.345 % is 12.35 in euro and 12.34 outside it (a positive half
// goes down there), -12.345 % is -12.35 in both.
TEST_F(BaselAnalysisTest, AChangeIsTheExactRatioRoundedOnceByTheCompanysRule) {
  Saved("2010", "CE.A.1", 200);
  Saved("2011", "CE.A.1", 224.69);
  Saved("2010", "CE.B.6", 200);
  Saved("2011", "CE.B.6", 175.31);
  const auto change = [this](const char* campopcode) {
    for (const BaselRow& r : tables_.balance)
      if (r.CAMPOPCODE == campopcode) return r.VAR[1];
    ADD_FAILURE() << campopcode;
    return Currency();
  };
  BaselResult result;
  ComputeBaselAnalysis(Db(), 2011, &tables_, &result, true);
  EXPECT_EQ(change("CE.A.1"), U(12.35));
  EXPECT_EQ(change("CE.B.6"), U(-12.35));
  ComputeBaselAnalysis(Db(), 2011, &tables_, &result, false);
  EXPECT_EQ(change("CE.A.1"), U(12.34));
  EXPECT_EQ(change("CE.B.6"), U(-12.35));
}

}  // namespace
}  // namespace crv::test
