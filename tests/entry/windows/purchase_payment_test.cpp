// In a company with simplified accounting a payment is its own purchase
// document: it takes the invoice chosen from the list of invoices to pay
// and marks it paid, with its withholding's payment date.
#include "books/company_context.h"
#include "framework/window_list_services.h"
#include "ledger/engine/maintenance_runs.h"
#include "purchase_window_fixture.h"
#include "support/balanced_books.h"

namespace crv::testing {
namespace {

// Runs a whole payment through the purchase window: an invoice is entered by keys and saved, its
// withholding is written straight into the tables, and a second document with causal PG then picks
// that invoice. The fixture adds the cash account and the causal to the base company. The test
// ends on the stored rows, so it covers the link to the invoice, the paid mark and the balances as
// well as the screen.
class SimplifiedPurchasePayment : public PurchaseWindow {
 protected:
  int AccountingType() const override { return 1; }
  void SetUp() override {
    PurchaseWindow::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('01-01-01', 'CASSA', 0, '')");
    Exec("UPDATE PARACON SET CASSA = '01-01-01'");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, KEYCONTO1) VALUES ('PG', 'PAGAMENTO FATTURA', 'Pagamento', '1', 2, 3, 0, 100, 100, 1, 0, "
         "'60-01-01')");
    // The base SetUp has loaded the parameters before CASSA was filled, so they are loaded again
    // here.
    ASSERT_TRUE(LoadParacon("01").Ok());
    saved_ = ListServices();
  }
  void TearDown() override {
    // The list handler set by the test captures its local variables by reference, so it must not
    // outlive the test.
    ListServices() = saved_;
    PurchaseWindow::TearDown();
  }
  WindowListServices saved_;
};

TEST_F(SimplifiedPurchasePayment, APaymentTakesTheChosenInvoiceLessItsWithholdingAndMarksItPaid) {
  TWinDOCACQ w;
  ASSERT_TRUE(OpenWindow(w));
  EnterInvoice(w);
  testing::SaveDocument(w);
  ASSERT_EQ(Errors(), "");
  const qint64 invoice = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  ASSERT_GT(invoice, 0);
  // Its withholding and deductions, kept back from the supplier on another
  // account.
  Exec("INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, TOTRIT, TOTTRATT, TOTFATT, NETTO) VALUES (?, 'C', 'F-00001', 180, "
       "20, 1220, 1020)",
       {invoice});
  // Copies the supplier's row to credit 200 (180 + 20) elsewhere; with the supplier then cut to
  // 1020, the credits still make 1220.
  Exec("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, OKFISC, OKINI, KEYCONTO, DARE, AVERE) SELECT IDDOC, 9, "
       "DATREG, ANNO, MESE, OKFISC, OKINI, '01-01-01', 0, 200 FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = 'F-00001'",
       {invoice});
  Exec("UPDATE MOVCON SET AVERE = 1020 WHERE IDDOC = ? AND KEYCONTO = 'F-00001'", {invoice});
  {
    // The journal was changed by SQL, past the code that posts balances; without a rebuild the
    // comparison at the end would start from stale figures.
    CompanyContext company = CurrentCompanyContext();
    ASSERT_TRUE(RebuildBalances(company));
  }
  QStringList lists;
  // Stands in for the operator's choice: records which list was asked for and answers with the
  // saved invoice's key.
  ListServices().OpenList = [&](TBaseform&, const QString& list, const QString&, const QVariant&, const QString&) {
    lists << list;
    SetCurrentLookupKey(QString::number(invoice));
    return true;
  };
  Press(&w, Qt::Key_Insert);
  Enter("00001");
  Enter("A");
  Enter("2011");
  Enter("PG");
  ASSERT_EQ(lists, QStringList{"FATACQ3"}) << Errors().toStdString();
  EXPECT_TRUE(w.IDDOCFATPAG->isVisible());
  EXPECT_TRUE(w.CODFOR->isReadOnly());
  EXPECT_EQ(w.NRDOC->Value(), "123");
  EXPECT_EQ(w.TOTFATT->Value(), Currency::FromUnits(1020));
  w.DATREG->SetValue(QDate(2011, 4, 5));
  QStringList rows;
  for (const TEntryLine& l : w.EntryLinesOnScreen())
    rows << QString("%1 %2 %3").arg(l.KEYCONTO).arg(l.DARE.ToDouble()).arg(l.AVERE.ToDouble());
  // The payment reverses the supplier's remaining credit: 1020 in debit to him, the same in credit
  // to cash.
  EXPECT_EQ(rows.join(", ").toStdString(), "F-00001 1020 0, 01-01-01 0 1020");
  FocusOn(w.TOTFATT);
  testing::SaveDocument(w);
  ASSERT_EQ(Errors(), "");
  const qint64 payment = Value("SELECT IDDOC FROM MOVIVA WHERE CODCAU = 'PG'").toLongLong();
  ASSERT_GT(payment, 0);
  EXPECT_EQ(Value("SELECT IDDOCFATPAG FROM MOVIVA WHERE IDDOC = ?", {payment}).toLongLong(), invoice);
  EXPECT_EQ(Value("SELECT PAGATA FROM MOVIVA WHERE IDDOC = ?", {invoice}).toInt(), -1);
  // The withholding takes the payment's registration date typed above, not the invoice's 10 March.
  EXPECT_EQ(Value("SELECT DATPAG FROM COMPTER WHERE IDDOC = ?", {invoice}).toString(), "2011-04-05");
  EXPECT_EQ(test::CompareBalancesWithJournal(Db(), QDate(2011, 1, 1)).join("\n").toStdString(), "");
}

}  // namespace
}  // namespace crv::testing
