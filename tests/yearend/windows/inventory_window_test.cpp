// The inventory book from its window: the pages kept per year in the
// company folder, the row values and totals, the fill from the asset
// register and the print of a page.
#include <QDir>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>

#include "assets/windows/asset_window_fixture.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "yearend/windows/inventory_window.h"

namespace crv {
namespace {

using testing::Press;

// Drives the inventory window through its pages and checks both what the operator sees and which
// files appear. The fixture points the global CompanyFolder at a temporary folder, so the page
// files of each test start from nothing. Rows reach a page through static helpers that imitate the
// grid, firing its change hook after each value, because row values and page totals are worked out
// from that hook. The tests then change the year, close the window, press F8 or print, and compare
// lists, totals, file names and recorded boxes.
Currency C(double v) { return Currency::FromDouble(v); }

class InventoryWindow : public testing::AssetWindowTest {
 protected:
  void SetUp() override {
    AssetWindowTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    // CompanyFolder is global and outlives the test, so its value is kept here for TearDown to put
    // back before the base fixture is taken down.
    savedFolder_ = CompanyFolder;
    CompanyFolder = folder_.path();
  }
  void TearDown() override {
    CompanyFolder = savedFolder_;
    AssetWindowTest::TearDown();
  }

  // A row typed on a page: each value set as the grid sets it, then the
  // grid's change hook, then the row stored.
  static void TypeRow(TWinINVENTARIO& w, InventoryPage page, const QVariantMap& values) {
    TMemDataSet& list = w.List(page);
    list.Append();
    // A QVariantMap runs in key order, not in the order written at the call: DES, QTA, UM,
    // VALUNIT. The hook therefore sees the quantity before the unit value, and the row value is
    // complete only after the last of them.
    for (auto it = values.begin(); it != values.end(); ++it) {
      TField* f = list.FieldByName(it.key());
      f->SetValue(it.value());
      w.Grid(page)->onFieldChange(f);
    }
    list.Post();
  }
  // Changes one value of the current row as the grid does.
  static void ChangeValue(TWinINVENTARIO& w, InventoryPage page, const QString& field, const QVariant& value) {
    TMemDataSet& list = w.List(page);
    // Edit opens the current row, so the caller must already have the cursor on the right one;
    // Post closes the change, and the totals are read after it.
    list.Edit();
    TField* f = list.FieldByName(field);
    f->SetValue(value);
    w.Grid(page)->onFieldChange(f);
    list.Post();
  }
  // Sorted by name, which fixes the order of the expected lists: INVALTRI, INVIMM, INVMAG.
  QStringList Files() const { return QDir(folder_.path()).entryList(QDir::Files, QDir::Name); }
  static QString Descriptions(TMemDataSet& list) {
    QStringList d;
    // The walk leaves the cursor past the last row, so a test that goes on to change a row has to
    // position the list again.
    for (list.First(); !list.Eof(); list.Next()) d << list.FieldByName("DES")->AsString();
    return d.join(",");
  }

  QTemporaryDir folder_;
  QString savedFolder_;
};

TEST_F(InventoryWindow, EachYearKeepsItsOwnPagesInItsFiles) {
  // Closed, the window goes as the host's windows do.
  QPointer<TWinINVENTARIO> window = new TWinINVENTARIO();
  TWinINVENTARIO& w = *window;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.ANNO->Value(), "2011") << "the fiscal year";
  TypeRow(w, InventoryPage::Stock, {{"UM", "PZ"}, {"QTA", 4}, {"DES", "VITI"}, {"VALUNIT", 2.5}});
  TypeRow(w, InventoryPage::FixedAssets, {{"DES", "TORNIO"}, {"VALINI", 1000}, {"INCR", 200}});
  TypeRow(w, InventoryPage::Other, {{"DES", "CAUZIONI"}, {"VALTOT", 300}});
  EXPECT_TRUE(Files().isEmpty()) << "nothing is written while the year stays";

