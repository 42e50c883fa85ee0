/*
 * Exercises loading and saving one year's VAT parameters against a database filled by hand. The
 * tests insert register rows and a parameter row, load them into a VatYearParameters, and compare
 * its uses and totals; the save is checked through the stored columns and the flags it raises.
 * Totals are recomputed by UpdateTotals before a save, so a changed PLAINI reaches the stored
 * PLATOT.
 */
#include "vat/engine/vat_year_parameters.h"

#include <gtest/gtest.h>

#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

class VatYearParametersTest : public VatTotalsTest {
 protected:
  void SetUp() override {
    VatTotalsTest::SetUp();
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('P8', 'PLAFOND', 'ART.8 C', 8, 0)");
  }
  // Adds one register row of 2011 under a fresh document id. The kind and the VAT code are what
  // decide whether the row counts as a use.
  void Row(const char* kind, const char* month, const char* code, double taxable) {
    Exec(
        "INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, CODIVA, IMPDET, IVADET) VALUES "
        "(?, 1, '00001', ?, '2011', ?, ?, ?, 0)",
        {++iddoc_, kind, month, code, taxable});
  }
  // A flag with no rows reads as 0 through COALESCE, so a missing flag and a cleared one look the
  // same here.
  double Flag(const char* name) {
    return Value("SELECT COALESCE(Sum(VALNUM), 0) FROM FLAGVALUE WHERE ANNO='2011' AND FLAGNAME=?", {name}).toDouble();
  }
  int iddoc_ = 1000;
};

TEST_F(VatYearParametersTest, UsesComeFromTheRegistersUnlessTheYearIsDefinitive) {
  Row("1", "01", "P8", 100);  // domestic
  Row("5", "01", "P8", 20);   // EU
  Row("9", "03", "P8", 7);    // San Marino
  Row("7", "03", "P8", 50);   // import
  Row("2", "03", "P8", 999);  // a sale: no use
  Row("1", "03", "20", 888);  // an ordinary purchase: no use
  Exec(
      "INSERT INTO IVA_PARAMETRI (ANNO, CREDIVA, PLAINI, PLA02, UTI01, UTI03_IMP) VALUES "
      "('2011', 300, 1000, 200, 5, 6)");
  VatYearParameters p;
  bool loaded = false;
  ASSERT_TRUE(LoadVatYearParameters(Company(), "2011", &p, &loaded));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(p.CREDIVA, C(300));
  // January's domestic 100 and EU 20 add up in the first month; the stored UTI01 of 5 is ignored
  // while the year is open.
  EXPECT_EQ(p.UTI[0], C(120));
  EXPECT_EQ(p.UTI[2], C(7));
  EXPECT_EQ(p.UTI_IMP[2], C(50));
  EXPECT_EQ(p.PLATOT, C(1200));
  // 120 + 7 + 50 = 177 used, and 1200 - 177 leaves 1023.
  EXPECT_EQ(p.PLAUTI, C(177));
  EXPECT_EQ(p.PLARES, C(1023));
  // A definitive year shows its uses as stored.
  Exec("UPDATE IVA_PARAMETRI SET OKDEF='X'");
  ASSERT_TRUE(LoadVatYearParameters(Company(), "2011", &p, &loaded));
  EXPECT_EQ(p.UTI[0], C(5));
  EXPECT_EQ(p.UTI_IMP[2], C(6));
  // The stored 5 and 6 replace the register figures, which are still in the table.
  EXPECT_EQ(p.PLAUTI, C(11));
  // Years before 2001 are not loaded.
  ASSERT_TRUE(LoadVatYearParameters(Company(), "2000", &p, &loaded));
  EXPECT_FALSE(loaded);
}

TEST_F(VatYearParametersTest, AChangedCreditMarksTheYearsSettlementsToComputeAgain) {
  VatYearParameters p;
  bool loaded = false;
  ASSERT_TRUE(LoadVatYearParameters(Company(), "2011", &p, &loaded));
  // Empties the flags so that those read below can come from the saves of this test alone.
  Exec("DELETE FROM FLAGVALUE");
  p.PLAINI = C(500);
  p.UpdateTotals();
  ASSERT_TRUE(SaveVatYearParameters(Company(), "2011", p));
  EXPECT_EQ(Value("SELECT PLATOT FROM IVA_PARAMETRI WHERE ANNO='2011'").toDouble(), 500);
  EXPECT_EQ(Flag("IVA.CALC.01"), 0);  // the credit did not change
  p.CREDIVA = C(100);
  ASSERT_TRUE(SaveVatYearParameters(Company(), "2011", p));
  EXPECT_EQ(Value("SELECT CREDIVA FROM IVA_PARAMETRI WHERE ANNO='2011'").toDouble(), 100);
  for (const char* flag : {"IVA.CALC.01", "IVA.CALC.13", "IVA.SAVEFISC"}) EXPECT_EQ(Flag(flag), -1) << flag;
  // Both years are refused, and the row count below shows that neither left a row behind.
  for (const char* year : {"2001", "2101"}) EXPECT_FALSE(SaveVatYearParameters(Company(), year, p)) << year;
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_PARAMETRI").toInt(), 1);
}

}  // namespace
}  // namespace crv::test
