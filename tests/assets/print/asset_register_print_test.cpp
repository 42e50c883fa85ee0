/*
 * Checks the printed asset register at three levels: the block of lines of one card, the whole
 * book laid out on pages, and the marking of the year's rows after printing. Cards and rows go
 * straight into the test company's tables, then BuildAssetBookBlock reads one asset and
 * TAssetRegisterPrint reads the book. The single card is the reference for the book, which must
 * give the same lines and marks. Marking comes last and takes the same run that read the data,
 * since it has to compare the assets with what was printed.
 */
#include "assets/engine/asset_register_print.h"

#include <QTemporaryDir>

#include "assets/engine/asset_fixture.h"
#include "ledger/engine/maintenance_runs.h"
#include "data/prepared_statements.h"

namespace crv::test {
namespace {

class AssetRegisterPrint : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    // A card holds the bare code, 00007 or 00003, while the accounts carry a prefix: F- for the
    // supplier, C- for the customer. The supplier's name is longer than the cell that prints it:
    // "da " and the first 22 characters of the name make 25, which gives "da VERDI FORNITURE
    // INDUST".
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('F-00007', 'VERDI FORNITURE INDUSTRIALI SPA', 5), "
         "('C-00003', 'ROSSI SRL', 4)");
  }
  // Writes an asset with no carried-over amounts, no sale and a residual equal to its cost. A test
  // that needs a fully depreciated asset has to pass RESIDUO 0 in more.
  void Owned(const QString& code, const char* bought, double cost, QVariantMap more = {}) {
    QVariantMap c{{"DES", "BENE " + code}, {"DATACQ", bought}, {"NRPROT", 12}, {"TOTACQ", cost},
                  {"PERCDED", 100},        {"TITUTI", 0},      {"ESCREG", 0},  {"TOTVEN", 0},
                  {"RIPTOTINC", 0},        {"RIPQUOTEAMM", 0}, {"RIPQUOTENOAMM", 0}, {"RESIDUO", cost}};
    // Entries of more replace the defaults of the same name and add columns that have none, such
    // as CODFOR.
    for (auto it = more.begin(); it != more.end(); ++it) c[it.key()] = it.value();
    Card(code, c);
  }
  // The lines of an asset as "cell|cell|..." with empty cells dropped.
  static QStringList Texts(const AssetBookBlock& block) {
    QStringList lines;
    // Dropping the empty cells also drops the column positions, so an expected text shows the
    // order of the amounts but not which column each one stands in.
    for (const AssetBookLine& l : block.lines) {
      QStringList cells;
      for (const QString& c : l.cell)
        if (!c.trimmed().isEmpty()) cells << c.trimmed();
      lines << cells.join("|");
    }
    return lines;
  }
  // Uses EXPECT and not ASSERT because the function returns a value; after a failed read the test
  // goes on with whatever the block holds.
  AssetBookBlock Block(const QString& code, int year = 2011, bool movedOnly = false) {
    AssetBookBlock block;
    const Outcome r = BuildAssetBookBlock(Company(), code, year, movedOnly, &block);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return block;
  }
  // Kind 1 corresponds to movedOnly of Block: it leaves out assets with no residual and no row in
  // the year. Kind 0 prints them too.
  AssetRegisterChoice Choice(int kind = 0) {
    AssetRegisterChoice c;
    c.ANNO = "2011";
    c.TIPOSTP = kind;
    return c;
  }
  // Lists the rows whose OKSTP is -1, the value a printed row gets. The inner ordered select fixes
  // the sequence of the joined text, and with no marked row the result is an empty string.
  QString Marked() {
    return Value("SELECT group_concat(COD || '/' || ANNO || '/' || NRIG) FROM (SELECT * FROM MOVCESPNEW "
                 "WHERE OKSTP = -1 ORDER BY COD, ANNO, NRIG)")
        .toString();
  }
};

// With no movement the cost, the value and the residual are the same 1000, and the fund is blank.
// The purchase and supplier texts, which otherwise share or follow the lines of the rows, get
// lines of their own.
TEST_F(AssetRegisterPrint, AnAssetWithoutRowsPrintsItsPurchaseAndSupplier) {
  Owned("0001", "2011-03-01", 1000, {{"CODFOR", "00007"}});
  EXPECT_EQ(Texts(Block("0001")), QStringList({"0001|BENE 0001|2011|Acquisto|1000,00|1000,00|1000,00",
                                               "acq. il 01/03/2011 p.12", "da VERDI FORNITURE INDUST"}));
}

