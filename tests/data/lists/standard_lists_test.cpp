/*
 * Runs the shipped list definitions against real SQLite databases, so that a column or table
 * missing from the base schemas shows up as a failed query. Three databases are created empty from
 * their schemas first, then the list folders are installed, and each section is loaded, built into
 * a query and run on the database it names. Rows are fetched but not looked at: only acceptance of
 * the SQL counts.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/ado_connection.h"
#include "data/lists/list_files.h"
#include "data/lists/list_query.h"
#include "data/schema/base_schemas.h"
#include "data/schema/ddl.h"
#include "data/schema/field_list.h"
#include "platform/inifile.h"
#include "support/source_tree.h"

namespace crv {
namespace {

// The list definitions the program ships, next to the sources.
QString ToolkitFolder() {
  return QDir(test::SourceTreePath(QStringLiteral("config/toolkit"))).absolutePath();
}

// Creates the tables in schema order and stops at the first failure, leaving the earlier tables in
// place; error is written only then, prefixed with the table's name.
bool CreateSchema(TMAdoConnection& db, const SchemaDef& schema, QString* error) {
  for (const TableDef& t : schema) {
    const auto sql = BuildCreateTableSql(t.name, ParseFieldList(t.fields),
                                         t.primaryKey.split(QLatin1Char(','), Qt::SkipEmptyParts));
    if (!sql || !db.Execute(*sql)) {
      *error = t.name + ": " + db.LastError();
      return false;
    }
  }
  return true;
}

// Every section of every standard list file builds a query that SQLite
// accepts on the base schema of the database the section names.
TEST(StandardListsTest, EverySectionRunsOnItsDatabase) {
  QTemporaryDir dir;
  TMAdoConnection company, global, tables;
  ASSERT_TRUE(company.Open(dir.filePath("company.db"), true));
  ASSERT_TRUE(global.Open(dir.filePath("global.db"), true));
  ASSERT_TRUE(tables.Open(dir.filePath("tables.db"), true));
  QString error;
  ASSERT_TRUE(CreateSchema(company, CompanyBaseSchema(), &error)) << error.toStdString();
  ASSERT_TRUE(CreateSchema(global, GlobalBaseSchema(), &error)) << error.toStdString();
  ASSERT_TRUE(CreateSchema(tables, SharedTablesSchema(), &error)) << error.toStdString();

  // Must come before the loop: LoadListDefinition gets only a base name and a section, no path.
  SetListFolders({QString(), ToolkitFolder()});
  const QStringList files = QDir(ToolkitFolder()).entryList({"*.LST"}, QDir::Files);
  // A missing or empty folder would give no files, and the loop would pass without testing
  // anything.
  ASSERT_GE(files.size(), 10);
  ListCompanyValues values;
  values.fiscalYear = 2026;
  int sections = 0;
  for (const QString& file : files) {
    const QString name = QFileInfo(file).completeBaseName();
    IniFile ini;
    ASSERT_TRUE(ini.load(QDir(ToolkitFolder()).filePath(file)));
    for (const QString& section : ini.sectionNames()) {
      TObjRec def;
      ASSERT_TRUE(LoadListDefinition(&def, name, section));
      EXPECT_FALSE(def.RetKey.isEmpty()) << name.toStdString() << ":" << section.toStdString();
      if (def.Database == "DATI_PENNARK") continue;  // registry tables come from its update chain
      if (def.Database == "DATI_FISCALI") continue;  // the tax package's own database
      ListQueryInputs in;
      in.subselParams = QStringList{"01", "02"};
      // LocateField may hold several fields separated by semicolons; "A;B" gives "A", and a single
      // name is taken whole.
      in.startField = def.LocateField.section(';', 0, 0);
      in.likeValue = "A%";
      ListQuery q;
      q.Build(def, in, values);
      // Any name other than these two falls to the company database.
      TMAdoConnection& db = def.Database == "DATI_GLOBAL" ? global : def.Database == "DATI_TABELLE" ? tables : company;
      QList<QVariantList> rows;
      EXPECT_TRUE(db.Select(q.Sql(), q.Values(), &rows))
          << name.toStdString() << ":" << section.toStdString() << " " << db.LastError().toStdString() << "\n"
          << q.Sql().toStdString();
      // Tabs count from 1. The filter changes q itself, so its SQL and values are read again for
      // each tab.
      for (int tab = 1; tab <= def.TabCount; ++tab) {
        q.SetTabFilter(tab);
        EXPECT_TRUE(db.Select(q.Sql(), q.Values(), &rows)) << name.toStdString() << " tab " << tab;
      }
      ++sections;
    }
  }
  // Skipped sections are not counted, so this many must really have run.
  EXPECT_GE(sections, 20);
  SetListFolders({});
}

}  // namespace
}  // namespace crv
