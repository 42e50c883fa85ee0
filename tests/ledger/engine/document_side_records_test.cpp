/*
 * Writes, reloads and removes the rows that a document keeps in tables of its own beside its
 * entry, and checks the tables with SQL after each step. Most routines receive a DocumentEdit
 * opened for one document id by test::WithEdit; the archive and warehouse ones take the company
 * directly, and the page count works on the global database. In-memory line sets carry the rows
 * in, and several tests write the same document twice because a rewrite must replace its rows and
 * not add to them. Failures are provoked with SQL triggers, renamed tables or a missing file, and
 * what was stored before must survive them.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "common/folders.h"
#include "data/mem_dataset.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/document_archive.h"
#include "ledger/engine/intrastat_rows.h"
#include "vat_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// Intrastat lines, assets, leasing, increments, warehouse lines, the
// archive and the multi-company page count, on the fixture company.
class SideRecordsTest : public VatPostingTest {
 protected:
  // The asset starts with its carried-over totals at zero, so later figures come from the cost and
  // the movements alone. percded is the deductible share: 80 leaves 20 % of the value not
  // deductible.
  void Asset(const QString& code, qint64 iddoc, double cost, double percded = 100) {
    Exec("INSERT INTO CESPITINEW (COD, DES, IDDOC, TOTACQ, PERCDED, RIPTOTINC, RIPQUOTEAMM, RIPQUOTENOAMM) "
         "VALUES (?, 'BENE', ?, ?, ?, 0, 0, 0)",
         {code, iddoc, cost, percded});
  }
};

// Three lines are written and then two under the same document. If the rewrite only overwrote the
// lines it was given, the third of the first write would remain.
TEST_F(SideRecordsTest, IntrastatRewriteReplacesLinesAndMarksTheMonth) {
  TMemDataSet lines;
  DefineIntraLineSet(lines);
  auto add = [&](double tot, const char* nomenc) {
    lines.Append();
    lines.FieldByName("TOT")->SetAsFloat(tot);
    lines.FieldByName("NOMENC")->SetAsString(nomenc);
    lines.Post();
  };
  TRecIntra header;
  header.CODANA = "00002";
  header.DATREG = QDate(2011, 3, 4);
  header.NAT = "1";
  add(100, "84713000");
  add(50, "84714100");
  add(25, "84715000");
  ASSERT_TRUE(
      test::WithEdit(Company(), 700, [&](DocumentEdit& edit) { return WriteIntraAcqRows(edit, header, lines); }));
  // Empties the rows and keeps the fields, so the set can be filled again without being defined
  // anew.
  lines.EmptyTable();
  add(300, "11111111");
  add(40, "22222222");
  ASSERT_TRUE(
      test::WithEdit(Company(), 700, [&](DocumentEdit& edit) { return WriteIntraAcqRows(edit, header, lines); }));
  EXPECT_EQ(Count("INTRAACQ", "IDDOC = 700"), 2);
  // The numbers start again from 1, and MESE is 03 from the header's DATREG of 4 March. The inner
  // ORDER BY fixes the order in which group_concat meets the rows.
  EXPECT_EQ(Value("SELECT group_concat(IDRIG || ':' || TOT || ':' || MESE, ',') FROM (SELECT * FROM INTRAACQ "
                  "ORDER BY IDRIG)").toString(),
            "1:300.0:03,2:40.0:03");
  // Both writes fall in March 2011 and must leave one flag row for the month, not two.
  EXPECT_EQ(Count("FLAGVALUE", "ANNO = '2011' AND FLAGNAME = 'INTRA.TRASF.03' AND VALNUM = -1"), 1);

  TRecIntra loadedHeader;
  TMemDataSet loaded;
  DefineIntraLineSet(loaded);
  // The header's values are read back from the document's rows, since nothing else was stored for
  // them here.
  ASSERT_TRUE(LoadIntraAcqLines(Company(), 700, loadedHeader, loaded));
  EXPECT_EQ(loaded.RecordCount(), 2);
  EXPECT_EQ(loadedHeader.CODANA, "00002");
  EXPECT_EQ(loadedHeader.NAT, "1");

  // A line that cannot be written fails the whole write.
  Exec("CREATE TRIGGER no_second BEFORE INSERT ON INTRAACQ WHEN NEW.IDRIG = 2 BEGIN SELECT RAISE(ABORT, 'no'); END");
  NestedTransaction tx(Db());
  EXPECT_FALSE(
      test::WithEdit(Company(), 700, [&](DocumentEdit& edit) { return WriteIntraAcqRows(edit, header, lines); }));
  tx.Rollback();
  EXPECT_EQ(Count("INTRAACQ", "IDDOC = 700"), 2);
}

TEST_F(SideRecordsTest, AssetsOfPurchaseFollowTheirDocument) {
  // The numbers of the three assets are marked as used beforehand, so that the end of the test can
  // see which ones are given back.
  Exec("INSERT INTO AUTONUM (IDGROUP, ID, USATO) VALUES ('CESPITI', 1, 'X'), ('CESPITI', 2, 'X'), "
       "('CESPITI', 3, 'X')");
  TMemDataSet assets;
  assets.FieldDefs().Add("COD", ftString, 4);
  assets.FieldDefs().Add("DES", ftString, 30);
  assets.FieldDefs().Add("TOTACQ", ftFloat);
  assets.Open();
  for (const char* code : {"0001", "0002", "0003"}) {
    assets.Append();
    assets.FieldByName("COD")->SetAsString(code);
    assets.FieldByName("DES")->SetAsString("PC");
    assets.FieldByName("TOTACQ")->SetAsFloat(1000);
    assets.Post();
  }
  ASSERT_TRUE(
      test::WithEdit(Company(), 900, [&](DocumentEdit& edit) { return WriteAssetsOfPurchase(edit, assets); }));
  // The set is the full list of the document's assets: one missing from it at the next write is
  // removed from CESPITINEW.
  ASSERT_TRUE(assets.Locate("COD", "0002"));
  assets.Delete();
  ASSERT_TRUE(
      test::WithEdit(Company(), 900, [&](DocumentEdit& edit) { return WriteAssetsOfPurchase(edit, assets); }));
  EXPECT_EQ(Value("SELECT group_concat(COD) FROM CESPITINEW WHERE IDDOC = 900").toString(), "0001,0003");

  EXPECT_TRUE(CanDeleteAssetsOfPurchase(Company(), 900));
  // One asset in use is enough to keep the whole purchase. Each table in turn refers to 0003 from
  // document 901, while 0001 stays free, and is emptied again so that the next refusal has a
  // single cause.
  for (const char* table : {"MOVCESPNEW", "CESPITILEASING", "CESPITIINC"}) {
    SCOPED_TRACE(table);
    Exec(QString("INSERT INTO %1 (COD, IDDOC) VALUES ('0003', 901)").arg(table));
    EXPECT_FALSE(CanDeleteAssetsOfPurchase(Company(), 900));
    Exec(QString("DELETE FROM %1").arg(table));
  }
  // When the assets cannot be read the answer is no, because nothing shows that they are unused.
  Exec("ALTER TABLE CESPITINEW RENAME TO CESPITI_ALTROVE");
  EXPECT_FALSE(CanDeleteAssetsOfPurchase(Company(), 900));
  Exec("ALTER TABLE CESPITI_ALTROVE RENAME TO CESPITINEW");

  ASSERT_TRUE(test::WithEdit(Company(), 900, [&](DocumentEdit& edit) { return DeleteAssetsOfPurchase(edit); }));
  EXPECT_EQ(Count("CESPITINEW"), 0);
  // Deleting frees the numbers of the assets the document still had, 1 and 3, by blanking USATO.
  // Number 2 keeps its mark: 0002 had already left with the rewrite and is not among the assets
  // deleted here. A null in USATO would drop the row from the list, since SQLite joins null with
  // text to null.
  EXPECT_EQ(Value("SELECT group_concat(ID || USATO) FROM AUTONUM WHERE IDGROUP = 'CESPITI' ORDER BY ID").toString(),
            "1,2X,3");
}

// The data of a sale come from two places: price and gain from the set, customer and date from the
// VAT header of document 55. The header must therefore be stored before the link is written.
TEST_F(SideRecordsTest, SaleLinkIsWrittenAndCleared) {
  Asset("0007", 10, 1000);
  Asset("0008", 10, 500);
  Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODCLI, NRDOC, DATDOC) VALUES (55, '2', '00012', '15', '2011-09-01')");
  TMemDataSet sold;
  sold.FieldDefs().Add("COD", ftString, 4);
  sold.FieldDefs().Add("TOTVEN", ftFloat);
  sold.FieldDefs().Add("PLUS", ftFloat);
  sold.Open();
  sold.Append();
  sold.FieldByName("COD")->SetAsString("0007");
  sold.FieldByName("TOTVEN")->SetAsFloat(1200);
  sold.FieldByName("PLUS")->SetAsFloat(200);
  sold.Post();
  ASSERT_TRUE(test::WithEdit(Company(), 55, [&](DocumentEdit& edit) { return WriteAssetSaleLink(edit, sold); }));
  EXPECT_EQ(Count("CESPITINEW", "COD = '0007' AND IDDOCVEN = 55 AND CODCLI = '00012' AND TOTVEN = 1200 AND "
                                "PLUS = 200 AND DATEND = '2011-09-01'"),
            1);
  // 0008 was bought with the same document as 0007 but is not in the set, so the link must go by
  // asset code and not by purchase.
  EXPECT_EQ(Count("CESPITINEW", "COD = '0008' AND IDDOCVEN IS NULL"), 1);
  // No set is passed here: the assets are found by the sale document they carry. Amounts go back
  // to zero and the sale date to null, and the asset itself stays.
  ASSERT_TRUE(test::WithEdit(Company(), 55, [&](DocumentEdit& edit) { return ClearAssetSaleLink(edit); }));
  EXPECT_EQ(Count("CESPITINEW", "IDDOCVEN = 55"), 0);
  EXPECT_EQ(Count("CESPITINEW", "COD = '0007' AND TOTVEN = 0 AND PLUS = 0 AND DATVEN IS NULL"), 1);
}

TEST_F(SideRecordsTest, LeasingInstalmentRoundTrip) {
  TRecCespLeasing leasing;
  // Document 0 stands for no document, so both the write and the deletion have to fail instead of
  // touching rows without an owner.
  EXPECT_FALSE(test::WithEdit(Company(), 0, [&](DocumentEdit& edit) { return WriteCespLeasing(edit, leasing); }));
  EXPECT_FALSE(test::WithEdit(Company(), 0, [&](DocumentEdit& edit) { return DeleteCespLeasing(edit); }));
  leasing.COD = "0004";
  leasing.NRPROT = "12";
  leasing.DATREG = QDate(2011, 2, 1);
  leasing.TOTIMP = C(800);
  leasing.OKMAXCANONE = true;
  ASSERT_TRUE(test::WithEdit(Company(), 321, [&](DocumentEdit& edit) { return WriteCespLeasing(edit, leasing); }));
  // The second write must replace the first. The load has to give 850, not the earlier 800.
  leasing.TOTIMP = C(850);
  ASSERT_TRUE(test::WithEdit(Company(), 321, [&](DocumentEdit& edit) { return WriteCespLeasing(edit, leasing); }));
  TRecCespLeasing loaded;
  ASSERT_TRUE(LoadCespLeasing(Company(), 321, loaded));
  EXPECT_EQ(loaded.COD, "0004");
  EXPECT_EQ(loaded.TOTIMP, C(850));
  EXPECT_TRUE(loaded.OKMAXCANONE);
  ASSERT_TRUE(test::WithEdit(Company(), 321, [&](DocumentEdit& edit) { return DeleteCespLeasing(edit); }));
  EXPECT_EQ(Count("CESPITILEASING"), 0);
  // A document without an instalment is no failure. The record still holds 0004 from the load
  // above and must come back empty.
  ASSERT_TRUE(LoadCespLeasing(Company(), 321, loaded));
  EXPECT_TRUE(loaded.COD.isEmpty());
}

// The increment is stored as a movement of the asset, and the asset's totals are worked out again
// from its cost and movements after a write or a deletion.
TEST_F(SideRecordsTest, IncrementTakesTheNextMovementAndMovesTheFunds) {
  Asset("0005", 10, 1000, 80);
  // 2011 already has movements 1 and 2, so the increment takes NRIG 3. The row of 2010 has no part
  // in the numbering but does count in the funds: 100 + 50 + 10 = 160, plus the 25 not deductible.
  Exec("INSERT INTO MOVCESPNEW (COD, ANNO, NRIG, TIPO, INC, AMM, NOAMM) VALUES ('0005', '2011', 1, '1', 0, 100, 25), "
       "('0005', '2011', 2, '1', 0, 50, 0), ('0005', '2010', 1, '1', 0, 10, 0)");
  TRecCespIncr increment;
  increment.COD = "0005";
  increment.DATACQ = QDate(2011, 7, 1);
  increment.INC = C(200);
  increment.DES = "AMPLIAMENTO";
  ASSERT_TRUE(test::WithEdit(Company(), 444, [&](DocumentEdit& edit) { return WriteCespIncr(edit, increment); }));
  EXPECT_EQ(Count("MOVCESPNEW", "COD = '0005' AND ANNO = '2011' AND NRIG = 3 AND TIPO = '6' AND IDDOC = 444 AND "
                                "INC = 200"),
            1);
  // Value 1200, 20 % of it not deductible; funds 160 + 25 of which 25 not
  // deductible.
  EXPECT_EQ(Count("CESPITINEW", "COD = '0005' AND TOTINC = 200 AND VALBENE = 1200 AND NOAMM = 240 AND "
                                "QUOTEAMM = 185 AND QUOTENOAMM = 25 AND RESIDUO = 1015"),
            1);
  TRecCespIncr loaded;
  ASSERT_TRUE(LoadCespIncr(Company(), 444, loaded));
  EXPECT_EQ(loaded.INC, C(200));
  // The record just loaded is written back unchanged. Its movement is found through document 444,
  // so the asset is not increased a second time.
  ASSERT_TRUE(test::WithEdit(
      Company(), 444, [&](DocumentEdit& edit) { return WriteCespIncr(edit, loaded); }));  // rewritten, not added
  EXPECT_EQ(Count("MOVCESPNEW", "IDDOC = 444"), 1);

  ASSERT_TRUE(test::WithEdit(Company(), 444, [&](DocumentEdit& edit) { return DeleteCespIncr(edit); }));
  EXPECT_EQ(Count("MOVCESPNEW", "IDDOC = 444"), 0);
  // Without the 200 the value is 1000 again, and the funds of 185 stay: 1000 - 185 = 815.
  EXPECT_EQ(Count("CESPITINEW", "COD = '0005' AND TOTINC = 0 AND VALBENE = 1000 AND RESIDUO = 815"), 1);

  // SQLite fires this trigger for a row actually deleted. Document 445 has no movement yet, so its
  // first write passes, and the deletion that follows has one to remove and must report the
  // failure.
  Exec("CREATE TRIGGER no_delete BEFORE DELETE ON MOVCESPNEW BEGIN SELECT RAISE(ABORT, 'no'); END");
  ASSERT_TRUE(test::WithEdit(Company(), 445, [&](DocumentEdit& edit) { return WriteCespIncr(edit, increment); }));
  EXPECT_FALSE(test::WithEdit(Company(), 445, [&](DocumentEdit& edit) { return DeleteCespIncr(edit); }));
}

TEST_F(SideRecordsTest, ArchiveNamesTheFileAndMarksTheDocument) {
  // The id is padded with zeros to ten digits, so the names of the files sort in the order of the
  // ids.
  EXPECT_EQ(ArchiveFileName(12345), "DOC-0000012345");
  const struct {
    int type, kind, expected;
  } kinds[] = {{0, 1, 1}, {2, 1, 3}, {3, 1, 0}, {1, 2, 7}, {0, 3, 9}, {1, 3, 0}, {0, 4, 0}};
  // The archive's kind depends on both numbers together, and 0 means that the pair has none.
  for (const auto& k : kinds) EXPECT_EQ(ArchiveDocumentKind(k.type, k.kind), k.expected) << k.type << "/" << k.kind;

  QTemporaryDir folder;
  const QString source = folder.filePath("stampa.pdf");
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 prova");
  }
  Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODANA, NRDOC, NRPROT, ANNO) VALUES (12345, '1', 'F-00001', '77', 5, "
       "'2011')");
  TRecArcDoc archived;
  // The document has a VAT header, and that decides: the row is stored with kind 7 although 3 is
  // passed, and it takes KEYANA and NRPROT from the header. No description is needed in this case.
  ASSERT_TRUE(ArchiveDocumentPdf(Company(), folder.path(), 12345, 3, QString(), source, archived));
  EXPECT_EQ(Count("ARCDOC", "IDDOC = 12345 AND TIPOARCDOC = 7 AND FILENAME = 'DOC-0000012345' AND KEYANA = "
                            "'F-00001' AND NRPROT = 5"),
            1);
  EXPECT_EQ(Count("MOVIVA", "IDDOC = 12345 AND OKARCDOC = 'X'"), 1);
  // On disk the name has the extension .PDF, while FILENAME in the row is kept without it.
  EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath("DOC-0000012345.PDF")));
  EXPECT_EQ(archived.path, QDir::toNativeSeparators(QDir(folder.path()).filePath("DOC-0000012345.PDF")));

  // Neither a VAT document nor given a kind and a description.
  EXPECT_FALSE(ArchiveDocumentPdf(Company(), folder.path(), 555, 4, QString(), source, archived));
  // The source file exists, so a copy made before the checks would be left in the folder.
  EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("DOC-0000000555.PDF")));
  EXPECT_EQ(Count("ARCDOC", "IDDOC = 555"), 0);

  // A file that cannot be copied leaves no row behind.
  EXPECT_FALSE(ArchiveDocumentPdf(Company(), folder.path(), 556, 4, "ORDINE", folder.filePath("manca.pdf"), archived));
  EXPECT_EQ(Count("ARCDOC", "IDDOC = 556"), 0);
  // An empty source is not the same as a missing file: the row is stored with no file to copy. 556
  // has no VAT header, so the kind 4 and the description are kept as they were given.
  EXPECT_TRUE(ArchiveDocumentPdf(Company(), folder.path(), 556, 4, "ORDINE", QString(), archived));
  EXPECT_EQ(Count("ARCDOC", "IDDOC = 556 AND TIPOARCDOC = 4 AND DES = 'ORDINE'"), 1);
}

// The texts keep one blank after them where their column has room for it:
// a text that fills its column (a unit of two letters, a description of 40)
// is stored as it is, never longer than the column.
TEST_F(SideRecordsTest, WarehouseLinesKeepOneBlankWhereItFitsAndRenumber) {
  TMemDataSet header;
  header.FieldDefs().Add("IDDOC", ftInteger);
  header.FieldDefs().Add("DATREG", ftDate);
  header.FieldDefs().Add("CODANA", ftString, 8);
  header.Open();
  header.Append();
  header.FieldByName("IDDOC")->SetAsInteger(808);
  header.FieldByName("DATREG")->SetAsDate(QDate(2011, 2, 3));
  header.FieldByName("CODANA")->SetAsString("C-00012");
  header.Post();
  TMemDataSet lines;
  DefineWarehouseLineSet(lines);
  // Forty letters fill the column, leaving no room for the blank; VITI on the second line has room
  // for it.
  const QString fullDescription = QString(40, QLatin1Char('D'));
  for (const char* um : {"PZ", ""}) {
    lines.Append();
    lines.FieldByName("CODART")->SetAsString("ART1");
    lines.FieldByName("DES")->SetAsString(*um ? fullDescription : QStringLiteral("VITI"));
    lines.FieldByName("UM")->SetAsString(um);
    lines.FieldByName("QTA")->SetAsFloat(3);
    lines.Post();
  }
  // Written twice on purpose: the second write must replace the rows and number them from 1 again,
  // not go on with 3 and 4.
  ASSERT_TRUE(WriteRigmagRows(Company(), header, lines));
  ASSERT_TRUE(WriteRigmagRows(Company(), header, lines));
  // The unit PZ fills its two letters and stays as it is, while the empty one becomes a single
  // blank. The blank before 02 belongs to CODANA, seven letters in a column of eight, and 02 is
  // the month of DATREG.
  EXPECT_EQ(Value("SELECT group_concat(IDRIG || '[' || UM || ']' || CODANA || MESE) FROM (SELECT * FROM RIGMAG "
                  "ORDER BY IDRIG)").toString(),
            "1[PZ]C-00012 02,2[ ]C-00012 02");
  EXPECT_EQ(Value("SELECT group_concat(DES, '|') FROM (SELECT * FROM RIGMAG ORDER BY IDRIG)").toString(),
            fullDescription + "|VITI ");
  TMemDataSet loaded;
  DefineWarehouseLineSet(loaded);
  ASSERT_TRUE(LoadRigmagLines(Company(), 808, loaded));
  ASSERT_EQ(loaded.RecordCount(), 2);
  loaded.Last();
  // Loading takes the added blank away again, so a line can be loaded and written back without its
  // texts growing.
  EXPECT_EQ(loaded.FieldByName("UM")->AsString(), "");
  EXPECT_EQ(loaded.FieldByName("CODART")->AsString(), "ART1");

  Exec("CREATE TRIGGER no_second BEFORE INSERT ON RIGMAG WHEN NEW.IDRIG = 2 BEGIN SELECT RAISE(ABORT, 'no'); END");
  NestedTransaction tx(Db());
  EXPECT_FALSE(WriteRigmagRows(Company(), header, lines));
  tx.Rollback();
  EXPECT_EQ(Count("RIGMAG", "IDDOC = 808"), 2);
  ASSERT_TRUE(DeleteRigmagRows(Company(), 808));
  EXPECT_EQ(Count("RIGMAG"), 0);
}

// The pages of a book shared by several companies are kept in the global database, so the test
// opens its own connection to it. TOTUTI is the count of pages used, and each print adds a row
// with its ranges.
TEST_F(SideRecordsTest, MultiCompanyPagesAreCountedOnce) {
  TMAdoConnection global;
  ASSERT_TRUE(global.Open(GlobalDatabasePath)) << global.LastError().toStdString();
  ASSERT_TRUE(global.Execute("INSERT INTO MULTIAZ (COD, DES, TOTPAG, TOTUTI) VALUES ('L1', 'LIBRO', 500, 20)"));
  EXPECT_EQ(MultiCompanyUsedPages(global, "L1"), 20);
  // An unknown book has no used pages; it is not an error.
  EXPECT_EQ(MultiCompanyUsedPages(global, "XX"), 0);
  // Four pages from page 21 of the book and page 1 of the print take 21-24 and 1-4. Three more
  // from 25 end at 27, and TOTUTI goes 20 + 4 + 3 = 27.
  ASSERT_TRUE(RecordMultiCompanyPages(global, "L1", "0001", "1", "IVA ACQUISTI", 4, 1, 21));
  ASSERT_TRUE(RecordMultiCompanyPages(global, "L1", "0002", "2", "", 3, 1, 25));
  EXPECT_EQ(MultiCompanyUsedPages(global, "L1"), 27);
  const QString movements = "SELECT group_concat(line, ',') FROM (SELECT IDRIG || ' ' || CODDITTA || ' ' || "
                            "UTIPAG1 || '-' || UTIPAG2 || ' ' || STPPAG1 || '-' || STPPAG2 AS line FROM MOVMULTIAZ "
                            "ORDER BY COD, IDRIG)";
  EXPECT_EQ(global.SelectValue(movements).toString(), "1 0001 21-24 1-4,2 0002 25-27 1-3");
  // A missing book records nothing.
  EXPECT_TRUE(RecordMultiCompanyPages(global, "XX", "0001", "1", "", 4, 1, 1));
  EXPECT_EQ(global.SelectValue(movements).toString(), "1 0001 21-24 1-4,2 0002 25-27 1-3");
  // A failed insert leaves TOTUTI where it was.
  ASSERT_TRUE(global.Execute("CREATE TRIGGER no_page BEFORE INSERT ON MOVMULTIAZ BEGIN SELECT RAISE(ABORT, 'no'); END"));
  // The count and the row that explains it must change together. Otherwise the next print would
  // start at page 30 with no record of 28 and 29.
  EXPECT_FALSE(RecordMultiCompanyPages(global, "L1", "0003", "1", "", 2, 1, 28));
  EXPECT_EQ(MultiCompanyUsedPages(global, "L1"), 27);
  // A trigger belongs to the database file and not to the connection, so it would outlive this
  // test's connection.
  global.Execute("DROP TRIGGER no_page");
}

// Every write is stopped at its insert and must undo by itself whatever it had already done, as no
// outer transaction is opened here to do it.
TEST_F(SideRecordsTest, FailingInsertLeavesTheTableAsItWas) {
  TMemDataSet intra;
  DefineIntraLineSet(intra);
  intra.Append();
  intra.FieldByName("TOT")->SetAsFloat(10);
  intra.Post();
  TMemDataSet assets;
  assets.FieldDefs().Add("COD", ftString, 4);
  assets.FieldDefs().Add("TOTACQ", ftFloat);
  assets.Open();
  assets.Append();
  assets.FieldByName("COD")->SetAsString("0009");
  assets.FieldByName("TOTACQ")->SetAsFloat(10);
  assets.Post();
  TMemDataSet header;
  header.FieldDefs().Add("IDDOC", ftInteger);
  header.FieldDefs().Add("DATREG", ftDate);
  header.Open();
  header.Append();
  header.FieldByName("IDDOC")->SetAsInteger(31);
  header.FieldByName("DATREG")->SetAsDate(QDate(2011, 2, 3));
  header.Post();
  TMemDataSet warehouse;
  DefineWarehouseLineSet(warehouse);
  warehouse.Append();
  warehouse.FieldByName("CODART")->SetAsString("A");
  warehouse.Post();
  QTemporaryDir folder;
  // The leasing and increment cases refer to 0005 and the archive case reads the VAT header of 31.
  // With both in place, the trigger is what stops the writes.
  Asset("0005", 10, 1000);
  Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, ANNO) VALUES (31, '2', '2011')");
  TRecIntra intraHeader;
  intraHeader.DATREG = QDate(2011, 2, 3);
  TRecCespLeasing leasing;
  leasing.COD = "0005";
  TRecCespIncr increment;
  increment.COD = "0005";
  increment.DATACQ = QDate(2011, 2, 3);
  increment.INC = C(10);
  TRecArcDoc archived;

  // The routines differ in arguments and in result type, so each is wrapped as a function
  // returning bool, and the loop can treat them alike.
  const struct {
    const char* table;
    std::function<bool()> write;
  } cases[] = {
      {"INTRAVEN",
       [&] {
         return bool(test::WithEdit(Company(), 31,
                                    [&](DocumentEdit& edit) { return WriteIntraVenRows(edit, intraHeader, intra); }));
       }},
      {"CESPITINEW",
       [&] {
         return bool(
             test::WithEdit(Company(), 31, [&](DocumentEdit& edit) { return WriteAssetsOfPurchase(edit, assets); }));
       }},
      {"CESPITILEASING",
       [&] {
         return bool(
             test::WithEdit(Company(), 31, [&](DocumentEdit& edit) { return WriteCespLeasing(edit, leasing); }));
       }},
      {"MOVCESPNEW",
       [&] {
         return bool(
             test::WithEdit(Company(), 31, [&](DocumentEdit& edit) { return WriteCespIncr(edit, increment); }));
       }},
      {"ARCDOC", [&] { return ArchiveDocumentPdf(Company(), folder.path(), 31, 0, QString(), QString(), archived); }},
      {"RIGMAG", [&] { return WriteRigmagRows(Company(), header, warehouse); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    Exec(QString("CREATE TRIGGER fail_insert BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'no'); END").arg(c.table));
    QStringList before;
    // Besides their own table the writes also touch others: the archive marks MOVIVA, an increment
    // moves the totals in CESPITINEW, and Intrastat lines set the month's flag in FLAGVALUE. A
    // change left in one of these would not show in the table that failed.
    for (const char* t : {c.table, "MOVIVA", "CESPITINEW", "FLAGVALUE"}) before << DumpTable(Db(), t);
    EXPECT_FALSE(c.write());
    QStringList after;
    for (const char* t : {c.table, "MOVIVA", "CESPITINEW", "FLAGVALUE"}) after << DumpTable(Db(), t);
    EXPECT_EQ(after, before);
    // The next case creates a trigger of the same name, which SQLite refuses while this one
    // exists.
    Exec("DROP TRIGGER fail_insert");
  }
}

}  // namespace
}  // namespace crv::test