TEST_F(AssetRegisterPrint, RowsRunTheFundAndTheResidualUpToTheYear) {
  // The carried-over quota of 100 includes the 40 that is not deductible, so the first line shows
  // 60, 40 and a fund of 100, leaving 900.
  Owned("0001", "2009-03-01", 1000, {{"CODFOR", "00007"}, {"RIPQUOTEAMM", 100}, {"RIPQUOTENOAMM", 40}});
  Row("0001", "2009", 0, "1", 100, 10);
  Row("0001", "2010", 0, "1", 0, 0);  // nothing to print
  Row("0001", "2010", 1, "6", 0, 0, 200);
  Row("0001", "2011", 0, "2", 50);
  Row("0001", "2011", 1, "6", 0);
  Row("0001", "2012", 0, "1", 999);
  const AssetBookBlock b = Block("0001");
  // Quota and non-deductible quota both feed the fund: 100 + 100 + 10 = 210, residual 790. The
  // revaluation of 200 raises the value to 1200 and the residual to 990, then the 50 of 2011
  // brings the fund to 260 and the residual to 940. The row of 2012 has no effect.
  EXPECT_EQ(Texts(b), QStringList({"0001|BENE 0001|2009|riporti ->|1000,00|1000,00|60,00|40,00|100,00|900,00",
                                   "acq. il 01/03/2009 p.12|2009|amm.ord.|100,00|10,00|210,00|790,00",
                                   "2010|rivalutaz.|200,00|1200,00|990,00",
                                   "2011|amm.ant.|50,00|260,00|940,00",
                                   "da VERDI FORNITURE INDUST"}));
  EXPECT_EQ(b.figures.value, C(1200));
  EXPECT_EQ(b.figures.fund, C(260));
  EXPECT_EQ(b.figures.residual, C(940));
  // The second row of 2011 has no amount and prints no line, yet it belongs to the marks. Marks
  // taken from the printed lines would miss it.
  ASSERT_EQ(b.marks.size(), 2u) << "the year's rows read, with a quota or not";
  EXPECT_EQ(b.marks[0].NRIG, 0);
  EXPECT_EQ(b.marks[1].NRIG, 1);
}

TEST_F(AssetRegisterPrint, ASoldAssetEndsAtNothingWithItsBuyer) {
  Owned("0001", "2010-03-01", 1000, {{"TOTVEN", 700}, {"DATVEN", "2011-06-30"}, {"PLUS", 100}, {"CODCLI", "00003"}});
  Row("0001", "2010", 0, "1", 400);
  const AssetBookBlock b = Block("0001");
  // The first two lines, purchase and depreciation, are skipped here. The sale closes the residual
  // to zero although 1000 - 400 would leave 600, while the value stays at 1000.
  EXPECT_EQ(Texts(b).mid(2), QStringList({"bene ceduto il 30/06/2011|2011|plus|100,00|0", "a ROSSI SRL"}));
  EXPECT_EQ(b.figures.residual, Currency());
  EXPECT_EQ(b.figures.value, C(1000));
}

// An asset is skipped when two conditions hold together: its stored residual is zero and it has no
// row in the year asked for. Cards 0002 and 0003 each break one of them.
TEST_F(AssetRegisterPrint, MovedInTheYearOnlySkipsWhatIsDepreciatedAndStill) {
  Owned("0001", "2005-03-01", 1000, {{"RESIDUO", 0}});
  Row("0001", "2009", 0, "5", 1000);
  Owned("0002", "2005-03-01", 1000, {{"RESIDUO", 300}});
  Owned("0003", "2005-03-01", 1000, {{"RESIDUO", 0}});
  // The amount is zero, so it is the presence of the row that keeps the asset, not what it
  // depreciates.
  Row("0003", "2011", 0, "5", 0);
  EXPECT_TRUE(Block("0001", 2011, true).skipped);
  EXPECT_FALSE(Block("0002", 2011, true).skipped) << "a residual keeps the asset in the book";
  EXPECT_FALSE(Block("0003", 2011, true).skipped) << "a row of the year keeps it too";
  EXPECT_FALSE(Block("0001", 2011, false).skipped);
}

