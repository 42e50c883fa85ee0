// Journal causals: the register with its rows grid, and the amounts dialog
// the general journal opens for a causal.
#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>

#include "data/ado_table.h"
#include "data/busy_wait.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lists/list_services.h"
#include "framework/medit_str.h"
#include "framework/window_list_services.h"
#include "common/run_values.h"
#include "framework/window_run_values.h"
#include "ledger/engine/causal_amounts.h"
#include "ledger/windows/causal_amounts_dialog.h"
#include "ledger/windows/journal_causals_window.h"
#include "register_window_fixture.h"
#include "support/company_holder.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::LedgerWindowTest;
using testing::Press;
using testing::Retype;
using testing::Settle;

// Exercises the journal causals register and the amounts dialog that starts from a stored causal.
// A causal has its header in CAUCON and its rows in CAUCONRIG; both windows work on the rows
// through a memory dataset, CAUCONRIG_MEM, and the register writes them back when the card is
// saved with F2. The tests seed causals with AddCausal, act through keys, and compare the stored
// rows with the help of Rows. The dialog is modal, so its keys are queued on a timer before
// Execute is called.
class JournalCausals : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('01-05-01', 'CASSA CONTANTI', 0), "
         "('60-01-01', 'AFFITTI PASSIVI', 0), ('C-00012', 'ROSSI SRL', 4)");
  }
  // Rows are numbered from 1 in list order and the description is made from the code, so 0001 is
  // called CAUSALE 0001; the failed-save test relies on that text.
  void AddCausal(const QString& cod, const QList<JournalCausalRow>& rows) {
    Exec("INSERT INTO CAUCON (COD, DES, STATMODE, STATOP) VALUES (?, ?, 0, '...')", {cod, "CAUSALE " + cod});
    int n = 0;
    for (const JournalCausalRow& r : rows)
      Exec("INSERT INTO CAUCONRIG (CODCAU, NRIG, KEYCONTO, SEGNO, NOTE, ANNOTAZIONI) VALUES (?, ?, ?, ?, ?, ?)",
           {cod, ++n, r.account, r.side, r.label, r.note});
  }
  // Gives each row as number, account, side and label, such as 1:01-05-01:A:Importo. ANNOTAZIONI
  // is left out and has to be read separately. A NULL in one part makes SQL's whole concatenation
  // NULL, which would come out here as an empty string.
  QStringList Rows(const QString& cod) {
    QList<QVariantList> rows;
    EXPECT_TRUE(Db().Select("SELECT NRIG || ':' || KEYCONTO || ':' || SEGNO || ':' || NOTE FROM CAUCONRIG "
                            "WHERE CODCAU = ? ORDER BY NRIG",
                            {cod}, &rows));
    QStringList out;
    for (const QVariantList& r : rows) out << r[0].toString();
    return out;
  }
  // Types the cells of the current grid row from its first column.
  static void Cells(TMDBGrid* grid, const QStringList& texts) {
    for (const QString& t : texts) {
      for (QChar c : t) {
        // Keys go to whichever widget has the focus at that moment, because the focus may pass
        // from the grid to a cell editor while typing.
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        Settle();
      }
      // Return ends the cell, so an empty text in the list simply steps over one.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      Settle();
    }
    (void)grid;
  }
};

// Another workstation holds the company while the operator moves back from
// the last causal: the causal on screen keeps its rows, and the one before
// it shows with its own once the other station lets go.
TEST_F(JournalCausals, AMoveThatCannotReadItsRowsKeepsTheCausalShownWhole) {
  AddCausal("0001", {{"01-05-01", "A", "Importo", ""}});
  AddCausal("0002", {{"60-01-01", "D", "Affitto", ""}, {"C-00012", "A", "Affitto", ""}});
  TWinCAUCON w;
  ASSERT_TRUE(testing::OpenWindow(w));
  // Puts together three things that must agree: the code on the card, the accounts in memory and
  // the record the master stands on. The text 0002:60-01-01,C-00012 on 0002 means that all three
  // belong to the same causal.
  auto shown = [&] {
    QStringList accounts;
    for (w.CAUCONRIG_MEM.First(); !w.CAUCONRIG_MEM.Eof(); w.CAUCONRIG_MEM.Next())
      accounts << w.CAUCONRIG_MEM.FieldByName("KEYCONTO")->AsString();
    return (w.COD->Value() + ":" + accounts.join(",") + " on " + w.Master->FieldByName("COD")->AsString())
        .toStdString();
  };
  ASSERT_EQ(shown(), "0002:60-01-01,C-00012 on 0002");
  // A short busy timeout lets the blocked read give up soon, so the test does not sit through a
  // longer wait.
  Db().SetBusyTimeout(400);
  {
    test::CompanyHolder other;
    ASSERT_TRUE(other.Hold(CRV_COMPANY_HOLDER_PATH, Db().FileName(), "write"));
    Press(&w, Qt::Key_PageUp);
    EXPECT_EQ(boxes.errors, QStringList{kCompanyBusyRead});
    // The same text as before the key: neither the card, nor its rows, nor the master's position
    // may have moved when the read failed.
    EXPECT_EQ(shown(), "0002:60-01-01,C-00012 on 0002");
    ASSERT_TRUE(other.Release());
  }
  boxes.errors.clear();
  Press(&w, Qt::Key_PageUp);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(shown(), "0001:01-05-01 on 0001");
}

