// The fiscal schedules on a company with sample tables, three assets and
// journal lines: the days rules, the dormant-company test, the
// instrumental assets and the multi-year maintenance ceilings.
#include <gtest/gtest.h>

#include "analysis/engine/fiscal_schedules.h"
#include "analysis_fixture.h"

namespace crv::test {
namespace {

// Works out the 2010 schedule figures from hand-made rows and compares them with sums small enough
// to redo on paper. The builder tests share one path: rows go into the asset register, the
// sub-accounts and the balances, Load makes a schedule from a reference table, and a Build
// function fills it from the company's data. The rows must therefore be in place before the Build
// call. The multi-year builder also writes into the two reclassified lists and the item index
// passed to it.
Currency U(double v) { return Currency::FromDouble(v); }

class FiscalSchedulesTest : public AnalysisTest {
 protected:
  // An asset of the register.
  void Asset(const QString& cod, int tituti, int ammanno, int okcom, int okpara, double value, const QString& acquired,
             const QString& sold = QString(), double percded = 0, double tetto = 0, int percspese = -1) {
    // TOTACQ and VALBENE take the same value, so no test depends on which of the two a builder
    // reads. DATVEN is NULL for an empty sold date, which stands for an asset still held.
    Exec("INSERT INTO CESPITINEW (COD, DES, TITUTI, AMMANNO, OKCOM, OKPARA, TOTACQ, VALBENE, PERCDED, TETTOMAX, "
         "PERCSPESE, CODCAT, DATACQ, DATVEN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '01', ?, ?)",
         {cod, "Cespite " + cod, tituti, ammanno, okcom, okpara, value, value, percded, tetto, percspese, acquired,
          sold.isEmpty() ? QVariant() : QVariant(sold)});
  }
  ScheduleInputs Inputs(bool assetsOnly = false) {
    ScheduleInputs in;
    in.source = {"2010", false};
    // Only a pointer is passed, so the hash must outlive the Build call; a fixture member does, a
    // local of this method would not. No test here fills it.
    in.previous = &previous_;
    in.assetsOnly = assetsOnly;
    return in;
  }
  // Gives a separate schedule on each call, so a test can build twice without the first figures
  // showing in the second.
  Schedule Load(const QString& table) {
    Schedule s;
    // EXPECT is needed here: an ASSERT returns without a value, which a function returning a
    // Schedule cannot do.
    EXPECT_TRUE(LoadScheduleItems(Tables(), table, &s).Ok());
    return s;
  }
  QHash<QString, Currency> previous_;
};

TEST_F(FiscalSchedulesTest, TheDaysRule) {
  // The adjustment is the amount to add to the value to bring it down to the days held, so it is
  // zero or negative. An asset sold before the year has kept false and no adjustment.
  struct Case {
    const char *start, *end;
    double value;
    bool kept;
    double adjustment;
  } cases[] = {
      {"2010-07-01", "", 36500, true, -18100},           // 183 days held: -(36,500 / 365 x 181)
      {"", "", 36500, true, 0},                          // the whole year
      {"2005-03-01", "2011-02-01", 1000, true, 0},       // from before to after the year
      {"2009-01-01", "2009-12-31", 1000, false, 0},      // sold before the year
      {"2010-01-01", "2010-01-01", 365, true, -364},     // one day
  };
  for (const Case& c : cases) {
    Currency w;
    // An empty string parses to an invalid QDate, which stands for a missing start or end. For 1
    // July the days taken off are 1 January to 30 June, 181 of them, at 36,500 / 365 = 100 a day.
    EXPECT_EQ(DaysAdjustment(2010, QDate::fromString(c.start, Qt::ISODate), QDate::fromString(c.end, Qt::ISODate),
                             U(c.value), true, &w),
              c.kept)
        << c.start;
    EXPECT_EQ(w, U(c.adjustment)) << c.start << " " << c.end;
  }
}

TEST_F(FiscalSchedulesTest, DaysWeightedAdjustmentDatesVatLinesByTheirDocument) {
  // OKIVA -1 makes document 2 take its date from MOVIVA instead of the journal's DATREG.
  Exec("INSERT INTO GIOCON (IDDOC, OKIVA) VALUES (1, 0), (2, -1), (3, 0)");
  Exec("INSERT INTO MOVIVA (IDDOC, DATDOC) VALUES (2, '2010-02-01')");
  Exec("INSERT INTO MOVCON (IDDOC, IDRIG, KEYCONTO, DATREG, DARE, AVERE, OKINI) VALUES "
       "(1, 1, '02-01-01', '2010-01-11', 365, 0, 0), "     // 10 days in: -10.00
       "(2, 1, '02-01-01', '2010-03-01', 0, 730, 0), "     // dated 1 February, 31 days: +730 / 365 x 32
       "(3, 1, '02-01-01', '2010-01-01', 5000, 0, -1), "   // opening row
       "(3, 2, '02-01-01', '2011-01-05', 999, 0, 0)");     // next year
  Currency a;
  ASSERT_TRUE(DaysWeightedAdjustment(Company(), 2010, "02-01-01", &a).Ok());
  // Document 1 gives -10 and document 2 gives +64, since a credit weighs with the opposite sign to
  // a debit. The opening row and the 2011 line must add nothing.
  EXPECT_EQ(a, U(54));
  MovementTotalsResult moves;
  ASSERT_TRUE(MovementTotals(Company(), 2010, "02-01-01", U(1), &moves).Ok());
  EXPECT_EQ(moves.increases, U(365));
  EXPECT_EQ(moves.decreases, U(730));
  // The sign decides which side counts as an increase: with 1 it is the debit of 365, with -1 the
  // credit of 730. These totals are not weighted by days.
  ASSERT_TRUE(MovementTotals(Company(), 2010, "02-01-01", U(-1), &moves).Ok());
  EXPECT_EQ(moves.increases, U(730));
}

TEST_F(FiscalSchedulesTest, DormantCompanyTestFromSubAccountsAndAssets) {
  Asset("0001", 0, -1, 5, 0, 36500, "2010-07-01");           // owned, depreciable: from the register
  Asset("0002", 1, 0, 2, 0, 10000, "2008-01-01");            // leased buildings
  Asset("0003", 0, -1, 5, 0, 5000, "2005-01-01", "2009-06-30");  // sold before the year
  Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, RICACOMODO) VALUES "
       "('03-01-01', '03', '01', '01', 'Partecipazioni', 'COM-01'), ('20-01-01', '20', '01', '01', 'Ricavi', 'COM-20'), "
       "('20-05-01', '20', '05', '01', 'Rimanenze', 'COM-21')");
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('03-01-01', 'Partecipazioni', 0)");
  SetBalance("03-01-01", 1000, 0);
  SetBalance("20-01-01", 0, 800);   // revenue, SEGNO -1: 800
  SetBalance("20-05-01", 300, 0);   // SEGNO -1 on a debit: negative, SALDOFISC 0
  Schedule s = Load("RICACOMODO");
  ASSERT_TRUE(BuildDormantCompanySchedule(Company(), Inputs(), &s).Ok());
  const ScheduleRow& com01 = s.Find("COM-01")->Head();
  EXPECT_EQ(com01.SALDO, U(1000));
  EXPECT_EQ(com01.CONTO, "03-01-01");
  EXPECT_EQ(com01.DESCONTO, "Partecipazioni");
  EXPECT_EQ(com01.IDKEY, "COM-01:03-01-01");
  const ScheduleRow& com05 = s.Find("COM-05")->Head();
  // A row that comes from an asset has no sub-account, so CONTO holds a prefix and the register
  // code: ANN- for the owned asset, LEA- for the leased one.
  EXPECT_EQ(com05.CONTO, "ANN-0001");
  // 36,500 less 18,100 for the 181 days before 1 July.
  EXPECT_EQ(com05.SALDOFISC, U(18400));
  EXPECT_EQ(s.Find("COM-05")->rows.size(), 1) << "the asset sold before the year is left out";
  EXPECT_EQ(s.Find("COM-02")->Head().CONTO, "LEA-0002");
  EXPECT_EQ(s.Find("COM-20")->Head().SALDOFISC, U(800));
  // SALDO keeps its negative sign, while SALDOFISC stops at zero.
  EXPECT_EQ(s.Find("COM-21")->Head().SALDO, U(-300));
  EXPECT_TRUE(s.Find("COM-21")->Head().SALDOFISC.IsZero());