TEST_F(AssetRegisterPrint, TheBooksTotalsAreTheSumsOfItsCardsAfterTheFundsRecalculation) {
  Owned("0001", "2010-03-01", 1000, {{"CODFOR", "00007"}});
  Row("0001", "2010", 0, "1", 100);
  Row("0001", "2011", 0, "1", 200, 20);
  // Value 2500 + 500 carried over + 250 revalued in 2011 = 3250. The fund is 300, not 400, because
  // the 100 not deductible is already part of the 300; the residual is 2950.
  Owned("0002", "2011-05-01", 2500, {{"RIPTOTINC", 500}, {"RIPQUOTEAMM", 300}, {"RIPQUOTENOAMM", 100}});
  Row("0002", "2011", 1, "6", 0, 0, 250);
  // Sold in the year, so it still counts with its cost of 800 and its fund of 640, but with no
  // residual.
  Owned("0003", "2009-05-01", 800, {{"TOTVEN", 100}, {"DATVEN", "2011-02-01"}, {"MINUS", 60}});
  Row("0003", "2010", 0, "1", 640);
  Owned("0004", "2012-01-10", 9999);                  // bought after the year
  Owned("0005", "2010-01-10", 9999, {{"ESCREG", -1}});  // kept out of the book
  // Writes the cards' stored totals from their rows. The comparison with VALBENE and QUOTEAMM
  // further down depends on it, since Owned does not fill those columns.
  ASSERT_TRUE(RecalculateAllAssetFunds(Company()));
  TAssetRegisterPrint run(Company(), Choice());
  AssetRegisterPages pages;
  bool any = false;
  ASSERT_TRUE(BuildAssetRegister(run, AssetRegisterOutput{}, &pages, &any));
  ASSERT_TRUE(any);
  const AssetBookFigures& t = run.Totals();
  EXPECT_EQ(t.cost, C(1000 + 2500 + 800));
  EXPECT_EQ(t.value, C(1000 + 3250 + 800));
  EXPECT_EQ(t.fund, C(320 + 300 + 640));
  EXPECT_EQ(t.residual, C(680 + 2950)) << "a sold asset adds nothing to the residual";
  // The same 3630 taken from the cards: COD up to 0003 leaves out the two assets not in the book,
  // and TOTVEN = 0 leaves out the sold one.
  EXPECT_EQ(t.residual, Currency::FromDouble(Value("SELECT total(VALBENE - QUOTEAMM) FROM CESPITINEW WHERE COD <= "
                                                   "'0003' AND TOTVEN = 0")
                                                 .toDouble()));
  // The closing rows carry them.
  QStringList footer;
  // The totals stand on the last page. Should several lines there contain the label, the last one
  // is kept.
  for (const TRegisterLine& l : pages.pages.back().lines)
    if (l.cells.contains("Totali")) footer = l.cells;
  ASSERT_FALSE(footer.isEmpty());
  EXPECT_TRUE(footer.contains("4300,00")) << footer.join("|").toStdString();
}

