/*
 * Builds the two databases a test works on from the schema definitions. SetUp runs before each
 * test, creates both files in a fresh temporary folder, then adds columns to the company database
 * through Exec. A failed assertion in Build or Exec leaves only that helper, but GoogleTest then
 * skips the test's body.
 */
#pragma once
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/data_control.h"
#include "data/schema/base_schemas.h"
#include "data/schema/ddl.h"
#include "data/schema/field_list.h"

namespace crv::test {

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
  // Makes one table per definition, without its indexes. An empty key needs the explicit empty
  // list, since splitting an empty string on commas gives one empty column name; "A,B" gives two
  // columns.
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

  // Declared before dc, so it is destroyed after it: the connections go first, then the folder
  // holding their files.
  QTemporaryDir dir;
  TDataControl dc;
};

}  // namespace crv::test