  // Leaving 2011 is what stores it: each of the three pages goes to its own file, named after the
  // year being left and not the one being entered.
  w.ANNO->SetValue("2012");
  EXPECT_EQ(Files(), QStringList({"INVALTRI-2011.TXT", "INVIMM-2011.TXT", "INVMAG-2011.TXT"}));
  for (InventoryPage page : {InventoryPage::Stock, InventoryPage::FixedAssets, InventoryPage::Other})
    EXPECT_TRUE(w.List(page).IsEmpty()) << "a year without files has empty pages";
  EXPECT_EQ(w.TOTRIM->Value(), Currency());
  EXPECT_EQ(w.TOTIMM->Value(), Currency());
  TypeRow(w, InventoryPage::Other, {{"DES", "CASSA"}, {"VALTOT", 50}});

  // Going back reads the three files again. The totals must be rebuilt from the loaded rows: 4 x
  // 2.5 = 10 for stock, 1000 + 200 = 1200 for fixed assets and 300 for the other data.
  w.ANNO->SetValue("2011");
  EXPECT_EQ(Descriptions(w.MEM_MAGAZZINO), "VITI");
  EXPECT_EQ(Descriptions(w.MEM_IMMOBILIZZAZIONI), "TORNIO");
  EXPECT_EQ(Descriptions(w.MEM_ALTRIDATI), "CAUZIONI");
  EXPECT_EQ(w.TOTRIM->Value(), C(10));
  EXPECT_EQ(w.TOTIMM->Value(), C(1200));
  EXPECT_EQ(w.TOTALTRI->Value(), C(300));