// The book reads all its cards and rows in one walk; each asset must come
// out whole, once, in the book's order (date bought, then code), as its card
// reads alone, across page breaks and with assets the walk leaves out.
TEST_F(AssetRegisterPrint, TheBookHoldsEachAssetOnceInItsOrderAsItsCardReadsAlone) {
  Owned("0003", "2009-01-05", 3000, {{"CODFOR", "00007"}});
  Row("0003", "2009", 0, "1", 300);
  Row("0003", "2010", 0, "1", 300, 30);
  Row("0003", "2011", 0, "1", 300);
  Row("0003", "2011", 1, "6", 0, 0, 120);
  Owned("0001", "2010-06-01", 500);  // bought the same day as the next
  Row("0001", "2011", 0, "1", 50);
  Owned("0002", "2010-06-01", 900, {{"TOTVEN", 400}, {"DATVEN", "2011-09-30"}, {"MINUS", 50}, {"CODCLI", "00003"}});
  Row("0002", "2010", 0, "1", 90);
  Row("0002", "2011", 0, "1", 90);
  Owned("0004", "2005-01-01", 700, {{"RESIDUO", 0}});  // depreciated before the year: left out
  Row("0004", "2009", 0, "5", 700);
  Owned("0005", "2011-02-01", 1200, {{"CODFOR", "00007"}});  // no rows at all
  Owned("0008", "2011-03-01", 1200);
  Row("0008", "2011", 0, "1", 120);
  Row("0008", "2012", 0, "1", 120);  // after the year
  Owned("0006", "2012-01-10", 800);  // bought after the year
  Owned("0007", "2010-01-10", 800, {{"ESCREG", -1}});
  // Codes compare without case, as the card's key does: rows brought in
  // spelling it otherwise are its rows all the same.
  Owned("A009", "2011-04-01", 600);
  Row("a009", "2011", 0, "1", 60);
  Row("A009", "2011", 1, "6", 0, 0, 30);

  const std::vector<TRegisterColumn> columns = ParseColumnSpec(QString::fromLatin1(kAssetRegisterColumns));
  QStringList expected;
  std::vector<AssetRowKey> expectedMarks;
  // The order is by purchase date, so 0004 of 2005 comes first; 0001 and 0002 share a date and
  // follow their codes. Cards 0006 and 0007 are absent because the book must not contain them.
  for (const QString code : {"0004", "0003", "0001", "0002", "0005", "0008", "A009"}) {
    const AssetBookBlock block = Block(code, 2011, true);
    // Marks are collected before the skip test, so the expected list also covers whatever a
    // left-out asset returns as rows of the year.
    expectedMarks.insert(expectedMarks.end(), block.marks.begin(), block.marks.end());
    if (block.skipped) continue;
    for (const AssetBookLine& l : block.lines) {
      QStringList cells;
      // The cells pass through the book's own column formatter, so the comparison includes padding
      // and number format and not just the bare values.
      for (size_t c = 0; c < columns.size(); ++c) cells << FormatRegisterCell(columns[c], l.cell[c], false);
      expected << cells.join("|");
    }
  }
  // A fixed count guards the comparison: if the reference cards came out empty, an equally empty
  // book would otherwise pass.
  ASSERT_EQ(expected.size(), 20);

  TAssetRegisterPrint run(Company(), Choice(1));
  bool any = false;
  ASSERT_TRUE(run.OpenAssets(&any));
  ASSERT_TRUE(any);
  TWinPRNREG frame;
  run.PrepareLayout(frame, true);
  std::vector<TRegisterPage> pages;
  ASSERT_TRUE(run.LayOut(frame, 8, &pages));  // four lines a page above the totals
  QStringList printed;
  // The filter looks at the untrimmed first cell, so a line without a code still counts through
  // its padding. Whole-width lines and rows with a truly empty first cell are dropped.
  for (const TRegisterPage& page : pages)
    for (const TRegisterLine& l : page.lines)
      if (!l.whole && !l.cells.value(0).isEmpty()) printed << l.cells.join("|");  // not the totals' rows
  // Twenty lines at four a page cannot fit on fewer pages than this, so the assets are really
  // split by page breaks.
  EXPECT_GE(pages.size(), 4u);
  EXPECT_EQ(printed, expected);
  ASSERT_EQ(run.Marks().size(), expectedMarks.size());
  // The order of the marks is compared too, so they must follow the assets as printed.
  for (size_t i = 0; i < expectedMarks.size(); ++i) {
    EXPECT_EQ(run.Marks()[i].COD, expectedMarks[i].COD) << i;
    EXPECT_EQ(run.Marks()[i].NRIG, expectedMarks[i].NRIG) << i;
  }
}

TEST_F(AssetRegisterPrint, TheYearsRowsAreMarkedOnlyOnceThePdfIsWritten) {
  Owned("0001", "2010-03-01", 1000);
  Row("0001", "2010", 0, "1", 100);
  Row("0001", "2011", 0, "1", 200);
  Row("0001", "2011", 1, "1", 0);
  TAssetRegisterPrint preview(Company(), Choice());
  AssetRegisterPages pages;
  bool any = false;
  ASSERT_TRUE(BuildAssetRegister(preview, AssetRegisterOutput{}, &pages, &any));
  // The last argument is the number of pages sent out. With 0 the call succeeds and leaves every
  // row as it was.
  ASSERT_TRUE(StoreAssetRegisterMarks(Company(), preview, 0)) << "a preview sent nothing out";
  EXPECT_EQ(Marked(), "");
  QTemporaryDir dir;
  int printed = 0;
  // Here reading, writing the file and marking happen in one call, so the marks found afterwards
  // come from this print. Row 1 of 2011 has no amount and is marked all the same.
  ASSERT_TRUE(PrintAssetRegisterPdf(Company(), Choice(), dir.filePath("registro.pdf"), &printed));
  EXPECT_EQ(printed, 1);
  EXPECT_TRUE(QFile::exists(dir.filePath("registro.pdf")));
  EXPECT_EQ(Marked(), "0001/2011/0,0001/2011/1") << "the earlier years' rows stay as they were";
}

