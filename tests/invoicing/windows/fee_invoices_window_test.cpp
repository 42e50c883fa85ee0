// The fee-invoice window driven from the keyboard: a final invoice from the
// client's memo card, saved, posted and handed to the print; a pro-forma
// turned into a final invoice; the automatic issue of a month.
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

#include "books/paracon.h"
#include "common/folders.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "invoicing/fee_billing_fixture.h"
#include "invoicing/windows/fee_invoices_window.h"
#include "invoicing/windows/fee_issue_window.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using testing::LedgerWindowTest;
using testing::Press;
using testing::Retype;

// Gives each test a ledger with the fee-billing data seeded and a models folder of its own. Tests
// replace the window's print call with one that notes the invoice id, so what is checked is the
// saving, the posting and the hand-over to the print, not the printed page.
class FeeInvoicesWindow : public LedgerWindowTest {
 protected:
  void SetUp() override {
    // The base goes first: the seeding below needs its database, and the models folder is made
    // under its installation root.
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(test::SeedFeeBilling(Db())) << Db().LastError().toStdString();
    ASSERT_TRUE(LoadParacon("01").Ok());
    // The parameters' model is there (the prints themselves are replaced).
    savedModels_ = ConfigModelsFolder;
    // The folder is a global shared by the whole process, hence the copy saved above and put back
    // in TearDown.
    ConfigModelsFolder = inst_.Root() + "/modelli-parcelle";
    ASSERT_TRUE(QDir().mkpath(ConfigModelsFolder));
    QFile model(ConfigModelsFolder + "/PARCELLA-ESEMPIO.SDF");
    // Opening for writing creates the file, and it stays empty: it only has to exist under the
    // name that the automatic issue test puts in MODPARC.
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
  }
  void TearDown() override {
    // Put back before the base tears down, or later tests in the same process would keep looking
    // in this test's folder.
    ConfigModelsFolder = savedModels_;
    LedgerWindowTest::TearDown();
  }
  // Ids in the order the window handed them to the print, so both their number and their sequence
  // can be checked.
  QList<qint64> printed;
  QString savedModels_;
};

// Follows one invoice from the client code to the ledger: the card fills the rows and totals, F2
// saves and posts, and the id saved must be the one printed.
TEST_F(FeeInvoicesWindow, FinalInvoiceFromTheMemoCardIsSavedPostedAndPrinted) {
  TWinPARCFAT w(2);
  w.PrintInvoice = [this](qint64 id) {
    printed << id;
    return true;
  };
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.windowTitle(), "Parcelle definitive");
  EXPECT_TRUE(w.BSELPROFORMA->isVisible());
  EXPECT_EQ(w.SelProforma->currentText(), "Definitiva");  // also on an empty archive
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.OKCLIRIT->Value(), -1);
  EXPECT_EQ(w.PERCCPA->Value(), Currency::FromDouble(4));
  EXPECT_EQ(w.NRDOC->Value(), "1");
  // Entering the client code is enough to bring in both the address and the card's two rows; no
  // row is typed by hand.
  Retype(w.CODCLI, "000012");
  EXPECT_EQ(w.CODCLI_CITTA->Value(), "MILANO");
  ASSERT_EQ(w.PARCFATRIG_MEM.RecordCount(), 2);
  EXPECT_EQ(w.ONORARI->Value(), Currency::FromDouble(1000));
  EXPECT_EQ(w.TOTFATT->Value(), Currency::FromDouble(1298));
  // The net is 1298 - 1098 = 200 below the total, which is 20 percent of the 1000 of fees.
  EXPECT_EQ(w.NETTO->Value(), Currency::FromDouble(1098));
  Retype(w.SERIE, "B");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_TRUE(boxes.questions.contains("Conferma inserimento dati ?"));
  EXPECT_TRUE(boxes.questions.contains("Stampa la parcella corrente?"));

  // Read only after the save, when the window holds the id of the stored document; the queries
  // below all depend on it.
  const qint64 id = w.IDDOC->Value().toLongLong();
  ASSERT_GT(id, 0);
  EXPECT_EQ(printed, QList<qint64>{id});
  EXPECT_EQ(Value("SELECT NRDOC || SERIE || '|' || TOTFATT FROM PARCFAT WHERE PROFORMA = '2' AND IDDOC = ?", {id})
                .toString(),
            "1B|1298.0");
  EXPECT_EQ(Count("MOVIVA", "IDDOC = ?", {id}), 1);
  // The client is debited with the net to pay, 1098, not with the invoice total of 1298.
  EXPECT_EQ(Value("SELECT sum(DARE) FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = 'C-000012'", {id}).toDouble(), 1098);
  // The periodic fee stays on the card, the one-off expenses are billed.
  EXPECT_EQ(Count("PARCSCHEDEMOV", "CODCLI = '000012'"), 1);
}

