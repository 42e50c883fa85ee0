#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/schema/base_schemas.h"
#include "data/schema/column_types.h"
#include "data/schema/id_columns.h"
#include "data/schema/installation.h"
#include "data/schema/schema_updaters.h"
#include "data/schema/structure_routines.h"
#include "data/schema/upkeep_columns.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/installation_fixture.h"

using namespace crv;

namespace {

QString DeclaredType(const SchemaSession& session, const IdColumn& id) {
  for (const ColumnInfo& c : session.Columns(id.target))
    if (c.name.compare(id.column, Qt::CaseInsensitive) == 0) return c.declaredType;
  return QString();
}

// Every listed column that exists is 32-bit; returns the ones that exist.
QStringList ExpectWide(const SchemaSession& session, const std::vector<IdColumn>& columns) {
  QStringList present;
  for (const IdColumn& id : columns) {
    const QString type = DeclaredType(session, id);
    if (type.isEmpty()) continue;
    present << id.target + '.' + id.column;
    EXPECT_EQ(ColumnKindFromDeclaredType(type), ColumnKind::Long)
        << (id.target + '.' + id.column + ' ' + type).toStdString();
  }
  return present;
}

// Declares the listed columns 16-bit again, as releases before this one
// created them.
void NarrowAsBefore(SchemaSession& session, const std::vector<IdColumn>& columns) {
  for (const IdColumn& id : columns)
    if (!DeclaredType(session, id).isEmpty())
      ASSERT_TRUE(session.ChangeFieldTypes(id.target, id.column + ',' + id.column + ",%"));
}

// A company database made from the "1.0" template and brought to a given
// version by the steps, with the id columns as the releases before this
// one declared them.
class OlderCompany : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("KV-0001.MDB");
    ASSERT_TRUE(CreateDatabaseFile(path, CompanyBaseSchema(), "1.0"));
    ASSERT_TRUE(db.Open(path));
    session.SetConnection(kAliasCompany, &db);
    env.companyCode = "0001";
    env.operatorCode = "SYS";
    env.notices.failure = [this](const QString& text) { failures << text; };
  }
  void BringToOlderRelease(const QString& version) {
    TDataUpdateCo updater(session, env);
    std::vector<SchemaStep> steps;
    for (const SchemaStep& s : updater.Steps()) {
      if (s.from == version) break;
      steps.push_back(s);
    }
    ChainRun run;
    run.database = &db;
    run.session = &session;
    bool changed = false;
    QString reached = "1.0";
    RunSchemaChain(run, steps, changed, reached);
    ASSERT_EQ(reached, version);
    NarrowAsBefore(session, CompanyIdColumns());
  }
  QString Open() {
    TDataUpdateCo updater(session, env);
    bool changed = false;
    QString version = ReadSchemaVersion(db);
    updater.UpdateDatabase(changed, version);
    return version;
  }

  QTemporaryDir dir;
  QString path;
  TMAdoConnection db;
  SchemaSession session;
  UpdateEnvironment env;
  QStringList failures;  // what the operator is told
};

}  // namespace

TEST(IdColumns, FreshInstallationCreatesThemWide) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  const QString company = inst.AddCompany("0001", "ROSSI SRL");
  ASSERT_FALSE(company.isEmpty());
  TMAdoConnection companyDb, globalDb;
  ASSERT_TRUE(companyDb.Open(company));
  ASSERT_TRUE(globalDb.Open(inst.GlobalDatabase()));
  SchemaSession session;
  session.SetConnection(kAliasCompany, &companyDb);
  session.SetConnection(kAliasGlobal, &globalDb);
  EXPECT_EQ(ExpectWide(session, CompanyIdColumns()).size(), CompanyIdColumns().size());
  EXPECT_EQ(ExpectWide(session, GlobalIdColumns()).size(), GlobalIdColumns().size());
}

