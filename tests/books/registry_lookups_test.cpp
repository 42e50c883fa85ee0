/*
 * Checks lookups in the shared tables (ATECO codes, municipalities, fiscal codes) and in the
 * common registry, along with the copying of a company's domicile to its subjects. The fixture
 * opens both databases in a temporary folder and sets the global RegistryDatabaseOpen, without
 * which the company lookup answers nothing. The functions take no database and work on the
 * fixture's data module. Municipality and fiscal code lookups fill a record of the caller, which
 * the tests use again to see that a miss clears it.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "books/registry_lookups.h"
#include "data/data_control.h"
#include "data/schema/base_schemas.h"
#include "support/schema_tables.h"

using namespace crv;

namespace {

// The shared tables and the common registry of a data module.
class RegistryLookupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.DBTabelle.Open(dir_.filePath("QV-Tabelle.MDB"), true));
    ASSERT_TRUE(test::CreateSchemaTables(data_.DBTabelle, SharedTablesSchema(), {"ATT2007", "NEWCOM", "CODCAR"}));
    ASSERT_TRUE(data_.DBPennark.Open(dir_.filePath("ZEMBAnacom.MDB"), true));
    // The registry's two tables are spelled out here as field lists, while the shared ones above
    // come from SharedTablesSchema.
    ASSERT_TRUE(test::CreateTableFromFieldList(
        data_.DBPennark,
        {"ANADITTE",
         "COD,A,6;DES,A,60;CODFISC,A,16;DOMDATVAR,D;DOMCOD,A,4;DOMCAP,A,5;DOMCITTA,A,37;DOMPR,A,2;"
         "DOMTIPOLOGIA,A,10;DOMVIA,A,31;DOMNUMCIV,A,8;DOMFRAZIONE,A,13;TEL,A,13;FAX,A,13",
         "COD",
         {}}));
    ASSERT_TRUE(test::CreateTableFromFieldList(
        data_.DBPennark,
        {"ANASCRI",
         "IKANA,A,6;SCRCONSOGG,A,6;SCRCONCOD,A,4;SCRCONCITTA,A,37;SCRCONCAP,A,5;SCRCONPR,A,2;"
         "SCRCONTIPOLOGIA,A,10;SCRCONVIA,A,31;SCRCONNUMCIV,A,8;SCRCONFRAZIONE,A,13;SCRCONTEL,A,13;"
         "SCRCONFAX,A,13;SCRCONDATVAR,D",
         "IKANA",
         {}}));
    // RegistryDatabaseOpen is a global, so its value is kept here and put back in TearDown for the
    // tests that follow.
    savedOpen_ = RegistryDatabaseOpen;
    RegistryDatabaseOpen = true;
  }
  void TearDown() override { RegistryDatabaseOpen = savedOpen_; }

  QTemporaryDir dir_;
  TDataControl data_;
  bool savedOpen_ = false;
};

TEST_F(RegistryLookupsTest, RegistryCompanyByTaxCode) {
  data_.DBPennark.Execute("INSERT INTO ANADITTE (COD, DES, CODFISC) VALUES ('000001', ' ROSSI SRL ', '01234567890')");
  // The blanks around the stored name are trimmed.
  EXPECT_EQ(LookupRegistryCompany("01234567890", "DES"), "ROSSI SRL");
  EXPECT_EQ(LookupRegistryCompany("01234567890", "COD"), "000001");
  EXPECT_EQ(LookupRegistryCompany("99999999999", "COD"), "");
  EXPECT_EQ(LookupRegistryCompany("", "COD"), "");
  // A column the table does not have gives an empty text.
  EXPECT_EQ(LookupRegistryCompany("01234567890", "NOSUCH"), "");
  // The quotes belong to the text looked for. Were they read as SQL, the condition would hold for
  // the row and the answer would be 000001.
  EXPECT_EQ(LookupRegistryCompany("01234567890\" OR \"1\"=\"1", "COD"), "");
  // The row is still there: the flag alone makes the same lookup answer empty now.
  RegistryDatabaseOpen = false;
  EXPECT_EQ(LookupRegistryCompany("01234567890", "COD"), "");
}

TEST_F(RegistryLookupsTest, PropagatesTheDomicile) {
  data_.DBPennark.Execute(
      "INSERT INTO ANADITTE (COD, DOMCOD, DOMCITTA, DOMCAP, DOMPR, DOMTIPOLOGIA, DOMVIA, DOMNUMCIV, DOMFRAZIONE, "
      "TEL, FAX, DOMDATVAR) VALUES ('000001', 'H501', 'ROMA', '00100', 'RM', 'VIA', 'VERDI', '3', '', '06123', "
      "'06124', '2010-04-01')");
  // SCRCONSOGG ties a subject to its company: the first two belong to 000001, while the third
  // belongs to 000002 and must keep its OLD town.
  data_.DBPennark.Execute(
      "INSERT INTO ANASCRI (IKANA, SCRCONSOGG, SCRCONCITTA) VALUES ('000010', '000001', 'OLD'), "
      "('000011', '000001', 'OLD'), ('000012', '000002', 'OLD')");
  // Copies the company's domicile into the matching columns of its subjects, for example DOMCITTA
  // into SCRCONCITTA, TEL into SCRCONTEL and DOMDATVAR into SCRCONDATVAR.
  PropagateRecordsKeepingAddress("000001");
  QList<QVariantList> rows;
  data_.DBPennark.Select("SELECT IKANA, SCRCONCOD, SCRCONCITTA, SCRCONVIA, SCRCONTEL, SCRCONDATVAR FROM ANASCRI "
                         "ORDER BY IKANA",
                         {}, &rows);
  ASSERT_EQ(rows.size(), 3);
  for (int i : {0, 1}) {
    EXPECT_EQ(rows[i][1].toString(), "H501");
    EXPECT_EQ(rows[i][2].toString(), "ROMA");
    EXPECT_EQ(rows[i][3].toString(), "VERDI");
    EXPECT_EQ(rows[i][4].toString(), "06123");
    EXPECT_EQ(rows[i][5].toString(), "2010-04-01");
  }
  EXPECT_EQ(rows[2][2].toString(), "OLD");

  // No change date: the subjects' date is emptied.
  data_.DBPennark.Execute("UPDATE ANADITTE SET DOMDATVAR = NULL");
  PropagateRecordsKeepingAddress("000001");
  // The first call left 2010-04-01 here, so a copy that skipped null values would keep a date the
  // company no longer has.
  EXPECT_TRUE(data_.DBPennark.SelectValue("SELECT SCRCONDATVAR FROM ANASCRI WHERE IKANA = '000010'").isNull());
}

TEST_F(RegistryLookupsTest, PropagationIsAllOrNothing) {
  data_.DBPennark.Execute("INSERT INTO ANADITTE (COD, DOMCITTA) VALUES ('000001', 'ROMA')");
  data_.DBPennark.Execute("INSERT INTO ANASCRI (IKANA, SCRCONSOGG, SCRCONCITTA) VALUES ('000010', '000001', 'OLD'), "
                          "('000011', '000001', 'OLD')");
  EXPECT_TRUE(PropagateRecordsKeepingAddress("000002"));  // nothing to copy
  // The second subject's update fails, and the caller hears of it.
  data_.DBPennark.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON ANASCRI WHEN OLD.IKANA = '000011' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_FALSE(PropagateRecordsKeepingAddress("000001"));
  // The trigger does not stop 000010, so a count of 2 shows that no change to it remains once
  // 000011 is refused.
  EXPECT_EQ(data_.DBPennark.SelectValue("SELECT COUNT(*) FROM ANASCRI WHERE SCRCONCITTA = 'OLD'").toInt(), 2);
  EXPECT_EQ(data_.DBPennark.NestingDepth(), 0);
}

TEST_F(RegistryLookupsTest, Ateco2007) {
  // The rows keep their old code in different columns. OLDCOD1 and OLDCOD23 are both searched, and
  // the third row has NRIG 1 instead of 0.
  data_.DBTabelle.Execute("INSERT INTO ATT2007 (COD, NRIG, OLDCOD1) VALUES ('011100', 0, '01110')");
  data_.DBTabelle.Execute("INSERT INTO ATT2007 (COD, NRIG, OLDCOD23) VALUES ('999000', 0, '99900')");
  data_.DBTabelle.Execute("INSERT INTO ATT2007 (COD, NRIG, OLDCOD2) VALUES ('888000', 1, '88800')");
  EXPECT_EQ(FindAteco2007Code("01110"), "011100");
  EXPECT_EQ(FindAteco2007Code("99900"), "999000");
  EXPECT_EQ(FindAteco2007Code("88800"), "");  // continuation rows do not count
  EXPECT_EQ(FindAteco2007Code("12345"), "");
  EXPECT_EQ(FindAteco2007Code("   "), "");
}

TEST_F(RegistryLookupsTest, Municipalities) {
  data_.DBTabelle.Execute("INSERT INTO NEWCOM (COD, DES, CAP, PROV, CODREG, CODENTE) VALUES "
                          "('H223', 'REGGIO NELL''EMILIA', '42100', 'RE', '08', '01'), "
                          "('E371', 'IESOLO', '30016', 'VE', '05', '02')");
  TRecInfoComune rec;
  // The name need not match the table to the letter: Reggio Emilia finds REGGIO NELL'EMILIA, and
  // below jesolo finds IESOLO.
  LookupMunicipality("Reggio Emilia", false, rec);
  EXPECT_TRUE(rec.Found);
  EXPECT_EQ(rec.Code, "H223");
  EXPECT_EQ(rec.Name, "REGGIO NELL'EMILIA");
  EXPECT_EQ(rec.PostCode, "42100");
  EXPECT_EQ(rec.Province, "RE");
  EXPECT_EQ(rec.RegionCode, "08");
  EXPECT_EQ(rec.AuthorityCode, "01");
  LookupMunicipality("jesolo", false, rec);
  EXPECT_EQ(rec.Code, "E371");
  // With true the text is taken as the code, and lower case is accepted here too.
  LookupMunicipality("e371", true, rec);
  EXPECT_EQ(rec.Name, "IESOLO");
  // The record still holds IESOLO, so the empty Code shows that a miss clears it.
  LookupMunicipality("MILANO", false, rec);
  EXPECT_FALSE(rec.Found);
  EXPECT_EQ(rec.Code, "");
  LookupMunicipality("  ", false, rec);
  EXPECT_FALSE(rec.Found);
}

TEST_F(RegistryLookupsTest, FiscalCodeTable) {
  data_.DBTabelle.Execute("INSERT INTO CODCAR (COD, DES, COD740, OKCONC, ALIQUOTA, TIPOCDC) "
                          "VALUES ('01', ' AMMINISTRATORE ', 'A1', 'X', 12.5, 3)");
  TRecInfoTabFisc rec;
  rec.Des = "stale";
  // The third argument names one more column, whose value comes back in Extra: COD740 holds A1, so
  // Extra is the same as Cod740.
  LookupFiscalCodeTable("CODCAR", "01", "COD740", rec);
  EXPECT_TRUE(rec.Found);
  EXPECT_EQ(rec.Des, "AMMINISTRATORE");
  EXPECT_EQ(rec.Cod740, "A1");
  EXPECT_EQ(rec.OkConc, "X");
  EXPECT_EQ(rec.Aliquota, Currency::FromDouble(12.5));
  EXPECT_EQ(rec.TipoCdc, 3);
  EXPECT_EQ(rec.Extra, "A1");
  // An empty column name asks for no extra value. The code is missing, so the text and the rate
  // filled in above must go.
  LookupFiscalCodeTable("CODCAR", "99", "", rec);
  EXPECT_FALSE(rec.Found);
  EXPECT_EQ(rec.Des, "");
  EXPECT_EQ(rec.Aliquota, Currency());
  // The name of a table with more text behind it finds nothing, although the code 01 exists in
  // CODCAR.
  LookupFiscalCodeTable("CODCAR; DROP TABLE CODCAR", "01", "", rec);
  EXPECT_FALSE(rec.Found);
}

}  // namespace
