#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "common/formats.h"
#include "books/account_keys.h"
#include "data/ado_query.h"
#include "books/company_values.h"
#include "books/current_records.h"
#include "data/data_control.h"
#include "data/key_values.h"
#include "data/mem_dataset.h"
#include "books/paracon.h"
#include "data/record_snapshot.h"
#include "data/row_routines.h"
#include "data/schema/base_schemas.h"
#include "data/schema/ddl.h"
#include "data/schema/field_list.h"
#include "data/table_tools.h"

namespace crv {
namespace {

// A company database and a shared-tables database built from the schema
// templates, opened on the data module's connections.
class RoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Build(dc.DBDitta, dir.filePath("ditta.sqlite"), CompanyBaseSchema());
    Build(dc.DBTabelle, dir.filePath("tabelle.sqlite"), SharedTablesSchema());
    // Columns that later schema steps add and the loaders read.
    for (const char* sql :
         {"ALTER TABLE PARACON ADD COLUMN OKPARTITE SMALLINT",
          "ALTER TABLE PARACON ADD COLUMN CONTOPLUS TEXT(8)",
          "ALTER TABLE PARACON ADD COLUMN CONTOMINUS TEXT(8)",
          "ALTER TABLE CODIVA ADD COLUMN NOALL SMALLINT", "ALTER TABLE CODIVA ADD COLUMN NOIVAESP SMALLINT",
          "ALTER TABLE CODIVA ADD COLUMN OKREV SMALLINT", "ALTER TABLE CODIVA ADD COLUMN OKMIN SMALLINT",
          "ALTER TABLE CODATT ADD COLUMN ORDIVA SMALLINT"})
      Exec(sql);
  }
  void Build(TMAdoConnection& c, const QString& path, const SchemaDef& schema) {
    ASSERT_TRUE(c.Open(path, true));
    for (const TableDef& t : schema) {
      auto sql = BuildCreateTableSql(t.name, ParseFieldList(t.fields),
                                     t.primaryKey.isEmpty() ? QStringList()
                                                            : t.primaryKey.split(','));
      ASSERT_TRUE(sql.has_value()) << t.name.toStdString();
      ASSERT_TRUE(c.Execute(*sql)) << c.LastError().toStdString();
    }
  }
  void Exec(const QString& sql, const QVariantList& values = {}) {
    ASSERT_TRUE(dc.DBDitta.Execute(sql, values)) << sql.toStdString() << ": "
                                                  << dc.DBDitta.LastError().toStdString();
  }
  int Count(const QString& table) {
    return dc.DBDitta.SelectValue("SELECT COUNT(*) FROM " + table).toInt();
  }

  QTemporaryDir dir;
  TDataControl dc;
};

TEST_F(RoutinesTest, LookupRecordBindsEveryValue) {
  Exec("INSERT INTO CLIENTI (COD, DES) VALUES ('D''ANG', 'primo'), ('X', 'secondo')");
  TMDataLink snapshot;
  EXPECT_TRUE(dc.LookupRecord("CLIENTI", "COD", &snapshot, {"D'ANG"}));
  EXPECT_EQ(snapshot.FieldAsString("DES"), "primo");
  EXPECT_TRUE(dc.LookupRecord("DATI_DITTA:CLIENTI", "COD", nullptr, {"x"}));
  EXPECT_FALSE(dc.LookupRecord("CLIENTI", "COD", &snapshot, {"X' OR '1'='1"}));
  EXPECT_EQ(snapshot.Count(), 0);  // emptied by a lookup that finds nothing
  // A null character pointer gives no condition: no query, no row.
  EXPECT_FALSE(dc.LookupRecord("CLIENTI", "COD", nullptr, {TKeyValue(KeyKind::PChar, QVariant())}));
  EXPECT_FALSE(dc.LookupRecord("dati_ditta:CLIENTI", "COD", nullptr, {"X"}));
  EXPECT_EQ(Count("CLIENTI"), 2);
  // Two key fields.
  Exec("INSERT INTO PARCFATRIG (IDDOC, IDRIG, DES) VALUES (7, 1, 'r')");
  EXPECT_TRUE(dc.LookupRecord("PARCFATRIG", "IDDOC;IDRIG", nullptr, {7, 1}));
  EXPECT_FALSE(dc.LookupRecord("PARCFATRIG", "IDDOC;IDRIG", nullptr, {7, 2}));
  for (int i = 0; i < TDataControl::kPoolSize; ++i) EXPECT_EQ(dc.Query(i)->Tag, 0);
}

