/*
 * Checks the routines that look up, load, number, delete, export and convert rows, mostly on the
 * company database of the shared RoutinesTest fixture. A test fills tables with Exec, calls a
 * routine, then reads the outcome from where that routine leaves it: its return value, a global
 * record such as RecParcPar, a memory dataset, dc.QuerySel or a written file. Many cases also pin
 * what a failure leaves behind, such as an emptied snapshot, undone deletes or a reason text.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "common/formats.h"
#include "data/ado_query.h"
#include "data/data_control.h"
#include "data/key_values.h"
#include "data/mem_dataset.h"
#include "data/record_snapshot.h"
#include "data/row_routines.h"
#include "data/schema/base_schemas.h"
#include "data/schema/ddl.h"
#include "data/schema/field_list.h"
#include "data/table_tools.h"
#include "support/routines_fixture.h"

namespace crv {
namespace {

using test::RoutinesTest;

// Values are bound as parameters, so the quote in D'ANG is plain text and the OR text is just a
// code that no row has. With a null snapshot the lookup only answers whether a row exists.
TEST_F(RoutinesTest, LookupRecordBindsEveryValue) {
  Exec("INSERT INTO CLIENTI (COD, DES) VALUES ('D''ANG', 'primo'), ('X', 'secondo')");
  TMDataLink snapshot;
  EXPECT_TRUE(dc.LookupRecord("CLIENTI", "COD", &snapshot, {"D'ANG"}));
  EXPECT_EQ(snapshot.FieldAsString("DES"), "primo");
  // The stored code is X: the key column matches without regard to case, unlike the alias in front
  // of the colon, which fails in lower case further down.
  EXPECT_TRUE(dc.LookupRecord("DATI_DITTA:CLIENTI", "COD", nullptr, {"x"}));
  EXPECT_FALSE(dc.LookupRecord("CLIENTI", "COD", &snapshot, {"X' OR '1'='1"}));
  EXPECT_EQ(snapshot.Count(), 0);  // emptied by a lookup that finds nothing
  // A null character pointer gives no condition: no query, no row.
  EXPECT_FALSE(dc.LookupRecord("CLIENTI", "COD", nullptr, {TKeyValue(KeyKind::PChar, QVariant())}));
  EXPECT_FALSE(dc.LookupRecord("dati_ditta:CLIENTI", "COD", nullptr, {"X"}));
  EXPECT_EQ(Count("CLIENTI"), 2);
  // Two key fields.
  Exec("INSERT INTO PARCFATRIG (IDDOC, IDRIG, DES) VALUES (7, 1, 'r')");
  // Key fields are split at the semicolon and paired with the values in order: IDDOC with 7, IDRIG
  // with 1.
  EXPECT_TRUE(dc.LookupRecord("PARCFATRIG", "IDDOC;IDRIG", nullptr, {7, 1}));
  EXPECT_FALSE(dc.LookupRecord("PARCFATRIG", "IDDOC;IDRIG", nullptr, {7, 2}));
  // Lookups that found nothing must give back their pool query too; one kept by mistake would
  // still have a Tag other than 0.
  for (int i = 0; i < TDataControl::kPoolSize; ++i) EXPECT_EQ(dc.Query(i)->Tag, 0);
}

TEST_F(RoutinesTest, RowRoutines) {
  TMemDataSet mem;
  mem.SetFieldsDefinitionItems({"IDDOC;3;0;0", "IDRIG;2;0;0"});
  mem.Open();
  mem.Append();
  mem.FieldByName("IDDOC")->SetAsInteger(9);
  mem.Post();
  // True means that the query ran, not that it found rows. No row has IDDOC 5 yet, and the row put
  // in mem beforehand must be gone, so the dataset is replaced and not added to.
  EXPECT_TRUE(OpenRowsByIddoc("PARCFATRIG", 5, &mem));
  EXPECT_EQ(mem.RecordCount(), 0);
  Exec("INSERT INTO PARCFATRIG (IDDOC, IDRIG, DES) VALUES (5, 1, 'a'), (5, 2, 'b'), (6, 1, 'c')");
  EXPECT_TRUE(OpenRowsByIddoc("PARCFATRIG", 5, &mem));
  EXPECT_EQ(mem.RecordCount(), 2);
  // Without a dataset to fill, the rows are left open in dc.QuerySel for the caller to read.
  EXPECT_TRUE(OpenRowsByFieldValue("PARCFATRIG", "DES", "c", nullptr));
  EXPECT_EQ(dc.QuerySel->FieldByName("IDDOC")->AsInteger(), 6);
  EXPECT_FALSE(OpenRowsByIddoc("NOPE", 1, nullptr));

  EXPECT_TRUE(FieldValueExists("PARCFATRIG", "DES", "b"));
  EXPECT_FALSE(FieldValueExists("PARCFATRIG", "DES", "b' OR 'x'='x"));
  // A check that cannot run answers "in use": a deletion is refused.
  EXPECT_TRUE(FieldValueExists("PARCFATRIG", "NOFIELD", "b"));

  struct Case {
    int okrit;
    bool minusOne, one;
  } cases[] = {{-1, true, false}, {1, false, true}, {0, false, false}};
  // OKRIT is not a plain yes or no: -1 and 1 set different flags, and 0 sets neither.
  for (const Case& c : cases) {
    Exec("DELETE FROM PARCPAR");
    Exec("INSERT INTO PARCPAR (COD, OKRIT) VALUES ('01', ?)", {c.okrit});
    ASSERT_TRUE(LoadParcPar("01"));
    EXPECT_EQ(RecParcPar.okritMinusOne, c.minusOne) << c.okrit;
    EXPECT_EQ(RecParcPar.okritOne, c.one) << c.okrit;
  }
  Exec("INSERT INTO PARCTAR (COD, DES, IMPORTO, OKIVA) VALUES ('T1', 'Tariffa', 100, -1)");
  ASSERT_TRUE(LoadParcTar("T1"));
  EXPECT_TRUE(RecParcTar.OKIVA);
  EXPECT_FALSE(LoadParcTar(""));

  ASSERT_TRUE(dc.DBTabelle.Execute(
      "INSERT INTO CESPCAT (CODGRP, CODSET, CODCAT, ALIQUOTA) VALUES ('01', '02', '03', 12.5)"));
  ASSERT_TRUE(LoadAssetCategoryRate("01", "02", "03"));
  EXPECT_EQ(RecAssetCategory.ordinaryRate, 12.5);
  EXPECT_EQ(RecAssetCategory.anticipatedRate, 12.5);
  // Only ALIQUOTA is stored; the anticipated rate equals it and the reduced one is half of it,
  // 12.5 / 2 = 6.25.
  EXPECT_EQ(RecAssetCategory.reducedRate, 6.25);
  EXPECT_FALSE(LoadAssetCategoryRate("01", "", "03"));
  // The failed load resets found, so the category loaded before is not mistaken for this one.
  EXPECT_FALSE(RecAssetCategory.found);
}

// The next code is the highest numeric one plus one, padded with zeros to the width: 0012 gives
// 0013, and 9 at width 3 gives 010. At width 2, 99 gives 00, because 100 does not fit. A1 is
// passed over, and an empty table starts at 0001.
TEST_F(RoutinesTest, NextNumericCode) {
  struct Case {
    QStringList codes;
    int width;
    const char* next;
  } cases[] = {{{"0007", "0012"}, 4, "0013"}, {{}, 4, "0001"}, {{"9"}, 3, "010"},
               {{"99"}, 2, "00"},           {{"0"}, 4, ""},    {{"A1", "0003"}, 4, "0004"}};
  for (const Case& c : cases) {
    Exec("DELETE FROM CLIENTI");
    for (const QString& code : c.codes) Exec("INSERT INTO CLIENTI (COD) VALUES (?)", {code});
    EXPECT_EQ(NextNumericCode("CLIENTI", c.width), c.next) << c.codes.join(",").toStdString();
  }
  ASSERT_TRUE(dc.DBTabelle.Execute("INSERT INTO CESPCAT (CODGRP, CODSET, CODCAT) VALUES ('1','1','1')"));
  EXPECT_EQ(NextNumericCode("NOPE", 4), "");
}

TEST_F(RoutinesTest, MovementsGoInOneTransaction) {
  const char* tables[] = {"GIOCON", "INTRAACQ", "INTRAVEN", "MOVCON", "MOVIVA", "RIGIVA", "RIGMAG", "TMAG"};
  for (const char* t : tables)
    for (const char* d : {"2009-12-31", "2010-01-01", "2010-12-31", "2011-01-01"})
      Exec(QStringLiteral("INSERT INTO %1 (DATREG) VALUES (?)").arg(t), {d});
  // The dated side tables are the caller's to name.
  const QStringList side = {"INTRAACQ", "INTRAVEN"};
  // With true the rows outside the range are deleted and those inside kept, both end dates
  // included. Of the four dates in each table, 2010-01-01 and 2010-12-31 remain. The six tables
  // not listed in side are cleared by the routine itself.
  ASSERT_TRUE(DeleteMovementsByDate(true, QDate(2010, 1, 1), QDate(2010, 12, 31), side));
  for (const char* t : tables) {
    EXPECT_EQ(Count(t), 2) << t;
    EXPECT_EQ(dc.DBDitta.SelectValue(QStringLiteral("SELECT MIN(DATREG) FROM %1").arg(t)).toString(),
              "2010-01-01");
  }
  // A table that cannot be cleared undoes the tables cleared before it.
  Exec("DROP TABLE TMAG");
  // The range to 30 June parts the two rows left in GIOCON, so a delete that stuck would lower its
  // count to 1.
  EXPECT_FALSE(DeleteMovementsByDate(false, QDate(2010, 1, 1), QDate(2010, 6, 30), side));
  EXPECT_EQ(Count("GIOCON"), 2);
  // A failure must also end the transaction, or later writes on this connection would stay
  // uncommitted inside it.
  EXPECT_FALSE(dc.DBDitta.InTransaction());
}

TEST_F(RoutinesTest, GridExport) {
  TMemDataSet mem;
  mem.SetFieldsDefinitionItems({"COD;1;4;0", "DATA;11;0;0", "IMPORTO;6;0;0", "NOTE;1;5;0"});
  mem.Open();
  mem.Append();
  mem.FieldByName("COD")->SetAsString("AB");
  mem.FieldByName("DATA")->SetAsDate(QDate(2010, 7, 1));
  mem.FieldByName("IMPORTO")->SetAsFloat(1234.5);
  mem.Post();
  mem.Append();
  mem.FieldByName("COD")->SetAsString("C");
  mem.FieldByName("IMPORTO")->SetAsFloat(0.25);
  mem.Post();
  // A hidden field is left out of both files, heading included.
  mem.FieldByName("NOTE")->Visible = false;
  mem.FieldByName("COD")->DisplayWidth = 4;
  mem.FieldByName("DATA")->DisplayWidth = 10;
  mem.FieldByName("IMPORTO")->DisplayWidth = 10;
  const QString csv = dir.filePath("out.csv");
  ASSERT_TRUE(WriteGridFile(mem, csv, 1));
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Amounts use a decimal comma and drop a leading zero, so 0.25 becomes ,25. The second row has
  // no date and keeps an empty place between its semicolons, so later columns do not shift.
  EXPECT_EQ(QString::fromLatin1(f.readAll()),
            "COD;DATA;IMPORTO;\r\nAB;01/07/2010;1234,5;\r\nC;;,25;\r\n");
  f.close();

  const QString txt = dir.filePath("out.txt");
  ASSERT_TRUE(WriteGridFile(mem, txt, 0));
  QFile t(txt);
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLatin1(t.readAll()).split("\r\n");
  // Each column takes its DisplayWidth plus one space. Text and dates are aligned left, amounts
  // and their heading right: 1234,5 gets four spaces in front to fill its ten places.
  EXPECT_EQ(lines[0], "COD  DATA          IMPORTO ");
  EXPECT_EQ(lines[1], "AB   01/07/2010     1234,5 ");
  EXPECT_EQ(lines[2], "C                      ,25 ");

  // The extension is added only when the file's own name has none.
  struct Case {
    QString chosen;
    int filter;
    QString written;
  } cases[] = {{"/t/lista", 1, "/t/lista.txt"},
               {"/t/lista", 2, "/t/lista.csv"},
               {"/t/a.b/lista", 1, "/t/a.b/lista.txt"},
               {"/t/x.dat", 2, "/t/x.dat"}};
  // Filter 1 adds .txt and 2 adds .csv, a different numbering from WriteGridFile, where 1 writes
  // the semicolon file. The dot in a.b belongs to the folder, so lista still gets an extension.
  for (const Case& c : cases) EXPECT_EQ(ExportFileName(c.chosen, c.filter), c.written) << c.chosen.toStdString();
}

TEST_F(RoutinesTest, ConvertedRows) {
  EXPECT_DOUBLE_EQ(LireToEuro(1936.27), 1.0);
  // 1000000 / 1936.27 is 516.4569, rounded to two decimals.
  EXPECT_DOUBLE_EQ(LireToEuro(1000000), 516.46);
  Exec("CREATE TABLE SRC (TOTIMPORTO DOUBLE, IMPORTO DOUBLE, IMPORT DOUBLE)");
  Exec("INSERT INTO SRC VALUES (1936270, 1936.27, 1936.27)");
  TMAdoQuery q(&dc.DBDitta);
  q.SetSql("SELECT * FROM SRC");
  q.Open();
  TMemDataSet mem;
  mem.SetFieldsDefinitionItems({"TOTIMPORTO;6;0;0", "IMPORTO;6;0;0", "IMPORT;6;0;0"});
  mem.Open();
  // Naming TOTIMPORTO converts IMPORTO as well, while IMPORT is copied as it stands although its
  // letters occur inside that name.
  ASSERT_TRUE(AppendConvertedRow(q, mem, "TOTIMPORTO", false));
  EXPECT_DOUBLE_EQ(mem.FieldByName("TOTIMPORTO")->AsFloat(), 1000.0);
  EXPECT_DOUBLE_EQ(mem.FieldByName("IMPORTO")->AsFloat(), 1.0);
  EXPECT_DOUBLE_EQ(mem.FieldByName("IMPORT")->AsFloat(), 1936.27);
  // With true the source amount counts as thousands of lire: 1936.27 stands for 1936270 lire,
  // which is 1000 euro.
  ASSERT_TRUE(AppendConvertedRow(q, mem, "IMPORT", true));
  EXPECT_DOUBLE_EQ(mem.FieldByName("IMPORT")->AsFloat(), 1000.0);

  // A value that is not a number stops the row and names the field.
  Exec("CREATE TABLE SRCTEXT (TOTIMPORTO TEXT)");
  Exec("INSERT INTO SRCTEXT VALUES ('mille')");
  TMAdoQuery text(&dc.DBDitta);
  text.SetSql("SELECT * FROM SRCTEXT");
  text.Open();
  QString why;
  EXPECT_FALSE(AppendConvertedRow(text, mem, "TOTIMPORTO", false, &why));
  EXPECT_EQ(why, "TOTIMPORTO errore di conversione");
}

}  // namespace
}  // namespace crv
