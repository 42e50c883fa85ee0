/*
 * Opens list windows on a small temporary table and checks what they show, filter, sort and
 * return. A list runs modally, so OpenList does not return until the window closes; a test that
 * expects a window therefore queues a WhenModal action first, and that action reads the window and
 * then closes it. What it read stays in locals and is checked once OpenList is back. The confirmed
 * row comes back through the globals LookupKey and LookupDes, and operator messages collect in
 * boxes.errors.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "data/lists/list_context.h"
#include "data/lists/list_test_folders.h"
#include "framework/lists/list_pickers.h"
#include "framework/lists/list_rows_model.h"
#include "framework/lists/win_runquery.h"
#include "framework/lists/modal_helper.h"

namespace crv {
namespace {

// View columns follow the FLD order, so in DEFAULT column 0 is COD, 1 DES, 2 FIDO and 3 ESTERO.
// FLD5 carries the tag LOC and appears while the tab that names LOC, WHERE.TAB2, is current. PROG
// adds up FIDO row by row, ROTTA names a table that SetUp does not create, and DEF2 starts on its
// second filter tab. A field inserted in the middle would shift the column numbers the tests read.
const QByteArray kClienti =
    "[DEFAULT]\n"
    "TITOLO=Elenco clienti\n"
    "MASTER=CLIENTI\n"
    "FLD1=CLIENTI,COD,8,Codice\n"
    "FLD2=CLIENTI,DES,40,Ragione sociale\n"
    "FLD3=CLIENTI,FIDO,12,Fido,R,#,2,TOTALE\n"
    "FLD4=CLIENTI,ESTERO,4,Est.,C,?\n"
    "FLD5=CLIENTI,CITTA,20,Città,,,,,LOC\n"
    "ORDERBY=DES\n"
    "RETKEY=COD\n"
    "RETDES=DES\n"
    "LOCATE.FIELD=COD\n"
    "LOCATE.INFO=Codice,A,8,0\n"
    "WHERE.TAB1=Italia,ESTERO=0\n"
    "WHERE.TAB2=Estero,ESTERO=-1,LOC\n"
    "WHERE.CHECK1=Con fido,FIDO>0\n"
    "WHERE.PLIST1=Milano,CITTA=\"MILANO\"\n"
    "[PROG]\n"
    "MASTER=CLIENTI\n"
    "FLD1=CLIENTI,COD,8,Codice\n"
    "FLD2=@PROG,FIDO,12,Progressivo,R,#,2\n"
    "ORDERBY=COD\n"
    "RETKEY=COD\n"
    "[ROTTA]\n"
    "MASTER=NONCE\n"
    "FLD1=NONCE,COD,8,Codice\n"
    "[DEF2]\n"
    "TITOLO=Tab di partenza\n"
    "MASTER=CLIENTI\n"
    "FLD1=CLIENTI,COD,8,Codice\n"
    "TAB.DEFAULT=2\n"
    "WHERE.TAB1=Italia,ESTERO=0\n"
    "WHERE.TAB2=Estero,ESTERO=-1\n"
    "RETKEY=COD\n";

// The member order matters: the database file lies in the directory held by folders, so db is
// declared after it and destroyed before it.
class ListWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.Open(folders.dir.filePath("ditta.db"), true));
    ASSERT_TRUE(db.Execute("CREATE TABLE CLIENTI (COD TEXT COLLATE NOCASE PRIMARY KEY, DES TEXT COLLATE NOCASE,"
                           " FIDO REAL, ESTERO INTEGER, CITTA TEXT)"));
    // Name order (C003, C002, C001, C004) differs from code order, so the two sorts can be told
    // apart. C002 has a zero FIDO and a quote in its name, and C003 is the one row with ESTERO -1.
    const QList<QVariantList> rows = {{"C001", "ROSSI SPA", 1000.0, 0, "MILANO"},
                                      {"C002", "L'ALBERO SRL", 0.0, 0, "ROMA"},
                                      {"C003", "BIANCHI GMBH", 250.5, -1, "BERLINO"},
                                      {"C004", "ROSSO & FIGLI", 10.0, 0, "MILANO"}};
    for (const auto& r : rows) ASSERT_TRUE(db.Execute("INSERT INTO CLIENTI VALUES (?,?,?,?,?)", r));
    folders.WriteStandard("CLIENTI", kClienti);
    SetListConnectionOverride(&db);
    CurrentListCompanyValues().fiscalYear = 2026;
  }
  void TearDown() override {
    // The override is a plain pointer to a fixture member, so it is withdrawn before the
    // connection closes and is destroyed.
    SetListConnectionOverride(nullptr);
    db.Close();
  }

  test::ListFoldersFixture folders;
  TMAdoConnection db;
  ScriptedBoxes boxes;
};

// Reads through DisplayRole, so numbers come back as the formatted text of the cell. viewColumn
// counts shown columns, not table fields.
QStringList Column(TWinRUNQUERY* w, int viewColumn) {
  QStringList out;
  for (int r = 0; r < w->Model()->rowCount(); ++r)
    out << w->Model()->data(w->Model()->index(r, viewColumn), Qt::DisplayRole).toString();
  return out;
}

TEST_F(ListWindowTest, ShowsTheTableAndReturnsTheConfirmedRow) {
  QStringList names, fido, titles;
  int shownColumns = 0;
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* w) {
    names = Column(w, 1);
    fido = Column(w, 2);
    shownColumns = w->Model()->columnCount();
    titles << w->windowTitle() << w->findChild<QLabel*>("Titolo_testo")->text();
    // Rows are ordered by DES, so row 3 is ROSSO & FIGLI with code C004.
    w->SetCurrentRow(3);
    QTest::keyClick(w->ActiveGrid(), Qt::Key_Return);
  });
  ASSERT_TRUE(OpenList("CLIENTI", "DEFAULT", nullptr, QVariant(), QString()));
  EXPECT_EQ(names, QStringList({"BIANCHI GMBH", "L'ALBERO SRL", "ROSSI SPA", "ROSSO & FIGLI"}));
  // The zero FIDO of L'ALBERO SRL shows as an empty cell, not as 0,00.
  EXPECT_EQ(fido, QStringList({"250,50", "", "1.000,00", "10,00"}));
  EXPECT_EQ(shownColumns, 4);  // the tagged column waits for its tab
  EXPECT_EQ(titles, QStringList({"Elenco clienti", "Elenco clienti"}));
  EXPECT_EQ(LookupKey, "C004");
  EXPECT_EQ(LookupDes, "ROSSO & FIGLI");
}

TEST_F(ListWindowTest, StartValueWithAQuoteIsSearchedNotSpliced) {
  int rows = -1;
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* w) {
    rows = w->Model()->rowCount();
    // No row is set first: the start filter on DES leaves the single row C002, and that is the
    // current one.
    w->Confirm();
  });
  ASSERT_TRUE(OpenList("CLIENTI", "DEFAULT", nullptr, "L'AL%", "DES"));
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(LookupKey, "C002");
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(ListWindowTest, OperatorFileReplacesTheStandardList) {
  // With this file in place the standard title and fields no longer apply: DES becomes column 0,
  // and WHERE.CONST keeps the two MILANO rows, C001 and C004.
  folders.WriteOperator("CLIENTI",
                        "[DEFAULT]\nTITOLO=I miei clienti\nMASTER=CLIENTI\nFLD1=CLIENTI,DES,30,Nome\n"
                        "WHERE.CONST=CITTA=\"MILANO\"\nORDERBY=DES\nRETKEY=COD\n");
  QStringList names;
  QString title;
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* w) {
    names = Column(w, 0);
    title = w->windowTitle();
    w->Leave();
  });
  EXPECT_FALSE(OpenList("CLIENTI", "DEFAULT", nullptr, QVariant(), QString()));
  EXPECT_EQ(title, "I miei clienti");
  EXPECT_EQ(names, QStringList({"ROSSI SPA", "ROSSO & FIGLI"}));
}

TEST_F(ListWindowTest, FiltersTabsAndSorting) {
  QStringList afterTab, afterCheck, afterChoice, afterSort, afterSortAgain;
  int columnsOnTab2 = 0;
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* w) {
    // Index 0 is the unfiltered tab, so index 2 is WHERE.TAB2: ESTERO=-1 leaves C003, and the LOC
    // column makes five.
    w->findChild<QTabBar*>("intAUTOTAB")->setCurrentIndex(2);
    afterTab = Column(w, 1);
    columnsOnTab2 = w->Model()->columnCount();
    w->findChild<QTabBar*>("intAUTOTAB")->setCurrentIndex(0);
    w->CheckBox(1)->click();
    afterCheck = Column(w, 1);
    // The second click clears the filter, so the choice below is tested on its own.
    w->CheckBox(1)->click();
    w->ChoiceBox()->setCurrentIndex(1);
    afterChoice = Column(w, 1);
    w->ChoiceBox()->setCurrentIndex(0);
    w->SortByViewColumn(0);
    afterSort = Column(w, 0);
    // A second call on the same column reverses its order.
    w->SortByViewColumn(0);
    afterSortAgain = Column(w, 0);
    w->Leave();
  });
  OpenList("CLIENTI", "DEFAULT", nullptr, QVariant(), QString());
  EXPECT_EQ(afterTab, QStringList({"BIANCHI GMBH"}));
  EXPECT_EQ(columnsOnTab2, 5);
  EXPECT_EQ(afterCheck, QStringList({"BIANCHI GMBH", "ROSSI SPA", "ROSSO & FIGLI"}));
  EXPECT_EQ(afterChoice, QStringList({"ROSSI SPA", "ROSSO & FIGLI"}));
  EXPECT_EQ(afterSort, QStringList({"C001", "C002", "C003", "C004"}));
  EXPECT_EQ(afterSortAgain, QStringList({"C004", "C003", "C002", "C001"}));
}

TEST_F(ListWindowTest, StartTabFromTheDefinition) {
  QStringList codes;
  int tab = -1;
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* w) {
    codes = Column(w, 0);
    tab = w->findChild<QTabBar*>("intAUTOTAB")->currentIndex();
    w->Leave();
  });
  OpenList("CLIENTI", "DEF2", nullptr, QVariant(), QString());
  EXPECT_EQ(tab, 2);
  EXPECT_EQ(codes, QStringList({"C003"}));
}

TEST_F(ListWindowTest, RunningTotalsRefuseSorting) {
  QStringList totals;
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* w) {
    totals = Column(w, 1);
    w->SortByViewColumn(0);
    w->Leave();
  });
  OpenList("CLIENTI", "PROG", nullptr, QVariant(), QString());
  // In COD order the sums run 1000, 1000+0, 1000+250.5 and 1250.5+10. Another row order would give
  // other sums, which is why sorting is refused.
  EXPECT_EQ(totals, QStringList({"1.000,00", "1.000,00", "1.250,50", "1.260,50"}));
  EXPECT_EQ(boxes.errors, QStringList({"Non e' possibile cambiare l'ordinamento nelle liste con campi progressivi"}));
}

TEST_F(ListWindowTest, BrokenDefinitionIsReported) {
  EXPECT_FALSE(OpenList("CLIENTI", "ROTTA", nullptr, QVariant(), QString()));
  // last() needs a non-empty list, so this check must stop the test.
  ASSERT_FALSE(boxes.errors.isEmpty());
  EXPECT_EQ(boxes.errors.last(), "Errore nella configurazione della lista (CLIENTI:ROTTA)");
}

TEST_F(ListWindowTest, MissingSectionOpensNothing) {
  EXPECT_FALSE(OpenList("CLIENTI", "NESSUNA", nullptr, QVariant(), QString()));
  EXPECT_TRUE(boxes.errors.isEmpty());
}

TEST_F(ListWindowTest, EscapeLeavesWithoutARow) {
  // A value no row holds, which shows that leaving the list does not touch the previous result.
  LookupKey = "prima";
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* w) { QTest::keyClick(w->ActiveGrid(), Qt::Key_Escape); });
  EXPECT_FALSE(OpenList("CLIENTI", "DEFAULT", nullptr, QVariant(), QString()));
  EXPECT_EQ(LookupKey, "prima");
}

TEST_F(ListWindowTest, LinkListReturnsThePTableKeyAndBindsTheCondition) {
  LinkWhereParams.subselCondition = "DES LIKE \"ROSS%\"";
  int rows = -1;
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* w) {
    rows = w->Model()->rowCount();
    // By name the first row would be ROSSI SPA, so getting C004 here depends on the window having
    // moved to the key passed in.
    w->Confirm();
  });
  ASSERT_TRUE(OpenLinkList("CLIENTI", "DEFAULT", nullptr, "Scegli", "C004", "COD"));
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(LookupKey, "C004");  // positioned on the key value
  EXPECT_TRUE(LinkWhereParams.subselCondition.isEmpty());
}

}  // namespace
}  // namespace crv