TEST_F(RoutinesTest, AccountKeys) {
  struct Case {
    const char *ledger, *account, *sub, *key;
  } cases[] = {{"c", "0001", "", "C-0001"}, {"F", "12", "", "F-12"}, {"1", "2", "", "01-02"},
               {"123", "4", "56", "23-04-56"}, {"5", "", "", "05"}, {"", "1", "1", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(MakeAccountKey(c.ledger, c.account, c.sub), c.key) << c.key;

  Exec("INSERT INTO MASTRI (COD, DES, TIPO) VALUES ('01', 'Attivo', 1), ('60', 'Costi', 2)");
  Exec("INSERT INTO SOTTOC (COD, DES, CLASSIFICAZIONE) VALUES ('01-02-03', 'Banca', 1)");
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('01-02-03', 'Banca', 0),"
       " ('C-0001', 'Rossi', 1)");
  EXPECT_TRUE(IsBalanceSheetAccount("C-0001"));
  EXPECT_FALSE(IsIncomeStatementAccount("C-0001"));
  EXPECT_TRUE(IsBalanceSheetAccount("01-02-03"));
  EXPECT_TRUE(IsIncomeStatementAccount("60-01"));
  EXPECT_TRUE(IsBankAccount("01-02-03"));
  EXPECT_FALSE(IsBankAccount(""));
  EXPECT_EQ(GetAccountDescription("C-0001"), "Rossi");
  EXPECT_EQ(LastAccountKind, 1);
  EXPECT_EQ(GetAccountDescription("99"), "");
  EXPECT_EQ(LastAccountKind, 0);
  EXPECT_TRUE(IsGeneralAccount("01-02-03"));
  EXPECT_FALSE(IsGeneralAccount("C-0001"));
}

TEST_F(RoutinesTest, RegisterLoaders) {
  struct Case {
    const char* tiporeg;
    int segno;
    double factor;
  } cases[] = {{"1", 1, -1}, {"1", 2, 1}, {"2", 1, 1}, {"2", 2, -1}};
  for (const Case& c : cases) {
    Exec("DELETE FROM CAUIVA");
    Exec("INSERT INTO CAUIVA (COD, TIPOREG, SEGNO, IVASOSP) VALUES ('A', ?, ?, 0)",
         {c.tiporeg, c.segno});
    ASSERT_TRUE(LoadCurrentVatCausal("A"));
    EXPECT_EQ(RecCauiva.signFactor, c.factor) << c.tiporeg << c.segno;
    EXPECT_EQ(RecCauiva.IVASOSP, 1);
  }
  EXPECT_FALSE(LoadCurrentVatCausal("B"));
  EXPECT_FALSE(RecCauiva.found);

  Exec("INSERT INTO CODRIT (COD, DES, PERCRIT) VALUES ('R1', 'Ritenuta', 20)");
  Exec("INSERT INTO FORNITO (COD, DES, CODRIT) VALUES ('F1', 'Bianchi', 'R1')");
  ASSERT_TRUE(LoadCurrentSupplier("F1"));
  EXPECT_EQ(RecCodFor.STATO, "IT");
  EXPECT_TRUE(RecCodrit.found);
  EXPECT_EQ(RecCodrit.PERCRIT, 20);
  EXPECT_FALSE(LoadCurrentSupplier(""));
  EXPECT_FALSE(RecCodrit.found);  // a cleared supplier clears its withholding code

  // The customer's defaults for its documents and its opt-outs.
  Exec("INSERT INTO CLIENTI (COD, DES, STATO, DISABLE, NOINTRA, CODIVA, CODPAG, CONTROPARTITA) VALUES "
       "('C1', 'Rossi', 'FR', -1, 'X', '22', 'P30', '70-01-02')");
  ASSERT_TRUE(LoadCurrentCustomer("C1"));
  EXPECT_TRUE(RecCodCli.DISABLE);
  EXPECT_EQ(QStringList({RecCodCli.STATO, RecCodCli.NOINTRA, RecCodCli.CODIVA, RecCodCli.CODPAG,
                         RecCodCli.CONTROPARTITA}),
            QStringList({"FR", "X", "22", "P30", "70-01-02"}));

  Exec("INSERT INTO CODIVA (COD, DES, DESIVA, PERCIVA) VALUES ('20', 'Iva 20', 'Aliquota 20', 20)");
  ASSERT_TRUE(LoadCurrentVatCode("20"));
  EXPECT_EQ(RecIva.PERCIVA, Currency::FromUnits(20));
  EXPECT_EQ(GetVatCodeDescription("20"), "Aliquota 20");

  for (int i = 0; i < 150; ++i)
    Exec("INSERT INTO CODATT (COD, ORDIVA) VALUES (?, ?)",
         {QStringLiteral("%1").arg(i, 3, 10, QChar('0')), 150 - i});
  EXPECT_EQ(LoadActivityCodes(true), 99);
  EXPECT_EQ(ActivityCodes.first(), "149");
  EXPECT_EQ(LoadActivityCodes(false), 99);
}

TEST_F(RoutinesTest, AccountingParameters) {
  Exec("INSERT INTO PARACON (COD, ANNOFISCALE, MESECHIUSURA, MONETABASE, NRDECBASE, NRDECDIVISA,"
       " PERCENPALS, PERCENPALSDITTA, OKPARTITE) VALUES ('01', 2010, 6, 'Euro', 2, 3, 10.555, 1, -1)");
  Exec("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF03, DEF07) VALUES ('2010', -1, -1)");
  Exec("INSERT INTO ANADITTA (COD, RAGSOC, CODFISC, SESSO) VALUES ('01', ' Rossi Srl ', 'RSS', 2)");
  CompanyAccountingType = 0;
  ASSERT_TRUE(LoadParacon("01"));
  EXPECT_EQ(RecParacon.yearStart, QDate(2010, 7, 1));
  EXPECT_EQ(RecParacon.yearEnd, QDate(2011, 6, 30));
  EXPECT_EQ(RecParacon.nextYearStart, QDate(2011, 7, 1));
  EXPECT_EQ(RecParacon.lastConsolidatedVat, QDate(2010, 7, 31));
  EXPECT_EQ(RecParacon.sex, "F");
  EXPECT_EQ(CompanyRegistryName, "Rossi Srl");
  EXPECT_EQ(CurrentYearText, "2010");
  EXPECT_TRUE(CurrentCompanyDecimals().accountsInEuro);
  EXPECT_EQ(CurrentCompanyDecimals().foreign, 3);
  EXPECT_DOUBLE_EQ(RecParacon.enpalsDifference, 9.56);
  EXPECT_FALSE(RecParacon.openItemsOff);

  // Lire accounts round halves of positive values down.
  Exec("UPDATE PARACON SET MONETABASE = 'Lire', MESECHIUSURA = 12");
  ASSERT_TRUE(LoadParacon("01"));
  EXPECT_FALSE(CurrentCompanyDecimals().accountsInEuro);
  EXPECT_EQ(RecParacon.yearEnd, QDate(2010, 12, 31));
  EXPECT_DOUBLE_EQ(RecParacon.enpalsDifference, 9.55);

  const Outcome missing = LoadParacon("02");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.Message(), "Tabella parametri contabili vuota");
  EXPECT_EQ(RecParacon.ANNOFISCALE, 2002);
  EXPECT_EQ(RecParacon.MONETABASE, "Lire");

  // PARAF24 is added by a later schema step: a missing table is "empty".
  const Outcome noF24 = LoadParaF24("01");
  EXPECT_FALSE(noF24);
  EXPECT_EQ(noF24.Message(), "Tabella parametri registrazione Mod.F24 vuota");
  dc.DBDitta.Close();
  const Outcome noCompany = LoadParacon("01");
  EXPECT_FALSE(noCompany);
  EXPECT_TRUE(noCompany.Message().isEmpty());  // no company open: no message
}

