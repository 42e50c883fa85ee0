// The goods movements' figures (prices, rows, totals by rate) and the
// checks of their header on a small company.
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include "books/company_context.h"
#include "invoicing/engine/goods_movement.h"
#include "ledger/engine/section_progressives.h"
#include "support/company_context_fixture.h"

using namespace crv;

namespace {

// Lets the tables hold plain numbers while the checks compare Currency with Currency, not doubles.
Currency C(double value) { return Currency::FromDouble(value); }

// VAT code lookup handed to SumGoodsRates. Codes starting with E are exempt at rate 0; an unknown
// one such as "99" gives nullopt, which the totals treat as rate 0 too.
std::optional<GoodsVatCode> Codes(const QString& code) {
  if (code == "20") return GoodsVatCode{"IVA 20%", 20};
  if (code == "10") return GoodsVatCode{"IVA 10%", 10};
  if (code.startsWith("E")) return GoodsVatCode{"ESENTE", 0};
  return std::nullopt;
}

TEST(GoodsPrices, GrossAndNetFollowTheRate) {
  // Results are rounded to cents: 9.99 at 22 % is 12.1878, so 12.19, and 0.01 at 20 % is 0.012, so
  // 0.01 again.
  const struct {
    double price, rate, gross;
  } cases[] = {{10, 20, 12}, {10, 0, 10}, {12.5, 10, 13.75}, {9.99, 22, 12.19}, {0.01, 20, 0.01}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    EXPECT_EQ(PriceWithVat(C(c.price), c.rate, true), C(c.gross));
  }
  EXPECT_EQ(PriceWithoutVat(C(12), 20, true), C(10));
  EXPECT_EQ(PriceWithoutVat(C(12), 0, true), C(12));
  // Taking the VAT off gives back the starting price: 12.19 / 1.22 is about 9.992, so 9.99.
  EXPECT_EQ(PriceWithoutVat(C(12.19), 22, true), C(9.99));
}

TEST(GoodsRows, EachRowIsComputedFromPriceQuantityDiscountAndCausal) {
  // The discount comes off the price before the quantity is applied: 12.50 less 10 % is 11.25,
  // times 10 is 112.50. Sign 1 unloads the quantity and sign 2 loads it. In the case without
  // decimals the unit value keeps its cents, 1001 / 1.2 = 834.17, while the row value of about
  // 2502.5 becomes 2503.
  const struct {
    double price, qta, discount, rate;
    bool withVat;
    int sign, decimals;
    double qtaAfter, discounted, total, unitValue, value, loaded, unloaded;
  } cases[] = {
      // The rows of 10 and 3 pieces at 12,50 less 10 %.
      {12.50, 10, 10, 20, false, 1, 2, 10, 11.25, 112.50, 11.25, 112.50, 0, 10},
      {12.50, 3, 10, 20, false, 2, 2, 3, 11.25, 33.75, 11.25, 33.75, 3, 0},
      // A quantity typed as 0 counts as one piece.
      {7, 0, 0, 20, false, 1, 2, 1, 7, 7, 7, 7, 0, 1},
      // Prices with VAT: the warehouse value is the net unit price.
      {12, 2.5, 0, 20, true, 2, 2, 2.5, 12, 30, 10, 25, 2.5, 0},
      // Without decimals the row value is whole.
      {1001, 3, 0, 20, true, 1, 0, 3, 1001, 3003, 834.17, 2503, 0, 3},
      // A causal of another sign loads and unloads nothing.
      {5, 2, 0, 20, false, 0, 2, 2, 5, 10, 5, 10, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.price << " x " << c.qta);
    GoodsRow row;
    row.PREZZO = C(c.price);
    row.QTA = c.qta;
    row.SCONTO = c.discount;
    // The row is both input and output: QTA itself may be rewritten, as when 0 becomes 1, so it is
    // checked along with the results.
    ComputeGoodsRow({c.withVat, c.sign, c.decimals, true}, c.rate, row);
    EXPECT_EQ(row.QTA, c.qtaAfter);
    EXPECT_EQ(row.SCONTATO, C(c.discounted));
    EXPECT_EQ(row.TOTALE, C(c.total));
    EXPECT_EQ(row.VALMAG, C(c.unitValue));
    EXPECT_EQ(row.VALTOT, C(c.value));
    EXPECT_EQ(row.QTACAR, c.loaded);
    EXPECT_EQ(row.QTASCA, c.unloaded);
  }
}

// Builds a row for the totals without passing through ComputeGoodsRow; price and total are the
// same amount, and the quantity keeps its default.
GoodsRow Row(const QString& code, double total) {
  GoodsRow r;
  r.CODIVA = code;
  r.PREZZO = C(total);
  r.TOTALE = C(total);
  return r;
}

TEST(GoodsTotals, RatesAreSummedInTheOrderMet) {
  // With VAT inside, 146.25 / 1.2 gives 121.88 taxable and the VAT is what remains, 24.37; taking
  // 20 % of 121.88 would give 24.38 and the sum would miss the total by a cent. Without decimals,
  // 200.20 of VAT goes up to 201 but an exact 100 stays 100. The row of 50 without a code enters
  // no total.
  const struct {
    const char* name;
    QList<GoodsRow> rows;
    bool withVat;
    int decimals;
    // code:taxable:VAT of each rate, then the document totals
    QStringList rates;
    double taxable, vat;
  } cases[] = {
      {"two rows at 20 %", {Row("20", 112.50), Row("20", 33.75)}, false, 2, {"20:146.25:29.25"}, 146.25, 29.25},
      {"the same with VAT inside", {Row("20", 112.50), Row("20", 33.75)}, true, 2, {"20:121.88:24.37"}, 121.88,
       24.37},
      {"codes in the order met, empty code and zero rows skipped",
       {Row("10", 100), Row("", 50), Row("20", 0), Row("E1", 30), Row("10", 5.55)},
       false,
       2,
       {"10:105.55:10.56", "E1:30.00:0.00"},
       135.55,
       10.56},
      {"no decimals: VAT a whole unit upwards", {Row("20", 1001)}, false, 0, {"20:1001.00:201.00"}, 1001, 201},
      {"no decimals, VAT already whole", {Row("10", 1000)}, false, 0, {"10:1000.00:100.00"}, 1000, 100},
      {"a code CODIVA lacks counts as rate 0", {Row("99", 40)}, false, 2, {"99:40.00:0.00"}, 40, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GoodsTotals t;
    ASSERT_TRUE(SumGoodsRates(c.rows, {c.withVat, 1, c.decimals, true}, Codes, &t));
    QStringList rates;
    for (const GoodsRate& r : t.rates)
      rates << QString("%1:%2:%3").arg(r.CODIVA).arg(r.IMP.ToDouble(), 0, 'f', 2).arg(r.IVA.ToDouble(), 0, 'f', 2);
    EXPECT_EQ(rates, c.rates);
    EXPECT_EQ(t.TOTMERCE, C(c.taxable));
    EXPECT_EQ(t.TOTIVA, C(c.vat));
    EXPECT_EQ(t.TOTFATT, C(c.taxable + c.vat));
  }
}

TEST(GoodsTotals, ASeventhCodeIsRefused) {
  QList<GoodsRow> rows;
  for (const char* code : {"1", "2", "3", "4", "5", "6"}) rows << Row(code, 10);
  // A repeated code adds to its own rate, so seven rows with six different codes still pass.
  rows << Row("1", 10);
  GoodsTotals t;
  ASSERT_TRUE(SumGoodsRates(rows, {}, Codes, &t));
  EXPECT_EQ(t.rates.size(), 6u);
  rows << Row("7", 10);
  const Outcome r = SumGoodsRates(rows, {}, Codes, &t);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Message(), "Non è possibile gestire più di 6 aliquote");
  EXPECT_EQ(t.rates.size(), 6u) << "the totals given before stay";
}

TEST(GoodsTotals, TheFirstPricedRowWithoutCodeIsFound) {
  GoodsRow free = Row("", 0);
  // The result is a zero-based index. Row 1 has no code but no price either, so it is passed over,
  // and row 2 is found before row 3. SumGoodsRates leaves such rows out of the totals, so this is
  // how a priced one gets noticed.
  EXPECT_EQ(RowWithoutVatCode({Row("20", 5), free, Row("", 3), Row("", 4)}), 2);
  EXPECT_EQ(RowWithoutVatCode({Row("20", 5), free}), std::nullopt);
}

class GoodsChecks : public ::testing::Test {
 protected:
  // AF, RT and PA each differ from the accepted FV in a single column, so each refusal can be put
  // down to that column. The sales section has a last number and two dates; the purchase section
  // has a number but no dates.
  void SetUp() override {
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    for (const char* sql :
         {"INSERT INTO CAUIVA (COD, DES, TIPOREG, SEGNO, TIPOOPE, OKAUTOFT, OKRIT) VALUES "
          "('FV', 'VENDITA', '2', 1, 1, 0, 0), ('NC', 'NOTA CREDITO', '2', 2, 1, 0, 0), "
          "('FA', 'ACQUISTO', '1', 2, 1, 0, 0), ('AF', 'AUTOFATTURA', '2', 1, 1, -1, 0), "
          "('RT', 'RITENUTA', '2', 1, 1, 0, -1), ('PA', 'PAGAMENTO', '2', 1, 2, 0, 0)",
          "INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG, STPDATREG) VALUES "
          "('00001', '2', 'A', '2011', 41, '2011-05-10', '2011-04-30'), "
          "('00001', '1', 'A', '2011', 12, NULL, NULL)"})
      ASSERT_TRUE(company.Db().Execute(sql)) << company.Db().LastError().toStdString();
  }
  CompanyContext& Ctx() { return company.Context(); }
  test::CompanyContextFixture company;
  // The first member is matched with TIPOREG in the tables filled above: "2" for sales, "1" for
  // purchases.
  const GoodsRegister sales{"2", "VEN"}, purchases{"1", "ACQ"};
};

TEST_F(GoodsChecks, OnlyAnOrdinaryCausalOfTheRegisterIsTaken) {
  // FV and FA are each taken in their own register and refused in the other. A refused or unknown
  // code is expected to leave the sign at 0.
  const struct {
    const char* code;
    bool sale, ok;
    int sign;
  } cases[] = {{"FV", true, true, 1},    {"NC", true, true, 2},   {"FA", false, true, 2}, {"FA", true, false, 0},
               {"FV", false, false, 0},  {"AF", true, false, 0},  {"RT", true, false, 0}, {"PA", true, false, 0},
               {"XX", true, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    int sign = 0;
    const Outcome r = CheckGoodsCausal(Ctx(), c.sale ? sales : purchases, c.code, &sign);
    EXPECT_EQ(r.Ok(), c.ok);
    if (!c.ok) EXPECT_EQ(r.Message(), "Causale non valida");
    EXPECT_EQ(sign, c.sign);
  }
}

TEST_F(GoodsChecks, TheDateIsRefusedInTheirOrderThenWarned) {
  // A reference into the context: the changes made to p between cases are what the next check
  // reads.
  TRecParacon& p = Ctx().MutableParacon();
  p.yearStart = QDate(2011, 1, 1);
  p.ANNOFISCALE = 2011;
  p.lastConsolidatedVat = QDate(2011, 1, 31);
  // Only the first refusal is given: consolidated period, then year, then fiscal save. The first
  // case breaks all three and reports the first. The consolidation date itself is still closed.
  // Warnings come with an empty refusal, and a date equal to the last registration, 10/05, raises
  // none.
  const struct {
    QDate date;
    const char* year;
    bool fiscalSave;
    const char* refusal;
    QStringList warnings;
  } cases[] = {
      {QDate(2011, 1, 31), "2010", true, "Periodo iva già consolidato fino al 31/01/2011", {}},
      {QDate(2010, 12, 31), "2011", false, "Periodo iva già consolidato fino al 31/01/2011", {}},
      {QDate(2011, 3, 1), "2010", true, "Anno di riferimento registrazione errato", {}},
      {QDate(2011, 3, 1), "2011", true, "E' stato gia' effettuato il salvataggio dati fiscale", {}},
      {QDate(2011, 4, 15), "2011", false, "",
       {"Ultima registrazione effettuata in data 10/05/2011",
        "Ultima stampa sul bollato effettuata fino alla data 30/04/2011"}},
      {QDate(2011, 5, 10), "2011", false, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.toString().toStdString());
    p.OKSAVEFISC = c.fiscalSave;
    const GoodsDateCheck check = CheckGoodsDate(Ctx(), sales, {c.date, c.year, "00001", "A"});
    EXPECT_EQ(check.refusal, QString::fromUtf8(c.refusal));
    EXPECT_EQ(check.warnings, c.warnings);
  }
  // Before the fiscal year, past the consolidation.
  p.lastConsolidatedVat = QDate();
  // The year given matches the date and OKSAVEFISC is still false from the last case, so only the
  // start of the fiscal year can refuse it.
  EXPECT_EQ(CheckGoodsDate(Ctx(), sales, {QDate(2010, 12, 31), "2010", "00001", "A"}).refusal,
            "La data di registrazione non puo' essere inferiore all'inizio dell'esercizio fiscale corrente");
  // The purchase section reads its own progressives.
  TRecSezionali purchaseSection{"00001", "2", "A", "2011"};
  ASSERT_TRUE(LoadProgsez(Ctx(), purchaseSection));
  // The same date gave two warnings for sales; here the dates in PROGSEZ are NULL, so there is
  // nothing to compare with.
  EXPECT_TRUE(CheckGoodsDate(Ctx(), purchases, {QDate(2011, 4, 15), "2011", "00001", "A"}).warnings.isEmpty());
}

TEST_F(GoodsChecks, OnlySalesGetANumberAndYearsBeforeTheFiscalOneAreRefused) {
  // The last number plus one, 41 + 1. Section B has no PROGSEZ row and starts from 1, while
  // purchases get no proposal although their section holds 12.
  EXPECT_EQ(ProposeGoodsNumber(Ctx(), sales, "00001", "A", "2011"), 42);
  EXPECT_EQ(ProposeGoodsNumber(Ctx(), sales, "00001", "B", "2011"), 1);
  EXPECT_EQ(ProposeGoodsNumber(Ctx(), purchases, "00001", "A", "2011"), std::nullopt);
  Ctx().MutableParacon().ANNOFISCALE = 2011;
  // The result is the refusal text, empty when the year is accepted; a year after the fiscal one
  // passes.
  EXPECT_EQ(CheckGoodsYear(Ctx(), 2010), "Anno inferiore all'esercizio fiscale corrente ...");
  EXPECT_EQ(CheckGoodsYear(Ctx(), 2012), "");
}

TEST_F(GoodsChecks, ASavedMovementIsLockedByItsRegisterItsPrintAndItsPeriod) {
  // Movements 1 and 2 are sales that differ only in whether the VAT entry has been printed, OKBOLL
  // -1 meaning that it has. Movement 3 belongs to purchases.
  ASSERT_TRUE(company.Db().Execute(
      "INSERT INTO TMAG (IDDOC, TIPOREG, DATREG) VALUES (1, '2', '2011-03-10'), (2, '2', '2011-03-10'), "
      "(3, '1', '2011-03-10')"));
  ASSERT_TRUE(company.Db().Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, OKBOLL) VALUES (1, '2', 0), (2, '2', -1)"));
  TRecParacon& p = Ctx().MutableParacon();
  p.ANNOFISCALE = 2011;
  // Movements 3 and 9, of another register and not present, are refused with an empty message, so
  // callers must test allowed and not the text. A consolidation up to 31/03 covers the
  // registration of 10/03; one up to 28/02 does not.
  const struct {
    qint64 iddoc;
    bool fiscalSave;
    QDate consolidated;
    bool allowed;
    const char* message;
  } cases[] = {
      {1, false, QDate(), true, ""},
      {2, false, QDate(), false, "Movimento iva gia' stampato sul bollato"},
      {3, false, QDate(), false, ""},
      {9, false, QDate(), false, ""},
      {1, true, QDate(), false, "E' stato gia' effettuato il salvataggio dati fiscale"},
      {1, false, QDate(2011, 3, 31), false, "Periodo iva già consolidato fino al 31/03/2011"},
      {1, false, QDate(2011, 2, 28), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iddoc);
    // Both settings are written for every case, as the context outlives the loop and would keep
    // the previous lock.
    p.OKSAVEFISC = c.fiscalSave;
    p.lastConsolidatedVat = c.consolidated;
    const GoodsMovementLock lock = GoodsMovementRefusal(Ctx(), sales, c.iddoc);
    EXPECT_EQ(lock.allowed, c.allowed);
    EXPECT_EQ(lock.message, QString::fromUtf8(c.message));
  }
}

}  // namespace
