#include "data/ado_connection.h"
#include "data/schema/base_schemas.h"
#include "data/schema/installation.h"
#include "data/schema/schema_updaters.h"
#include "data/schema/structure_routines.h"
#include "data/schema/update_protocol.h"
#include "data/schema/upkeep_indexes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/installation_fixture.h"

using namespace crv;

namespace {

QStringList Present(const SchemaSession& session, const std::vector<UpkeepIndex>& indexes) {
  QStringList names;
  for (const UpkeepIndex& ix : indexes)
    if (session.IndexExists(ix.target, ix.name)) names << ix.name;
  return names;
}

QStringList AllNames(const std::vector<UpkeepIndex>& indexes) {
  QStringList names;
  for (const UpkeepIndex& ix : indexes) names << ix.name;
  return names;
}

TEST(UpkeepIndexes, AFreshInstallationHasThem) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  TMAdoConnection global;
  ASSERT_TRUE(global.Open(inst.GlobalDatabase()));
  SchemaSession session;
  session.SetConnection(kAliasGlobal, &global);
  EXPECT_EQ(Present(session, GlobalUpkeepIndexes()), AllNames(GlobalUpkeepIndexes()));
}

// A global database of an earlier release, at the current version but
// without the indexes, gets them at its next update, keeps its version and
// its access history.
TEST(UpkeepIndexes, AnEarlierDatabaseGetsThemWithoutANewVersion) {
  QTemporaryDir dir;
  const QString path = dir.filePath("GLOBAL.MDB");
  ASSERT_TRUE(CreateDatabaseFile(path, GlobalBaseSchema(), "1.0"));
  TMAdoConnection global;
  ASSERT_TRUE(global.Open(path));
  SchemaSession session;
  session.SetConnection(kAliasGlobal, &global);
  auto update = [&](bool* changed) {
    TDataUpdateGlobal updater(session);
    return UpdateDatabaseVersion(global, [&](bool& c, QString& v) { updater.UpdateDatabase(c, v); }, changed);
  };
  ASSERT_EQ(update(nullptr), GlobalSchemaVersion);
  for (const UpkeepIndex& ix : GlobalUpkeepIndexes()) ASSERT_TRUE(session.DropIndexIfPresent(ix.target, ix.name));
  ASSERT_TRUE(global.Execute("INSERT INTO LASDITTE (CODOP, CODDITTA, DATACC) VALUES ('SYS', '0001', '2011-03-01 09:00:00')"));
  ASSERT_TRUE(HasMissingIndexes(session, GlobalUpkeepIndexes()));

  bool changed = true;
  EXPECT_EQ(update(&changed), GlobalSchemaVersion);
  EXPECT_FALSE(changed);
  EXPECT_EQ(Present(session, GlobalUpkeepIndexes()), AllNames(GlobalUpkeepIndexes()));
  EXPECT_FALSE(HasMissingIndexes(session, GlobalUpkeepIndexes()));
  EXPECT_EQ(global.SelectValue("SELECT COUNT(*) FROM LASDITTE").toInt(), 1);
  // The operator's latest accesses are read through them, newest first.
  QList<QVariantList> plan;
  ASSERT_TRUE(global.Select("EXPLAIN QUERY PLAN SELECT CODDITTA FROM LASDITTE WHERE CODOP = ? "
                            "ORDER BY DATACC DESC LIMIT 15",
                            {QStringLiteral("SYS")}, &plan));
  QString details;
  for (const QVariantList& row : plan) details += row.value(3).toString() + "; ";
  EXPECT_TRUE(details.contains("LASDITTE_CODOPDATACC")) << details.toStdString();
  EXPECT_FALSE(details.contains("TEMP B-TREE")) << details.toStdString();
}

}  // namespace