// Before 1.7 none of the columns exists, at 6.8 all do; in between some.
// Whatever the release the database comes from, it ends at "6.8" with every
// column wide and its rows kept.
TEST_F(OlderCompany, DatabaseOfEveryOlderReleaseEndsWide) {
  for (const char* version : {"1.0", "1.7", "2.9", "3.2", "4.5", "6.8"}) {
    SCOPED_TRACE(version);
    db.Close();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(CreateDatabaseFile(path, CompanyBaseSchema(), "1.0"));
    ASSERT_TRUE(db.Open(path));
    BringToOlderRelease(version);
    const bool hasArchive = session.TableExists("ARCDOC");
    if (hasArchive)
      ASSERT_TRUE(db.Execute("INSERT INTO ARCDOC (IDDOC, NRDOC, NRPROT, DES) VALUES (7, 8, 9, 'A')"));
    EXPECT_EQ(Open(), "6.8");
    EXPECT_EQ(ReadSchemaVersion(db), "6.8");
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(ExpectWide(session, CompanyIdColumns()).size(), CompanyIdColumns().size());
    if (hasArchive) {
      EXPECT_EQ(db.SelectValue("SELECT NRDOC + NRPROT FROM ARCDOC WHERE IDDOC = 7 AND DES = 'A'").toInt(),
                17);
      EXPECT_TRUE(session.IndexExists("ARCDOC", "KEYANA"));
      EXPECT_FALSE(db.Execute("INSERT INTO ARCDOC (IDDOC) VALUES (7)"));  // still the key
    }
  }
}

// The dataset layer refuses a 16-bit column a value above 32,767: after
// the opening every column takes the ids of a busy office.
TEST_F(OlderCompany, WidenedColumnsTakeLargeValuesThroughTheDataset) {
  BringToOlderRelease("6.8");
  {
    TMAdoTable before(&db);
    before.SetTableName("ARCDOC");
    before.Open();
    before.Append();
    EXPECT_ANY_THROW(before.FieldByName("NRPROT")->SetAsInteger(40000));
    before.Cancel();
  }
  ASSERT_EQ(Open(), "6.8");

  QString globalPath = dir.filePath("GLOBAL.MDB");
  ASSERT_TRUE(CreateDatabaseFile(globalPath, GlobalBaseSchema(), "1.0"));
  TMAdoConnection global;
  ASSERT_TRUE(global.Open(globalPath));
  session.SetConnection(kAliasGlobal, &global);
  {
    TDataUpdateGlobal updater(session);
    ASSERT_EQ(UpdateDatabaseVersion(global, [&](bool& c, QString& v) { updater.UpdateDatabase(c, v); }),
              "1.6");
  }
  NarrowAsBefore(session, GlobalIdColumns());
  {
    TDataUpdateGlobal updater(session);
    bool changed = true;
    EXPECT_EQ(UpdateDatabaseVersion(global, [&](bool& c, QString& v) { updater.UpdateDatabase(c, v); },
                                    &changed),
              "1.6");
    EXPECT_FALSE(changed);  // widened without a new version
  }

  std::vector<IdColumn> all = CompanyIdColumns();
  for (const IdColumn& id : GlobalIdColumns()) all.push_back(id);
  // The other key columns of each table; every row is deleted once read
  // back, so the same key serves each value.
  const QHash<QString, QStringList> otherKeys = {{"ARCDOC", {"IDDOC"}},
                                                 {"CESPITINEW", {"COD"}},
                                                 {"MOVCESPNEW", {"COD", "ANNO", "NRIG"}},
                                                 {"VERSTRIB", {"COD"}}};
  for (const int value : {40000, 2147483000}) {
    for (const IdColumn& id : all) {
      SCOPED_TRACE((id.target + '.' + id.column + ' ' + QString::number(value)).toStdString());
      const TableTarget target = ParseTableTarget(id.target);
      TMAdoConnection* connection = target.alias.isEmpty() ? &db : &global;
      TMAdoTable t(connection);
      t.SetTableName(target.table);
      t.Open();
      t.Append();
      for (const QString& k : otherKeys.value(target.table))
        if (k != id.column) t.FieldByName(k)->SetAsString("1");
      t.FieldByName(id.column)->SetAsInteger(value);
      ASSERT_NO_THROW(t.Post());
      t.Close();
      t.Open();
      ASSERT_TRUE(t.Locate(id.column, value));
      EXPECT_EQ(t.FieldByName(id.column)->AsInteger(), value);
      EXPECT_EQ(connection->SelectValue("SELECT " + id.column + " FROM " + target.table).toLongLong(),
                value);
      t.Delete();
    }
  }
}

