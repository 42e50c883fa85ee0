// The journal lines of VAT documents built from their records: each case
// sets the records and lists the lines expected, in order.
#include <gtest/gtest.h>

#include <functional>

#include "ledger/engine/vat_entry_lines.h"
#include "vat_fixture.h"

namespace crv::test {
namespace {

class VatEntryLinesTest : public VatPostingTest {
 protected:
  void SetUp() override {
    VatPostingTest::SetUp();
    DefineEntryLineSet(lines_);
  }
  // The set as "KEYCONTO DARE AVERE NOTE" lines (amounts without decimals
  // when whole).
  QStringList Lines() {
    QStringList out;
    lines_.First();
    while (!lines_.Eof()) {
      QString line = QString("%1 %2 %3").arg(lines_.FieldByName("KEYCONTO")->AsString(),
                                             lines_.FieldByName("DARE")->AsCurrency().ToPlainText(2),
                                             lines_.FieldByName("AVERE")->AsCurrency().ToPlainText(2));
      const QString note = lines_.FieldByName("NOTE")->AsString();
      if (!note.isEmpty()) line += " " + note;
      out << line;
      lines_.Next();
    }
    return out;
  }
  // A document of 1000 taxable and 220 VAT, all deductible.
  void Invoice() {
    VatLineTotals.TOTIMP = C(1000);
    VatLineTotals.TOTIVA = C(220);
    VatLineTotals.TOTIVADET = C(220);
    RecFattAcq.TOTFATT = C(1220);
    RecFattAcq.CODANA = "F-00001";
    RecFattVen.TOTFATT = C(1220);
    RecFattVen.CODANA = "C-00012";
    RecCorrisp.TOTFATT = C(1220);
    RecCorrisp.CODCLI = "C-00012";
  }
  static QStringList Sum(const QStringList& lines) { return lines; }

