// The due dates, payments and withholding dialogs: the class boxes, the
// details and documents boxes that follow each other, the F24 line and
// the withholding payment stored from a line.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../../ledger/windows/register_window_fixture.h"
#include "books/company_context.h"
#include "entry/windows/due_dates_inquiry_dialog.h"
#include "entry/windows/payments_inquiry_dialog.h"
#include "entry/windows/withholding_inquiry_dialog.h"
#include "framework/medit_num.h"
#include "data/schema/upkeep_indexes.h"

namespace crv {
namespace {

using testing::LedgerWindowTest;
using testing::Settle;

// Holds one customer document of 1000 in two instalments, one collection of 300 against the first
// of them, and two supplier documents with tax withheld, one paid and one open. The expected
// counts and totals in the tests come from these rows, so a row added here shifts them.
class PaymentInquiries : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so a company without its indexes
    // stops here and not at some later expectation.
    ASSERT_TRUE(EnsureCompanyIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('C-00012', 'ROSSI SRL', 4), "
         "('F-00001', 'VERDI SPA', 5)");
    Exec("INSERT INTO NEWPART (IDDOC, TIPOPART, KEYCONTO, DATDOC, NRDOC, TOTPART, SALDO) VALUES "
         "(101, 'C', 'C-00012', '2011-01-15', '11', 1000, 1000)");
    // The two instalments differ in class, 1 for the 600 and 0 for the 400. That difference is
    // what lets the class boxes drop one and keep the other.
    Exec("INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, TIPORATA, CLASSE, DATSCAD, TOTRATA, PAGAMENTI, STORNI, "
         "ABBUONI, INSOLUTI, SALDORATA) VALUES (101, 1, 'C-00012', 'C', 2, 1, '2011-02-14', 600, 0, 0, 0, 0, 600), "
         "(101, 2, 'C-00012', 'C', 0, 0, '2011-03-14', 400, 0, 0, 0, 0, 400)");
    Exec("INSERT INTO NEWPAG (IDDOC, DATPAG, TIPOOPE, KEYCONTO, TOTINC, TOTPAG, TOTINSOLUTO, TOTSTORNI, TOTDOC, CODRIF, "
         "OKNOTACRED) VALUES (201, '2011-02-20', 1, 'C-00012', 300, 0, 0, 0, 300, 'BON', 0)");
    // This row ties collection 201 to instalment 1 of document 101. The payments test expects
    // document number 11 on the detail line, which is the number of 101 and is not stored in the
    // payment itself.
    Exec("INSERT INTO NEWPAGRIG (IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, DATPAG, PAGAMENTI, STORNI, ABBUONI, INSOLUTI) "
         "VALUES (201, 1, 101, 1, 'C-00012', '2011-02-20', 300, 0, 0, 0)");
    // Document 301 has its 200 withheld and 200 paid under code T001; 302 has 100 withheld,
    // nothing paid and no code. They give the two opposite button states of the withholding test.
    Exec("INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, DATDOC, NRDOC, NRPROT, DES, NETTO, TOTRIT, TOTRITVER, CODVERS) "
         "VALUES (301, 'F', 'F-00001', '2011-01-10', '7', 1, 'PRESTAZIONE', 800, 200, 200, 'T001'), "
         "(302, 'F', 'F-00001', '2011-02-10', '8', 2, 'PRESTAZIONE', 400, 100, 0, '')");
    // T001 leads from document 301 to the F24 key that the F24 button must hand over.
    Exec("INSERT INTO VERSTRIB (COD, DES, CODF24, ANNO) VALUES ('T001', 'RITENUTE', 'F24201100017', '2011')");
  }
  void TearDown() override {
    // Both hooks are static and outlive the dialog, while the lambdas put in them refer to locals
    // of the test. Clearing them here keeps a later test from calling into a finished one.
    TWinDlgInfoCompter::EditWithholdingPayment = nullptr;
    TWinDlgInfoCompter::ShowPlainF24 = nullptr;
    LedgerWindowTest::TearDown();
  }
  // Saves a picture of the dialog when CRV_SCREENSHOTS names a folder, and otherwise leaves the
  // dialog as it is. The events are settled after the resize so that the picture shows the new
  // layout.
  static void Shot(QWidget& w, const char* name) {
    const QByteArray folder = qgetenv("CRV_SCREENSHOTS");
    if (folder.isEmpty()) return;
    w.resize(1100, 600);
    Settle();
    w.grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
  }
};