  // From the register only: the sub-accounts below COM-20 are not read.
  Schedule fromRegister = Load("RICACOMODO");
  ASSERT_TRUE(BuildDormantCompanySchedule(Company(), Inputs(true), &fromRegister).Ok());
  EXPECT_TRUE(fromRegister.Find("COM-01")->Head().SALDO.IsZero());
  EXPECT_EQ(fromRegister.Find("COM-20")->Head().SALDO, U(800));
}

TEST_F(FiscalSchedulesTest, InstrumentalAssetsWithinTheirCeiling) {
  Asset("0001", 0, -1, 0, 0, 30000, "2005-01-01", "", 40, 18075.99);
  Schedule s = Load("RICAPARSET");
  ASSERT_TRUE(BuildInstrumentalAssetsSchedule(Company(), Inputs(), &s).Ok());
  const ScheduleRow& beni = s.Find("BENI")->Head();
  // The ceiling replaces the higher value before the percentage applies: 18,075.99 x 40 % =
  // 7,230.396, rounded to 7,230.40. Taking 40 % of 30,000 first would give 12,000. CSALDO still
  // shows the full value.
  EXPECT_EQ(beni.SALDO, U(7230.40));
  EXPECT_EQ(beni.CSALDO, U(30000));
  EXPECT_EQ(beni.SALDOSET, U(7230.40));
  EXPECT_EQ(beni.SALDOPAR, U(7230.40));
}

