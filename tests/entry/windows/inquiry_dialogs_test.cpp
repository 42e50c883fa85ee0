// The statement and open items dialogs under keys: a filter change forgets
// the list, F3 searches the current column, OK returns a document only
// from a document's line, the unpaid-only choice follows the details.
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "books/company_context.h"
#include "data/nested_transaction.h"
#include "entry/windows/open_items_dialog.h"
#include "entry/windows/statement_dialog.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "data/schema/upkeep_indexes.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/payments.h"
#include "ledger/engine/posting_records.h"
#include "support/document_edits.h"

namespace crv {
namespace {

using testing::LedgerWindowTest;
using testing::Press;
using testing::Settle;

// Runs the statement and open items dialogs over a small ledger of two customers, three items and
// one part payment, written through the ledger engine's own functions. The dialogs are shown
// without blocking: Begin starts a run, the test presses keys or clicks and lets events settle,
// and EndRun closes the run with OK or cancel. Picked and PickedDocument then hold the result.
// Several runs share one dialog object, so the tests also show what a new run must not inherit.
// The amounts and dates seeded here are the source of the totals and row counts expected below.
class InquiryDialogs : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(EnsureCompanyIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('C-00012', 'ROSSI SRL', 4, ''), "
         "('C-00013', 'BIANCHI SNC', 4, '')");
    Exec("INSERT INTO CLIENTI (COD, DES, INDANA, CITTA, KEYCONTO, ANTICIPI) VALUES "
         "('00012', 'ROSSI SRL', 'VIA ROMA 1', 'TREVISO', 'C-00012', 50), ('00013', 'BIANCHI SNC', '', '', 'C-00013', 0)");
    // ROSSI's two items lie on either side of the end of February, the date the filter is later
    // set to, and add up to 1500.
    Item(101, "C-00012", QDate(2011, 1, 15), 1000, "11");
    Item(102, "C-00012", QDate(2011, 3, 10), 500, "12");
    Item(111, "C-00013", QDate(2011, 2, 1), 100, "13");
    // 300 paid on the first item.
    CompanyContext company = CurrentCompanyContext();
    // One transaction covers the payment's row and its header, so a single commit stores both.
    NestedTransaction tx(Db());
    TPaymentLine l;
    l.NRRIG = 1;
    // The payment is itself document 201; IDDOCPART and NRRATA tie its row to the first and only
    // instalment of item 101.
    l.IDDOCPART = 101;
    l.NRRATA = 1;
    l.KEYCONTO = "C-00012";
    l.DATPAG = QDate(2011, 2, 20);
    l.PAGAMENTI = Currency::FromUnits(300);
    DocumentEdit paying(company, 201, BookContent::None);
    ASSERT_TRUE(WriteNewpagrigRows(company, paying, {l}, false));
    TRecNewPag header;
    header.TIPOOPE = 1;
    header.KEYCONTO = "C-00012";
    header.DATPAG = l.DATPAG;
    ASSERT_TRUE(test::WithEdit(company, 201, [&](DocumentEdit& edit) { return WriteNewPag(edit, header); }));
    ASSERT_TRUE(tx.Commit());
  }
  // Writes an open item and then its single instalment, which carries the whole total so that the
  // two agree. It falls due 30 days after the document: 15 January 2011 gives 14 February.
  void Item(qint64 iddoc, const QString& key, const QDate& date, double total, const QString& nrdoc) {
    CompanyContext company = CurrentCompanyContext();
    TRecNewPart item;
    item.KEYCONTO = key;
    item.TIPOPART = OpenItemKind(key);
    item.DATDOC = date;
    item.NRDOC = nrdoc;
    item.TOTPART = Currency::FromDouble(total);
    item.NRRATE = 1;
    NestedTransaction tx(Db());
    ASSERT_TRUE(test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return WriteNewPart(edit, item); }));
    TInstalments instalments(1);
    instalments[0].NRRATA = 1;
    instalments[0].TIPORATA = 2;
    instalments[0].DATSCAD = date.addDays(30);
    instalments[0].TOTRATA = Currency::FromDouble(total);
    ASSERT_TRUE(test::WithEdit(company, iddoc,
                               [&](DocumentEdit& edit) { return WriteNewscadRows(edit, key, instalments, false); }));
    ASSERT_TRUE(tx.Commit());
  }
  // Does nothing unless CRV_SCREENSHOTS names a folder. When it does, the widget stays at the new
  // size for the rest of the test.
  static void Shot(QWidget& w, const char* name) {
    const QByteArray folder = qgetenv("CRV_SCREENSHOTS");
    if (folder.isEmpty()) return;
    w.resize(1100, 700);
    Settle();
    w.grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
  }
};

