/*
 * Copies company data into the shared registry database and checks the subjects that come out.
 * Each test adds companies to a fresh installation, runs the conversion through a session that
 * maps the global, registry and tables aliases to open connections, then reads the registry back
 * with plain SQL. Subjects are told apart by tax code, and part of their data is worked out from
 * that code, so the expected values follow from the codes passed in. The connections must be set
 * in the session before a conversion is built on it.
 */
#include "data/ado_connection.h"
#include "data/schema/registry_import.h"
#include "data/schema/structure_routines.h"

#include <gtest/gtest.h>

#include "common/clock.h"
#include "support/installation_fixture.h"

using namespace crv;

namespace {

class SchemaRegistryImport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    ASSERT_TRUE(global.Open(inst.GlobalDatabase()));
    ASSERT_TRUE(registry.Open(inst.RegistryDatabase()));
    ASSERT_TRUE(tables.Open(inst.TablesDatabase()));
    session.SetConnection(kAliasGlobal, &global);
    session.SetConnection(kAliasRegistry, &registry);
    session.SetConnection(kAliasTables, &tables);
  }
  // Writes straight into the company's own database, through a connection closed on return, before
  // the import reads it. A tax code of 11 characters is a company's and is stored as the VAT
  // number too; a person's has 16 and leaves the VAT number null.
  void AddCompany(const QString& code, const QString& ragsoc, const QString& taxCode, int pf,
                  const QStringList& activities = {}) {
    const QString path = inst.AddCompany(code, ragsoc);
    ASSERT_FALSE(path.isEmpty());
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(path));
    ASSERT_TRUE(db.Execute("UPDATE ANADITTA SET CODFISC=?, PIVA=?, PF=?, CITTA='Reggio Emilia', "
                           "INDANA='VIA ROMA, 10', CAP='42100', PR='RE'",
                           {taxCode, taxCode.size() == 11 ? taxCode : QString(), pf}));
    // Codes start at 00002: i = 0 gives "0000" followed by 2.
    for (int i = 0; i < activities.size(); ++i)
      ASSERT_TRUE(db.Execute("INSERT INTO CODATT (COD, DES, ATECOFIN) VALUES (?,?,?)",
                             {QString("0000%1").arg(i + 2), "Attivita'", activities[i]}));
  }
  QVariant Registry(const QString& sql, const QVariantList& p = {}) {
    return registry.SelectValue(sql, p);
  }
  // A new conversion for each call, so a second import can know of the first only through the
  // databases.
  void Import() {
    TWinConvAnaCorvela conversion(session);
    conversion.operatorCode = "SYS";
    conversion.ImportCompanyRegistries();
    EXPECT_FALSE(conversion.Working());
  }

  // Members are destroyed in reverse order: the session goes before the connections it points to,
  // and those before the installation whose files they hold open.
  test::InstallationFixture inst;
  TMAdoConnection global, registry, tables;
  SchemaSession session;
};

}  // namespace