  // Closing with no year writes nothing.
  w.ANNO->SetValue("");
  // The files written by the earlier year changes are removed first, so that one found after the
  // close could only come from the close itself.
  for (const QString& file : Files()) QFile::remove(folder_.filePath(file));
  EXPECT_TRUE(w.RequestClose());
  testing::Settle();
  EXPECT_TRUE(Files().isEmpty());
  // The QPointer turns null if the closed window has already been destroyed, and deleting null
  // does nothing; otherwise the window is freed here.
  delete window.data();
}

TEST_F(InventoryWindow, ClosingSavesTheYearAndAFailedWriteKeepsTheRows) {
  QPointer<TWinINVENTARIO> window = new TWinINVENTARIO();
  TWinINVENTARIO& w = *window;
  ASSERT_TRUE(testing::OpenWindow(w));
  TypeRow(w, InventoryPage::Other, {{"DES", "CREDITI"}, {"VALTOT", 75}});
  // This subfolder is never created, so the write set off by the next year change has nowhere to
  // go.
  CompanyFolder = folder_.filePath("manca");
  // The year may change only after the old pages are stored. As the write fails, the edit goes
  // back to 2011 and the rows stay, otherwise they would be lost or end up under 2012.
  w.ANNO->SetValue("2012");
  EXPECT_TRUE(Errors().contains("INV")) << Errors().toStdString();
  EXPECT_EQ(w.ANNO->Value(), "2011") << "the rows stay with their year";
  EXPECT_EQ(Descriptions(w.MEM_ALTRIDATI), "CREDITI");

  CompanyFolder = folder_.path();
  EXPECT_TRUE(w.RequestClose());
  // Only one page has rows, yet all three files are written.
  EXPECT_EQ(Files(), QStringList({"INVALTRI-2011.TXT", "INVIMM-2011.TXT", "INVMAG-2011.TXT"}));
  TMemDataSet read;
  // The list needs its fields defined for the page before the file can be loaded into it.
  DefineInventoryList(InventoryPage::Other, read);
  ASSERT_TRUE(LoadInventoryPage(folder_.filePath("INVALTRI-2011.TXT"), read));
  EXPECT_EQ(Descriptions(read), "CREDITI");
  testing::Settle();
  delete window.data();
}

TEST_F(InventoryWindow, RowValuesFollowTheirFiguresAndTheTotalFollowsTheValues) {
  TWinINVENTARIO w;
  ASSERT_TRUE(testing::OpenWindow(w));
  TypeRow(w, InventoryPage::Stock, {{"QTA", 3}, {"DES", "BULLONI"}, {"VALUNIT", 1.255}});
  // 3 x 1.255 = 3.765, which rounds up to 3.77; with the 20 of the next row the page total is
  // 23.77.
  EXPECT_EQ(w.MEM_MAGAZZINO.FieldByName("VALTOT")->AsCurrency(), C(3.77)) << "rounded to the amount decimals";
  TypeRow(w, InventoryPage::Stock, {{"QTA", 10}, {"DES", "DADI"}, {"VALUNIT", 2}});
  EXPECT_EQ(w.TOTRIM->Value(), C(23.77));
  // Back to BULLONI, the first of the two rows, since the row typed last is DADI.
  w.MEM_MAGAZZINO.First();
  ChangeValue(w, InventoryPage::Stock, "QTA", 0);
  EXPECT_EQ(w.MEM_MAGAZZINO.FieldByName("VALTOT")->AsCurrency(), Currency());
  // The changed row now counts 0, which leaves only 10 x 2 = 20.
  EXPECT_EQ(w.TOTRIM->Value(), C(20));
  EXPECT_EQ(w.MEM_MAGAZZINO.FieldByName("DES")->AsString(), "BULLONI") << "the row changed stays current";

  TypeRow(w, InventoryPage::FixedAssets, {{"DES", "FURGONE"}, {"VALINI", 15000}, {"INCR", -500}});
  // The increase may be negative: 15000 - 500 = 14500.
  EXPECT_EQ(w.TOTIMM->Value(), C(14500));
  ChangeValue(w, InventoryPage::FixedAssets, "VALTOT", 16000);
  EXPECT_EQ(w.TOTIMM->Value(), C(16000)) << "a value typed over counts as typed";
}

TEST_F(InventoryWindow, F8FillsTheFixedAssetPageFromTheRegisterOnlyThere) {
  Car("0001", 20000);
  Car("0002", 9000);
  // The sale falls on the last day of 2011, the edge of the rule: a car sold on that very day no
  // longer counts in the year's inventory.
  Exec("UPDATE CESPITINEW SET DATVEN = '2011-12-31', TOTVEN = 5000 WHERE COD = '0002'");
  TWinINVENTARIO w;
  ASSERT_TRUE(testing::OpenWindow(w));
  TypeRow(w, InventoryPage::FixedAssets, {{"DES", "A MANO"}, {"VALINI", 1}});

  Press(&w, Qt::Key_F8);
  EXPECT_TRUE(boxes.questions.isEmpty()) << "F8 belongs to the fixed-asset page";
  w.Pagine->setCurrentIndex(1);
  testing::Settle();
  Press(&w, Qt::Key_F8);
  EXPECT_EQ(boxes.questions, QStringList{"Compilazione automatica da archivio cespiti?"});
  // The row typed by hand is gone too: a confirmed fill replaces the page, so the total is 20000
  // and not 20001.
  EXPECT_EQ(Descriptions(w.MEM_IMMOBILIZZAZIONI), "AUTOVETTURA") << "the car sold by the year's end is left out";
  EXPECT_EQ(w.TOTIMM->Value(), C(20000));

  // For 2010 the register yields no asset, and the fill must find that out before it clears the
  // page.
  w.ANNO->SetValue("2010");
  TypeRow(w, InventoryPage::FixedAssets, {{"DES", "A MANO"}, {"VALINI", 1}});
  Press(&w, Qt::Key_F8);
  EXPECT_EQ(Errors(), "Non ci sono cespiti da inserire");
  EXPECT_EQ(Descriptions(w.MEM_IMMOBILIZZAZIONI), "A MANO") << "the page keeps its rows";
}

TEST_F(InventoryWindow, APagePrintsUnderItsTitleAndYear) {
  TWinINVENTARIO w;
  ASSERT_TRUE(testing::OpenWindow(w));
  QString printed;
  TMDBGrid* grid = nullptr;
  // Stands in for the real printing and records which grid and title it was handed; returning true
  // reports the print as done.
  w.GridPrinter = [&](TMDBGrid& g, const QString& title) {
    grid = &g;
    printed = title;
    return true;
  };
  w.Pagine->setCurrentIndex(2);
  testing::Settle();
  EXPECT_TRUE(w.PrintRecord());
  // The question and the printed title carry the same text, with the last day of the window's year
  // after the carriage return.
  EXPECT_EQ(boxes.questions, QStringList{"Stampa Inventario altri dati\r al 31.12.2011"});
  EXPECT_EQ(printed, "Inventario altri dati\r al 31.12.2011");
  EXPECT_EQ(grid, w.ListaAltriDati);
}

}  // namespace
}  // namespace crv
