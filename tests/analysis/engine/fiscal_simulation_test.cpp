// The simulated taxable result and the IRAP bases from item totals given
// in memory: the interest limit, the representation ceiling, the
// professionals' limits, the package's carried quotas and the IRAP lines.
#include <gtest/gtest.h>

#include "analysis/engine/fiscal_simulation.h"

namespace crv {
namespace {

Currency U(double v) { return Currency::FromDouble(v); }

FiscalItem Item(const QString& cod, const QString& tipo, const QString& ordcee, double saldo) {
  FiscalItem i;
  i.COD = cod;
  i.DES = "Voce " + cod;
  i.TIPO = tipo;
  i.ORDCEE = ordcee;
  i.SALDO = U(saldo);
  return i;
}

class FakeLink : public FiscalPackageLink {
 public:
  Currency ReadIntRip(const QString&, const QString&) override { return intRip; }
  Currency ReadRolEcc(const QString&, const QString&) override { return rolEcc; }
  bool ReadRicapluri(const QString&, const QString& item, const QString&, CarriedQuotas* q) override {
    if (!quotas.contains(item)) return false;
    *q = quotas.value(item);
    return true;
  }
  Currency intRip, rolEcc;
  QHash<QString, CarriedQuotas> quotas;
};

const SimulationRow* Row(const SimulationResult& r, const QString& cod) {
  for (const SimulationRow& row : r.rows)
    if (row.COD == cod) return &row;
  return nullptr;
}

// ROL 100,000 (revenues 150,000 less costs 50,000), interest expense 50,000
// and income 5,000.
QList<FiscalItem> InterestBook() {
  FiscalItem revenue = Item("K200", "R", "A1", 150000);
  revenue.ROL = "A";
  FiscalItem costs = Item("K240", "C", "B7", 50000);
  costs.ROL = "B";
  FiscalItem income = Item("K290", "R", "C16", 5000);
  income.INTROL = "A";
  FiscalItem expense = Item("K291", "C", "C17", 50000);
  expense.INTROL = "P";
  return {revenue, costs, income, expense};
}

TEST(FiscalSimulationTest, InterestLimitOnTheGrossOperatingResult) {
  struct Case {
    int year;
    bool option;
    double carried;          // INT_RIP by hand
    double limit, deductible, nonDeductible, decrease;
  } cases[] = {
      {2008, true, 0, 40000, 40000, 5000, 0},     // 30 % of 100,000 plus the 10,000 franchise
      {2009, true, 0, 35000, 35000, 10000, 0},    // franchise 5,000
      {2010, true, 2000, 30000, 30000, 17000, -2000},
      {2007, true, 0, 0, 0, 0, 0},                // no limit before 2008
      {2010, false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    QList<FiscalItem> items = InterestBook();
    SimulationOptions o;
    o.year = c.year;
    o.interestLimit = c.option;
    o.manualCarriedInterest = true;
    o.manualIntRip = U(c.carried);
    SimulationResult r;
    SimulateFiscalResult(items, {}, o, &r);
    EXPECT_EQ(r.limit.ROL_LIM, U(c.limit)) << c.year;
    EXPECT_EQ(r.limit.INT_DED, U(c.deductible)) << c.year;
    EXPECT_EQ(r.limit.INT_IND, U(c.nonDeductible)) << c.year;
    const SimulationRow* va = Row(r, "VA-001");
    EXPECT_EQ(va ? va->SALDO : Currency(), U(c.nonDeductible)) << c.year;
    const SimulationRow* vd = Row(r, "VD-001");
    EXPECT_EQ(vd ? vd->SALDO : Currency(), U(c.decrease)) << c.year;
    EXPECT_EQ(r.IMPRED, r.TOTCIV + r.VARAUM + r.VARDIM);
    if (!c.option || c.year < 2008) {
      EXPECT_TRUE(r.limit.ROL_TOT.IsZero() && r.limit.INT_PAS.IsZero() && r.limit.INT_RIP.IsZero()) << c.year;
    }
  }
}

TEST(FiscalSimulationTest, NeitherByHandNorFromThePackageCarriesNothing) {
  QList<FiscalItem> items = InterestBook();
  SimulationOptions o;
  o.year = 2010;
  o.manualIntRip = U(9999);  // stored, but the "man" box is off and there is no link
  SimulationResult r;
  SimulateFiscalResult(items, {}, o, &r);
  EXPECT_TRUE(r.limit.INT_RIP.IsZero());
  EXPECT_TRUE(r.limit.ROL_ECC.IsZero());

  FakeLink link;
  link.intRip = U(1000);
  link.rolEcc = U(500);
  o.link = &link;
  SimulateFiscalResult(items, {}, o, &r);
  EXPECT_EQ(r.limit.INT_RIP, U(1000));
  EXPECT_EQ(r.limit.ROL_LIM, U(30500));
}

// The ceiling against exact decimal arithmetic in cents: each band's
// share rounded once, half a cent up.
TEST(FiscalSimulationTest, TheRepresentationCeilingIsTheExactShareRoundedOnce) {
  const auto exact = [](qint64 cents) {
    const auto share = [](qint64 base, qint64 perThousand) {
      const qint64 scaled = base * perThousand;
      return scaled / 1000 + (scaled % 1000 * 2 >= 1000 ? 1 : 0);
    };
    // 1.3 % up to 10 million, 0.5 % up to 50 million, 0.1 % beyond.
    if (cents <= 1000000000) return share(cents, 13);
    if (cents <= 5000000000) return share(cents - 1000000000, 5) + 13000000;
    return share(cents - 5000000000, 1) + 33000000;
  };
  for (const qint64 cents : {qint64(25000115), qint64(25000116), qint64(3846), qint64(999999999), qint64(1000000000),
                             qint64(1000000099), qint64(1234567891), qint64(4999999999), qint64(5000000001),
                             qint64(5000000049), qint64(12345678901)}) {
    const Currency revenues = Currency::FromDouble(double(cents) / 100);
    EXPECT_EQ(RepresentationCeiling(revenues, true), Currency::FromDouble(double(exact(cents)) / 100))
        << "revenues " << cents / 100 << "," << cents % 100;
  }
  EXPECT_EQ(RepresentationCeiling(U(250001.15), true), U(3250.01));
}

// The other shares of the simulation against exact decimal arithmetic on
// counts of ten-thousandths: ROL_30 = r2(ROL x 3/10); with no revenue base
// the ceiling is 0, so VA-002 = r0(T4 x 3/4); VA-003 and VA-004 =
// r2(T x 1/4). The amounts land on, or a ten-thousandth beside, half a
// cent (or half a unit).
TEST(FiscalSimulationTest, TheSharesAreTheExactProductsRoundedOnce) {
  const auto exact = [](qint64 count, qint64 numerator, qint64 denominator, qint64 unit) {
    const qint64 scaled = count * numerator, step = denominator * unit;
    return Currency::FromRaw((scaled / step + (scaled % step * 2 >= step ? 1 : 0)) * unit);
  };
  const qint64 counts[] = {2500011500,                    // 250,001.15
                           46666, 46665, 46667, 6666, 20000,  // 3.49995, ... and 1.5 units
                           198, 199, 200, 202,            // 0.00495, 0.004975, 0.005, 0.00505
                           1000000165, 1000000166,        // ROL 100,000.0165: 30,000.00495
                           16666650, 150, 10003300};      // 499.9995, 0.0045, 1,000.33
  for (const qint64 count : counts) {
    const Currency amount = Currency::FromRaw(count);
    FiscalItem revenue = Item("K200", "R", "A1", 0);
    revenue.SALDO = amount;
    revenue.ROL = "A";
    FiscalItem lodging = Item("K242", "C", "E21", 0);  // outside the gross operating result
    lodging.SALDO = amount;
    lodging.OKSPESERAP = "X";
    lodging.TIPOSPESERAP = 4;
    FiscalItem meals = lodging;
    meals.COD = "K243";
    meals.TIPOSPESERAP = 3;
    QList<FiscalItem> items = {revenue, lodging, meals};
    SimulationOptions o;
    o.year = 2010;
    o.interestLimit = true;
    SimulationResult r;
    SimulateFiscalResult(items, {}, o, &r);
    const std::string shown = amount.ToPlainText(4).toStdString();
    EXPECT_EQ(r.limit.ROL_30, exact(count, 3, 10, 100)) << shown;
    const auto saldo = [&r](const char* cod) { return Row(r, cod) ? Row(r, cod)->SALDO : Currency(); };
    EXPECT_EQ(saldo("VA-002"), exact(count, 3, 4, 10000)) << shown;
    EXPECT_EQ(saldo("VA-003"), exact(count, 1, 4, 100)) << shown;
    EXPECT_EQ(saldo("VA-004"), exact(count, 1, 4, 100)) << shown;
  }
}

// The professionals' conference expenses count half of three quarters of
// X283 plus X283B, worked out at four decimals and rounded there once.
TEST(FiscalSimulationTest, TheProfessionalsLimitsRoundOnceAtTheFourthDecimal) {
  struct Case {
    qint64 x283, x283b;  // ten-thousandths
  } cases[] = {{1, 0}, {2, 0}, {3, 0}, {5, 0}, {1, 1}, {7, 3}, {123456789, 0}, {123456787, 5}};
  for (const Case& c : cases) {
    FiscalItem conferences = Item("X283", "C", "P2", 0);
    conferences.SALDO = Currency::FromRaw(c.x283);
    FiscalItem whole = Item("X283B", "C", "P2", 0);
    whole.SALDO = Currency::FromRaw(c.x283b);
    QList<FiscalItem> items = {conferences, whole};
    SimulationOptions o;
    o.year = 2010;
    o.accountingKind = 3;
    SimulationResult r;
    SimulateFiscalResult(items, {}, o, &r);
    // No fees: nothing of X281 and X282 is deductible, c = (3 x X283 + 4 x X283B) / 8.
    const qint64 eighths = 3 * c.x283 + 4 * c.x283b;
    const qint64 deductible = eighths / 8 + (eighths % 8 * 2 >= 8 ? 1 : 0);
    const Currency p = Currency::FromRaw(c.x283 + c.x283b - deductible);
    ASSERT_TRUE(Row(r, "VA-007")) << c.x283 << " " << c.x283b;
    EXPECT_EQ(Row(r, "VA-007")->SALDO, p) << c.x283 << " " << c.x283b;
    EXPECT_EQ(r.IRA, p);
  }
}

TEST(FiscalSimulationTest, RepresentationExpenses) {
  EXPECT_EQ(RepresentationCeiling(U(1000000), true), U(13000));
  EXPECT_EQ(RepresentationCeiling(U(20000000), true), U(180000));
  EXPECT_EQ(RepresentationCeiling(U(60000000), true), U(340000));

  FiscalItem revenue = Item("K200", "R", "A1", 10000);
  revenue.TETTOSPESERAP = "X";  // ceiling 130.00
  FiscalItem lodging = Item("K242", "C", "B7", 1000.33);
  lodging.OKSPESERAP = "X";
  lodging.TIPOSPESERAP = 4;
  FiscalItem outside = Item("K299", "C", "B7", 50);
  outside.OKSPESERAP = "X";
  outside.TIPOSPESERAP = 25;  // beyond the kinds: not counted
  QList<FiscalItem> items = {revenue, lodging, outside};
  SimulationOptions o;
  o.year = 2010;
  SimulationResult r;
  SimulateFiscalResult(items, {}, o, &r);
  // A = r0(750.2475) = 750.00, over the ceiling of 130.00 by 620.00.
  ASSERT_TRUE(Row(r, "VA-002"));
  EXPECT_EQ(Row(r, "VA-002")->SALDO, U(620));
  EXPECT_EQ(Row(r, "VA-003")->SALDO, U(250.08));
  EXPECT_EQ(r.VARAUM, U(870.08));
  // E goes into the IRAP base of individual firms and out of line Q6.
  EXPECT_EQ(r.IRA, U(870.08));

  o.year = 2007;
  SimulateFiscalResult(items, {}, o, &r);
  EXPECT_FALSE(Row(r, "VA-002") || Row(r, "VA-003"));
}

TEST(FiscalSimulationTest, SectionsAndTheCivilResult) {
  FiscalItem revenue = Item("K200", "R", "A1", 5000);
  FiscalItem cost = Item("K240", "C", "B7", 2000);
  FiscalItem taxes = Item("K295", "C", "E22", 300);
  taxes.RIPRAUM = "X";
  FiscalItem exempt = Item("K296", "R", "A5", 1000);
  exempt.RIPRDIM = "X";
  FiscalItem asset = Item("K050", "A", "Z", 7000);  // left out of the civil part
  FiscalItem zero = Item("K210", "R", "A5", 0);     // "Saldo <> 0"
  QList<FiscalItem> items = {asset, cost, exempt, revenue, taxes, zero};
  SimulationOptions o;
  o.year = 2010;
  SimulationResult r;
  SimulateFiscalResult(items, {}, o, &r);
  EXPECT_EQ(r.TOTCIV, U(3700));  // 5,000 + 1,000 - 2,000 - 300
  EXPECT_EQ(r.VARAUM, U(300));
  EXPECT_EQ(r.VARDIM, U(-1000));
  EXPECT_EQ(r.IMPRED, U(3000));
  EXPECT_FALSE(Row(r, "K050")) << "balance-sheet items have no place in the civil part";
  EXPECT_FALSE(Row(r, "K210"));
  // The first row of group A carries its title and total, the first row of
  // each class the class's total.
  const SimulationRow* a1 = Row(r, "K200");
  ASSERT_TRUE(a1);
  EXPECT_EQ(a1->CODCEE, "A");
  EXPECT_EQ(a1->TITCEE, "Valore della produzione");
  EXPECT_EQ(a1->TOTCEE, U(6000));
  EXPECT_EQ(a1->TOTALE, U(5000));
  const SimulationRow* a5 = Row(r, "K296");
  ASSERT_TRUE(a5);
  EXPECT_EQ(a5->CODCEE, "");
  EXPECT_EQ(a5->TITCEE, "..");
  EXPECT_EQ(a5->ORDCEE, "A5");
  EXPECT_EQ(a5->TOTALE, U(1000));
  int marks = 0;
  for (const SimulationRow& row : r.rows) {
    if (row.CODCEE == "T") EXPECT_EQ(row.TOTCEE, U(3700));
    if (row.CODCEE == "=") EXPECT_EQ(row.TOTCEE, U(3000));
    if (row.CODCEE == "+" || row.CODCEE == "-") ++marks;
  }
  EXPECT_EQ(marks, 2);
}

TEST(FiscalSimulationTest, WithoutIncreasesTheSectionKeepsItsEmptyFirstRow) {
  QList<FiscalItem> items = {Item("K200", "R", "A1", 100)};
  SimulationOptions o;
  o.year = 2010;
  SimulationResult r;
  SimulateFiscalResult(items, {}, o, &r);
  const auto increases = std::find_if(r.rows.begin(), r.rows.end(), [](const SimulationRow& row) { return row.CODCEE == "+"; });
  ASSERT_NE(increases, r.rows.end());
  EXPECT_EQ(increases->TITCEE, "Variazioni in aumento");
  EXPECT_TRUE(increases->COD.isEmpty());
  EXPECT_TRUE(increases->TOTCEE.IsZero());
}

TEST(FiscalSimulationTest, ProfessionalsLimitsAndTheirIrapLines) {
  QList<FiscalItem> items = {Item("X100", "R", "P1", 100000), Item("X102", "R", "P1", 4000),
                             Item("X281", "C", "P2", 3000), Item("X282", "C", "P2", 1000),
                             Item("X283", "C", "P2", 800)};
  items[0].OKIRAP = "X";
  items[0].IRAS1 = "IE-001";
  SimulationOptions o;
  o.year = 2010;
  o.accountingKind = 2;
  SimulationResult r;
  r.irap = {{"010", "IE-A", "Positivi", "IE-001", "Compensi", "IE-A", U(1), {}, {}},
            {"030", "IE-C", "Variazioni", "ID-001", "Spese non deducibili", "IE-C", U(1), {}, {}}};
  SimulateFiscalResult(items, {}, o, &r);
  // C = 104,000 - 4,000 = 100,000: a = min(2,000, 2,250), b = min(1,000, 750), c = 600 / 2.
  // P = 4,800 - 2,000 - 750 - 300 = 1,750.
  ASSERT_TRUE(Row(r, "VA-007"));
  EXPECT_EQ(Row(r, "VA-007")->SALDO, U(1750));
  EXPECT_EQ(r.IRA, U(101750));
  EXPECT_EQ(r.irap[0].SALDO, U(100000));
  EXPECT_EQ(r.irap[1].SALDO, U(1750));
  EXPECT_EQ(r.irap[1].TOTALE, U(1750)) << "the line adds into its group's total";
  EXPECT_EQ(r.rows.last().TITCEE, "..") << "no company lines after the last separator";
  EXPECT_TRUE(r.rows.last().separator);
}

TEST(FiscalSimulationTest, QuotasThePackageCarries) {
  QList<FiscalItem> items = {Item("K200", "R", "A1", 1000)};
  QList<MultiYearItem> multiYear(2);
  multiYear[0].COD = "PLU-10";
  multiYear[0].DES = "Spese";
  multiYear[0].SEGNO = U(-1);
  multiYear[0].OKIRAP = "X";
  multiYear[1].COD = "PLU-30";
  multiYear[1].DES = "Plusvalenze";
  multiYear[1].SEGNO = U(1);
  FakeLink link;
  link.quotas.insert("PLU-10", {U(300), U(100)});
  link.quotas.insert("PLU-30", {U(200), U(50)});
  SimulationOptions o;
  o.year = 2010;
  o.link = &link;
  SimulationResult r;
  r.irap = {{"070", "IQ-C", "Variazioni", "VA-001", "Aumenti", "IQ-C", U(1), {}, {}}};
  r.irapCompanies = {{"070", "IC-C", "Variazioni", "VA-001", "Aumenti", "IC-C", U(-1), {}, {}}};
  SimulateFiscalResult(items, multiYear, o, &r);
  EXPECT_EQ(Row(r, "PLU-10")->SALDO, U(300));
  EXPECT_EQ(Row(r, "PLU-10")->ORDCEE, "VP");
  EXPECT_EQ(r.VARAUM, U(300));
  EXPECT_EQ(r.VARDIM, U(-200));
  // Only PLU-10 enters IRAP (OKIRAP): its quota up to 2007, added as it is.
  EXPECT_EQ(r.IRA, U(100));
  EXPECT_EQ(r.irap[0].SALDO, U(100));
  EXPECT_EQ(r.irapCompanies[0].SALDO, U(100));
}

}  // namespace
}  // namespace crv
