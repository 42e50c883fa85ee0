// The formula engine of the Basel II tables and the judgements and scores
// built on it.
#include <gtest/gtest.h>

#include "analysis/engine/basel_formulas.h"
#include "analysis/engine/basel_scores.h"

namespace crv {
namespace {

Currency U(double v) { return Currency::FromDouble(v); }

class BaselFormulasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three values run from the oldest year to the newest, so the year index of a case picks
    // them directly: A is 100 in Y-2 and 300 in Y.
    values_.Store("A", {U(100), U(200), U(300)});
    // The zero in Y-2 drives the division cases, and the negative value in Y drives the sign
    // cases.
    values_.Store("B", {U(0), U(50), U(-4)});
    values_.Store("C", {U(3), U(3), U(3)});
    values_.Store("1.C.II.4B", {U(10), U(20), U(40)});
  }
  BaselValues values_;
};

// Each row is evaluated on its own against the same stored values. The suffixes work on the whole
// series: \PROG in Y adds 100 + 200 + 300 = 600, and \DIFF in Y is 300 - 200 = 100, but 0 in Y-2,
// which has no earlier value.
TEST_F(BaselFormulasTest, FormulasAgainstTheirValues) {
  struct Case {
    const char* formula;
    // Names without a suffix read this year; \S1 and \S3 name a fixed one instead, so A\S3 gives
    // 300 even with year 0.
    int year;  // 0 = Y-2, 1 = Y-1, 2 = Y
    bool percentage;
    double expected;
  } cases[] = {
      {"A+B", 2, false, 296},
      {"A - B", 1, false, 150},
      {"A/C", 2, false, 100},
      {"A/B", 0, false, 0},                // a division by 0 makes its group 0
      {"(A/B)+C", 0, false, 3},             // only its own group
      {"A-B*C", 2, false, 312},             // 300 - (-4 x 3)
      {"A - B * -C", 2, false, 288},        // arithmetic: 300 - (-4 x -3)
      {"A--B", 1, false, 250},              // sign pairs fold
      {"-A+C", 2, false, -297},
      {"A/C*C", 0, false, 100},             // 33.3333 x 3 rounded: 99.9999, then to 2 decimals
      {"C/A", 2, true, 1},                  // 0.01 x 100
      {"A\\S1", 2, false, 100},
      {"A\\S3", 0, false, 300},
      {"A\\PROG", 0, false, 100},           // PROG for Y-2 is S1
      {"A\\PROG", 2, false, 600},
      {"A\\DIFF", 2, false, 100},
      {"A\\DIFF", 0, false, 0},
      {"2,5*C", 1, false, 7.5},             // a number with a decimal comma
      {"1.C.II.4B/2", 2, false, 20},        // names may hold points
      {"(A+B)/(C-C)", 2, false, 0},
      {"A+", 2, false, 0},                  // malformed: 0
      {"((A)", 2, false, 0},
  };
  for (const Case& c : cases) {
    QStringList messages;
    EXPECT_EQ(EvalFormula(c.formula, c.year, c.percentage, values_, &messages), U(c.expected))
        << c.formula << " year " << c.year;
    // Neither a division by 0 nor a malformed formula leaves a message: the caller sees just the
    // 0.
    EXPECT_TRUE(messages.isEmpty()) << c.formula << ": " << messages.join("|").toStdString();
  }
}

TEST_F(BaselFormulasTest, AnUnknownNameOrTheNumberZeroIsWrongOnce) {
  QStringList messages;
  // The unknown name counts as 0 and the evaluation goes on, so A still gives its 300. The name is
  // reported once although it is used twice.
  EXPECT_EQ(EvalFormula("A+X9+X9", 2, false, values_, &messages), U(300));
  EXPECT_EQ(messages, QStringList({"Nome di campo: X9 errato"}));
  messages.clear();
  // The number zero is looked up like a name and reported, even though the product would be 0
  // anyway.
  EXPECT_EQ(EvalFormula("A*0", 2, false, values_, &messages), U(0));
  EXPECT_EQ(messages, QStringList({"Nome di campo: 0 errato"}));
}

TEST(BaselScoresTest, JudgementsOnBothScales) {
  const Currency p1 = U(10), p2 = U(40);
  struct Case {
    double value;
    int higher, lower;  // scale A with (P1 10, P2 40), scale B with (P1 40, P2 10)
  } cases[] = {
      {10, 1, 5}, {20, 2, 3}, {20.0001, 3, 3}, {30, 3, 2}, {30.0001, 4, 2}, {40, 5, 1}, {5, 1, 5}, {50, 5, 1},
  };
  // The first argument is the end judged 5, the second the end judged 1. The span of 30 is cut in
  // thirds at 20 and 30, and a value exactly on a cut takes the worse judgement on either scale:
  // 20 gives 2 rather than 3 when higher is better, and 3 rather than 4 when lower is better.
  for (const Case& c : cases) {
    EXPECT_EQ(JudgeHigherBetter(p2, p1, U(c.value)), c.higher) << c.value;
    EXPECT_EQ(JudgeLowerBetter(p1, p2, U(c.value)), c.lower) << c.value;
  }
  EXPECT_EQ(JudgeHigherBetter(U(10), U(10), U(10)), 5) << "5 wins when both ends hold";
  EXPECT_EQ(JudgementText(1), "Insufficiente");
  EXPECT_EQ(JudgementText(5), "Ottimo");
  EXPECT_EQ(JudgementText(0), "");
}

TEST(BaselScoresTest, ScoresAndTheirClasses) {
  // The rating score starts from a constant 3.25 and uses the first four ratios; the fifth enters
  // only the insolvency score, as 0.768.
  const ScoreRatios r{U(0.2), U(0.1), U(0.05), U(0.5), U(1.2)};
  // 0.3 + 0.144 + 0.182 + 0.35 + 0.768
  EXPECT_EQ(InsolvencyScore(r), U(1.744));
  // 3.25 + 1.312 + 0.326 + 0.336 + 0.525
  EXPECT_EQ(RatingScore(r), U(5.749));
  EXPECT_EQ(ScoreText(U(2.7)), "2,7000");
  struct ZCase {
    double z;
    const char* caption;
  } zs[] = {{1.7999, "Alta"}, {1.8, "Medio-alta"}, {2.7, "Medio-alta"}, {2.7001, "Media"}, {3, "Media"}, {3.0001, "Bassa"}};
  // Both 1.8 and 2.7 belong to the middle-high class and 3 to the next one; one ten-thousandth
  // more or less changes the class.
  for (const ZCase& c : zs) EXPECT_EQ(InsolvencyClass(U(c.z)).caption, c.caption) << c.z;
  struct EmCase {
    double em;
    const char* caption;
  } ems[] = {{8.16, "AAA"}, {8.15, "AA+"}, {8.145, "AA+"}, {7.61, "AA+"}, {7.60, "AA"}, {6.4, "BBB+"}, {5.749, "BBB-"},
             {1.76, "CCC-"}, {1.75, "D"}, {0, "D"}, {-3, "D"}};
  // A score equal to a limit falls in the lower class: 8.15 is AA+ while 8.16 is AAA, and 1.75 is
  // already D. Negative scores stay in D.
  for (const EmCase& c : ems) EXPECT_EQ(RatingClass(U(c.em)).caption, c.caption) << c.em;
  EXPECT_EQ(RatingClass(U(8.16)).colour, 2279528);
  EXPECT_EQ(RatingClass(U(6)).colour, kYellowClass);
  EXPECT_EQ(InsolvencyClass(U(1)).colour, 4868863);
}

}  // namespace
}  // namespace crv
