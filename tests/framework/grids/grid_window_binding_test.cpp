/*
 * Checks how a window passes the work of its grid on: reading and writing go to the grid's own
 * events, while listing, testing and adding a linked column's value go through the process-wide
 * ListServices and GridServices. Each test installs small lambdas as services or handlers, calls
 * the window's method directly and checks the value, the abort or found flag and the calls
 * recorded. The fixture restores the services afterwards, since they outlive a single window.
 */
#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "common/procedures.h"
#include "data/mem_dataset.h"
#include "framework/grids/grid_link_services.h"
#include "framework/grids/mdb_grid.h"
#include "framework/window_base.h"
#include "framework/window_list_services.h"
#include "framework/window_run_values.h"

namespace crv {
namespace {

// A minimal window whose one grid lists an in-memory dataset, with the first link bound to the
// CONTO column.
class GridWindow : public TBaseform {
 public:
  GridWindow() {
    auto* box = new QVBoxLayout(LayoutArea());
    LISTA = new TMDBGrid(LayoutArea(), Config);
    LISTA->setObjectName("LISTA");
    box->addWidget(LISTA);
    rows.SetFieldsDefinitionItems({"CONTO;1;12;0", "DES;1;30;0"});
    rows.Open();
    LISTA->SetDataSet(&rows);
    LISTA->LinkCol1.ColName = "CONTO";
  }
  TMemDataSet rows;
  TMDBGrid* LISTA;
};

// Puts the process-wide services back after each test, and starts each
// with no key saved by an earlier window.
class GridWindowBindingTest : public ::testing::Test {
 protected:
  // The tests install lambdas that capture their local variables by reference; left in place,
  // these would refer to variables that no longer exist.
  void TearDown() override {
    ListServices() = savedList;
    GridServices() = savedGrid;
  }
  WindowListServices savedList = ListServices();
  GridLinkServices savedGrid = GridServices();
  ValueScope<QString> noKeyPosted{LastPostedKey, QString()};
  ScriptedBoxes boxes;
  GridWindow w;
};

TEST_F(GridWindowBindingTest, ReadAndWriteGoThroughTheGridsOwnEvents) {
  TMemDataSet master;
  master.SetFieldsDefinitionItems({"COD;1;5;0"});
  master.Open();
  int reads = 0, writes = 0;
  bool veto = false;
  w.LISTA->onReadData = [&](QObject*, bool& abort) {
    ++reads;
    abort = veto;
  };
  w.LISTA->onWriteData = [&](QObject*, bool& abort) {
    ++writes;
    abort = veto;
  };
  EXPECT_TRUE(w.ReadControls(&master));
  EXPECT_TRUE(w.WriteControls(&master));
  veto = true;
  EXPECT_FALSE(w.ReadControls(&master));
  EXPECT_FALSE(w.WriteControls(&master));
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(writes, 2);
  // The veto is still on, yet the write succeeds and the count stays at 2: with NotWriteTable set
  // the handler is not called at all.
  w.LISTA->NotWriteTable = true;
  EXPECT_TRUE(w.WriteControls(&master));
  EXPECT_EQ(writes, 2);
  EXPECT_TRUE(boxes.questions.isEmpty());  // a grid is never a column
}

TEST_F(GridWindowBindingTest, ColumnListUsesTheAutomaticTableOrTheDefaultList) {
  TMGridLink& link = w.LISTA->LinkCol1;
  link.Table = "PIACON";
  QStringList calls;
  ListServices().SelectCode = [&](const QString& table, QString& value, bool f3, const QString&) {
    calls << table + (f3 ? "/F3" : "");
    value = "0101";
    return true;
  };
  GridServices().DefaultGridLinkList = [&](TMDBGrid*, TMGridLink*, QString& value) {
    calls << "list:" + value;
    value = "0202";
    return true;
  };
  QString value = "01";
  bool abort = true;
  // AutoPTable wins over Table: SelectCode is asked for SOTTOC, not PIACON, and ColF3Running
  // reaches it as the f3 argument.
  link.AutoPTable = "SOTTOC";
  w.LISTA->ColF3Running = true;
  w.ConfigGridColSelView(w.LISTA, &link, value, abort);
  EXPECT_EQ(value, "0101");
  EXPECT_FALSE(abort);
  link.AutoPTable.clear();
  // The value chosen before is handed on as the starting value, so the list records 0101 before it
  // answers 0202.
  w.ConfigGridColSelView(w.LISTA, &link, value, abort);
  EXPECT_EQ(value, "0202");
  EXPECT_FALSE(abort);
  // With neither an automatic table nor a default list there is nothing to choose from, and abort
  // turns from false to true.
  GridServices().DefaultGridLinkList = nullptr;
  w.ConfigGridColSelView(w.LISTA, &link, value, abort);
  EXPECT_TRUE(abort);
  EXPECT_EQ(calls, (QStringList{"SOTTOC/F3", "list:0101"}));
}

TEST_F(GridWindowBindingTest, ColumnTestUsesTheDefaultGridLookup) {
  TMGridLink& link = w.LISTA->LinkCol1;
  // Starts as true so that the false below can only come from the call.
  bool found = true;
  w.ConfigGridColTestRecord(w.LISTA, &link, "X", found);
  EXPECT_FALSE(found);  // no lookup installed: nothing is found
  GridServices().DefaultGridLinkTest = [](TMDBGrid*, TMGridLink*, const QString& v) {
    return v == "X";
  };
  w.ConfigGridColTestRecord(w.LISTA, &link, "X", found);
  EXPECT_TRUE(found);
}

TEST_F(GridWindowBindingTest, NewRecordFromACombinedAccountColumnGetsThePartyPrefix) {
  TMGridLink& link = w.LISTA->LinkCol1;
  link.Table = "DESCONTI";
  w.rows.FieldByName("CONTO")->Required = true;
  // The choice counts from zero: 1 is "Inserisci cliente", which opens CLIENTI and puts "C-"
  // before the saved key, giving C-000123.
  int choice = 1;
  ListServices().ChooseItem = [&](const QString& title, const QString& items) {
    EXPECT_EQ(title, "Aggiungi ...");
    EXPECT_EQ(items, "Inserisci sottoconto,Inserisci cliente,Inserisci fornitore");
    return choice;
  };
  QList<int> opened;
  QString saved = "000123";
  w.OpenArchive = [&](int procedure, int mode) {
    opened << procedure << mode;
    // Required is lifted while the archive is open and set again once the call returns, as the
    // check after it shows.
    EXPECT_FALSE(w.rows.FieldByName("CONTO")->Required);
    w.rows.Cancel();  // leaving the grid dropped the new row
    LastPostedKey = saved;
  };
  w.rows.Append();
  QString value;
  bool abort = true;
  w.ConfigGridColNew(w.LISTA, &link, value, abort);
  EXPECT_EQ(value, "C-000123");
  EXPECT_FALSE(abort);
  EXPECT_EQ(opened, (QList<int>{FindProcedure("CLIENTI"), 1}));
  // The handler cancelled the new row, so the window must have started another one to receive the
  // value.
  EXPECT_EQ(w.rows.State(), dsInsert);
  EXPECT_TRUE(w.rows.FieldByName("CONTO")->Required);

  choice = 2;
  saved.clear();  // nothing saved
  // The value still holds C-000123 from the first call; without a saved key it is emptied and the
  // call aborts, so no bare prefix is left in the column.
  w.ConfigGridColNew(w.LISTA, &link, value, abort);
  EXPECT_EQ(value, "");
  EXPECT_TRUE(abort);
  EXPECT_EQ(LastPostedKey, "");
}

}  // namespace
}  // namespace crv
