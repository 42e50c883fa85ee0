// Numbers a damaged program may hold where an instruction wants a count, an
// index, a row or a number of decimals: each run ends normally with a
// number in the field (never an overflow, a hang or "not a number").
#include <gtest/gtest.h>

#include <cmath>

#include "taxforms/support/program_quadro.h"

namespace crv {
namespace {

using ExtremeOperands = test::ProgramQuadro;

TEST_F(ExtremeOperands, CountsAndDecimalsOutsideAnyFieldStillGiveANumber) {
  // HUGE: 10^37, near the largest number a program's MBF double holds.
  const QString huge = QStringLiteral("1") + QString(37, QLatin1Char('0'));
  const struct {
    const char* program;
    const char* field;
    double expected;
  } cases[] = {
      {"ARR A, 2.345, HUGE", "A", 2.345},           // more decimals than a double holds: nothing to round
      {"ARREURO A, 2.345, -HUGE", "A", 0},          // a place above every number
      {"TRUNC A, 12.349, -HUGE", "A", 12.349},
      {"CALC A, 7 / CALC S, 12 / GETCOL A, S, HUGE", "A", 0},  // a column far past the record reads empty
      {"CALCRIGA A, HUGE, 7, 8", "B", 0},           // a row past the field table writes nothing
      {"CALC A, 3 / IDXCALC -HUGE, 8", "A", 3},
      {"BLOCKSCAN \"GETRIG\", A, HUGE, HUGE, HUGE / CALC W, 5", "W", 5},
      // Past the fixed-point arithmetic's edge the amount is held there, as
      // CALC's sums are.
      {"CALC A, HUGE / AUTOINC A, 2, 5", "A", 900000000000003},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    Load(QString::fromUtf8(c.program).replace(QStringLiteral("HUGE"), huge));
    const Outcome run = Run();
    EXPECT_TRUE(run.Ok()) << run.Message().toStdString();
    EXPECT_TRUE(std::isfinite(Num(c.field)));
    EXPECT_DOUBLE_EQ(Num(c.field), c.expected);
    quadro_.CloseQuadro();
  }
}

}  // namespace
}  // namespace crv