TEST_F(JournalCausals, RowsAreTypedAndRewrittenWholeInGridOrder) {
  TWinCAUCON w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  EXPECT_EQ(w.COD->Value(), "0001");
  Press(w.COD, Qt::Key_Tab);
  Retype(w.DES, "PAGAMENTO AFFITTO");
  FocusOn(w.ListaRighi);
  // The description column is skipped: account, side, label, note.
  Cells(w.ListaRighi, {"010501", "a", "Importo", ""});
  EXPECT_EQ(Errors(), "");
  // Q is refused and the side cell stays current, so the d that follows goes into that same cell
  // and Importo into the label.
  Cells(w.ListaRighi, {"60-01-01", "Q", "d", "Importo"});
  // No Return follows, so the note is still being typed when the focus leaves the grid; it must be
  // stored with row 2 all the same.
  for (QChar c : QString("affitto")) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  EXPECT_EQ(Errors(), "Scrivere: [D] per dare, [A] per avere\r[X] per quadratura automatica");
  boxes.errors.clear();
  FocusOn(w.DES);  // leaving the grid drops the untouched new row
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Rows("0001"), QStringList({"1:01-05-01:A:Importo", "2:60-01-01:D:Importo"}));
  EXPECT_EQ(Value("SELECT ANNOTAZIONI FROM CAUCONRIG WHERE CODCAU = '0001' AND NRIG = 2").toString(), "affitto");

  // Deleting the first row renumbers the rest at the next save.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_EQ(w.CAUCONRIG_MEM.RecordCount(), 2);
  w.CAUCONRIG_MEM.First();
  EXPECT_EQ(w.CAUCONRIG_MEM.FieldByName("DESCONTO")->AsString(), "CASSA CONTANTI");
  FocusOn(w.ListaRighi);
  // Sent to the grid, Delete removes the current row alone, and the saved causal loses it only
  // with the F2 below. The row that was number 2 is then stored as number 1.
  Press(w.ListaRighi, Qt::Key_Delete);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Rows("0001"), QStringList({"1:60-01-01:D:Importo"}));

  // Sent to the window, Delete removes the causal itself, and its rows must go with it.
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("CAUCON"), 0);
  EXPECT_TRUE(Rows("0001").isEmpty());
}

TEST_F(JournalCausals, BalancingRowGetsItsLabel) {
  AddCausal("0001", {{"60-01-01", "D", "Importo", ""}});
  TWinCAUCON w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  FocusOn(w.ListaRighi);
  w.CAUCONRIG_MEM.Last();
  w.ListaRighi->SetSelectedIndex(w.ListaRighi->ColumnOfField("ANNOTAZIONI"));
  Settle();
  Press(w.ListaRighi, Qt::Key_Return);  // past the last cell: a new row
  // An x as the side marks the balancing row. It is stored as X, and the label is filled in before
  // anything is typed there.
  Cells(w.ListaRighi, {"C-00012", "x"});
  EXPECT_EQ(w.CAUCONRIG_MEM.FieldByName("NOTE")->AsString(), "Quadratura ...");
  Cells(w.ListaRighi, {""});
  FocusOn(w.DES);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Rows("0001").join("|").toStdString(), "1:60-01-01:D:Importo|2:C-00012:X:Quadratura ...") << Errors().toStdString();
}

