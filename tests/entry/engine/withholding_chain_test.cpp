/*
 * Checks the calculation that leads from a professional's or agent's fees to the tax withheld, the
 * social contributions and the balance to pay. Most tests fill a WithholdingFigures, change one
 * field through ChangeWithholdingField or ApplySocialSecurity, and compare the figures
 * recalculated from it. Others check the mask of steps that a change sets off, the copy to and
 * from the stored record, and the year taken from an F24 code. The last two tests use a company
 * database to read the settings, code rates and supplier data that feed the calculation.
 */
#include "entry/engine/withholding_chain.h"

#include "books/paracon.h"
#include "ledger/engine/posting_records.h"
#include "purchase_fixture.h"

namespace crv::test {
namespace {

Currency C(double v) { return Currency::FromDouble(v); }

// The default settings. A test that needs another value copies them and changes that one field.
WithholdingChainSettings Euro() { return WithholdingChainSettings{}; }

struct ChainCase {
  const char* name;
  double onorari, percimp, perccpa, percrit, percinps;
  bool onFeesPlusCpa;
  // The expected figures; the fields above are what goes in.
  double impcpa, cpa, impirpef, totrit, inps, inpsaz;
};

TEST(WithholdingChain, FeesGiveEachStepRounded) {
  // CPA is taken out of the fees, not added to them: 1,000 at 4% gives 1000 - 1000 / 1.04 = 38.46.
  // The base is then 961.54 and 20% of it 192.31, so each step starts from the rounded result of
  // the one before. With onFeesPlusCpa the base stays at 1,000 and 200 is withheld. In the INPS
  // case 76 and 152 are one and two thirds of 228, which is 24% of 950 and not of the full 1,000.
  const ChainCase cases[] = {
      {"professional with CPA", 1000, 100, 4, 20, 0, false, 1000, 38.46, 961.54, 192.31, 0, 0},
      {"agent on half the fees", 2000, 50, 0, 23, 0, false, 1000, 0, 1000, 230, 0, 0},
      {"INPS thirds", 1000, 100, 0, 20, 24, false, 1000, 0, 1000, 200, 76, 152},
      {"customer withholding on fees plus CPA", 1000, 100, 4, 20, 0, true, 1000, 38.46, 1000, 200, 0, 0},
      {"odd cents round half up", 333.33, 100, 2, 20, 0, false, 333.33, 6.54, 326.79, 65.36, 0, 0},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    WithholdingFigures f;
    f.TOTFATT = C(c.onorari);
    f.PERCIMP = C(c.percimp);
    f.PERCCPA = C(c.perccpa);
    f.PERCRIT = C(c.percrit);
    f.PERCINPS = C(c.percinps);
    WithholdingChainSettings s = Euro();
    s.onFeesPlusCpa = c.onFeesPlusCpa;
    ChangeWithholdingField(f, "ONORARI", C(c.onorari), s);
    EXPECT_EQ(f.IMPCPA, C(c.impcpa));
    EXPECT_EQ(f.CPA, C(c.cpa));
    EXPECT_EQ(f.IMPIRPEF, C(c.impirpef));
    EXPECT_EQ(f.TOTRIT, C(c.totrit));
    EXPECT_EQ(f.INPS, C(c.inps));
    EXPECT_EQ(f.INPSAZ, C(c.inpsaz));
    // Only the recipient's INPS share lowers the balance; INPSAZ is left out of it.
    EXPECT_EQ(f.SALDO, f.TOTFATT - f.TOTRIT - f.INPS);
  }
}

// The same figures pass through every change below, so each expected value builds on the ones
// before it.
TEST(WithholdingChain, ATypedValueRunsOnlyTheStepsAfterIt) {
  WithholdingFigures f;
  f.TOTFATT = C(1220);
  f.PERCIMP = C(100);
  f.PERCCPA = C(4);
  f.PERCRIT = C(20);
  ChangeWithholdingField(f, "ONORARI", C(1000), Euro());
  // A CPA typed by hand: the base and the withholding follow, the CPA stays.
  ChangeWithholdingField(f, "CPA", C(40), Euro());
  EXPECT_EQ(f.CPA, C(40));
  EXPECT_EQ(f.IMPIRPEF, C(960));
  EXPECT_EQ(f.TOTRIT, C(192));
  EXPECT_EQ(f.SALDO, C(1028));
  // A withholding typed by hand is kept; only the balance follows.
  ChangeWithholdingField(f, "TOTRIT", C(150), Euro());
  EXPECT_EQ(f.IMPIRPEF, C(960));
  EXPECT_EQ(f.SALDO, C(1070));
  // ENASARCO and ENPALS reach the balance; ENPALS's company share uses the
  // company's total rate.
  WithholdingChainSettings s = Euro();
  // The total rate has to be set before the ENPALS base changes. The company's share is what
  // remains of it: 33% of 1,000 is 330.00, less the 91.90 withheld gives 238.10.
  s.enpalsTotalRate = C(33);
  ChangeWithholdingField(f, "PERCENASARCO", C(10), s);
  ChangeWithholdingField(f, "IMPENASARCO", C(500), s);
  EXPECT_EQ(f.ENASARCO, C(50));
  ChangeWithholdingField(f, "PERCENPALS", C(9.19), s);
  ChangeWithholdingField(f, "IMPENPALS", C(1000), s);
  EXPECT_EQ(f.ENPALS, C(91.9));
  EXPECT_EQ(f.ENPALSDITTA, C(238.1));
  // The balance is 928.10. ENPALSDITTA is not subtracted, as it is the company's own cost.
  EXPECT_EQ(f.SALDO, C(1220 - 150 - 50 - 91.9));
}

// The steps are bits of a mask, so each comparison covers the exact set that runs. A change of
// PERCRIT leaves INPS alone, while a change of PERCCPA reaches it. Field names match in either
// case, and a field outside the calculation gives 0.
TEST(WithholdingChain, EachStepRunsOnceInOrder) {
  EXPECT_EQ(StepsAfterChangeOf("PERCIMP"),
            kStepImpCpa | kStepCpa | kStepImpIrpef | kStepTotRit | kStepInps | kStepSaldo);
  EXPECT_EQ(StepsAfterChangeOf("perccpa"), kStepCpa | kStepImpIrpef | kStepTotRit | kStepInps | kStepSaldo);
  EXPECT_EQ(StepsAfterChangeOf("PERCRIT"), kStepTotRit | kStepSaldo);
  EXPECT_EQ(StepsAfterChangeOf("IMPENPALS"), kStepEnpals | kStepSaldo);
  EXPECT_EQ(StepsAfterChangeOf("DES"), 0);
}

// One handling with the rates expected after it; the two flags tell whether the contribution base
// entered earlier survives.
struct SocialCase {
  int tipoprev;
  double perccpa, percenasarco, percinps, percenpals;
  bool keepsEnasarcoBase, keepsEnpalsBase;
  const char* description;
};

// The figures start with rates that differ from the company's, so a rate kept can be told from one
// assigned. The ENASARCO rate of 7 survives except under handlings 1 and 2, and the ENPALS rate of
// 5 only under 5. Handling 6 takes the recipient's part of ENPALS, 33 - 23.81 = 9.19.
TEST(WithholdingChain, SocialSecurityHandlingSetsItsRates) {
  TRecParacon p;
  p.PERCCPA = 4;
  p.PERCENASARCO = 13.5;
  p.PERCINPS1 = 24;
  p.PERCINPS2 = 17;
  p.PERCENPALS = 33;
  p.PERCENPALSDITTA = 23.81;
  const SocialCase cases[] = {
      {0, 0, 7, 0, 0, false, false, "COMPENSI"},   {1, 4, 0, 0, 0, false, false, "COMPENSI"},
      {2, 0, 13.5, 0, 0, true, false, "PROVVIGIONI"}, {3, 0, 7, 24, 0, false, false, "COMPENSI"},
      {4, 0, 7, 17, 0, false, false, "COMPENSI"},  {5, 0, 7, 0, 5, false, false, ""},
      {6, 0, 7, 0, 9.19, false, true, "COMPENSI"},
  };
  for (const SocialCase& c : cases) {
    SCOPED_TRACE(c.tipoprev);
    WithholdingFigures f;
    f.PERCCPA = C(2);
    f.PERCENASARCO = C(7);
    f.PERCINPS = C(3);
    f.PERCENPALS = C(5);
    f.IMPENASARCO = C(100);
    f.IMPENPALS = C(100);
    // The zero passed here stands for a supplier without a CPA rate, so handling 1 falls back to
    // the company's 4.
    const QString des = ApplySocialSecurity(f, c.tipoprev, p, Currency(), Euro());
    EXPECT_EQ(des, QString::fromLatin1(c.description));
    EXPECT_EQ(f.TIPOPREV, c.tipoprev);
    EXPECT_EQ(f.PERCCPA, C(c.perccpa));
    EXPECT_EQ(f.PERCENASARCO, C(c.percenasarco));
    EXPECT_EQ(f.PERCINPS, C(c.percinps));
    EXPECT_EQ(f.PERCENPALS, C(c.percenpals));
    EXPECT_EQ(f.IMPENASARCO, c.keepsEnasarcoBase ? C(100) : Currency());
    EXPECT_EQ(f.IMPENPALS, c.keepsEnpalsBase ? C(100) : Currency());
  }
  WithholdingFigures f;
  ApplySocialSecurity(f, 1, p, C(2), Euro());
  EXPECT_EQ(f.PERCCPA, C(2)) << "the supplier's own CPA rate first";
}

// INPS has two columns in the record, INPS1 for handling 3 and INPS2 for 4. Under handling 0
// neither is filled, so the amount counts in TOTTRATT (76 + 10 + 5 = 91) but reads back as zero.
// RIMBORSI comes back as NOSOGG, and SALDO is stored as NETTO.
TEST(WithholdingChain, RecordKeepsInpsByHandlingAndTheContributionsTotal) {
  for (int tipoprev : {3, 4, 0}) {
    SCOPED_TRACE(tipoprev);
    WithholdingFigures f;
    f.TIPOPREV = tipoprev;
    f.INPS = C(76);
    f.ENASARCO = C(10);
    f.ENPALS = C(5);
    f.SALDO = C(900);
    f.RIMBORSI = C(20);
    TRecCompter r;
    StoreWithholdingFigures(f, r);
    EXPECT_EQ(r.INPS1, tipoprev == 3 ? C(76) : Currency());
    EXPECT_EQ(r.INPS2, tipoprev == 4 ? C(76) : Currency());
    EXPECT_EQ(r.TOTTRATT, C(91));
    EXPECT_EQ(r.NETTO, C(900));
    const WithholdingFigures back = LoadWithholdingFigures(r);
    EXPECT_EQ(back.INPS, tipoprev == 0 ? Currency() : C(76));
    EXPECT_EQ(back.SALDO, C(900));
    EXPECT_EQ(back.NOSOGG, C(20));
  }
}

// The year is the four characters after the first three, so a code needs at least seven.
TEST(WithholdingChain, F24YearIsTakenOnlyFromALongEnoughCode) {
  EXPECT_EQ(F24YearOfCode("F242011001"), "2011");
  EXPECT_EQ(F24YearOfCode("F242011"), "2011");
  EXPECT_EQ(F24YearOfCode("F24201"), "");
  EXPECT_EQ(F24YearOfCode(""), "");
}

class WithholdingChainCompany : public PurchaseTest {};

// Only an OKRIT of 1 together with a customer key, one starting with C-, turns the flag on; -1
// does not count as yes. The same settings object serves every read, so a read must also clear a
// flag left on by the one before.
TEST_F(WithholdingChainCompany, CustomerFeesIncludeCpaOnlyWhenTheFeeBillingSaysSo) {
  WithholdingChainSettings s;
  for (const auto& [okrit, key, expected] :
       {std::tuple{1, "C-000001", true}, std::tuple{-1, "C-000001", false}, std::tuple{0, "C-000001", false},
        std::tuple{1, "F-00001", false}}) {
    Exec("DELETE FROM PARCPAR");
    Exec("INSERT INTO PARCPAR (COD, OKRIT) VALUES ('01', ?)", {okrit});
    ASSERT_TRUE(ReadWithholdingChainSettings(Company(), key, &s));
    EXPECT_EQ(s.onFeesPlusCpa, expected) << okrit << key;
  }
  Exec("DELETE FROM PARCPAR");
  ASSERT_TRUE(ReadWithholdingChainSettings(Company(), "C-000001", &s));
  EXPECT_FALSE(s.onFeesPlusCpa) << "no parameters row";
}

TEST_F(WithholdingChainCompany, CodesAndSuppliersAreReadWithBoundValues) {
  // The doubled quote is SQL's way of writing the code X'1, which is then looked up with its
  // single quote.
  Exec("INSERT INTO CODRIT (COD, DES, PERCRIT, PERCIMP) VALUES ('1040', 'LAVORO AUTONOMO', 20, 100), "
       "('X''1', 'APOSTROFO', 23, 50)");
  Exec("UPDATE FORNITO SET CODRIT = '1040', TIPOPREV = 1, PERCCPA = 2 WHERE COD = '00001'");
  WithholdingCodeRates rates;
  ASSERT_TRUE(ReadWithholdingCodeRates(Company(), "X'1", &rates));
  EXPECT_TRUE(rates.found);
  EXPECT_EQ(rates.PERCRIT, Currency::FromDouble(23));
  EXPECT_EQ(rates.PERCIMP, Currency::FromDouble(50));
  // An unknown code is not a failure: the read succeeds and clears the found flag left by the
  // previous one.
  ASSERT_TRUE(ReadWithholdingCodeRates(Company(), "NONE", &rates));
  EXPECT_FALSE(rates.found);
  SupplierWithholding supplier;
  ASSERT_TRUE(ReadSupplierWithholding(Company(), "00001", &supplier));
  EXPECT_EQ(supplier.CODRIT, "1040");
  EXPECT_EQ(supplier.TIPOPREV, 1);
  EXPECT_EQ(supplier.PERCCPA, Currency::FromDouble(2));
  // The account key is the supplier's code with F- in front.
  EXPECT_EQ(supplier.KEYCONTO, "F-00001");
}

}  // namespace
}  // namespace crv::test