TEST_F(PaymentInquiries, DueDatesClassBoxesAndTheLastOneRefused) {
  TWinDlgMovScad dialog;
  dialog.Begin("C", "C-00012");
  dialog.show();
  Settle();
  EXPECT_EQ(dialog.windowTitle(), "Scadenze cliente: C-00012 ROSSI SRL");
  EXPECT_EQ(dialog.Dettagli.RecordCount(), 3) << "two instalments and the totals";
  Shot(dialog, "due_dates");
  // A click toggles a box. With these three changed, the class 1 instalment leaves the list and 2
  // records remain: the 400 instalment and the totals row.
  for (QCheckBox* box : {dialog.OKEFF, dialog.OKRID, dialog.OKCONTRASS}) box->click();
  Settle();
  EXPECT_EQ(dialog.Dettagli.RecordCount(), 2) << "only the class 0 instalment";
  // This click leaves no class chosen. The dialog answers with an error and empties the list,
  // totals row included, so there is nothing left to print.
  dialog.OKVARIE->click();
  Settle();
  EXPECT_TRUE(boxes.errors.contains("Selezionare almeno un tipo di scadenza da visualizzare")) << Errors().toStdString();
  EXPECT_TRUE(dialog.Dettagli.IsEmpty());
  EXPECT_FALSE(dialog.BPRINT->isEnabled());
  dialog.EndRun(false);
}

TEST_F(PaymentInquiries, PaymentsDocumentsBoxChecksTheDetailsAndBack) {
  TWinDlgMovPag dialog;
  // An empty account asks for the collections of whichever customer, so the title names no
  // account.
  dialog.Begin("INC", "");
  dialog.show();
  Settle();
  EXPECT_EQ(dialog.windowTitle(), "Distinta incassi");
  EXPECT_EQ(dialog.TOTOPE->Value(), Currency::FromUnits(300));
  EXPECT_FALSE(dialog.Dettagli.FieldByName("KEYCONTO")->Visible);
  // The documents box depends on the details box: ticking it ticks the details too, and unticking
  // the details further down unticks it again.
  dialog.OKINFODOC->click();
  Settle();
  EXPECT_TRUE(dialog.OKDETTAGLI->isChecked());
  EXPECT_TRUE(dialog.Dettagli.FieldByName("NRDOC")->Visible);
  // The list ends with a totals row, so the cursor is put on the first record before a document
  // number is read.
  dialog.Dettagli.First();
  EXPECT_EQ(dialog.Dettagli.FieldByName("NRDOC")->AsString(), "11");
  Shot(dialog, "payments");
  dialog.OKDETTAGLI->click();
  Settle();
  EXPECT_FALSE(dialog.OKINFODOC->isChecked());
  EXPECT_FALSE(dialog.Dettagli.FieldByName("NRDOC")->Visible);
  // " Effetti" hides the means and status columns and shows the counterpart.
  dialog.SELGRUPPO->setCurrentIndex(1);
  // Changing the index from code does not send activated, which Qt keeps for a choice made by the
  // user, so the test sends it by hand.
  emit dialog.SELGRUPPO->activated(1);
  Settle();
  EXPECT_FALSE(dialog.Dettagli.FieldByName("CODRIF")->Visible);
  EXPECT_FALSE(dialog.OKSTATUS_TIT->isEnabled());
  EXPECT_TRUE(dialog.Dettagli.FieldByName("CONTOPAG")->Visible);
  dialog.EndRun(false);
}