// The pro-forma is written straight into the tables with switches unlike those of the client's
// card, so the values shown after the conversion tell which of the two they came from.
TEST_F(FeeInvoicesWindow, ProformaBecomesAFinalInvoiceAndStays) {
  Exec("INSERT INTO PARCFAT (PROFORMA, IDDOC, CODCLI, ANNO, DATDOC, ONORARI, TOTFATT, OKCLIRIT, PERCRIT, OKCLICPA, "
       "PERCCPA) VALUES ('1', 900, '000020', '2011', '2011-06-01', 700, 888, -1, 20, 0, 0)");
  Exec("INSERT INTO PARCFATRIG (IDDOC, IDRIG, CODTAR, DES, IMPORTO) VALUES (900, 1, 'ON', 'PARERE', 700)");
  TWinPARCFAT w(2);
  w.PrintInvoice = [this](qint64 id) {
    printed << id;
    return true;
  };
  // Answers the choice of pro-forma with the id inserted above, so the button's click runs through
  // without a dialog.
  w.ChooseProforma = [] { return qint64(900); };
  ASSERT_TRUE(testing::OpenWindow(w));
  w.BSELPROFORMA->click();
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.CODCLI->Value(), "000020");
  // The pro-forma's switches, not the card's (no withholding there), and
  // its rows instead of the card's.
  EXPECT_EQ(w.OKCLIRIT->Value(), -1);
  ASSERT_EQ(w.PARCFATRIG_MEM.RecordCount(), 1);
  EXPECT_EQ(w.ONORARI->Value(), Currency::FromDouble(700));
  // 20 percent of 700, from the pro-forma's PERCRIT; its PERCCPA of 0 leaves the next amount at
  // zero.
  EXPECT_EQ(w.TOTRIT->Value(), Currency::FromDouble(140));
  EXPECT_EQ(w.CPA->Value(), Currency());
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 id = w.IDDOC->Value().toLongLong();
  // The final invoice is a new document with its own id; the pro-forma keeps 900, as the two
  // counts below confirm.
  EXPECT_NE(id, 900);
  EXPECT_EQ(Count("PARCFAT", "PROFORMA = '1' AND IDDOC = 900"), 1);
  EXPECT_EQ(Count("PARCFAT", "PROFORMA = '2' AND IDDOC = ?", {id}), 1);
  // The card's item was not billed: the rows came from the pro-forma.
  EXPECT_EQ(Count("PARCSCHEDEMOV", "CODCLI = '000020'"), 1);
}

