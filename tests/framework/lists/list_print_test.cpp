/*
 * F5 in a list window is followed through to the grid report. A small customer table and a list
 * definition are set up, and a print handler takes the report's place and copies what it receives
 * into `printed`. The window is opened modally and prints twice, first the whole list and then its
 * tab. Both prints add to the same record, so the expected values cover the two together.
 */
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>

#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "data/dataset.h"
#include "data/lists/list_context.h"
#include "data/lists/list_test_folders.h"
#include "framework/db_grid.h"
#include "framework/grid_print_hook.h"
#include "framework/lists/list_pickers.h"
#include "framework/lists/win_runquery.h"
#include "framework/lists/modal_helper.h"

namespace crv {
namespace {

// FLD3 gives the credit column two decimals and a total. WHERE.TAB1 adds a tab captioned "Italia"
// that keeps rows with ESTERO=0, which leaves out BIANCHI, stored with -1. Rows are ordered by
// DES.
const QByteArray kClienti =
    "[DEFAULT]\n"
    "TITOLO=Elenco clienti\n"
    "MASTER=CLIENTI\n"
    "FLD1=CLIENTI,COD,8,Codice\n"
    "FLD2=CLIENTI,DES,40,Ragione sociale\n"
    "FLD3=CLIENTI,FIDO,12,Fido,R,#,2,TOTALE\n"
    "ORDERBY=DES\n"
    "RETKEY=COD\n"
    "WHERE.TAB1=&Italia,ESTERO=0\n";

// What the grid report got: the title and the rows as the dataset held them.
struct PrintedGrid {
  QString title;
  QStringList columns;
  QList<QStringList> rows;
  int fidoTag = 0;
  double fidoSum = 0;
};

class ListPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.Open(folders.dir.filePath("ditta.db"), true));
    ASSERT_TRUE(db.Execute("CREATE TABLE CLIENTI (COD TEXT PRIMARY KEY, DES TEXT, FIDO REAL, ESTERO INTEGER)"));
    for (const QVariantList& r : QList<QVariantList>{{"C001", "ROSSI SPA", 1000.0, 0},
                                                     {"C002", "VERDI SRL", 0.5, 0},
                                                     {"C003", "BIANCHI GMBH", 250.5, -1}})
      ASSERT_TRUE(db.Execute("INSERT INTO CLIENTI VALUES (?,?,?,?)", r));
    folders.WriteStandard("CLIENTI", kClienti);
    SetListConnectionOverride(&db);
    // The title is overwritten at each print, while columns, rows and the sum accumulate. The
    // handler walks the dataset itself, so it sees the rows that the current tab selects.
    SetGridPrintHandler([this](TDBGrid& grid, const QString& title) {
      printed.title = title;
      TDataSet* ds = grid.DataSet();
      for (int c = 0; c < grid.Model()->columnCount(); ++c)
        printed.columns << grid.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      for (ds->First(); !ds->Eof(); ds->Next()) {
        QStringList row;
        for (int c = 0; c < ds->FieldCount(); ++c) row << ds->Fields(c)->DisplayText();
        printed.rows << row;
        // The sum uses the numeric value, not the formatted text, so it does not depend on
        // thousands or decimal signs.
        printed.fidoSum += ds->Fields(2)->AsFloat();
      }
      printed.fidoTag = ds->Fields(2)->Tag;
      return true;
    });
  }
  void TearDown() override {
    // The handler captures this fixture and the override points at its connection, so both are
    // withdrawn before the connection closes and the fixture is destroyed.
    SetGridPrintHandler(nullptr);
    SetListConnectionOverride(nullptr);
    db.Close();
  }
  test::ListFoldersFixture folders;
  TMAdoConnection db;
  ScriptedBoxes boxes;
  PrintedGrid printed;
};

TEST_F(ListPrintTest, F5PrintsTheRowsUnderTheListTitleAndTab) {
  // Tab 0, current at opening, is the whole list; tab 1 is the filtered one.
  test::WhenModal<TWinRUNQUERY>([&](TWinRUNQUERY* w) {
    QTest::keyClick(w->ActiveGrid(), Qt::Key_F5);
    w->SelectTab(1);
    QTest::keyClick(w->ActiveGrid(), Qt::Key_F5);
    w->Leave();
  });
  OpenList("CLIENTI", "DEFAULT", nullptr, QVariant(), QString());
  // The second print: the title with the tab's caption, the tab's rows.
  EXPECT_EQ(printed.title, QStringLiteral("Elenco clienti\rItalia"));
  EXPECT_EQ(printed.columns.mid(0, 3), (QStringList{"Codice", "Ragione sociale", "Fido"}));
  ASSERT_EQ(printed.rows.size(), 5);  // three rows of the first print, two of the tab
  // Index 3 is the first row of the second print. BIANCHI sorts first but is filtered out there,
  // so ROSSI leads.
  EXPECT_EQ(printed.rows[3].mid(0, 3), (QStringList{"C001", "ROSSI SPA", "1.000,00"}));
  EXPECT_EQ(printed.fidoTag, 100);
  // The first print adds 1251 and the second 1000.5, so 2251.5 in all.
  EXPECT_DOUBLE_EQ(printed.fidoSum, 1000.0 + 0.5 + 250.5 + 1000.0 + 0.5);
}

}  // namespace
}  // namespace crv