TEST_F(PaymentInquiries, WithholdingF24LineAndAPaymentStoredFromALine) {
  QString shownKey;
  // Takes the place of the F24 window and keeps the key it was given, for comparison with the one
  // stored under T001.
  TWinDlgInfoCompter::ShowPlainF24 = [&](const QString&, const QString& key) { shownKey = key; };
  // Stands in for the payment editor: it stores a payment of the full amount withheld and returns
  // whether the update worked. The dialog must then read the new values from the database.
  TWinDlgInfoCompter::EditWithholdingPayment = [&](QWidget*, qint64 iddoc) {
    return Db().Execute("UPDATE COMPTER SET DATVERS = '2011-03-16', TOTRITVER = TOTRIT WHERE IDDOC = ?", {iddoc});
  };
  TWinDlgInfoCompter dialog;
  dialog.Begin("F", "F-00001");
  dialog.show();
  Settle();
  EXPECT_EQ(dialog.windowTitle(), "Doc.ti con rit. fornitore: F-00001 VERDI SPA");
  // The buttons follow the current row, so the row is located and the events settled before their
  // state is read.
  ASSERT_TRUE(dialog.Dettagli.Locate("IDDOC", 301));
  Settle();
  EXPECT_TRUE(dialog.BFISC_F24->isEnabled());
  EXPECT_FALSE(dialog.BVERSRIT->isEnabled()) << "paid through an F24";
  dialog.BFISC_F24->click();
  EXPECT_EQ(shownKey, "F24201100017");
  Shot(dialog, "withholding");

  ASSERT_TRUE(dialog.Dettagli.Locate("IDDOC", 302));
  Settle();
  EXPECT_FALSE(dialog.BFISC_F24->isEnabled());
  // Clicking a disabled button does nothing in Qt, so the test stops here if the button is off and
  // does not go on to blame the reload.
  ASSERT_TRUE(dialog.BVERSRIT->isEnabled());
  // Still to pay: 200 - 200 for document 301 plus 100 - 0 for 302 makes 100. Once the hook has
  // paid 302 the sum is 0.
  EXPECT_EQ(dialog.TOTRITDAVER->Value(), Currency::FromUnits(100));
  dialog.BVERSRIT->click();
  Settle();
  EXPECT_EQ(dialog.TOTRITDAVER->Value(), Currency()) << "the list was read again";
  // Reading the list again must bring the cursor back to the document just paid, not to the first
  // row.
  EXPECT_EQ(dialog.Dettagli.FieldByName("IDDOC")->AsLargeInt(), 302);
  EXPECT_EQ(dialog.Dettagli.FieldByName("DATVERS")->AsDate(), QDate(2011, 3, 16));
  dialog.EndRun(false);

  TWinDlgInfoCompter customers;
  // Begin alone settles the columns and buttons for customers; this dialog is not shown.
  customers.Begin("C", "");
  EXPECT_FALSE(customers.Dettagli.FieldByName("TOTRITVER")->Visible) << "customers' documents: no payment columns";
  EXPECT_FALSE(customers.BVERSRIT->isEnabled());
  customers.EndRun(false);
}

