/*
 * Exercises the functions that complete and check the VAT rows of a purchase: filling a row once
 * its code is chosen, computing VAT on a typed amount, deciding whether another row may be added,
 * and accepting or refusing a row. Completion and acceptance run from case tables, and each case
 * builds its own line, so no case depends on an earlier one. Amounts enter as doubles through C
 * and are compared as Currency.
 */
#include "entry/engine/purchase_vat_rows.h"

#include <gtest/gtest.h>

namespace crv {
namespace {

Currency C(double v) { return Currency::FromDouble(v); }

struct CompletionCase {
  const char* name;
  int kind;
  // With nothing typed, the remainder includes VAT and is split by this rate: 1220 at 22% gives
  // 1220 / 1.22 = 1000 taxable and 220 VAT.
  double rate;
  double imp;           // already typed
  double total, rowsImp, rowsVat;
  bool ventilates, goods;
  double wantImp, wantVat, wantDet;
  const char* wantTvent;
};

TEST(PurchaseVatRows, CodeEnteredCompletesTheRowFromTheRemainder) {
  const CompletionCase cases[] = {
      {"whole total at 22%", 1, 22, 0, 1220, 0, 0, false, false, 1000, 220, 50, "N"},
      {"exempt row takes the rest", 3, 0, 0, 1220, 500, 110, false, false, 610, 0, 50, "N"},
      {"rounding of an odd remainder", 1, 22, 0, 100, 0, 0, false, false, 81.97, 18.03, 50, "N"},
      {"credit note remainder is negative", 1, 10, 0, -110, 0, 0, false, false, -100, -10, 50, "N"},
      {"ventilating activity and goods causal", 1, 10, 0, 110, 0, 0, true, true, 100, 10, 50, "S"},
      {"ventilation needs the goods causal", 1, 10, 0, 110, 0, 0, true, false, 100, 10, 50, "N"},
      {"nothing left: only the defaults", 1, 22, 0, 1220, 1000, 220, false, false, 0, 0, 50, "N"},
      {"typed taxable amount is kept", 1, 22, 300, 1220, 0, 0, false, false, 300, 0, 0, ""},
      {"kind above 1 clears VAT on a typed row", 2, 0, 300, 1220, 0, 0, false, false, 300, 0, 100, "N"},
  };
  for (const CompletionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TVatLine line;
    line.TIVA = c.kind;
    line.PERCIVA = C(c.rate);
    line.IMP = C(c.imp);
    VatRowContext context;
    context.TOTFATT = C(c.total);
    context.rowsTaxable = C(c.rowsImp);
    context.rowsVat = C(c.rowsVat);
    // Neither 0 nor 100, so a DET taken from the causal can be told from an untouched row (0) and
    // from the typed row of kind 2 (100).
    context.causalDET = 50;
    context.causalGoods = c.goods;
    context.activityVentilates = c.ventilates;
    CompleteVatRowForCode(line, context);
    EXPECT_EQ(line.IMP, C(c.wantImp));
    EXPECT_EQ(line.IVA, C(c.wantVat));
    EXPECT_EQ(line.DET, C(c.wantDet));
    EXPECT_EQ(line.TVENT, QString::fromLatin1(c.wantTvent));
    // Taxable plus VAT must give back the remainder to the cent, whatever the rounding: 81.97 +
    // 18.03 = 100. A typed row has no VAT here, so its sum is the typed amount.
    EXPECT_EQ(line.IMP + line.IVA, c.imp != 0 ? C(c.imp) : C(c.total - c.rowsImp - c.rowsVat));
  }
}

TEST(PurchaseVatRows, VatOfATypedTaxableAmountIsRoundedToTheDecimals) {
  EXPECT_EQ(VatOfTaxable(C(100), C(10), 2), C(10));
  EXPECT_EQ(VatOfTaxable(C(33.33), C(22), 2), C(7.33));
  EXPECT_EQ(VatOfTaxable(C(0.25), C(22), 2), C(0.06));  // 0.055 goes up
  // Halves round away from zero, so a negative amount mirrors the positive one.
  EXPECT_EQ(VatOfTaxable(C(-0.25), C(22), 2), C(-0.06));
}

TEST(PurchaseVatRows, NewRowsStopOnceTheRowsMatchTheTotal) {
  EXPECT_TRUE(VatRowsMayGrow(C(1220), C(0), C(0), 0));
  EXPECT_TRUE(VatRowsMayGrow(C(1220), C(500), C(110), 1));
  EXPECT_FALSE(VatRowsMayGrow(C(1220), C(1000), C(220), 1));
  EXPECT_TRUE(VatRowsMayGrow(C(0), C(0), C(0), 0));
  // Zero rows already match a zero total, so the row count decides: the first row is allowed, a
  // second is not.
  EXPECT_FALSE(VatRowsMayGrow(C(0), C(0), C(0), 1));
}

TEST(PurchaseVatRows, RowChecksRefuseWithTheirMessages) {
  struct RowCase {
    const char* code;
    double det;
    const char* tvent;
    const char* causalRegister;
    const char* message;  // empty: accepted
  } cases[] = {
      {"22", 100, "N", "1", ""},
      {"22", 0, "S", "1", ""},
      {"0", 100, "N", "1", "Codice iva riservato ai corrispettivi da ventilare"},
      {"0", 100, "N", "3", ""},
      {"VM", 100, "N", "1", "Codice iva riservato per la registrazione dei corrispettivi per viaggi misti"},
      {"22", -1, "N", "1", "Percentuale di detraibilità errata"},
      {"22", 100.01, "N", "1", "Percentuale di detraibilità errata"},
      {"22", 100, "", "1", "Indicare [S] se concorre alla ventilazione oppure [N] in caso contrario"},
      {"22", 100, "s", "1", "Indicare [S] se concorre alla ventilazione oppure [N] in caso contrario"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.code);
    TVatLine line;
    line.CODIVA = QString::fromLatin1(c.code);
    line.DET = C(c.det);
    line.TVENT = QString::fromLatin1(c.tvent);
    // The second rule is the mixed travel code; the "VM" case is refused because it equals this
    // value.
    const Outcome r = CheckVatRow(line, {QString::fromLatin1(c.causalRegister), QStringLiteral("VM")});
    EXPECT_EQ(static_cast<bool>(r), *c.message == 0);
    // The messages contain accented letters, hence UTF-8 here, while the codes above are plain
    // ASCII.
    EXPECT_EQ(r.Message(), QString::fromUtf8(c.message));
  }
}

}  // namespace
}  // namespace crv
