// The tables a release added after the last schema version: every company
// gets them from its update, or as it is opened after an update that could
// not run, and keeps its version.
#include "data/ado_connection.h"
#include "data/schema/installation.h"
#include "data/schema/structure_routines.h"
#include "data/schema/update_protocol.h"
#include "data/schema/upkeep_indexes.h"
#include "data/schema/upkeep_tables.h"

#include <QStringList>
#include <gtest/gtest.h>

#include "support/installation_fixture.h"

using namespace crv;

namespace {

QStringList Missing(TMAdoConnection& company) {
  QStringList missing;
  for (const TableDef& t : CompanyUpkeepTables())
    if (company.SelectValue("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {t.name}).toInt() == 0)
      missing << t.name;
  return missing;
}

TEST(UpkeepTables, ACompanyAtTheCurrentVersionWithoutThemGetsThem) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  const QString path = inst.AddCompany("0001", "ROSSI SRL");
  {
    TMAdoConnection company;
    ASSERT_TRUE(company.Open(path));
    EXPECT_EQ(Missing(company), QStringList());
    // A file of an earlier release at the same version.
    for (const TableDef& t : CompanyUpkeepTables()) ASSERT_TRUE(company.Execute("DROP TABLE " + t.name));
    ASSERT_EQ(Missing(company).size(), int(CompanyUpkeepTables().size()));
  }
  QString error;
  ASSERT_TRUE(UpdateCompanyDatabase(path, "0001", &error)) << error.toStdString();
  TMAdoConnection company;
  ASSERT_TRUE(company.Open(path));
  EXPECT_EQ(Missing(company), QStringList());
  EXPECT_EQ(ReadSchemaVersion(company), CompanySchemaVersion);
  // Their columns are those the table list gives.
  const TableDef* deletions = CompanyUpkeepTable("movcanc");
  ASSERT_NE(deletions, nullptr);
  EXPECT_EQ(company.SelectValue("SELECT group_concat(name, ';') FROM pragma_table_info('MOVCANC')").toString(),
            "NEWOP;NEWDATA;VAROP;VARDAT;VARWEB;STATMODE;STATOP;FLAGTRASF;IDDOC;TABNAME;TIPOREG;DATREG;NRDOC;NRPROT;DES");

  // Opened where the update could not run.
  ASSERT_TRUE(company.Execute("DROP TABLE MOVCANC"));
  ASSERT_TRUE(EnsureCompanyIndexes(company));
  EXPECT_EQ(Missing(company), QStringList());
}

}  // namespace
