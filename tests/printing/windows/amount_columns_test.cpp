// The amount columns of the grid reports: the usual width for the usual
// amounts, wider for one that needs it, so that no print fails on a long
// amount or cuts its last digits (a cut column once printed the largest
// line of a ledger card as 999.999.999.999,9).
#include <gtest/gtest.h>

#include <limits>

#include "data/field.h"
#include "data/mem_dataset.h"
#include "printing/engine/account_balances.h"
#include "printing/windows/report_form_rows.h"

namespace crv {
namespace {

TEST(AmountColumns, EachColumnTakesItsLongestAmountAndTheTotalsUnderIt) {
  TMemDataSet rows;
  DefineAmountTextColumns(rows, {QStringLiteral("TESTO")});
  rows.FieldDefs().Add(QStringLiteral("NUMERO"), ftFloat);
  rows.Open();
  rows.FieldByName(QStringLiteral("NUMERO"))->DisplayFormat = QStringLiteral("###,###,###,###0.00");
  struct Case {
    const char* text;
    double number;
    int atLeast;
    int textWidth, numberWidth;
  } cases[] = {
      {"1.234,56", 1234.56, 0, 15, 15},
      {"-9.999.999.999.999,99", 999999999999.99, 0, 21, 18},
      {"0,00", 0, 20, 20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    rows.EmptyTable();
    for (int i = 0; i < 3; ++i) {
      rows.Append();
      rows.FieldByName(QStringLiteral("TESTO"))->SetAsString(i == 1 ? QString::fromLatin1(c.text) : QStringLiteral("1,00"));
      rows.FieldByName(QStringLiteral("NUMERO"))->SetAsFloat(i == 2 ? c.number : 1.0);
      rows.Post();
    }
    FitAmountColumns(rows, {QStringLiteral("TESTO"), QStringLiteral("NUMERO")}, 15, c.atLeast);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("TESTO"))->DisplayWidth, c.textWidth);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("NUMERO"))->DisplayWidth, c.numberWidth);
  }
  // The text columns hold the longest amount any report prints.
  rows.Append();
  const QString longest = ReportAmount(Currency::FromRaw(std::numeric_limits<qint64>::min() + 1), 4);
  EXPECT_EQ(longest.size(), kReportAmountWidth);
  EXPECT_NO_THROW({
    rows.FieldByName(QStringLiteral("TESTO"))->SetAsString(longest);
    rows.Post();
  });
}

}  // namespace
}  // namespace crv
