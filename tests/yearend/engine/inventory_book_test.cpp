/*
 * Checks the inventory book's three pages from file to total. A list gets the columns of its page
 * from DefineInventoryList, is filled by hand or from the asset cards, goes out through
 * SaveInventoryPage and comes back through LoadInventoryPage into a second list, and the two are
 * compared as text. The value of a single row and the total of a page, also while a row is still
 * being typed, are tested on their own.
 */
#include "yearend/engine/inventory_book.h"

#include <QTemporaryDir>

#include "assets/engine/asset_fixture.h"
#include "data/mem_dataset.h"

namespace crv::test {
namespace {

using InventoryBook = AssetTest;

// The rows without their number.
QString RowTexts(TMemDataSet& list) {
  QStringList rows;
  for (list.First(); !list.Eof(); list.Next()) {
    QStringList cells;
    // Field 0 is NRRIG, which may differ between a list with a deleted row and the same list read
    // back, so the comparison starts at field 1.
    for (int i = 1; i < list.FieldCount(); ++i) cells << list.Fields(i)->AsString();
    rows << cells.join(";");
  }
  return rows.join(" | ");
}

TEST_F(InventoryBook, TheThreePagesReadBackFromTheirFiles) {
  QTemporaryDir folder;
  EXPECT_EQ(InventoryBookFile(folder.path(), InventoryPage::Stock, "2011"), folder.filePath("INVMAG-2011.TXT"));
  EXPECT_EQ(InventoryBookFile(folder.path(), InventoryPage::FixedAssets, "2011"), folder.filePath("INVIMM-2011.TXT"));
  EXPECT_EQ(InventoryBookFile(folder.path(), InventoryPage::Other, "2011"), folder.filePath("INVALTRI-2011.TXT"));
  // The first stock description holds quotes and a semicolon, so the file must bring back text
  // that contains such punctuation unchanged.
  const struct {
    InventoryPage page;
    std::vector<QVariantList> rows;  // the columns after NRRIG
  } pages[] = {
      {InventoryPage::Stock, {{"PZ", 3, "VITI \"M8\"; ACCIAIO", 1.25, 3.75}, {"KG", 0.5, "FILO", 10, 5}}},
      {InventoryPage::FixedAssets, {{QDate(2010, 3, 1), "TORNIO", 1000, 200, 1200}}},
      {InventoryPage::Other, {{"CREDITI V/ERARIO", 321.5}, {"DEPOSITI", 10}}},
  };
  for (const auto& p : pages) {
    TMemDataSet written, read;
    DefineInventoryList(p.page, written);
    DefineInventoryList(p.page, read);
    // A row deleted before the others: the numbers read back run from 1.
    written.Append();
    written.FieldByName("DES")->SetAsString("DA TOGLIERE");
    written.Post();
    written.Delete();
    for (const QVariantList& values : p.rows) {
      written.Append();
      // The values leave out NRRIG, so value i belongs to field i + 1: "PZ" goes into field 1.
      for (int i = 0; i < values.size(); ++i) written.Fields(i + 1)->SetValue(values[i]);
      written.Post();
    }
    const QString path = InventoryBookFile(folder.path(), p.page, "2011");
    ASSERT_TRUE(SaveInventoryPage(path, written));
    ASSERT_TRUE(LoadInventoryPage(path, read));
    EXPECT_EQ(RowTexts(read), RowTexts(written));
    EXPECT_EQ(read.RecordCount(), written.RecordCount());
    // RowTexts has left the cursor past the last row; without First there would be no first row to
    // read NRRIG from.
    read.First();
    EXPECT_EQ(read.FieldByName("NRRIG")->AsInteger(), 1);
    EXPECT_EQ(InventoryTotal(read), InventoryTotal(written));
  }
  // The list starts with one row, so the load has to empty it and not just add nothing. No 2012
  // page was saved, and that counts as success.
  TMemDataSet none;
  DefineInventoryList(InventoryPage::Other, none);
  none.Append();
  none.Post();
  ASSERT_TRUE(LoadInventoryPage(InventoryBookFile(folder.path(), InventoryPage::Other, "2012"), none));
  EXPECT_TRUE(none.IsEmpty()) << "a year without its file is an empty page";
}

TEST_F(InventoryBook, AFailedWriteNamesTheFile) {
  QTemporaryDir folder;
  TMemDataSet list;
  DefineInventoryList(InventoryPage::Other, list);
  list.Append();
  list.FieldByName("DES")->SetAsString("CASSA");
  list.Post();
  // The folder "manca" is never created, so the file cannot be opened for writing; the message
  // must tell the operator which file it was.
  const QString missing = folder.filePath("manca/INVALTRI-2011.TXT");
  const Outcome r = SaveInventoryPage(missing, list);
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.Message().contains("INVALTRI-2011.TXT")) << r.Message().toStdString();
}

TEST_F(InventoryBook, RowValuesAndTotals) {
  // Quantity times price, rounded to cents: 3 x 1.255 = 3.765 becomes 3.77. A zero quantity gives
  // zero whatever the price. The asset row adds its two amounts: 1000.004 - 200 = 800.004 becomes
  // 800.
  EXPECT_EQ(StockRowValue(Company(), C(3), C(1.255)), C(3.77));
  EXPECT_EQ(StockRowValue(Company(), Currency(), C(1.255)), Currency());
  EXPECT_EQ(FixedAssetRowValue(Company(), C(1000.004), C(-200)), C(800));

  // The total counts the row being typed, appended or changed, as typed.
  TMemDataSet list;
  DefineInventoryList(InventoryPage::Other, list);
  for (double v : {10.0, 20.0}) {
    list.Append();
    list.FieldByName("VALTOT")->SetAsFloat(v);
    list.Post();
  }
  list.Append();
  list.FieldByName("VALTOT")->SetAsFloat(5);
  // The third row is not posted yet, and still counts: 10 + 20 + 5 = 35.
  EXPECT_EQ(InventoryTotal(list), C(35));
  list.Post();
  list.First();
  list.Edit();
  list.FieldByName("VALTOT")->SetAsFloat(1);
  // The first row is being changed from 10 to 1, and the total takes the typed value in place of
  // the stored one: 1 + 20 + 5 = 26.
  EXPECT_EQ(InventoryTotal(list), C(26));
}

TEST_F(InventoryBook, TheFixedAssetPageTakesTheOwnedAssetsStillHeldAtTheYearsEnd) {
  auto asset = [&](const char* code, const char* category, const char* bought, double cost, QVariantMap more = {}) {
    QVariantMap c{{"DES", QString("BENE ") + code}, {"CODCAT", category}, {"DATACQ", bought},
                  {"TOTACQ", cost},                 {"TOTINC", 0},        {"TITUTI", 0}};
    // The values in "more" overwrite the defaults, so each card states just what sets it apart.
    for (auto it = more.begin(); it != more.end(); ++it) c[it.key()] = it.value();
    Card(code, c);
  };
  TMemDataSet list;
  DefineInventoryList(InventoryPage::FixedAssets, list);
  list.Append();
  list.FieldByName("DES")->SetAsString("A MANO");
  list.Post();
  // It starts as true so that the check below proves the call sets it to false when no card
  // qualifies.
  bool any = true;
  ASSERT_TRUE(FillInventoryFromAssets(Company(), 2011, list, &any));
  EXPECT_FALSE(any);
  EXPECT_EQ(list.RecordCount(), 1) << "the page keeps its rows when there is nothing to add";

  asset("0001", "02", "2011-05-01", 1000, {{"TOTINC", 50}});
  asset("0002", "01", "2009-02-01", 700, {{"DATVEN", "2012-01-10"}});  // sold after the year
  asset("0003", "99", "2010-01-01", 500);                             // intangible
  asset("0004", "02", "2010-01-01", 400, {{"DATVEN", "2011-12-31"}});  // sold by then
  asset("0005", "02", "2010-01-01", 300, {{"TITUTI", 1}});
  asset("0006", "02", "2012-01-01", 200);  // bought after
  // Now that there are assets to list, the fill replaces the page: the row typed by hand is gone
  // from the result below.
  ASSERT_TRUE(FillInventoryFromAssets(Company(), 2011, list, &any));
  EXPECT_TRUE(any);
  QStringList rows;
  for (list.First(); !list.Eof(); list.Next())
    rows << list.FieldByName("DATACQ")->AsDate().toString("yyyy-MM-dd") + " " + list.FieldByName("DES")->AsString() + " " +
                QString::number(list.FieldByName("VALTOT")->AsFloat());
  // Asset 0001 is worth 1000 + 50 = 1050, TOTACQ plus TOTINC. Asset 0002 comes before it, so the
  // order is not that of the codes. A sale on 31 December itself already takes asset 0004 off the
  // page.
  EXPECT_EQ(rows, QStringList({"2009-02-01 BENE 0002 700", "2011-05-01 BENE 0001 1050"}));
}

}  // namespace
}  // namespace crv::test