// Prints head with the company's name until its registry row holds one.
TEST_F(RoutinesTest, RegistryNameFallsBackToTheCompanyName) {
  Exec("INSERT INTO PARACON (COD, ANNOFISCALE, MESECHIUSURA) VALUES ('01', 2010, 12)");
  CurrentCompanyName = "ROSSI SRL";
  CompanyTown = "ROMA";
  struct Case {
    const char* registryRow;  // nullptr: no row
    const char* name;
  };
  const Case cases[] = {{nullptr, "ROSSI SRL"},
                        {"INSERT INTO ANADITTA (COD, RAGSOC) VALUES ('01', '  ')", "ROSSI SRL"},
                        {"UPDATE ANADITTA SET RAGSOC = 'Rossi & C.'", "Rossi & C."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registryRow ? c.registryRow : "no row");
    if (c.registryRow) Exec(c.registryRow);
    ASSERT_TRUE(LoadParacon("01"));
    EXPECT_EQ(CompanyRegistryName, c.name);
    EXPECT_EQ(CompanyTown, "");
  }
}

TEST_F(RoutinesTest, RowRoutines) {
  TMemDataSet mem;
  mem.SetFieldsDefinitionItems({"IDDOC;3;0;0", "IDRIG;2;0;0"});
  mem.Open();
  mem.Append();
  mem.FieldByName("IDDOC")->SetAsInteger(9);
  mem.Post();
  EXPECT_TRUE(OpenRowsByIddoc("PARCFATRIG", 5, &mem));
  EXPECT_EQ(mem.RecordCount(), 0);
  Exec("INSERT INTO PARCFATRIG (IDDOC, IDRIG, DES) VALUES (5, 1, 'a'), (5, 2, 'b'), (6, 1, 'c')");
  EXPECT_TRUE(OpenRowsByIddoc("PARCFATRIG", 5, &mem));
  EXPECT_EQ(mem.RecordCount(), 2);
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
  EXPECT_EQ(RecAssetCategory.reducedRate, 6.25);
  EXPECT_FALSE(LoadAssetCategoryRate("01", "", "03"));
  EXPECT_FALSE(RecAssetCategory.found);
}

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
  ASSERT_TRUE(DeleteMovementsByDate(true, QDate(2010, 1, 1), QDate(2010, 12, 31)));
  for (const char* t : tables) {
    EXPECT_EQ(Count(t), 2) << t;
    EXPECT_EQ(dc.DBDitta.SelectValue(QStringLiteral("SELECT MIN(DATREG) FROM %1").arg(t)).toString(),
              "2010-01-01");
  }
  // A table that cannot be cleared undoes the tables cleared before it.
  Exec("DROP TABLE TMAG");
  EXPECT_FALSE(DeleteMovementsByDate(false, QDate(2010, 1, 1), QDate(2010, 6, 30)));
  EXPECT_EQ(Count("GIOCON"), 2);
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
  mem.FieldByName("NOTE")->Visible = false;
  mem.FieldByName("COD")->DisplayWidth = 4;
  mem.FieldByName("DATA")->DisplayWidth = 10;
  mem.FieldByName("IMPORTO")->DisplayWidth = 10;
  const QString csv = dir.filePath("out.csv");
  ASSERT_TRUE(WriteGridFile(mem, csv, 1));
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLatin1(f.readAll()),
            "COD;DATA;IMPORTO;\r\nAB;01/07/2010;1234,5;\r\nC;;,25;\r\n");
  f.close();

  const QString txt = dir.filePath("out.txt");
  ASSERT_TRUE(WriteGridFile(mem, txt, 0));
  QFile t(txt);
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLatin1(t.readAll()).split("\r\n");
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
  for (const Case& c : cases) EXPECT_EQ(ExportFileName(c.chosen, c.filter), c.written) << c.chosen.toStdString();
}

