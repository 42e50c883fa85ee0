/*
 * Builds a complete installation in a fixture and opens its databases one by one to check what the
 * installer left in them: schema versions, keys on the tables and the rows the program starts
 * from. Each database is opened through a connection of its own, straight from its path, with no
 * update run in between, so what is read is what the installation wrote. A second test runs the
 * installer again on the same root and expects a refusal with a reason.
 */
#include "data/ado_connection.h"
#include "data/schema/installation.h"
#include "data/schema/update_protocol.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "support/installation_fixture.h"

using namespace crv;

namespace {

// SQLite numbers the key columns from 1 in pk and gives 0 to the others, so a table with no pk
// above 0 has no declared key. The names are joined so that a failed comparison shows which tables
// they are.
QString TablesWithoutKey(TMAdoConnection& db) {
  QList<QVariantList> rows;
  db.Select("SELECT m.name FROM sqlite_master m WHERE m.type='table' "
            "AND m.name NOT LIKE 'sqlite_%' "
            "AND NOT EXISTS (SELECT 1 FROM pragma_table_info(m.name) p WHERE p.pk > 0)",
            {}, &rows);
  QStringList out;
  for (const auto& r : rows) out << r[0].toString();
  return out.join(',');
}

}  // namespace

TEST(SchemaInstallation, FreshInstallationReachesEveryCurrentVersion) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  struct Db { QString path; QString rel; } dbs[] = {
      {inst.GlobalDatabase(), GlobalSchemaVersion},
      {inst.RegistryDatabase(), RegistrySchemaVersion},
      {inst.CompanyTemplate(), "1.0"},
      {SiblingFolder + "/DBVUOTO/ZEMBAnacom.MDB", "1.0"},
      {inst.TablesDatabase(), "1.0"},
      {AgendaDatabasePath, ""},
      {DeadlinesDatabasePath, ""}};
  for (const Db& d : dbs) {
    SCOPED_TRACE(d.path.toStdString());
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(d.path));
    // An empty rel means that the version isn't checked for that database; its keys still are.
    if (!d.rel.isEmpty()) EXPECT_EQ(ReadSchemaVersion(db), d.rel);
    EXPECT_EQ(TablesWithoutKey(db).toStdString(), "");
  }
  TMAdoConnection global;
  ASSERT_TRUE(global.Open(inst.GlobalDatabase()));
  EXPECT_EQ(global.SelectValue("SELECT PASSWORD FROM \"USER\" WHERE COD='SYS'").toString(), "TULPE");
  for (const char* t : {"LASDITTE", "IDRIF", "NOTIFICHE", "ARCINFO"})
    EXPECT_EQ(global.SelectValue("SELECT count(*) FROM sqlite_master WHERE name=?", {t}).toInt(), 1) << t;
  TMAdoConnection registry;
  ASSERT_TRUE(registry.Open(inst.RegistryDatabase()));
  // sqlite_sequence is SQLite's own table for AUTOINCREMENT, so it is left out of the count with
  // the version table.
  EXPECT_EQ(registry.SelectValue("SELECT count(*) FROM sqlite_master WHERE type='table' "
                                 "AND name NOT IN ('VERSIONE','sqlite_sequence')").toInt(),
            18);
  TMAdoConnection tables;
  ASSERT_TRUE(tables.Open(inst.TablesDatabase()));
  // The first item spells out std::pair so that the list's element type can be deduced. The table
  // name is spliced in because a placeholder can stand for a value, not for a table.
  for (auto [t, c] : {std::pair{"TIPOOPE", "50"}, {"STATI", "XX"}, {"VALUTE", "EUR"}, {"NATGIU", "24"}})
    EXPECT_EQ(tables.SelectValue(QString("SELECT count(*) FROM %1 WHERE COD=?").arg(t), {c}).toInt(), 1)
        << t;
  EXPECT_EQ(tables.SelectValue("SELECT CAP FROM NEWCOM WHERE DES='reggio nell''emilia'").toString(),
            "42100");
}

TEST(SchemaInstallation, InstallerRefusesAnExistingInstallation) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok());
  QString error;
  EXPECT_FALSE(CreateInstallation(inst.Root(), &error));
  EXPECT_FALSE(error.isEmpty());
}