TEST_F(JournalCausals, RowThatCannotBeWrittenFailsTheSave) {
  AddCausal("0001", {{"60-01-01", "D", "Importo", ""}});
  TWinCAUCON w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  Retype(w.DES, "CAMBIATA");
  // Created only now, since AddCausal needs its own insert into CAUCONRIG to succeed. From here on
  // every insert into that table aborts.
  Exec("CREATE TRIGGER NO_ROWS BEFORE INSERT ON CAUCONRIG BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Press(&w, Qt::Key_F2);
  EXPECT_FALSE(boxes.errors.isEmpty());
  // Saving rewrites the rows, so after the failure the old row has to be back and the description
  // has to be the old one too: header and rows are saved together or not at all.
  EXPECT_EQ(Rows("0001"), QStringList({"1:60-01-01:D:Importo"}));
  EXPECT_EQ(Value("SELECT DES FROM CAUCON WHERE COD = '0001'").toString(), "CAUSALE 0001");
  EXPECT_FALSE(Db().InTransaction());
}

TEST_F(JournalCausals, F8AddsACustomerThroughTheHost) {
  AddCausal("0001", {{"60-01-01", "D", "Importo", ""}});
  TWinCAUCON w;
  QList<int> opened;
  // Plays the host that opens another archive: it adds the new customer's account and leaves the
  // customer's code in LastPostedKey. The code has no prefix, so the window must put C- in front
  // of it to reach C-00077.
  w.OpenArchive = [&](int procedure, int mode) {
    // Procedure and mode are packed into one number, so procedure 271 in mode 1 is recorded as
    // 2711.
    opened << procedure * 10 + mode;
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('C-00077', 'NUOVO CLIENTE', 4)");
    LastPostedKey = "00077";
  };
  auto& services = ListServices();
  // ListServices hands out a shared object, so the original function is kept and put back as soon
  // as the key has been handled.
  const auto savedChoice = services.ChooseItem;
  services.ChooseItem = [](const QString& caption, const QString& items) {
    EXPECT_EQ(caption, "Aggiungi ...");
    EXPECT_EQ(items, "Inserisci sottoconto,Inserisci cliente,Inserisci fornitore");
    // The choices count from 0, which makes 1 the second entry, the customer.
    return 1;
  };
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  FocusOn(w.ListaRighi);
  w.ListaRighi->SetSelectedIndex(0);
  Press(w.ListaRighi, Qt::Key_F8);
  services.ChooseItem = savedChoice;
  EXPECT_EQ(opened, QList<int>{271 * 10 + 1});
  EXPECT_EQ(w.CAUCONRIG_MEM.FieldByName("KEYCONTO")->AsString(), "C-00077");
  Press(&w, Qt::Key_Escape);
}

// The position of the balancing row counts from 1 and 0 means there is none; here the X row is
// second, giving 2. Both remaining rows are debits, so their amounts add up: 100 and 20 make 120.
TEST(CausalAmounts, BalancingRowIsTakenOutAndTheDifferenceIsDebitLessCredit) {
  const QList<JournalCausalRow> rows = {{"60-01-01", "D", "Imponibile", ""},
                                        {"C-00012", "X", "Quadratura ...", "saldo"},
                                        {"01-05-01", "D", "Spese", ""}};
  CausalAmounts amounts = PrepareCausalAmounts(rows);
  EXPECT_EQ(amounts.balancingPosition, 2);
  EXPECT_EQ(amounts.balancingAccount, "C-00012");
  EXPECT_EQ(amounts.balancingNote, "saldo");
  ASSERT_EQ(amounts.rows.size(), 2);
  amounts.rows[0].amount = Currency::FromUnits(100);
  amounts.rows[1].amount = Currency::FromUnits(20);
  EXPECT_EQ(CausalDifference(amounts.rows), Currency::FromUnits(120));
  EXPECT_EQ(PrepareCausalAmounts({{"60-01-01", "D", "A", ""}}).balancingPosition, 0);
}

// Builds on the register's fixture for its accounts and for AddCausal, as the dialog reads its
// causal from the same tables.
class CausalAmountsDialog : public JournalCausals {
 protected:
  // Types amounts in the IMPORTO column of the rows, from the first.
  void TypeAmounts(TWinAUTOMOV& dialog, const QStringList& amounts, bool confirmWithF2) {
    // The timer fires inside the dialog's own event loop, after this method has returned. That is
    // why the amounts are captured by value, while the dialog is held by reference and must
    // outlive the run.
    QTimer::singleShot(0, [&dialog, amounts, confirmWithF2] {
      Settle();
      TMDBGrid* grid = dialog.ListaRighi;
      grid->setFocus();
      Settle();
      for (const QString& a : amounts) {
        for (QChar c : a) {
          QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
          Settle();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Settle();
        // The next row's amount.
        if (dialog.isVisible()) {
          // Done only while the dialog is still up, because Return on the last cell may already
          // have confirmed and closed it.
          grid->SetSelectedIndex(grid->ColumnOfField("IMPORTO"));
          Settle();
        }
      }
      // A picture of the dialog when CRV_SCREENSHOT_DIR names a folder.
      if (const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !dir.isEmpty() && dialog.isVisible())
        dialog.grab().save(QDir(dir).filePath("causal_amounts_dialog.png"));
      if (confirmWithF2 && dialog.isVisible()) QTest::keyClick(&dialog, Qt::Key_F2);
    });
  }
  // Reads the rows after the dialog has closed, which works because they stay in its memory
  // dataset. The balancing row is not among them.
  static QList<double> Amounts(TWinAUTOMOV& dialog) {
    QList<double> out;
    for (dialog.CAUCONRIG_MEM.First(); !dialog.CAUCONRIG_MEM.Eof(); dialog.CAUCONRIG_MEM.Next())
      out << dialog.CAUCONRIG_MEM.FieldByName("IMPORTO")->AsFloat();
    return out;
  }
};

TEST_F(CausalAmountsDialog, AmountTypedOnceFillsTheRowsWithItsLabel) {
  AddCausal("0001", {{"60-01-01", "D", "Importo", ""}, {"01-05-01", "A", "Importo", ""}, {"C-00012", "X", "Quadratura ...", ""}});
  TWinAUTOMOV dialog;
  // One amount serves two rows, as both carry the label Importo. A debit of 500 less a credit of
  // 500 leaves a difference of 0, and the X row is reported as position 3.
  TypeAmounts(dialog, {"500"}, true);
  ASSERT_TRUE(dialog.Execute("0001"));
  EXPECT_EQ(Amounts(dialog), QList<double>({500, 500}));
  EXPECT_DOUBLE_EQ(dialog.Difference, 0);
  EXPECT_EQ(dialog.BalancingPosition, 3);
  EXPECT_EQ(dialog.BalancingAccount, "C-00012");
}

TEST_F(CausalAmountsDialog, TwoDebitsGiveTheDifferenceAndLeavingTheLastCellConfirms) {
  AddCausal("0002", {{"60-01-01", "D", "Imponibile", ""}, {"01-05-01", "D", "Spese", ""}, {"C-00012", "X", "Quadratura ...", "saldo"}});
  TWinAUTOMOV dialog;
  // No F2 is sent: the Return after 20 leaves the last cell and that alone must close the dialog
  // with success.
  TypeAmounts(dialog, {"100", "20"}, false);
  ASSERT_TRUE(dialog.Execute("0002"));
  EXPECT_EQ(Amounts(dialog), QList<double>({100, 20}));
  EXPECT_DOUBLE_EQ(dialog.Difference, 120);
  EXPECT_EQ(dialog.BalancingNote, "saldo");
}

TEST_F(CausalAmountsDialog, EscapeReturnsFalse) {
  AddCausal("0003", {{"60-01-01", "D", "Importo", ""}});
  TWinAUTOMOV dialog;
  QTimer::singleShot(0, [&dialog] {
    Settle();
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(dialog.Execute("0003"));
  // The causal has no X row, so there is no balancing position to report.
  EXPECT_EQ(dialog.BalancingPosition, 0);
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

TEST_F(JournalCausals, OperatorWithoutTheRightBrowsesOnly) {
  AddCausal("0001", {{"60-01-01", "D", "Importo", ""}});
  // An X in NOCAUCON takes away the right to change causals, while opening the register and
  // reading its rows stay possible.
  ASSERT_TRUE(data_->DBGlobal.Execute("INSERT INTO \"USER\" (COD, USERNAME, NOCAUCON) VALUES ('BBB', 'BBB', 'X')"));
  OperatorCode = "BBB";
  TWinCAUCON w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.COD->Value(), "0001");
  EXPECT_EQ(w.CAUCONRIG_MEM.RecordCount(), 1);
  for (Qt::Key key : {Qt::Key_Insert, Qt::Key_Delete}) {
    boxes.errors.clear();
    Press(&w, key);
    EXPECT_EQ(Errors(), "Opzione non consentita all'operatore corrente") << key;
  }
  boxes.errors.clear();
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Errors(), "Opzione non consentita all'operatore corrente");
  // The refused edit key must leave the card in its browsing state, not halfway into a change.
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(Count("CAUCON"), 1);
}

}  // namespace
}  // namespace crv
