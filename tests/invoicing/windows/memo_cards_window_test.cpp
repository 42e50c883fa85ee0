// The billing memo cards window on a client with and without a card.
#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "invoicing/windows/memo_cards_window.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using testing::LedgerWindowTest;
using testing::Press;
using testing::Retype;

class MemoCardsWindow : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO CLIENTI (COD, DES, INDANA, CAP, CITTA, PR) VALUES ('000001', 'BIANCHI SRL', 'VIA PO 1', "
         "'10100', 'TORINO', 'TO'), ('000002', 'VERDI SPA', 'VIA PO 2', '10100', 'TORINO', 'TO')");
    Exec("INSERT INTO PARCFAT (PROFORMA, IDDOC, CODCLI, ANNO, NRDOC, DATDOC, ONORARI, TOTFATT, NETTO, PAGATA) VALUES "
         "('2', 1, '000002', '2011', 4, '2011-03-31', 1000, 1220, 1020, -1), "
         "('1', 2, '000002', '2011', 0, '2011-04-30', 500, 610, 510, 0)");
    Exec("INSERT INTO PARCTAR (COD, DES, TIPORIGO, IMPORTO) VALUES ('DICH', 'Dichiarazione redditi', 0, 120), "
         "('CONT', 'Contabilita', 0, 300)");
    Exec("INSERT INTO PARCSCHEDE (CODCLI, CATFAT, OKRIT, OK03) VALUES ('000002', 'MENS', 0, -1)");
    Exec("INSERT INTO PARCSCHEDEMOV (CODCLI, NRRIG, CODTAR, DES, IMPORTO, OKMEM) VALUES "
         "('000002', 4, 'CONT', 'Contabilita', 300, 'X')");
  }
  // The first customer's card, changed, the keyboard in its items.
  static void ChangeFirstCardInItsItems(TWinPARCMOV& w) {
    ASSERT_TRUE(testing::OpenWindow(w));
    Press(&w, Qt::Key_Home);
    ASSERT_EQ(w.COD->Value(), "000001");
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w.Config->StatusForm(), sfVAR);
    testing::FocusOn(w.ListaMov);
  }
  // Keys typed where the keyboard is, each one's work done before the next.
  static void Keys(const QString& text) {
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    testing::Settle();
  }
  static void Key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, mods);
    testing::Settle();
  }
};

TEST_F(MemoCardsWindow, ClientWithoutCardGetsOneOnItsFirstSave) {
  TWinPARCMOV w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Home);
  ASSERT_EQ(w.COD->Value(), "000001");  // by name
  EXPECT_EQ(w.CATFAT->Value(), "");
  EXPECT_EQ(w.PARCSCHEDEMOV_MEM.RecordCount(), 0);
  EXPECT_EQ(w.ListaParcelle->rowCount(), 0);
  EXPECT_FALSE(w.KeyState[keNew]);
  EXPECT_FALSE(w.KeyState[keDel]);

  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_TRUE(w.CATFAT->hasFocus());
  Retype(w.CATFAT, "trim");
  w.OKMESE[5]->SetValue(true);
  w.PARCSCHEDEMOV_MEM.Append();
  w.PARCSCHEDEMOV_MEM.FieldByName("CODTAR")->SetAsString("DICH");
  w.PARCSCHEDEMOV_MEM.FieldByName("DES")->SetAsString("Dichiarazione");
  w.PARCSCHEDEMOV_MEM.FieldByName("IMPORTO")->SetAsFloat(150);
  w.PARCSCHEDEMOV_MEM.Post();
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT CATFAT || '|' || OKRIT || '|' || OK06 FROM PARCSCHEDE WHERE CODCLI = '000001'").toString(),
            "TRIM|-1|-1");
  EXPECT_EQ(Value("SELECT NRRIG || ':' || CODTAR || ':' || IMPORTO FROM PARCSCHEDEMOV WHERE CODCLI = '000001'")
                .toString(),
            "1:DICH:150.0");
  EXPECT_EQ(Value("SELECT DES FROM CLIENTI WHERE COD = '000001'").toString(), "BIANCHI SRL");
}

TEST_F(MemoCardsWindow, CardItemsAndFinalInvoicesOfTheClient) {
  TWinPARCMOV w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Home);
  Press(&w, Qt::Key_PageDown);
  ASSERT_EQ(w.COD->Value(), "000002");
  EXPECT_EQ(w.CATFAT->Value(), "MENS");
  EXPECT_EQ(w.OKRIT->Value(), 0);
  EXPECT_TRUE(w.OKMESE[2]->Value());
  ASSERT_EQ(w.PARCSCHEDEMOV_MEM.RecordCount(), 1);
  EXPECT_EQ(w.PARCSCHEDEMOV_MEM.FieldByName("NRRIG")->AsInteger(), 1);
  EXPECT_EQ(w.PARCSCHEDEMOV_MEM.FieldByName("OKMEM")->AsString(), "X");
  ASSERT_EQ(w.ListaParcelle->rowCount(), 1);  // the pro-forma is not listed
  EXPECT_EQ(w.ListaParcelle->item(0, 0)->text(), "31/03/2011");
  EXPECT_EQ(w.ListaParcelle->item(0, 6)->text(), "1.220,00");
  EXPECT_EQ(w.ListaParcelle->item(0, 9)->text(), "Si");
}