// A pro-forma takes nothing off the card; the final invoice it becomes
// takes off the one-off items it billed, so that the month's automatic
// issue bills the periodic item alone, not the one-off items a second time.
TEST_F(FeeInvoicesWindow, AConvertedProformaTakesItsOneOffItemsOffTheCard) {
  // A third item with OKMEM empty, which makes it one-off like the seeded expenses: two items must
  // leave the card and one must stay.
  Exec("INSERT INTO PARCSCHEDEMOV (CODCLI, NRRIG, CODTAR, DES, IMPORTO, OKMEM) VALUES "
       "('000012', 3, 'RS', 'BOLLI', 16, '')");
  // Kept outside the block because the first window is gone by the time the second one asks for
  // the pro-forma.
  qint64 proformaId = 0;
  {
    // Opened with 1 the window writes pro-formas (PROFORMA = '1'), with 2 final invoices (PROFORMA
    // = '2').
    TWinPARCFAT w(1);
    w.PrintInvoice = [](qint64) { return true; };
    ASSERT_TRUE(testing::OpenWindow(w));
    Press(&w, Qt::Key_Insert);
    Retype(w.CODCLI, "000012");
    ASSERT_EQ(w.PARCFATRIG_MEM.RecordCount(), 3);
    Press(&w, Qt::Key_F2);
    ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    proformaId = w.IDDOC->Value().toLongLong();
  }
  EXPECT_EQ(Count("PARCSCHEDEMOV", "CODCLI = '000012'"), 3) << "a pro-forma bills nothing off the card";
  {
    TWinPARCFAT w(2);
    w.PrintInvoice = [](qint64) { return true; };
    w.ChooseProforma = [&] { return proformaId; };
    ASSERT_TRUE(testing::OpenWindow(w));
    w.BSELPROFORMA->click();
    ASSERT_EQ(w.Config->StatusForm(), sfNEW);
    ASSERT_EQ(w.PARCFATRIG_MEM.RecordCount(), 3);
    // 15 March, in the month issued below but on another day, so the last query can pick out the
    // automatic invoice by its date of 31 March.
    Retype(w.DATDOC, "150311");
    Press(&w, Qt::Key_F2);
    ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  }
  // Of rows 1, 2 and 3 only the periodic one is left, though the billed rows reached the invoice
  // through the pro-forma and not directly from the card.
  EXPECT_EQ(Value("SELECT group_concat(NRRIG || ':' || DES, ',') FROM PARCSCHEDEMOV WHERE CODCLI = '000012'").toString(),
            "1:CONSULENZA MENSILE");
  EXPECT_EQ(Count("PARCFAT", "PROFORMA = '1' AND IDDOC = ?", {proformaId}), 1) << "the pro-forma stays";

  // Allocated on the heap because the window deletes itself after its run; the QPointer then turns
  // null, which is how the test knows the run went through.
  QPointer<TWinPARCAUTO> window = new TWinPARCAUTO();
  window->AskRunPrintOptions = [] { return true; };
  window->PrintInvoice = [](qint64) { return true; };
  ASSERT_TRUE(testing::OpenWindow(*window));
  Press(window, Qt::Key_Insert);
  Retype(window->DATDOC, "310311");
  window->SELMESE->SetValue(3);
  Retype(window->COD1, "000012");
  Retype(window->COD2, "000012");
  Press(window, Qt::Key_F2);
  ASSERT_TRUE(window.isNull()) << Errors().toStdString();
  // A one-off item billed twice would show here as a further entry after the 1000 of the periodic
  // fee.
  EXPECT_EQ(Value("SELECT group_concat(R.DES || ':' || R.IMPORTO, ',') FROM PARCFATRIG R JOIN PARCFAT F ON "
                  "F.IDDOC = R.IDDOC AND F.PROFORMA = '2' WHERE F.DATDOC = '2011-03-31'")
                .toString(),
            "CONSULENZA MENSILE:1000.0");
}

// Presses F2 twice on the same window: first with a model that does not exist, which must stop the
// run before anything is written, then with the one SetUp created.
TEST_F(FeeInvoicesWindow, AutomaticIssueOfAMonth) {
  Exec("UPDATE PARCPAR SET MODPARC = 'MANCANTE.SDF'");
  // The window closes itself after its run.
  QPointer<TWinPARCAUTO> window = new TWinPARCAUTO();
  // Valid only while the window is open: after the second F2 the test must look at the QPointer
  // and not at this reference.
  TWinPARCAUTO& w = *window;
  int optionsAsked = 0;
  w.AskRunPrintOptions = [&] {
    ++optionsAsked;
    return true;
  };
  w.PrintInvoice = [this](qint64 id) {
    printed << id;
    return true;
  };
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Retype(w.DATDOC, "310311");
  EXPECT_EQ(w.NRDOC->Value(), "1");
  w.SELMESE->SetValue(3);  // "Marzo"
  Retype(w.COD1, "000012");
  Retype(w.COD2, "000030");
  Press(&w, Qt::Key_F2);
  EXPECT_TRUE(Errors().contains("Non esiste il modello di stampa: MANCANTE.SDF")) << Errors().toStdString();
  EXPECT_EQ(Count("PARCFAT"), 0);

  // The refused run left the window open with its fields filled in, so only the parameter changes
  // before F2 is pressed again.
  Exec("UPDATE PARCPAR SET MODPARC = 'PARCELLA-ESEMPIO.SDF'");
  Press(&w, Qt::Key_F2);
  EXPECT_TRUE(window.isNull());
  // Once over both attempts: the refused one stopped without asking for the print options, and the
  // good one asked once for the whole run, not for each invoice.
  EXPECT_EQ(optionsAsked, 1);
  ASSERT_EQ(printed.size(), 2) << Errors().toStdString();
  // Invoices go to the print in the order of their numbers, so the paper comes out in sequence.
  EXPECT_EQ(Value("SELECT group_concat(IDDOC, ',') FROM (SELECT IDDOC FROM PARCFAT ORDER BY NRDOC)").toString(),
            QString("%1,%2").arg(printed[0]).arg(printed[1]));
  EXPECT_EQ(Value("SELECT group_concat(CODCLI || ':' || NRDOC, ',') FROM (SELECT CODCLI, NRDOC FROM PARCFAT "
                  "ORDER BY NRDOC)")
                .toString(),
            "000012:1,000020:2");
  EXPECT_TRUE(Errors().contains("Parcelle emesse: 2")) << Errors().toStdString();
}

}  // namespace
}  // namespace crv