// Another workstation changes or deletes a printed asset's card or rows
// between the print's reading and its marking: no row is marked and the
// operator is told to print again; unchanged, the rows of the year are.
TEST_F(AssetRegisterPrint, TheRowsAreMarkedOnlyWhenTheAssetsStillReadAsPrinted) {
  Owned("0001", "2010-03-01", 1000);
  Row("0001", "2010", 0, "1", 100);
  Row("0001", "2011", 0, "1", 200);
  Owned("0002", "2010-06-01", 500);
  Row("0002", "2011", 0, "1", 50);
  const QString changed =
      "Un altro posto di lavoro ha modificato alcuni movimenti durante la stampa: ripetere la stampa";
  struct Case {
    const char* name;
    QString change, message;
  };
  // The changes build up in one database, and each case prints again from the state the one before
  // it left. The unchanged case has to be last because it marks a row, which would spoil the empty
  // result expected of the others.
  const Case cases[] = {
      {"amount of the year", "UPDATE MOVCESPNEW SET AMM = AMM + 0.01 WHERE COD = '0002' AND ANNO = '2011'", changed},
      {"earlier year", "UPDATE MOVCESPNEW SET AMM = 90 WHERE COD = '0001' AND ANNO = '2010'", changed},
      {"card cost", "UPDATE CESPITINEW SET TOTACQ = 1200 WHERE COD = '0001'", changed},
      {"card description", "UPDATE CESPITINEW SET DES = 'RETTIFICATO' WHERE COD = '0002'", changed},
      {"row deleted", "DELETE FROM MOVCESPNEW WHERE COD = '0001' AND ANNO = '2010'", changed},
      {"card deleted", "DELETE FROM CESPITINEW WHERE COD = '0002'", changed},
      {"unchanged", "", ""},
  };
  for (const Case& c : cases) {
    // A new run for each case takes a fresh reading; an old one would still hold the data from
    // before the earlier changes and be refused for those.
    TAssetRegisterPrint run(Company(), Choice());
    AssetRegisterPages pages;
    bool any = false;
    ASSERT_TRUE(BuildAssetRegister(run, AssetRegisterOutput{}, &pages, &any)) << c.name;
    ASSERT_TRUE(any) << c.name;
    if (!c.change.isEmpty()) Exec(c.change);
    // The change falls between the reading above and this call. One altered asset is enough to
    // refuse the marks of all, even when the altered row is of 2010 and would not be marked
    // itself. An accepted call has an empty message.
    EXPECT_EQ(StoreAssetRegisterMarks(Company(), run, pages.Count()).Message(), c.message) << c.name;
    if (!c.message.isEmpty()) {
      EXPECT_EQ(Marked(), "") << c.name;
    }
  }
  // Card 0002 has been deleted by now, so its row of 2011 is no longer printed or marked, and 0001
  // has lost its row of 2010.
  EXPECT_EQ(Marked(), "0001/2011/0") << "the asset left, as printed";
}

TEST_F(AssetRegisterPrint, ABookWithoutLinesHasOneEmptyRowAndItsTotals) {
  // No residual and no rows: with kind 1 the only asset is left out, which makes the book empty.
  Owned("0001", "2005-03-01", 1000, {{"RESIDUO", 0}});
  TAssetRegisterPrint run(Company(), Choice(1));
  AssetRegisterPages pages;
  bool any = false;
  ASSERT_TRUE(BuildAssetRegister(run, AssetRegisterOutput{}, &pages, &any));
  ASSERT_EQ(pages.Count(), 1);
  QStringList texts;
  for (const TRegisterLine& l : pages.pages[0].lines) texts << (l.whole ? l.text : l.cells.join("|"));
  ASSERT_GE(texts.size(), 3);
  // The separators are removed first because an empty row still joins its blank cells with them.
  // The rule of dashes and the totals must follow directly.
  EXPECT_EQ(texts[0].remove('|').trimmed(), "") << texts.join("\n").toStdString();
  EXPECT_EQ(texts[1], QString(132, '-'));
  EXPECT_TRUE(texts[2].contains("Totali"));
}

TEST_F(AssetRegisterPrint, AReadErrorStopsTheBookWithoutMarks) {
  Owned("0001", "2010-03-01", 1000);
  Row("0001", "2011", 0, "1", 200);
  Owned("0002", "2010-03-01", 1000);
  // Breaks the reading of the rows while the cards stay readable, so the error arises after the
  // book has found assets to print.
  Exec("ALTER TABLE MOVCESPNEW RENAME COLUMN NOAMM TO NOAMM_OLD");
  // Drops the statements kept from earlier use, so the book's queries are prepared against the
  // renamed column.
  ForgetPreparedStatements(Db());
  TAssetRegisterPrint run(Company(), Choice());
  AssetRegisterPages pages;
  bool any = false;
  EXPECT_FALSE(BuildAssetRegister(run, AssetRegisterOutput{}, &pages, &any));
  EXPECT_TRUE(run.Marks().empty());
  EXPECT_TRUE(pages.pages.empty());
}

}  // namespace
}  // namespace crv::test