TEST_F(RoutinesTest, ConvertedRows) {
  EXPECT_DOUBLE_EQ(LireToEuro(1936.27), 1.0);
  EXPECT_DOUBLE_EQ(LireToEuro(1000000), 516.46);
  Exec("CREATE TABLE SRC (TOTIMPORTO DOUBLE, IMPORTO DOUBLE, IMPORT DOUBLE)");
  Exec("INSERT INTO SRC VALUES (1936270, 1936.27, 1936.27)");
  TMAdoQuery q(&dc.DBDitta);
  q.SetSql("SELECT * FROM SRC");
  q.Open();
  TMemDataSet mem;
  mem.SetFieldsDefinitionItems({"TOTIMPORTO;6;0;0", "IMPORTO;6;0;0", "IMPORT;6;0;0"});
  mem.Open();
  ASSERT_TRUE(AppendConvertedRow(q, mem, "TOTIMPORTO", false));
  EXPECT_DOUBLE_EQ(mem.FieldByName("TOTIMPORTO")->AsFloat(), 1000.0);
  EXPECT_DOUBLE_EQ(mem.FieldByName("IMPORTO")->AsFloat(), 1.0);
  EXPECT_DOUBLE_EQ(mem.FieldByName("IMPORT")->AsFloat(), 1936.27);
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
