// What a sale reads from the asset register: the checks of an asset typed
// on a sale, the figures it copies, and the disposal lines of the assets
// sold.
#include <gtest/gtest.h>

#include "data/mem_dataset.h"
#include "entry/engine/asset_sales.h"
#include "ledger/engine/data_corvela.h"
#include "purchase_fixture.h"

namespace crv {
namespace {

// Gives the tests a small asset register in which each asset stands for one reason to accept or
// refuse a sale. The disposal tests below inherit it for the accounts.
class AssetSalesTest : public test::PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('12-01-01', 'ATTREZZATURE', 0, ''), ('13-01-01', 'F.DO AMM. ATTREZZATURE', 0, ''), "
         "('80-01-01', 'PLUSVALENZE', 0, ''), ('81-01-01', 'MINUSVALENZE', 0, '')");
    // 0001 owned, residual 1,000.00 of 5,000.00; 0002 sold by sale 77;
    // 0003 leased; 0004 let; 0005 depreciated in 2011; 0006 up to 2010.
    Exec("INSERT INTO CESPITINEW (COD, DES, TITUTI, IDDOCVEN, VALBENE, QUOTEAMM, RESIDUO, CONTOPATR, AMMNOR, "
         "AMMFDONOR, UNIPRO) VALUES "
         "('0001', 'TORNIO', 0, NULL, 5000, 4000, 1000, '12-01-01', '66-01-01', '13-01-01', '01'), "
         "('0002', 'FRESA', 0, 77, 0, 0, 0, '', '', '', ''), ('0003', 'AUTO', 1, NULL, 0, 0, 0, '', '', '', ''), "
         "('0004', 'CAPANNONE', 4, NULL, 0, 0, 0, '', '', '', ''), "
         "('0005', 'PIALLA', 0, NULL, 0, 0, 0, '', '', '', ''), ('0006', 'SEGA', 0, NULL, 0, 0, 0, '', '', '', '')");
    // 0006 also has a 2011 row, but with both amounts zero: such a row must not count as
    // depreciation of that year, so the asset can still be sold in 2011.
    Exec("INSERT INTO MOVCESPNEW (COD, ANNO, NRIG, TIPO, AMM, NOAMM) VALUES "
         "('0005', '2011', 1, 'A', 100, 0), ('0006', '2010', 1, 'A', 100, 0), ('0006', '2011', 2, 'A', 0, 0)");
  }
};

// The document number is compared with the sale recorded on the asset: 0002 carries 77, so 0 and
// 78 are refused while 77 may go on. Ownership turns on TITUTI, where 1 is refused and both 0 and
// 4 pass.
TEST_F(AssetSalesTest, AnAssetIsSoldOnceByOneSaleWhileOwnedAndNotDepreciatedInTheYearOfSale) {
  struct Case {
    const char* code;
    qint64 document;
    const char* refusal;  // empty: accepted
  } cases[] = {
      {"0001", 0, ""},
      {"9999", 0, ""},  // an unknown code is left to the lookup
      {"0002", 0, "Cespite già venduto"},
      {"0002", 78, "Cespite già venduto"},
      {"0002", 77, ""},  // the sale that sold it, reopened
      {"0003", 0, "Cespite non di proprietà"},
      {"0004", 0, ""},
      {"0005", 0, "Cespite con presenza di quote ammortamento già calcolate nell'anno di vendita o seguenti"},
      {"0006", 0, ""},
  };
  for (const Case& c : cases) {
    const Outcome r = CheckAssetForSale(Company(), c.code, c.document, 2011);
    EXPECT_EQ(r.Message(), QString::fromUtf8(c.refusal)) << c.code << " for " << c.document;
    EXPECT_EQ(bool(r), QString::fromUtf8(c.refusal).isEmpty()) << c.code;
  }
  // The same asset passes one year later, since its only quota, of 2011, then lies before the year
  // of sale.
  EXPECT_TRUE(CheckAssetForSale(Company(), "0005", 0, 2012)) << "quotas before the year of sale";
}

// Asset 0001 is accepted when the table can be read, so the refusal here comes from the failed
// read alone. An error must not be taken for an asset without quotas.
TEST_F(AssetSalesTest, AFailedReadRefusesTheAsset) {
  Exec("DROP TABLE MOVCESPNEW");
  const Outcome r = CheckAssetForSale(Company(), "0001", 0, 2011);
  ASSERT_FALSE(r);
  // The refusal says which read failed.
  EXPECT_TRUE(r.Message().startsWith("Errore durante lettura dati cespiti: ")) << r.Message().toStdString();
  EXPECT_TRUE(r.Message().contains("MOVCESPNEW")) << r.Message().toStdString();
}

TEST_F(AssetSalesTest, TheSaleLineCopiesTheAssetsFigures) {
  AssetForSale a;
  ASSERT_TRUE(ReadAssetForSale(Company(), "0001", &a));
  EXPECT_TRUE(a.found);
  EXPECT_EQ(a.DES, "TORNIO");
  EXPECT_EQ(a.CONTOPATR, "12-01-01");
  EXPECT_EQ(a.AMMFDONOR, "13-01-01");
  EXPECT_EQ(a.RESIDUO, C(1000));
  EXPECT_EQ(a.VALBENE, C(5000));
  EXPECT_EQ(a.QUOTEAMM, C(4000));
  // An unknown code is a successful read with found false. The struct still holds 0001's data from
  // the first call, so this also checks that found is reset.
  ASSERT_TRUE(ReadAssetForSale(Company(), "9999", &a));
  EXPECT_FALSE(a.found);
}