// A list longer than many pages: found, exported and picked whole.
TEST_F(PaymentInquiries, ALongListIsSearchedExportedAndPickedAcrossItsPages) {
  constexpr int kOperations = 1500;
  // The recursive query counts i from 1 to 1500 and inserts operations 1001 to 2500, worth 1
  // apiece. Their date is later than that of operation 201, which stays first in the list.
  Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                      "INSERT INTO NEWPAG (IDDOC, DATPAG, TIPOOPE, KEYCONTO, TOTINC, TOTPAG, TOTINSOLUTO, TOTSTORNI, "
                      "TOTDOC, OKNOTACRED) SELECT 1000 + i, '2011-06-01', 1, 'C-00012', 1, 0, 0, 0, 1, 0 FROM n")
           .arg(kOperations));
  TWinDlgMovPag dialog;
  dialog.Begin("INC", "");
  dialog.show();
  Settle();
  ASSERT_EQ(dialog.Dettagli.RecordCount(), 1 + kOperations + 1) << "the first operation, the new ones, the totals";
  EXPECT_EQ(dialog.TOTOPE->Value(), Currency::FromUnits(300 + kOperations));
  ASSERT_TRUE(dialog.Dettagli.Locate("IDDOC", 1000 + kOperations - 7));
  // Operation 201 is record 1 and operation 1000 + i is record i + 1. The one located is 2493, so
  // i is 1493 and the record number 1494.
  EXPECT_EQ(dialog.Dettagli.RecNo(), kOperations - 6);

  QTemporaryDir dir;
  const QString file = dir.filePath("incassi.csv");
  // Replaces the file chooser: it returns the path in the temporary folder and reports the second
  // file type as the one chosen.
  dialog.ChooseFile = [&](const QString&, int* filter) {
    *filter = 2;
    return file;
  };
  dialog.BEXPORT->click();
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << Errors().toStdString();
  const QList<QByteArray> lines = written.readAll().split('\n');
  // One line of titles, 1502 records and the empty piece after the last line break make 1504.
  ASSERT_EQ(lines.size(), 1 + kOperations + 2 + 1) << "titles, every row, the empty end";
  EXPECT_TRUE(lines.at(kOperations + 1).startsWith(QByteArray::number(1000 + kOperations) + ";"));

  ASSERT_TRUE(dialog.Dettagli.Locate("IDDOC", 1000 + kOperations));
  dialog.EndRun(true);
  EXPECT_EQ(dialog.PickedDocument, 1000 + kOperations);
}

// A read that fails shows the engine's text and leaves the list empty,
// whichever dialog and whatever way the load was asked for.
TEST_F(PaymentInquiries, AFailedReadShowsItsErrorAndLeavesTheListEmpty) {
  // Pairs a table with a function that opens the dialog reading it. Begin is called on the
  // concrete dialog; from then on the loop works through the common frame.
  struct Case {
    const char* table;
    std::function<std::unique_ptr<TInquiryFrame>()> open;
  };
  const Case cases[] = {
      {"NEWSCAD",
       [] {
         auto d = std::make_unique<TWinDlgMovScad>();
         d->Begin("C", "");
         return std::unique_ptr<TInquiryFrame>(std::move(d));
       }},
      {"NEWPAG",
       [] {
         auto d = std::make_unique<TWinDlgMovPag>();
         d->Begin("INC", "C-00012");
         return std::unique_ptr<TInquiryFrame>(std::move(d));
       }},
      {"COMPTER",
       [] {
         auto d = std::make_unique<TWinDlgInfoCompter>();
         d->Begin("F", "");
         return std::unique_ptr<TInquiryFrame>(std::move(d));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::unique_ptr<TInquiryFrame> dialog = c.open();
    dialog->show();
    Settle();
    // The list must hold rows before the failure, or finding it empty afterwards would prove
    // nothing.
    ASSERT_FALSE(dialog->Dettagli.IsEmpty());
    // With the table renamed the next read fails in the engine. The single arg call fills both
    // places of the name.
    Exec(QStringLiteral("ALTER TABLE %1 RENAME TO MISSING_%1").arg(c.table));
    boxes.errors.clear();
    dialog->BLOAD->click();
    Settle();
    EXPECT_FALSE(boxes.errors.isEmpty());
    EXPECT_TRUE(dialog->Dettagli.IsEmpty());
    EXPECT_FALSE(dialog->Loaded);
    EXPECT_FALSE(dialog->BPRINT->isEnabled());
    EXPECT_FALSE(dialog->BEXPORT->isEnabled());
    // Even when the dialog is closed as accepted, an empty list must not yield a picked document.
    dialog->EndRun(true);
    EXPECT_FALSE(dialog->Picked);
    // The table gets its name back so that the next case finds the company complete.
    Exec(QStringLiteral("ALTER TABLE MISSING_%1 RENAME TO %1").arg(c.table));
  }
}

}  // namespace
}  // namespace crv