TEST_F(SchemaRegistryImport, CompaniesAndPersonsBecomeSubjectsOnce) {
  AddCompany("0001", "ROSSI & C. S.N.C.", "01234567890", 0, {"741210", "722200"});
  AddCompany("0002", "BIANCHI MARIO", "BNCMRA80A41H501U", 0);
  AddCompany("0003", "SENZA CODICE", "", 0);
  AddCompany("0004", "ROSSI BIS", "01234567890", 0);  // same tax code: one subject
  Import();
  // Four companies give two subjects: 0001 and 0004 share a tax code, and 0003 has none to be
  // known by.
  EXPECT_EQ(Registry("SELECT count(*) FROM ANADITTE").toInt(), 2);
  EXPECT_EQ(Registry("SELECT TIPOSOG FROM ANADITTE WHERE CODFISC='01234567890'").toInt(), 2);
  EXPECT_EQ(Registry("SELECT NATGIU FROM ANADITTE WHERE CODFISC='01234567890'").toString(), "24");
  // H223 is the cadastral code of Reggio Emilia; the company data hold the city's name, postcode
  // and province but not this code.
  EXPECT_EQ(Registry("SELECT LEGCOD FROM ANADITTE WHERE CODFISC='01234567890'").toString(), "H223");
  EXPECT_EQ(Registry("SELECT INDCORIND FROM ANADITTE WHERE CODFISC='01234567890'").toString(),
            "VIA ROMA, 10");
  EXPECT_EQ(Registry("SELECT OKAZIENDA FROM ANADITTE WHERE CODFISC='01234567890'").toString(), "X");
  EXPECT_EQ(Registry("SELECT TIPOCONTAZIENDA FROM ANARED").toString(), "02");
  EXPECT_EQ(Registry("SELECT DES FROM ANADITTE WHERE CODFISC='BNCMRA80A41H501U'").toString(),
            "BIANCHI MARIO");
  // Sex, birth date and birthplace come from the tax code BNCMRA80A41H501U: 80 is the year, A is
  // January, and 41 is day 1 plus the 40 added for women; H501 is the place.
  EXPECT_EQ(Registry("SELECT SESSO FROM ANADITTE WHERE CODFISC='BNCMRA80A41H501U'").toInt(), 2);
  EXPECT_EQ(Registry("SELECT DATNASC FROM ANADITTE WHERE CODFISC='BNCMRA80A41H501U'").toString(),
            "1980-01-01");
  EXPECT_EQ(Registry("SELECT NASCCOD FROM ANADITTE WHERE CODFISC='BNCMRA80A41H501U'").toString(),
            "H501");
  // Activities: the first on ANAISCR, the others on ANAATT numbered from 1.
  const QString ikana = Registry("SELECT COD FROM ANADITTE WHERE CODFISC='01234567890'").toString();
  EXPECT_EQ(ikana, "000001");
  EXPECT_EQ(Registry("SELECT count(*) FROM ANAATT WHERE IKANA=? AND UNILOC='0000'", {ikana}).toInt(), 2);
  // The company was given 741210 and 722200, so the value stored here is a converted code, not a
  // copy.
  EXPECT_EQ(Registry("SELECT ATT2007 FROM ANAATT WHERE IKANA=? AND IKRIG=1", {ikana}).toString(),
            "692001");
  // The company is marked once it has been imported; 0003, skipped for want of a tax code, stays
  // unmarked.
  EXPECT_EQ(global.SelectValue("SELECT AUTOFLAG10 FROM DITTE WHERE COD='0001'").toString(), "X");
  EXPECT_EQ(global.SelectValue("SELECT AUTOFLAG10 FROM DITTE WHERE COD='0003'").toString(), "");
  // Run again: nothing new.
  Import();
  EXPECT_EQ(Registry("SELECT count(*) FROM ANADITTE").toInt(), 2);
}

TEST_F(SchemaRegistryImport, BirthCenturyAndStampsFollowTheProgramClock) {
  AddCompany("0002", "BIANCHI MARIO", "BNCMRA15A41H501U", 0);
  // The clock stands at 2012 during the import, so the 15 in the tax code is later than 12 and
  // gives 1915, where a clock in 2015 or after would allow 2015.
  const ScopedClock clock(QDateTime(QDate(2012, 5, 2), QTime(9, 30)));
  Import();
  // A two-digit year after the clock's belongs to the past century.
  EXPECT_EQ(Registry("SELECT DATNASC FROM ANADITTE").toString(), "1915-01-01");
  EXPECT_EQ(Registry("SELECT NEWDATA FROM ANADITTE").toString(), "2012-05-02 09:30:00");
}

TEST_F(SchemaRegistryImport, NoRegistryTablesIsAnError) {
  TMAdoConnection empty;
  QTemporaryDir dir;
  ASSERT_TRUE(empty.Open(dir.filePath("E.MDB"), true));
  // Replaces the connection set by SetUp with a database that has just been created and has no
  // tables.
  session.SetConnection(kAliasRegistry, &empty);
  TWinConvAnaCorvela conversion(session);
  EXPECT_THROW(conversion.ImportCompanyRegistries(), std::exception);
  // The working state must end even when the import leaves by an exception.
  EXPECT_FALSE(conversion.Working());
}