// Runs the disposal on two in-memory datasets: sold_ holds the assets sold, as input, and lines_
// receives the journal lines. The gain and loss accounts come from the company's parameters, which
// a test may change before the call.
class AssetDisposalTest : public AssetSalesTest {
 protected:
  void SetUp() override {
    AssetSalesTest::SetUp();
    DefineEntryLineSet(lines_);
    // The fields have to be defined before the dataset is opened.
    TFieldDefs& d = sold_.FieldDefs();
    for (const char* text : {"COD", "DES", "CONTOPATR", "AMMFDONOR", "UNIPRO"}) d.Add(text, ftString, 30);
    for (const char* amount : {"VALBENE", "QUOTEAMM", "TOTVEN", "PLUS", "MINUS"}) d.Add(amount, ftFloat);
    sold_.Open();
    Company().MutableParacon().CONTOPLUS = "80-01-01";
    Company().MutableParacon().CONTOMINUS = "81-01-01";
  }
  // PLUS and MINUS are stored as given, not worked out. With a residual value fixed at 5000 - 4000
  // = 1000, the caller must keep totven equal to 1000 + plus - minus, or the lines cannot add up
  // to the sale total.
  void Sell(double totven, double plus, double minus) {
    sold_.Append();
    sold_.FieldByName("COD")->SetAsString("0001");
    sold_.FieldByName("DES")->SetAsString("TORNIO");
    sold_.FieldByName("CONTOPATR")->SetAsString("12-01-01");
    sold_.FieldByName("AMMFDONOR")->SetAsString("13-01-01");
    sold_.FieldByName("UNIPRO")->SetAsString("01");
    sold_.FieldByName("VALBENE")->SetAsFloat(5000);
    sold_.FieldByName("QUOTEAMM")->SetAsFloat(4000);
    sold_.FieldByName("TOTVEN")->SetAsFloat(totven);
    sold_.FieldByName("PLUS")->SetAsFloat(plus);
    sold_.FieldByName("MINUS")->SetAsFloat(minus);
    sold_.Post();
  }
  // "account side amount" of each line, "|" between lines.
  QString Lines() {
    QStringList out;
    for (lines_.First(); !lines_.Eof(); lines_.Next()) {
      // A line is expected to carry one side only: a nonzero DARE makes it D, anything else is
      // shown as A with its AVERE.
      const double debit = lines_.FieldByName("DARE")->AsFloat(), credit = lines_.FieldByName("AVERE")->AsFloat();
      out << QString("%1 %2 %3")
                 .arg(lines_.FieldByName("KEYCONTO")->AsString(), debit != 0 ? "D" : "A")
                 .arg(debit != 0 ? debit : credit, 0, 'f', 2);
    }
    return out.join("|");
  }
  Currency CreditsLessDebits() {
    Currency total;
    for (lines_.First(); !lines_.Eof(); lines_.Next())
      total += lines_.FieldByName("AVERE")->AsCurrency() - lines_.FieldByName("DARE")->AsCurrency();
    return total;
  }
  TMemDataSet lines_, sold_;
};

TEST_F(AssetDisposalTest, AnInvoiceCreditsTheAssetAndTheGainAndTheLinesAddUpToTheSaleTotal) {
  Sell(1200, 200, 0);
  EXPECT_TRUE(AppendAssetDisposalLines(Company(), lines_, sold_, 1, "02").isEmpty());
  EXPECT_EQ(Lines(), "12-01-01 A 5000.00|13-01-01 D 4000.00|80-01-01 A 200.00");
  EXPECT_EQ(CreditsLessDebits(), C(1200));
  // Lines and CreditsLessDebits both leave the cursor past the last line, so it has to go back
  // before a field is read.
  lines_.First();
  EXPECT_EQ(lines_.FieldByName("NOTE")->AsString(), "TORNIO");
}

// The loss, a debit on an invoice, becomes a credit here together with the fund, while the cost is
// debited: 4000 + 200 - 5000 = -800.
TEST_F(AssetDisposalTest, ACreditNoteReversesEverySideOfALoss) {
  Sell(800, 0, 200);
  AppendAssetDisposalLines(Company(), lines_, sold_, 2, "");
  EXPECT_EQ(Lines(), "12-01-01 D 5000.00|13-01-01 A 4000.00|81-01-01 A 200.00");
  EXPECT_EQ(CreditsLessDebits(), C(-800));
}

// The cost and fund lines are still written, so the credits exceed the debits by 1000 only, 200
// short of the sale total. The returned message is what tells the caller that the lines are
// incomplete.
TEST_F(AssetDisposalTest, AMissingGainAccountIsReportedAndItsLineLeftOut) {
  Company().MutableParacon().CONTOPLUS.clear();
  Sell(1200, 200, 0);
  const QStringList missing = AppendAssetDisposalLines(Company(), lines_, sold_, 1, "");
  EXPECT_EQ(missing, QStringList{"Indicare nei parametri di installazione il sottoconto [Plusvalenze]"});
  EXPECT_EQ(Lines(), "12-01-01 A 5000.00|13-01-01 D 4000.00");
}

}  // namespace
}  // namespace crv
