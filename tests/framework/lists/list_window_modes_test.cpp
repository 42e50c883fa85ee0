/*
 * The same account table is shown through the list window's different forms: a tree, a searchable
 * grid, a grid embedded in a host widget, and a menu built from the list files. The fixture
 * creates the table, writes a file with one tree section and one plain section, and points the
 * lists at its own connection. Modal windows are driven from callbacks registered beforehand, and
 * the confirmed row comes back in `LookupKey` and `LookupDes`.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "data/lists/list_test_folders.h"
#include "framework/lists/list_menu.h"
#include "framework/lists/list_pickers.h"
#include "framework/lists/list_rows_model.h"
#include "framework/lists/modal_helper.h"
#include "framework/lists/win_inpbox.h"
#include "framework/lists/win_runquery.h"

namespace crv {
namespace {

class ListModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.Open(folders.dir.filePath("ditta.db"), true));
    ASSERT_TRUE(db.Execute("CREATE TABLE PIANO (COD TEXT PRIMARY KEY, DES TEXT, LIV INTEGER)"));
    // LIV is the nesting level. "02-01-01" is at level 2 directly after a row at level 0, so the
    // tree also has to place a row whose intermediate level is absent.
    const QList<QVariantList> rows = {{"01", "ATTIVITA", 0},       {"01-01", "IMMOBILIZZAZIONI", 1},
                                      {"01-01-01", "TERRENI", 2},  {"02", "PASSIVITA", 0},
                                      {"02-01-01", "DEBITI", 2},   {"03", "COSTI", 0}};
    for (const auto& r : rows) ASSERT_TRUE(db.Execute("INSERT INTO PIANO VALUES (?,?,?)", r));
    // TREE.LIV names the level column and is what makes ALBERO a tree. TREE.DES joins two columns
    // into the node text, as in "01 ATTIVITA". LISTA has LOCATE entries instead, which describe
    // the box that F3 opens.
    folders.WriteStandard("PIANO",
                          "[ALBERO]\nTITOLO=Piano\nMASTER=PIANO\nFLD1=PIANO,COD,10,Codice\nFLD2=PIANO,DES,30,Des\n"
                          "FLD3=PIANO,LIV,0,Liv\nORDERBY=PIANO.COD\nTREE.LIV=LIV\nTREE.DES=COD;DES\nRETKEY=COD\n"
                          "RETDES=DES\n"
                          "[LISTA]\nTITOLO=Piano in lista\nMASTER=PIANO\nFLD1=PIANO,COD,10,Codice\n"
                          "FLD2=PIANO,DES,30,Des\nORDERBY=PIANO.COD\nRETKEY=COD\nRETDES=DES\n"
                          "LOCATE.FIELD=COD\nLOCATE.INFO=Codice,B,8,0\n");
    SetListConnectionOverride(&db);
  }
  void TearDown() override {
    // The override is removed first, so no list is left pointing at a closed connection.
    SetListConnectionOverride(nullptr);
    db.Close();
  }
  test::ListFoldersFixture folders;
  TMAdoConnection db;
  ScriptedBoxes boxes;
};

TEST_F(ListModesTest, TreeModeNestsRowsByLevel) {
  QStringList tops;
  QString childOfFirst, selected;
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* w) {
    QTreeWidget* t = w->TreeView();
    for (int i = 0; i < t->topLevelItemCount(); ++i) tops << t->topLevelItem(i)->text(0);
    // The first root's child is "01-01" at level 1, and its child "01-01-01" at level 2.
    childOfFirst = t->topLevelItem(0)->child(0)->child(0)->text(0);
    selected = t->currentItem() ? t->currentItem()->text(0) : QString();
    w->Confirm();
  });
  // The key passed in selects its node even though it lies two levels down, so confirming at once
  // returns that same row.
  ASSERT_TRUE(OpenList("PIANO", "ALBERO", nullptr, "01-01-01", QString()));
  EXPECT_EQ(tops, QStringList({"01 ATTIVITA", "02 PASSIVITA", "03 COSTI"}));
  EXPECT_EQ(childOfFirst, "01-01-01 TERRENI");
  EXPECT_EQ(selected, "01-01-01 TERRENI");
  EXPECT_EQ(LookupKey, "01-01-01");
  EXPECT_EQ(LookupDes, "TERRENI");
}

TEST_F(ListModesTest, FindByKeyPositionsOnTheFirstMatch) {
  int row = -1;
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* w) {
    // The inner callback is registered before F3 is sent, because the key press opens the input
    // box and returns after that box has closed.
    test::WhenModal<TWinINPBOX>([](TWinINPBOX* b) {
      b->Edits().at(0)->setText("02");
      QTest::keyClick(b->Edits().at(0), Qt::Key_F2);
    });
    QTest::keyClick(w->ActiveGrid(), Qt::Key_F3);
    row = w->CurrentRow();
    w->Confirm();
  });
  ASSERT_TRUE(OpenList("PIANO", "LISTA", nullptr, QVariant(), QString()));
  // In COD order the rows before "02" are "01", "01-01" and "01-01-01", so its zero-based row is
  // 3; "02-01-01" comes after it.
  EXPECT_EQ(row, 3);
  EXPECT_EQ(LookupKey, "02");
}

TEST_F(ListModesTest, EmbeddedModeUsesTheHostGridAndRefusesTrees) {
  QWidget host;
  // Grid and tabs are children of `host`, which deletes them. `list` is declared later and so is
  // destroyed before the widgets it points to.
  auto* grid = new QTableView(&host);
  auto* tabs = new QTabBar(&host);
  TWinRUNQUERY list;
  list.HostGrid = grid;
  list.HostTabs = tabs;
  // With a host grid the call does not wait for the user. False here means that no row was chosen,
  // not that loading failed: the model is attached and holds the six rows.
  EXPECT_FALSE(list.RunList("PIANO", "LISTA", QString()));  // returns after reading, no row chosen
  ASSERT_EQ(grid->model(), list.Model());
  EXPECT_EQ(grid->model()->rowCount(), 6);
  EXPECT_EQ(tabs->count(), 1);
  // A tree needs the window's own view, so the request ends in an error box.
  EXPECT_FALSE(list.RunList("PIANO", "ALBERO", QString()));
  EXPECT_EQ(boxes.errors, QStringList({"Il tipo TreeView non è gestibile esternamente"}));
}

TEST_F(ListModesTest, MenuOfAListFile) {
  folders.WriteStandard("MENU", "[ANAG]\nTITOLO=Anagrafiche\nLINK=PIANO\n[ALTRO]\nTITOLO=Altro\n");
  QMenu menu;
  QStringList clicked;
  BuildListMenu("MENU", &menu, TListObjectKinds{lkAny},
                [&](const QString& f, const QString& s) { clicked << f + "," + s; });
  // ANAG links to PIANO and becomes a submenu holding that file's two sections; ALTRO stays a
  // single action.
  ASSERT_EQ(menu.actions().size(), 2);
  QMenu* sub = menu.actions().at(0)->menu();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->title(), "Anagrafiche");
  ASSERT_EQ(sub->actions().size(), 2);
  // The status tip carries file and section, the same pair the callback receives. It names the
  // linked file PIANO, not MENU.
  EXPECT_EQ(sub->actions().at(1)->statusTip(), "PIANO,LISTA");
  sub->actions().at(1)->trigger();
  EXPECT_EQ(clicked, QStringList({"PIANO,LISTA"}));
}

}  // namespace
}  // namespace crv
