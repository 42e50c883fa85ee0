/*
 * Checks that saving a year's ventilation purchases replaces that year's rows as a whole, or
 * changes nothing when an insert fails. The tests seed PARAVENT directly, save a list through
 * SaveVentilationPurchases, and read the result back by the loader or by plain SQL. Row numbers
 * come from the position in the list, not from the codes or the old numbers.
 */
#include <gtest/gtest.h>

#include "vat/engine/ventilation_purchases.h"
#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

using VentilationPurchasesTest = VatTotalsTest;

TEST_F(VentilationPurchasesTest, ASaveReplacesTheYearRenumberedAndLeavesOtherYears) {
  Exec("INSERT INTO PARAVENT (ANNO, NRIG, CODIVA, TOTACQ) VALUES ('2011', 4, 'A', 1), ('2011', 9, 'B', 2), "
       "('2010', 1, '20', 3)");
  // The codes are out of alphabetical order on purpose: B, 10, A must come back in this order as
  // rows 1, 2, 3, replacing the old 4 and 9. The amount 0.1234 checks that four decimals survive.
  ASSERT_TRUE(SaveVentilationPurchases(Company(), "2011", {{"B", C(200.5)}, {"10", C(10)}, {"A", C(0.1234)}}));
  std::vector<VentilationPurchase> rows;
  ASSERT_TRUE(LoadVentilationPurchases(Company(), "2011", &rows));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].CODIVA, "B");
  EXPECT_EQ(rows[0].TOTACQ, C(200.5));
  EXPECT_EQ(rows[2].TOTACQ, C(0.1234));
  EXPECT_EQ(Value("SELECT group_concat(NRIG) FROM (SELECT NRIG FROM PARAVENT WHERE ANNO = '2011' ORDER BY NRIG)")
                .toString(),
            "1,2,3");
  // An empty grid deletes the year's rows only.
  ASSERT_TRUE(SaveVentilationPurchases(Company(), "2011", {}));
  EXPECT_EQ(Value("SELECT count(*) FROM PARAVENT WHERE ANNO = '2011'").toInt(), 0);
  EXPECT_EQ(Value("SELECT count(*) FROM PARAVENT WHERE ANNO = '2010'").toInt(), 1);
}

TEST_F(VentilationPurchasesTest, AFailedSaveKeepsTheOldRowsAndSaysSo) {
  Exec("INSERT INTO PARAVENT (ANNO, NRIG, CODIVA, TOTACQ) VALUES ('2011', 1, 'A', 1), ('2011', 2, 'B', 2)");
  // Makes the database refuse one code, so the save fails at its second row, after the old rows
  // were to be replaced and the first new one accepted. ABORT undoes just the failing statement,
  // so the old rows survive only if the save rolls back its whole transaction.
  Exec("CREATE TRIGGER PARAVENT_FAIL BEFORE INSERT ON PARAVENT WHEN NEW.CODIVA = 'ZZ' "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const Outcome r = SaveVentilationPurchases(Company(), "2011", {{"10", C(5)}, {"ZZ", C(6)}});
  EXPECT_FALSE(r);
  // The database's own text follows the fixed message after the colon.
  EXPECT_EQ(r.Message(), "Errore durante il salvataggio dei dati\rLe modifiche effettuate non sono state salvate: refused");
  EXPECT_EQ(Value("SELECT group_concat(CODIVA) FROM (SELECT CODIVA FROM PARAVENT WHERE ANNO = '2011' ORDER BY NRIG)")
                .toString(),
            "A,B");
}

}  // namespace
}  // namespace crv::test