TEST_F(FiscalSchedulesTest, MaintenanceCeilingDeductsAndCarriesTheRest) {
  Asset("0001", 0, -1, 0, 0, 20000, "2005-01-01", "", 0, 0, 0);  // 5 % of 20,000: 1,000.00
  // CODFISC names the item for the deductible part and RICAFISCIND the one for the excess, which
  // is why K244 goes in the primary list and K245 in the secondary.
  Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, CODFISC, RICAFISCIND, PERCIND, RICAPLURI) VALUES "
       "('30-02-05', '30', '02', '05', 'Manutenzioni', 'K244', 'K245', 0, 'PLU-40')");
  SetBalance("30-02-05", 1500, 0);
  QList<FiscalItem> items;
  ASSERT_TRUE(LoadFiscalItems(Tables(), 0, &items).Ok());
  FiscalItemIndex index(items);
  ReclassifiedList primary, secondary;
  ReclassifiedRow maintenance, excess;
  maintenance.CODFISC = "K244";
  excess.CODFISC = "K245";
  // Both groups already hold one blank row, so the builder has to append its own row after it and
  // put the group's total on the first.
  primary.groups.append({"K244", {maintenance}});
  secondary.groups.append({"K245", {excess}});
  QList<MultiYearItem> reference;
  ASSERT_TRUE(LoadMultiYearItems(Tables(), &reference).Ok());
  Schedule s = Load("RICAPLURI");
  ASSERT_TRUE(BuildMultiYearSchedule(Company(), Inputs(), reference, index, &primary, &secondary, &s).Ok());
  const ScheduleItem& line = *s.Find("PLU-40");
  EXPECT_EQ(line.Head().SALDO, U(1500));
  // The quota is the lower of balance and ceiling, min(1,500, 1,000) = 1,000, and the other 500 is
  // carried.
  EXPECT_EQ(line.Head().QUOTAANNO, U(1000));
  EXPECT_EQ(line.Head().RESIDUO, U(500));
  // ASSERT stops the test here, because rows[1] below would be out of range with fewer rows.
  ASSERT_EQ(line.rows.size(), 2) << "the sub-account, then the asset's ceiling";
  EXPECT_EQ(line.rows[1].CONTO, "ANN-0001");
  EXPECT_EQ(line.rows[1].CQUOTAMAX, U(1000));
  EXPECT_EQ(primary.groups[0].rows.last().COD, "PLU-40");
  EXPECT_EQ(primary.groups[0].rows.last().SALDO, U(1000));
  EXPECT_EQ(primary.groups[0].rows.first().TOTALE, U(1000));
  EXPECT_EQ(secondary.groups[0].rows.last().SALDO, U(500));
  // The index must agree with the lists, so that a lookup by code finds the same 1,000 and 500.
  EXPECT_EQ(index.Find("K244")->SALDO, U(1000));
  EXPECT_EQ(index.Find("K245")->SALDO, U(500));
}

TEST_F(FiscalSchedulesTest, YearlyQuotaOfItemsSpreadOverYears) {
  Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, RICAPLURI) VALUES "
       "('30-07-01', '30', '07', '01', 'Spese pluriennali', 'PLU-10'), "
       "('30-07-02', '30', '07', '02', 'Rappresentanza pluriennale', 'PLU-35')");
  SetBalance("30-07-01", 900, 0);   // PERCIND 66.66: a third
  SetBalance("30-07-02", 300, 0);   // two thirds not deductible, 20 % of the rest a year
  QList<FiscalItem> items;
  ASSERT_TRUE(LoadFiscalItems(Tables(), 0, &items).Ok());
  FiscalItemIndex index(items);
  // Both lists start empty, unlike in the maintenance test, so the builder has no group to append
  // to.
  ReclassifiedList primary, secondary;
  QList<MultiYearItem> reference;
  ASSERT_TRUE(LoadMultiYearItems(Tables(), &reference).Ok());
  Schedule s = Load("RICAPLURI");
  ASSERT_TRUE(BuildMultiYearSchedule(Company(), Inputs(), reference, index, &primary, &secondary, &s).Ok());
  // 900 / 3 = 300 for this year, which leaves 600.
  EXPECT_EQ(s.Find("PLU-10")->Head().QUOTAANNO, U(300));
  EXPECT_EQ(s.Find("PLU-10")->Head().RESIDUO, U(600));
  const ScheduleRow& plu35 = s.Find("PLU-35")->Head();
  // 300 x 2/3 = 200 is not deductible; of the other 100, 20 is this year's quota and 80 remains.
  EXPECT_EQ(plu35.QUOTAIND, U(200));
  EXPECT_EQ(plu35.QUOTAANNO, U(20));
  EXPECT_EQ(plu35.RESIDUO, U(80));
  // The non-deductible part opens its item in the secondary list.
  ASSERT_TRUE(secondary.Find("K246"));
  EXPECT_EQ(secondary.Find("K246")->rows.first().TOTALE, U(200));
}

}  // namespace
}  // namespace crv::test