TEST_F(OlderCompany, UpToDateDatabaseIsOpenedWithoutExclusiveAccess) {
  BringToOlderRelease("6.8");
  ASSERT_EQ(Open(), "6.8");
  int asked = 0;
  env.lockCompany = [&asked](const QString&, const QString&) { return ++asked, false; };
  EXPECT_EQ(Open(), "6.8");
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(failures.isEmpty());
}

// Widening rebuilds tables: another station with the company open would
// lose its place, so it waits until the operator is alone; the version
// stays and the next opening tries again.
TEST_F(OlderCompany, AnotherStationOnTheCompanyPostponesTheWidening) {
  BringToOlderRelease("6.8");
  env.lockCompany = [](const QString&, const QString&) { return false; };
  EXPECT_EQ(Open(), "6.8");
  EXPECT_EQ(failures,
            QStringList{"Tutti i terminali devono essere chiusi per eseguire l'aggiornamento."});
  EXPECT_TRUE(HasNarrowIdColumns(session, CompanyIdColumns()));
  env.lockCompany = nullptr;
  EXPECT_EQ(Open(), "6.8");
  EXPECT_FALSE(HasNarrowIdColumns(session, CompanyIdColumns()));
}

// A table whose rebuild fails stays as it was, with its rows, and the
// tables widened before it in the same transaction go back too.
TEST_F(OlderCompany, FailedWideningLeavesTheDatabaseAsItWas) {
  BringToOlderRelease("6.8");
  // A 16-bit column took a text that the 32-bit key refuses.
  ASSERT_TRUE(db.Execute("INSERT INTO ARCDOC (IDDOC, DES) VALUES ('X', 'bad'), (3, 'good')"));
  // ARCDOC last: the other tables are rebuilt before it fails.
  const std::vector<IdColumn> archiveLast(CompanyIdColumns().rbegin(),
                                          CompanyIdColumns().rend());
  ASSERT_TRUE(db.BeginNested());
  EXPECT_FALSE(WidenIdColumns(session, archiveLast));
  db.RollbackNested();
  for (const IdColumn& id : CompanyIdColumns())
    EXPECT_EQ(ColumnKindFromDeclaredType(DeclaredType(session, id)), ColumnKind::Short)
        << id.column.toStdString();
  EXPECT_EQ(db.SelectValue("SELECT count(*) FROM ARCDOC").toInt(), 2);
  EXPECT_FALSE(session.TakeFailures().isEmpty());
  // The opening tells the operator, keeps the version and tries again next time.
  EXPECT_EQ(Open(), "6.8");
  EXPECT_FALSE(failures.isEmpty());
  EXPECT_TRUE(HasNarrowIdColumns(session, CompanyIdColumns()));
  ASSERT_TRUE(db.Execute("DELETE FROM ARCDOC WHERE DES = 'bad'"));
  failures.clear();
  EXPECT_EQ(Open(), "6.8");
  EXPECT_TRUE(failures.isEmpty());
  EXPECT_FALSE(HasNarrowIdColumns(session, CompanyIdColumns()));
}

// The program's own columns, which a database of an earlier release lacks,
// are added when it opens, without a new version and with its rows kept.
TEST_F(OlderCompany, ProgramColumnsAreAddedWithoutANewVersion) {
  BringToOlderRelease("6.8");
  // (A table the upkeep adds itself is missing there altogether.)
  for (const UpkeepColumn& c : CompanyUpkeepColumns())
    if (session.TableExists(c.table))
      ASSERT_TRUE(db.Execute(QString("ALTER TABLE %1 DROP COLUMN %2").arg(c.table, c.Name())));
  ASSERT_TRUE(db.Execute("INSERT INTO MOVCON (IDDOC, IDRIG, KEYCONTO, DARE) VALUES (5, 1, '01-01-01', 10)"));
  EXPECT_EQ(Open(), "6.8");
  EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
  for (const UpkeepColumn& c : CompanyUpkeepColumns())
    EXPECT_TRUE(session.FieldExists(c.table, c.Name())) << (c.table + '.' + c.Name()).toStdString();
  EXPECT_EQ(db.SelectValue("SELECT printf('%g/%s', DARE, ifnull(IDDOCRIF, '-')) FROM MOVCON WHERE IDDOC = 5").toString(),
            "10/-");
}
