/*
 * Checks the rules that work out an asset card's figures, accounts and codes. Rates, totals, sale
 * results and title defaults are computed from plain arguments, while the account, deletion and
 * numbering checks first write rows to the fixture's company and then call the rule on it.
 * Expected amounts are exact Currency values, so the rounding is checked along with the formula.
 * Refusals are compared with their full Italian text, an empty string or list meaning that nothing
 * stands in the way.
 */
#include "assets/engine/asset_card_rules.h"
#include "asset_fixture.h"

namespace crv::test {
namespace {

using AssetCardRules = AssetTest;

// PRID is half the category's rate, 15 giving 7.5. When the category is not found, all three rates
// are zero even though 15 is still passed in.
TEST_F(AssetCardRules, RatesOfACategoryAndOfAMissingOne) {
  const AssetRates found = CategoryRates(true, C(15));
  EXPECT_EQ(found.PNOR, C(15));
  EXPECT_EQ(found.PANT, C(15));
  EXPECT_EQ(found.PRID, C(7.5));
  const AssetRates missing = CategoryRates(false, C(15));
  EXPECT_EQ(missing.PNOR, Currency());
  EXPECT_EQ(missing.PANT, Currency());
  EXPECT_EQ(missing.PRID, Currency());
}

// The second figure is the deductible percentage: 40 leaves 60% of 30000, that is 18000, and 100
// leaves nothing.
TEST_F(AssetCardRules, NonDepreciableValueIsTheShareNotDeductible) {
  EXPECT_EQ(NonDepreciableValue(Company(), C(30000), C(40)), C(18000));
  EXPECT_EQ(NonDepreciableValue(Company(), C(30000), C(100)), Currency());
  EXPECT_EQ(NonDepreciableValue(Company(), C(1000.01), C(50)), C(500.01));  // 500.005 half up
}

TEST_F(AssetCardRules, TotalsFollowRowsAndCarriedOverValues) {
  Card("0001", {{"TOTACQ", 1000}});
  Row("0001", "2010", 0, "1", 100, 20);
  Row("0001", "2011", 0, "1", 200, 40);
  Row("0001", "2011", 1, "6", 0, 0, 300);
  AssetRowSums rows;
  ASSERT_TRUE(SumAssetRows(Company(), "0001", &rows));
  // The braces carry over 50 of increases, 70 of depreciation and 10 of its non-deductible part.
  // TOTINC is 50 + 300 and VALBENE adds the 1000 of purchase. QUOTEAMM takes both row columns, 70
  // + 300 + 60 = 430, but not the carried 10, which goes only into QUOTENOAMM, 10 + 60. RESIDUO is
  // 1350 - 430.
  const AssetTotals t = CardTotals(C(1000), {C(50), C(70), C(10)}, rows);
  EXPECT_EQ(t.TOTINC, C(350));
  EXPECT_EQ(t.VALBENE, C(1350));
  EXPECT_EQ(t.QUOTEAMM, C(430));
  EXPECT_EQ(t.QUOTENOAMM, C(70));
  EXPECT_EQ(t.RESIDUO, C(920));
}

TEST_F(AssetCardRules, SaleGivesALossOrAGainOnlyWithASaleDate) {
  // The difference goes to one side only, and a sale at the residual value fills neither. The last
  // case repeats the first one's amounts without a sale, so its loss of 200 must disappear.
  const struct {
    double residual, sale;
    bool sold;
    double minus, plus;
  } cases[] = {{500, 300, true, 200, 0}, {500, 800, true, 0, 300}, {500, 500, true, 0, 0}, {500, 300, false, 0, 0}};
  for (const auto& c : cases) {
    const SaleResult r = SaleResultOf(C(c.residual), C(c.sale), c.sold);
    EXPECT_EQ(r.MINUS, C(c.minus)) << c.residual << " " << c.sale << " " << c.sold;
    EXPECT_EQ(r.PLUS, C(c.plus)) << c.residual << " " << c.sale << " " << c.sold;
  }
}

TEST_F(AssetCardRules, TitleOfUseSetsItsClasses) {
  const struct {
    int tituti, okcom, escreg, okpara;
  } cases[] = {{0, 5, 0, 0}, {1, 5, -1, 0}, {2, 0, -1, 0}, {3, 0, -1, 0}, {4, 0, -1, 3}};
  for (const auto& c : cases) {
    const TitleDefaults d = DefaultsOfTitle(c.tituti);
    EXPECT_EQ(d.OKCOM, c.okcom) << c.tituti;
    EXPECT_EQ(d.ESCREG, c.escreg) << c.tituti;
    EXPECT_EQ(d.OKPARA, c.okpara) << c.tituti;
  }
}

TEST_F(AssetCardRules, LeasingFigures) {
  LeasingTerms t;
  t.LDATINI = QDate(2011, 1, 1);
  t.LDATEND = QDate(2013, 12, 31);
  t.PERCIVA = C(20);
  t.LPERCIND = C(40);  // 8% of each amount is non-deductible VAT
  t.LVALACQ = C(30000);
  t.LMAXCANONE = C(3000.06);
  t.LIMPRATA = C(800);
  t.LRATE = 35;
  t.LRISCATTO = C(300);
  t.PERCDED = C(40);
  // A cap of 0 means no cap, and one above the cost changes nothing: both leave 100 - 40 = 60.
  // Below the cost, the deductible 40% shrinks in proportion: 18075.99 / 33480.06 x 40 is about
  // 21.60, leaving 78.40. The divisor is LCOSTOCIVILE, so a change to that cost moves this ratio
  // too.
  struct {
    double tettomax, lrappind;
  } caps[] = {{0, 60}, {100000, 60}, {18075.99, 78.40}};
  for (const auto& cap : caps) {
    t.TETTOMAX = C(cap.tettomax);
    const LeasingFigures f = ComputeLeasingFigures(Company(), t);
    EXPECT_EQ(f.LTOTGG, 365 + 366 + 365) << "both days counted";
    EXPECT_EQ(f.LVALACQIVAIND, C(2400));
    EXPECT_EQ(f.LMAXCANONEIVAIND, C(240.00));  // 240.0048 rounded
    EXPECT_EQ(f.LIMPRATAIVAIND, C(64));
    EXPECT_EQ(f.LRISCATTOIVAIND, C(24));
    EXPECT_EQ(f.LCOSTOCIVILE, C(3240.06 + 864 * 35)) << "the buy-out is not part of it";
    EXPECT_EQ(f.LRAPPIND, C(cap.lrappind)) << cap.tettomax;
  }
  // Without a valid end date the day count is 0, not a negative or huge span.
  t.LDATEND = QDate();
  EXPECT_EQ(ComputeLeasingFigures(Company(), t).LTOTGG, 0);
}

TEST_F(AssetCardRules, AccountsOfEachColumn) {
  // The master's TIPO decides the kind of account: 1 is balance sheet, 2 is economic.
  Exec("INSERT OR REPLACE INTO MASTRI (COD, DES, TIPO) VALUES ('12', 'IMMOBILIZZAZIONI', 1), "
       "('66', 'AMMORTAMENTI', 2), ('20', 'CLIENTI', 1)");
  // 20-01-01 sits under a balance-sheet master like 12-01-01, so only its TIPOCONTO of 1 can get
  // it refused in the AMMFDONOR column.
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('12-01-01', 'IMPIANTI', 0), "
       "('66-01-01', 'AMM.TO IMPIANTI', 0), ('20-01-01', 'CLIENTI ITALIA', 1)");
  const QString economic = "Indicare un conto economico";
  const QString balance = "Indicare un conto patrimoniale";
  // CONTOPATR is the column whose rule turns round with inYear: 66-01-01 is refused without it and
  // accepted with it, 12-01-01 the reverse. An empty account passes.
  const struct {
    AssetAccount column;
    const char* key;
    bool inYear;
    QString refusal;
  } cases[] = {
      {AssetAccount::AMMNOR, "66-01-01", false, ""},
      {AssetAccount::AMMNOR, "12-01-01", false, economic},
      {AssetAccount::AMMIND, "12-01-01", false, economic},
      {AssetAccount::QUOTALEASING, "66-01-01", false, ""},
      {AssetAccount::AMMFDONOR, "12-01-01", false, ""},
      {AssetAccount::AMMFDONOR, "66-01-01", false, balance},
      {AssetAccount::RISCLEASING, "66-01-01", false, balance},
      {AssetAccount::CONTOPATR, "12-01-01", false, ""},
      {AssetAccount::CONTOPATR, "66-01-01", false, balance},
      {AssetAccount::CONTOPATR, "66-01-01", true, ""},
      {AssetAccount::CONTOPATR, "12-01-01", true, "In caso di beni amm.li nell'anno indicare un conto economico"},
      {AssetAccount::AMMFDONOR, "F-00001", false, "Il sottoconto da indicare non può essere un cliente o un fornitore"},
      {AssetAccount::AMMFDONOR, "20-01-01", false, "Non è possibile indicare un conto riepilogativo clienti o fornitori"},
      {AssetAccount::AMMNOR, "", false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AssetAccountRefusal(Company(), c.column, c.key, c.inYear), c.refusal) << c.key << " " << int(c.column);

  EXPECT_EQ(AssetCardRefusal(Company(), "0001", "", "66-01-01", false),
            "Conto imputazione contabile:\rindicare un conto patrimoniale");
  EXPECT_EQ(AssetCardRefusal(Company(), "0001", "", "12-01-01", true),
            "Conto imputazione contabile:\rindicare un conto economico");
  // The third argument is the parent card's code, which may not be the card's own.
  EXPECT_EQ(AssetCardRefusal(Company(), "0001", "0001", "", false), kSubCardOfItself);
  EXPECT_EQ(AssetCardRefusal(Company(), "0001", "0002", "12-01-01", false), "");
}

TEST_F(AssetCardRules, DeletionNamesEveryReasonThatHolds) {
  Card("0001", {{"DES", "PRINCIPALE"}});
  Card("0002", {{"CODRIFCESP", "0001"}});
  Row("0001", "2011", 0, "1", 100);
  Exec("INSERT INTO CESPITILEASING (IDDOC, COD) VALUES (77, '0001')");
  EXPECT_EQ(AssetDeletionRefusals(Company(), "0001"),
            QStringList({"Ci sono sub-schede collegate\rNon è possibile cancellare",
                         "Ci righe ammortamento/rivalutazione\rNon è possibile cancellare",
                         "Ci righe sezione rate leasing\rNon è possibile cancellare"}));
  // Being a sub-card does not block deletion; only having sub-cards does.
  EXPECT_TRUE(AssetDeletionRefusals(Company(), "0002").isEmpty());
}

TEST_F(AssetCardRules, NewCodeSkipsCodesOfExistingCards) {
  // Code 1 was given back to the pool although its card exists (a card
  // written outside the register).
  Card("0001", {});
  Card("0002", {});
  Exec("INSERT INTO AUTONUM (IDGROUP, ID, USATO) VALUES ('CESPITI', 1, ''), ('CESPITI', 2, 'X')");
  // Number 1 is free in the pool but card 0001 exists, and 2 is taken, so the draw goes on to 3,
  // padded to four digits.
  EXPECT_EQ(DrawNewAssetCode(Company()), "0003");
  auto used = [&] {
    return Value("SELECT group_concat(ID || USATO) FROM (SELECT ID, USATO FROM AUTONUM WHERE IDGROUP = 'CESPITI' "
                 "ORDER BY ID)")
        .toString();
  };
  EXPECT_EQ(used(), "1X,2X,3X") << "the numbers met on the way stay used";
  ReleaseAssetCode(Company(), "0003");
  // Releasing clears the mark but keeps the row. USATO must become empty rather than NULL, because
  // a NULL would make the concatenation NULL and group_concat would drop number 3.
  EXPECT_EQ(used(), "1X,2X,3");
}

}  // namespace
}  // namespace crv::test
