// The re-run of the registry conversion from the main window: the empty
// copy of the registry (at its first version) is brought up to date, each
// company with a tax code gets its subject, and the window closes only
// when the run is over.
#include <QCloseEvent>
#include <QFile>

#include "common/company_paths.h"
#include "data/ado_connection.h"
#include "data/schema/update_protocol.h"
#include "exchange/windows/registry_conversion_window.h"
#include "exchange/windows/registry_run_form.h"
#include "exchange/windows/teamsystem_import_window.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

class RegistryConversionWindow : public testing::LedgerWindowTest {};

TEST_F(RegistryConversionWindow, TheEmptyRegistryIsUpdatedThenFilled) {
  const QString path = inst_.RegistryDatabase();
  TMAdoConnection global, registry, tables;
  ASSERT_TRUE(global.Open(inst_.GlobalDatabase()));
  ASSERT_TRUE(tables.Open(inst_.TablesDatabase()));
  {
    TMAdoConnection company;
    ASSERT_TRUE(company.Open(GetCompanyDatabasePath("0001")));
    ASSERT_TRUE(company.Execute("DELETE FROM ANADITTA"));
    ASSERT_TRUE(company.Execute("INSERT INTO ANADITTA (COD, RAGSOC, CODFISC, PIVA) VALUES ('01', 'ROSSI SRL', "
                                "'01234567890', '01234567890')"));
  }
  // The registry as the re-run leaves it: only its version table, at 1.0.
  ASSERT_TRUE(registry.Open(path));
  QList<QVariantList> names;
  ASSERT_TRUE(registry.Select("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'VERSIONE' AND "
                              "name NOT LIKE 'sqlite_%'", {}, &names));
  for (const QVariantList& n : names) ASSERT_TRUE(registry.Execute("DROP TABLE \"" + n[0].toString() + "\""));
  ASSERT_TRUE(registry.Execute("UPDATE VERSIONE SET REL = '1.0' WHERE COD = '01'"));
  RunRegistryConversion(global, registry, tables, "SYS");
  EXPECT_EQ(ReadSchemaVersion(registry), RegistrySchemaVersion);
  EXPECT_EQ(registry.SelectValue("SELECT DES || '/' || TIPOSOG FROM ANADITTE WHERE CODFISC = '01234567890'").toString(),
            "ROSSI SRL/3");
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(RegistryConversionWindow, TheRunWindowRefusesToCloseWhileBusy) {
  TRegistryRunForm form(" Conversione anagrafica in corso", false);
  form.SetBusy(true);
  form.show();
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  form.SetBusy(false);
  EXPECT_TRUE(form.close());
}

TEST_F(RegistryConversionWindow, AMissingVendorDatabaseIsSaidAndNothingWritten) {
  TMAdoConnection global, registry, tables;
  ASSERT_TRUE(global.Open(inst_.GlobalDatabase()));
  ASSERT_TRUE(registry.Open(inst_.RegistryDatabase()));
  ASSERT_TRUE(tables.Open(inst_.TablesDatabase()));
  const QString before = registry.SelectValue("SELECT count(*) FROM ANADITTE").toString();
  RunTeamSystemImport(inst_.Root() + "/QV-PENNARK/CONTA.MDB", global, registry, tables, "SYS");
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_TRUE(boxes.errors[0].startsWith("Errore durante l'apertura del database CONTA")) << boxes.errors[0].toStdString();
  EXPECT_EQ(registry.SelectValue("SELECT count(*) FROM ANADITTE").toString(), before);
}

}  // namespace
}  // namespace crv
