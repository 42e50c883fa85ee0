// The chart of accounts listed with one kind of reclassification code: the
// filters of each mode, the rows around each ledger, the write-back.
#include <gtest/gtest.h>

#include "analysis/engine/reclassification_list.h"
#include "analysis_fixture.h"

namespace crv::test {
namespace {

class ReclassificationListTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    Exec("INSERT INTO MASTRI (COD, DES, TIPO) VALUES ('05', 'CREDITI', 1), ('30', 'COSTI', 2)");
    Exec("INSERT INTO CONTI (COD, MASTRO, CONTO, DES) VALUES ('05-01', '05', '01', 'CLIENTI'), "
         "('05-02', '05', '02', 'ERARIO'), ('30-01', '30', '01', 'ACQUISTI')");
    AddSubAccount("05-01-01", "Clienti", "K050", "1.C.II.1", "");      // debit item only
    AddSubAccount("05-01-02", "Fatture da emettere", "", "", "");       // no EU code
    AddSubAccount("05-02-01", "Iva su acquisti", "", "XX.9", "");        // an item RICAUEE lacks
    AddSubAccount("30-01-01", "Acquisti merci", "K230", "4.B.6", "");
    AddSubAccount("30-01-02", "Trasporti", "", "1.B", "");               // a total item
    SetBalance("05-01-01", 0, 0);       // zero balance, one valid code
    SetBalance("05-01-02", 100, 0);
    SetBalance("05-02-01", 50, 0);
    SetBalance("30-01-01", 700, 200, 100, 0);
    // 30-01-02 has no SALDI row.
    ASSERT_TRUE(LoadReclassificationCodeTables(Tables(), &codeTables_).Ok());
  }
  QStringList Codes(const QString& mode, const ReclassificationListFilter& filter) {
    QList<ReclassificationListRow> rows;
    EXPECT_TRUE(LoadReclassificationList(Db(), codeTables_, mode, filter, {}, &rows).Ok());
    QStringList out;
    for (const ReclassificationListRow& r : rows) out << (r.separator ? QStringLiteral("--") : r.COD);
    return out;
  }
  ReclassificationCodeTables codeTables_;
};

TEST_F(ReclassificationListTest, FiltersOfTheModes) {
  ReclassificationListFilter all;
  all.nonZeroBalance = false;
  EXPECT_EQ(Codes("U", all), QStringList({"05-01-01", "05-01-02", "05-02-01", "--", "30-01-01", "30-01-02"}));

  ReclassificationListFilter withBalance;  // "Saldo «» 0" on: no SALDI row, or a zero balance, is left out
  EXPECT_EQ(Codes("U", withBalance), QStringList({"05-01-02", "05-02-01", "--", "30-01-01"}));

  ReclassificationListFilter notReclassified = all;
  notReclassified.notReclassified = true;
  // Both codes empty, a missing item and a total item are listed; a zero
  // balance with one valid code and a debit balance with its code are not.
  EXPECT_EQ(Codes("U", notReclassified), QStringList({"05-01-02", "05-02-01", "--", "30-01-02"}));
  // In "E" the test is CLASSE empty; every sub-account here has none.
  EXPECT_EQ(Codes("E", notReclassified).size(), 6);
  // Not in the chart with balances, nor the trial balance.
  EXPECT_EQ(Codes("X", notReclassified).size(), 6);

  ReclassificationListFilter only = all;
  only.onlyReclassified = true;
  EXPECT_EQ(Codes("U", only), QStringList({"05-01-01", "05-02-01", "--", "30-01-01", "30-01-02"}));
  EXPECT_TRUE(Codes("COM", only).isEmpty());

  // Ledger and account are bound values: a quote is a code, not SQL.
  ReclassificationListFilter ledger = all;
  ledger.MASTRO = "05";
  ledger.CONTO = "02";
  EXPECT_EQ(Codes("U", ledger), QStringList({"05-02-01"}));
  ledger.MASTRO = "0\"5";
  EXPECT_TRUE(Codes("U", ledger).isEmpty());
}

TEST_F(ReclassificationListTest, RowsCarryTheirLedgerOnceAndTheirAmounts) {
  ReclassificationListFilter all;
  all.nonZeroBalance = false;
  QList<ReclassificationListRow> rows;
  ASSERT_TRUE(LoadReclassificationList(Db(), codeTables_, "E", all, {}, &rows).Ok());
  ASSERT_EQ(rows.size(), 6);
  EXPECT_EQ(rows[0].MASTRO + "|" + rows[0].MASTRO_DES + "|" + rows[0].CONTO + "|" + rows[0].CONTO_DES,
            "05|CREDITI|01|CLIENTI");
  EXPECT_EQ(rows[1].MASTRO + "|" + rows[1].CONTO, "|");
  EXPECT_EQ(rows[2].MASTRO + "|" + rows[2].CONTO + "|" + rows[2].CONTO_DES, "|02|ERARIO");
  EXPECT_TRUE(rows[3].separator);
  const ReclassificationListRow& purchases = rows[4];
  EXPECT_EQ(purchases.PE, "E");
  EXPECT_EQ(rows[0].PE, "P");
  EXPECT_EQ(purchases.SALDOINI(), Currency::FromUnits(100));
  EXPECT_EQ(purchases.DARE(), Currency::FromUnits(600));
  EXPECT_EQ(purchases.AVERE(), Currency::FromUnits(200));
  EXPECT_EQ(purchases.SALDOFISC(), Currency::FromUnits(500));
}

TEST_F(ReclassificationListTest, WriteBackByMode) {
  ReclassificationListRow row;
  row.COD = "30-01-01";
  row.DES = "Acquisti di merci";
  row.CLASSE = "0300";
  row.RICAPLURI = "PLU-99";  // not an item
  bool written = false;
  ASSERT_TRUE(WriteReclassificationListRow(Company(), Tables(), "E", row, &written).Ok());
  EXPECT_TRUE(written);
  EXPECT_EQ(Value("SELECT DES || '/' || CLASSE || '/' || VAROP FROM SOTTOC WHERE COD = '30-01-01'").toString(),
            "Acquisti di merci/0300/SYS");

  row.DES = "Acquisti";
  ASSERT_TRUE(WriteReclassificationListRow(Company(), Tables(), "PLU", row, &written).Ok());
  EXPECT_EQ(Value("SELECT DES || '/' || IFNULL(RICAPLURI, '') || '/' || CODFISC FROM SOTTOC WHERE COD = '30-01-01'")
                .toString(),
            "Acquisti//K230")
      << "an unknown item saves the description only";
  row.RICAPLURI = "plu-10";
  ASSERT_TRUE(WriteReclassificationListRow(Company(), Tables(), "PLU", row, &written).Ok());
  EXPECT_EQ(Value("SELECT RICAPLURI || '/' || CODFISC || '/' || RICAFISCIND || '/' || PERCIND FROM SOTTOC "
                  "WHERE COD = '30-01-01'")
                .toString(),
            "PLU-10/K280/K246/66.66");

  ReclassificationListRow separator;
  separator.separator = true;
  ASSERT_TRUE(WriteReclassificationListRow(Company(), Tables(), "E", separator, &written).Ok());
  EXPECT_FALSE(written);
}

}  // namespace
}  // namespace crv::test