  TMemDataSet lines_;
};

struct Case {
  const char* name;
  const char* causal;
  std::function<void(TRecParacon&)> setup;
  QStringList expected;
};

TEST_F(VatEntryLinesTest, PurchaseLines) {
  const Case cases[] = {
      {"plain", "FA", [](TRecParacon&) {},
       {"F-00001 0.00 1220.00", "18-01-01 220.00 0.00", "60-01-01 1000.00 0.00 merce"}},
      {"credit note", "NA", [](TRecParacon&) {},
       {"F-00001 1220.00 0.00", "18-01-01 0.00 220.00", "60-01-01 0.00 1000.00 merce"}},
      {"half deductible cost", "FA",
       [](TRecParacon&) {
         RecCauiva.DETCOSTI = 50;
         RecFattAcq.TOTFATT = C(1100);
         VatLineTotals.TOTIVA = C(100);
         VatLineTotals.TOTIVADET = C(0);
         VatLineTotals.TOTIVAIND = C(100);
       },
       {"F-00001 0.00 1100.00", "18-01-04 100.00 0.00", "60-01-01 500.00 0.00 merce", "60-01-02 500.00 0.00 merce"}},
      {"half deductible cost with its VAT", "FA",
       [](TRecParacon& p) {
         p.OKIVAINDCOSTI = true;
         RecCauiva.DETCOSTI = 50;
         RecFattAcq.TOTFATT = C(1100);
         VatLineTotals.TOTIVA = C(100);
         VatLineTotals.TOTIVADET = C(0);
         VatLineTotals.TOTIVAIND = C(100);
       },
       {"F-00001 0.00 1100.00", "60-01-01 550.00 0.00 merce", "60-01-02 550.00 0.00 merce"}},
      {"withholding", "FA",
       [](TRecParacon&) {
         RecCompter.TOTRIT = C(200);
         RecCompter.CODRIT = "1040";
       },
       {"F-00001 0.00 1020.00", "25-01-01 0.00 200.00", "18-01-01 220.00 0.00", "60-01-01 1000.00 0.00 merce"}},
      {"enasarco", "FA",
       [](TRecParacon&) {
         RecCompter.ENASARCO = C(40);
         RecCompter.TOTTRATT = C(40);
       },
       {"F-00001 0.00 1180.00", "25-01-02 0.00 80.00", "60-02-01 40.00 0.00", "18-01-01 220.00 0.00",
        "60-01-01 1000.00 0.00 merce"}},
      {"enpals and both inps", "FA",
       [](TRecParacon&) {
         RecCompter.ENPALS = C(30);
         RecCompter.ENPALSDITTA = C(60);
         RecCompter.INPS1 = C(10);
         RecCompter.INPS2 = C(5);
         RecCompter.INPSAZ = C(3);
         RecCompter.TOTTRATT = C(45);
       },
       {"F-00001 0.00 1175.00", "25-01-03 0.00 90.00", "60-02-02 60.00 0.00", "25-01-04 0.00 13.00",
        "60-02-03 3.00 0.00", "25-01-05 0.00 8.00", "60-02-03 3.00 0.00", "18-01-01 220.00 0.00",
        "60-01-01 1000.00 0.00 merce"}},
      {"paid at once", "FA", [](TRecParacon&) { RecFattAcq.PAGONLINE = 1; },
       {"F-00001 0.00 1220.00", "F-00001 1220.00 0.00 pagamento contanti", "01-01-01 0.00 1220.00",
        "18-01-01 220.00 0.00", "60-01-01 1000.00 0.00 merce"}},
      {"paid at once with a down payment", "FA",
       [](TRecParacon&) {
         RecFattAcq.PAGONLINE = 1;
         RecNewPart.ACCONTO = C(200);
       },
       {"F-00001 0.00 1220.00", "F-00001 200.00 0.00 acconto contanti", "01-01-01 0.00 200.00",
        "18-01-01 220.00 0.00", "60-01-01 1000.00 0.00 merce"}},
      {"down payment and allowance", "FA",
       [](TRecParacon&) {
         RecNewPart.ACCONTO = C(100);
         RecNewPart.ABBUONO = C(20);
       },
       {"F-00001 0.00 1220.00", "F-00001 100.00 0.00 acconto contanti", "F-00001 20.00 0.00 abbuono",
        "01-01-01 0.00 100.00", "70-01-01 0.00 20.00", "18-01-01 220.00 0.00", "60-01-01 1000.00 0.00 merce"}},
      {"negative allowance without its account", "FA",
       [](TRecParacon& p) {
         p.ABBPAS.clear();
         RecNewPart.ABBUONO = C(-5);
       },
       {"F-00001 0.00 1220.00", "F-00001 0.00 5.00 abbuono", "01-01-01 5.00 0.00", "18-01-01 220.00 0.00",
        "60-01-01 1000.00 0.00 merce"}},
      {"suspended VAT", "SO", [](TRecParacon&) {},
       {"F-00001 0.00 1220.00", "18-01-03 220.00 0.00", "60-01-01 1000.00 0.00 merce"}},
      {"suspended VAT paid", "FA",
       [](TRecParacon&) { RecCauiva.IVASOSP = 3; },
       {"18-01-03 0.00 220.00", "18-01-01 220.00 0.00"}},
      {"professional's books", "FA", [](TRecParacon& p) { p.accountingType = 2; },
       {"F-00001 0.00 1220.00", "18-01-01 220.00 0.00", "60-01-03 1000.00 0.00 merce"}},
      {"operation without VAT", "FA",
       [](TRecParacon&) {
         RecCauiva.TIPOOPE = 2;
         RecCauiva.DETCOSTI = 40;
         VatLineTotals = TVatLineTotals();
         VatLineTotals.TOTIMP = C(1220);
       },
       {"01-01-01 0.00 1220.00", "60-01-01 488.00 0.00 merce", "60-01-02 732.00 0.00 merce"}},
      {"taxable lines skipped", "FA", [](TRecParacon&) { PostingFlags.SkipTaxableLines = true; },
       {"F-00001 0.00 1220.00", "18-01-01 220.00 0.00"}},
  };
  const TRecParacon saved = Company().Paracon();
  for (const Case& c : cases) {
    ResetAll();
    PostingFlags.SkipTaxableLines = false;
    Company().MutableParacon() = saved;
    Causal(c.causal);
    Invoice();
    c.setup(Company().MutableParacon());
    EntryLineTotals totals;
    BuildPurchaseEntryLines(Company(), lines_, true, "merce", &totals);
    EXPECT_EQ(Lines(), c.expected) << c.name;
    EXPECT_FALSE(PostingFlags.EntryTotalsOff);
    EXPECT_FALSE(PostingFlags.EntryCheckOff);
    if (!PostingFlags.SkipTaxableLines && QString(c.name) != "suspended VAT paid")
      EXPECT_EQ(totals.debit, totals.credit) << c.name;
  }
}

TEST_F(VatEntryLinesTest, SaleLines) {
  const Case cases[] = {
      {"plain", "FV", [](TRecParacon&) {},
       {"C-00012 1220.00 0.00", "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00 merce"}},
      {"fees with pension contribution, expenses and withholding", "FV",
       [](TRecParacon&) {
         RecCompter.TOTRIT = C(200);
         RecCompter.CODRIT = "1040";
         RecCompter.CPA = C(40);
         RecCompter.RIMBORSI = C(60);
       },
       {"C-00012 1020.00 0.00", "15-01-01 200.00 0.00", "18-01-02 0.00 220.00", "05-01-01 0.00 900.00 merce",
        "05-01-02 0.00 40.00 merce", "05-01-03 0.00 60.00 merce"}},
      {"agent's enasarco", "FV",
       [](TRecParacon&) {
         RecCompter.ENASARCO = C(30);
         RecCompter.TOTTRATT = C(30);
       },
       {"C-00012 1190.00 0.00", "15-01-02 30.00 0.00", "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00 merce"}},
      {"self-invoice", "AF", [](TRecParacon&) {}, {"C-00012 220.00 0.00", "18-01-02 0.00 220.00"}},
      {"collected at once", "FV", [](TRecParacon&) { RecFattVen.PAGONLINE = 1; },
       {"C-00012 1220.00 0.00", "C-00012 0.00 1220.00 incasso contanti", "01-01-01 1220.00 0.00",
        "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00 merce"}},
      {"non-deductible VAT", "FV",
       [](TRecParacon&) {
         VatLineTotals.TOTIVADET = C(200);
         VatLineTotals.TOTIVAIND = C(20);
       },
       {"C-00012 1220.00 0.00", "18-01-02 0.00 200.00", "18-01-04 0.00 20.00", "05-01-01 0.00 1000.00 merce"}},
      {"professional's books", "FV", [](TRecParacon& p) { p.accountingType = 3; },
       {"C-00012 1220.00 0.00", "18-01-02 0.00 220.00", "61-01-01 0.00 1000.00 merce"}},
  };
  const TRecParacon saved = Company().Paracon();
  for (const Case& c : cases) {
    ResetAll();
    Company().MutableParacon() = saved;
    Causal(c.causal);
    Invoice();
    c.setup(Company().MutableParacon());
    EntryLineTotals totals;
    BuildSaleEntryLines(Company(), lines_, true, "merce", &totals);
    EXPECT_EQ(Lines(), c.expected) << c.name;
    EXPECT_EQ(totals.debit, totals.credit) << c.name;
  }
}

TEST_F(VatEntryLinesTest, ReceiptsLines) {
  const Case cases[] = {
      {"to the customer", "CO", [](TRecParacon&) {},
       {"C-00012 1220.00 0.00", "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00"}},
      {"to cash", "CO", [](TRecParacon&) { RecCorrisp.PAGONLINE = 1; },
       {"01-01-01 1220.00 0.00", "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00"}},
      {"to listed accounts", "CO",
       [](TRecParacon&) {
         RecCorrisp.PAGONLINE = 1;
         RecCorrisp.NRCONTI = 2;
         RecCorrisp.CONTO[0] = "01-01-01";
         RecCorrisp.IMPORTO[0] = C(1000);
         RecCorrisp.CONTO[1] = "01-02-01";
         RecCorrisp.IMPORTO[1] = C(220);
       },
       {"01-01-01 1000.00 0.00", "01-02-01 220.00 0.00", "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00"}},
      {"down payment and allowance", "CO",
       [](TRecParacon&) {
         RecNewPart.ACCONTO = C(100);
         RecNewPart.ABBUONO = C(10);
       },
       {"C-00012 1220.00 0.00", "C-00012 0.00 110.00", "01-01-01 100.00 0.00", "70-01-01 10.00 0.00",
        "18-01-02 0.00 220.00", "05-01-01 0.00 1000.00"}},
  };
  for (const Case& c : cases) {
    ResetAll();
    Causal(c.causal);
    Invoice();
    c.setup(Company().MutableParacon());
    EntryLineTotals totals;
    BuildReceiptsEntryLines(Company(), lines_, true, &totals);
    EXPECT_EQ(Lines(), c.expected) << c.name;
    EXPECT_EQ(totals.debit, totals.credit) << c.name;
  }
}

TEST_F(VatEntryLinesTest, ABuildIsSkippedWhenDisabledOrOnceOnRequest) {
  Causal("FA");
  Invoice();
  BuildPurchaseEntryLines(Company(), lines_, true);
  ASSERT_EQ(lines_.RecordCount(), 3);
  RecFattAcq.TOTFATT = C(2440);
  BuildPurchaseEntryLines(Company(), lines_, false);
  EXPECT_EQ(Lines().first(), "F-00001 0.00 1220.00");
  PostingFlags.EntryBuildSkipOnce = true;
  BuildSaleEntryLines(Company(), lines_, true);
  EXPECT_FALSE(PostingFlags.EntryBuildSkipOnce);
  EXPECT_EQ(Lines().first(), "F-00001 0.00 1220.00");
  BuildPurchaseEntryLines(Company(), lines_, true);
  EXPECT_EQ(Lines().first(), "F-00001 0.00 2440.00");
  // An account without a description is left out.
  Exec("DELETE FROM DESCONTI WHERE KEYCONTO = '18-01-01'");
  BuildPurchaseEntryLines(Company(), lines_, true);
  EXPECT_EQ(lines_.RecordCount(), 2);
}

}  // namespace
}  // namespace crv::test
