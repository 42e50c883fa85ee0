// The journal lines an entry window proposes for a VAT document, read from
// the company: the causal, the counterpart's own account, the withholding
// code and the chart of accounts.
#include "entry/engine/entry_line_proposal.h"

#include "purchase_fixture.h"

namespace crv::test {
namespace {

// Compares the proposed lines as text, in order. The accounts a test expects must be in DESCONTI,
// because a line on an account outside it is dropped.
class EntryLineProposal : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('60-01-02', 'ENERGIA', 0, ''), "
         "('25-01-01', 'ERARIO RIT. DA VERSARE', 0, '')");
    // The proposed withholding line goes to RITVERS, 25-01-01, which is why that account is added
    // to the chart above.
    Exec("INSERT INTO CODRIT (COD, DES, PERCRIT, PERCIMP, RITVERS, RITSUB) VALUES "
         "('1040', 'PROFESSIONISTI', 20, 100, '25-01-01', '15-01-01')");
    TRecParacon& p = Company().MutableParacon();
    p.CASSA = "01-01-01";
    p.IVAACQ = "18-01-01";
  }
  // The lines as "KEYCONTO DESCONTO DARE AVERE".
  static QStringList Text(const TEntryLines& lines) {
    QStringList out;
    for (const TEntryLine& l : lines)
      out << QString("%1 %2 %3 %4").arg(l.KEYCONTO, l.DESCONTO, l.DARE.ToPlainText(2), l.AVERE.ToPlainText(2));
    return out;
  }
  // Drops the ready-made lines of the sample invoice, leaving the proposal to be built from its
  // causal, VAT rows and totals.
  static VatDocument WithoutLines() {
    VatDocument d = Invoice();
    d.entryLines.clear();
    return d;
  }
};

// The lines balance: 1220 credited to the supplier against 220 of VAT and 1000 of cost.
TEST_F(EntryLineProposal, LinesComeFromTheCausalAndTheVatRows) {
  EXPECT_EQ(Text(ProposeEntryLines(Company(), WithoutLines())),
            QStringList({"F-00001 VERDI SPA 0.00 1220.00", "18-01-01 IVA ACQUISTI 220.00 0.00",
                         "60-01-01 MERCI C/ACQUISTI 1000.00 0.00"}));
}

TEST_F(EntryLineProposal, TheSuppliersOwnAccountTakesTheCost) {
  // The spaces around the account check that it is trimmed before the chart is searched.
  Exec("UPDATE FORNITO SET CONTROPARTITA = ' 60-01-02 ' WHERE COD = '00001'");
  EXPECT_EQ(Text(ProposeEntryLines(Company(), WithoutLines())).last(), "60-01-02 ENERGIA 1000.00 0.00");
  // Another supplier's account is no business of this document.
  VatDocument other = WithoutLines();
  other.CODFOR = "00002";
  EXPECT_EQ(Text(ProposeEntryLines(Company(), other)).last(), "60-01-01 MERCI C/ACQUISTI 1000.00 0.00");
}

// A line without its account is left out and the others keep their amounts, so here the proposal
// has 1220 credited and only 1000 debited.
TEST_F(EntryLineProposal, LinesOnAccountsOutsideTheChartAreLeftOut) {
  Exec("DELETE FROM DESCONTI WHERE KEYCONTO = '18-01-01'");
  EXPECT_EQ(Text(ProposeEntryLines(Company(), WithoutLines())),
            QStringList({"F-00001 VERDI SPA 0.00 1220.00", "60-01-01 MERCI C/ACQUISTI 1000.00 0.00"}));
}

// The supplier is owed 1220 - 200 = 1020 and the 200 goes to the withholding account. Skipping the
// taxable lines removes the 1000 of cost, so these lines alone don't balance.
TEST_F(EntryLineProposal, TheWithholdingCodeGivesItsAccountAndTheAssetsTakeTheCostsPlace) {
  EntryLineInputs inputs;
  inputs.withholding.TOTRIT = C(200);
  inputs.withholding.CODRIT = "1040";
  inputs.options.skipTaxableLines = true;
  EXPECT_EQ(Text(ProposeEntryLines(Company(), WithoutLines(), inputs)),
            QStringList({"F-00001 VERDI SPA 0.00 1020.00", "25-01-01 ERARIO RIT. DA VERSARE 0.00 200.00",
                         "18-01-01 IVA ACQUISTI 220.00 0.00"}));
}

}  // namespace
}  // namespace crv::test