TEST_F(InquiryDialogs, StatementPicksDocumentsOnlyAndForgetsTheListOnAFilterChange) {
  TWinDlgPartite dialog;
  // Set before the list is loaded. 102 is the later of the two items, so finding it current shows
  // a real search and not just the first line.
  dialog.LocateDocument = 102;
  dialog.Begin("C-00012");
  dialog.show();
  Settle();
  ASSERT_TRUE(dialog.Loaded);
  EXPECT_EQ(dialog.IND->Value(), "VIA ROMA 1");
  EXPECT_EQ(dialog.Dettagli.FieldByName("IDDOC")->AsLargeInt(), 102) << "the caller's document is located";
  // Items of 1000 and 500, less the 300 paid and the 50 in the customer's ANTICIPI, leave 1150.
  EXPECT_EQ(dialog.TOTSALDO->Value(), Currency::FromUnits(1500 - 300 - 50));
  EXPECT_TRUE(dialog.BPRINT->isEnabled());
  Shot(dialog, "statement");

  // F3 in the list: a value for the current column, the first line that starts with it.
  QString askedFields;
  // Stands in for the search prompt, which would otherwise wait for an operator. It keeps the
  // field description it was given and answers with the text to look for.
  dialog.InputBox = [&](const QString&, const QString& fields, QVariantList& values) {
    askedFields = fields;
    values = {QStringLiteral("Totali")};
    return true;
  };
  dialog.ListaDettagli->setFocus();
  // The search works on the current column, so the column is chosen before F3; its title then
  // appears in the prompt's field description.
  dialog.ListaDettagli->setCurrentIndex(dialog.ListaDettagli->model()->index(0, 5));  // "Riferimenti"
  Settle();
  Press(dialog.ListaDettagli, Qt::Key_F3);
  EXPECT_EQ(askedFields, "Riferimenti,A,30");
  EXPECT_EQ(dialog.Dettagli.FieldByName("NOTERIF")->AsString(), "Totali ->");
  dialog.EndRun(true);
  EXPECT_FALSE(dialog.Picked) << "the totals line carries no document";

  dialog.Begin("C-00012");
  // LocateDocument still holds 102, so a result of 101 shows that OK reads the current line and
  // not the caller's document.
  dialog.Dettagli.Locate("IDDOC", 101);
  dialog.EndRun(true);
  EXPECT_TRUE(dialog.Picked);
  EXPECT_EQ(dialog.PickedDocument, 101);

  dialog.Begin("C-00012");
  // Changing the date only empties the list. Nothing is loaded again until the check box below is
  // clicked.
  dialog.SELDAT2->SetValue(QDate(2011, 2, 28));
  EXPECT_FALSE(dialog.Loaded);
  EXPECT_TRUE(dialog.Dettagli.IsEmpty()) << "a filter change forgets the list";
  dialog.OKPAGAMENTI->click();
  Settle();
  EXPECT_TRUE(dialog.Loaded) << "a check box reloads";
  // The run before this one ended with Picked true, so false here shows that a cancelled run does
  // not keep the earlier result.
  dialog.EndRun(false);
  EXPECT_FALSE(dialog.Picked);
}

TEST_F(InquiryDialogs, OpenItemsDetailsAndTheUnpaidChoice) {
  TWinDlgMovPart dialog;
  // A bare C in place of a full account takes in the customers as a group, hence both names in the
  // list.
  dialog.Begin("C");
  dialog.show();
  Settle();
  EXPECT_EQ(dialog.windowTitle(), "Distinta partite clienti");
  EXPECT_FALSE(dialog.Dettagli.FieldByName("IDDOC")->Visible);
  EXPECT_FALSE(dialog.OKINSOLUTI->isEnabled());
  dialog.OKDETTAGLI->click();
  Settle();
  EXPECT_TRUE(dialog.OKINSOLUTI->isEnabled());
  EXPECT_TRUE(dialog.Dettagli.FieldByName("IDDOC")->Visible);
  Shot(dialog, "open_items");
  dialog.OKINSOLUTI->click();
  Settle();
  // 101 still has 700 to pay, 102 has 500 and 111 has 100, yet none is listed. This choice
  // therefore does not mean items with a balance left.
  EXPECT_EQ(dialog.Dettagli.RecordCount(), 1) << "no unpaid item: only the totals";
  EXPECT_EQ(dialog.PrintTitle(), "Distinta partite clienti * insoluti");
  // Closing the details also clears the unpaid choice. If it stayed set while disabled, the list
  // would remain filtered with no way to undo it from that box.
  dialog.OKDETTAGLI->click();
  Settle();
  EXPECT_FALSE(dialog.OKINSOLUTI->isEnabled());
  EXPECT_FALSE(dialog.OKINSOLUTI->isChecked());
  EXPECT_EQ(dialog.Dettagli.RecordCount(), 3) << "BIANCHI, ROSSI and the totals again";
  dialog.EndRun(false);
}

}  // namespace
}  // namespace crv