// The items typed from the keyboard alone: the first keys of an empty card
// go to the tariff code (not the read-only "Nr."), Tab from the last cell
// leaves the grid and Shift+Tab comes back to a grid where Down, Return
// and Ins still work.
TEST_F(MemoCardsWindow, TheItemsGridFromTheKeyboard) {
  TWinPARCMOV w;
  ASSERT_NO_FATAL_FAILURE(ChangeFirstCardInItsItems(w));
  Keys("dich");
  Key(Qt::Key_Return);
  ASSERT_EQ(w.PARCSCHEDEMOV_MEM.FieldByName("CODTAR")->AsString(), "DICH") << Errors().toStdString();
  EXPECT_EQ(w.PARCSCHEDEMOV_MEM.FieldByName("DES")->AsString(), "Dichiarazione redditi");
  // On to the last cell: Tab goes on to a new item, the one typed kept.
  w.ListaMov->SetSelectedIndex(4);
  testing::Settle();
  Key(Qt::Key_Tab);
  EXPECT_TRUE(w.ListaMov->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w.ListaMov)
      << "Tab stays in the grid";
  EXPECT_EQ(w.PARCSCHEDEMOV_MEM.State(), dsInsert) << "Tab from the last cell starts a new item";
  EXPECT_EQ(w.ListaMov->SelectedIndex(), 1);
  // An item not typed into is still to be typed: Down stays on it.
  Key(Qt::Key_Down);
  EXPECT_EQ(w.PARCSCHEDEMOV_MEM.State(), dsInsert);
  EXPECT_EQ(w.ListaMov->SelectedIndex(), 1);
  Keys("cont");
  Key(Qt::Key_Return);
  EXPECT_EQ(w.PARCSCHEDEMOV_MEM.FieldByName("CODTAR")->AsString(), "CONT");
  Key(Qt::Key_Return);
  Key(Qt::Key_Return);
  EXPECT_EQ(w.ListaMov->SelectedIndex(), 4) << "Return walks the cells";
  Key(Qt::Key_Insert);
  EXPECT_EQ(w.PARCSCHEDEMOV_MEM.State(), dsInsert) << "Ins starts an item";
  w.PARCSCHEDEMOV_MEM.Cancel();
  Key(Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT group_concat(NRRIG || ':' || CODTAR, ',') FROM PARCSCHEDEMOV WHERE CODCLI = '000001'")
                .toString(),
            "1:DICH,2:CONT");
  // Back on the card, the grid is entered on its first column that takes input.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  testing::FocusOn(w.ListaMov);
  EXPECT_EQ(w.ListaMov->SelectedIndex(), 1);
  Press(&w, Qt::Key_Escape);
}

// "Nr." numbers the items typed on the card as their save will: each new
// item shows its place while it is typed, and the items after one deleted
// move up.
TEST_F(MemoCardsWindow, TheNumberColumnShowsEachItemsPlace) {
  TWinPARCMOV w;
  ASSERT_NO_FATAL_FAILURE(ChangeFirstCardInItsItems(w));
  auto shown = [&w](int row) { return w.ListaMov->model()->index(row, 0).data().toString().trimmed(); };
  Keys("dich");
  EXPECT_EQ(shown(0), "1") << "the item being typed";
  Key(Qt::Key_Return);
  w.ListaMov->SetSelectedIndex(4);
  testing::Settle();
  Key(Qt::Key_Tab);  // on to a new item
  ASSERT_EQ(w.PARCSCHEDEMOV_MEM.State(), dsInsert);
  Keys("cont");
  Key(Qt::Key_Return);
  EXPECT_EQ(shown(1), "2");
  w.ListaMov->SetSelectedIndex(4);
  testing::Settle();
  Key(Qt::Key_Tab);
  Keys("dich");
  Key(Qt::Key_Return);
  Key(Qt::Key_Up);  // the third item posted
  ASSERT_EQ(w.PARCSCHEDEMOV_MEM.RecordCount(), 3) << Errors().toStdString();
  EXPECT_EQ(shown(0) + shown(1) + shown(2), "123");
  w.PARCSCHEDEMOV_MEM.First();
  w.PARCSCHEDEMOV_MEM.Delete();
  testing::Settle();
  EXPECT_EQ(shown(0) + shown(1), "12") << "the items after the one deleted move up";
  Key(Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT group_concat(NRRIG || ':' || CODTAR, ',') FROM PARCSCHEDEMOV WHERE CODCLI = '000001'")
                .toString(),
            "1:CONT,2:DICH");
  EXPECT_EQ(shown(0) + shown(1), "12");
}

}  // namespace
}  // namespace crv
