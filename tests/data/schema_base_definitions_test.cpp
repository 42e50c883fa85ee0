#include "data/schema/base_schemas.h"
#include "data/schema/ddl.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace crv;

namespace {

struct Named { const char* name; const SchemaDef& (*schema)(); };
const Named kSchemas[] = {{"company", CompanyBaseSchema},
                          {"global", GlobalBaseSchema},
                          {"shared", SharedTablesSchema},
                          {"registry", RegistryBaseSchema},
                          {"agenda", AgendaSchema}};

}  // namespace

// Every table builds a statement, has a primary key made of its own columns,
// and no name repeats.
TEST(SchemaBaseDefinitions, EveryTableIsWellFormedAndKeyed) {
  for (const auto& s : kSchemas) {
    QSet<QString> tables;
    for (const TableDef& t : s.schema()) {
      SCOPED_TRACE(std::string(s.name) + ":" + t.name.toStdString());
      EXPECT_FALSE(tables.contains(t.name));
      tables.insert(t.name);
      const auto fields = ExpandHeader(ParseFieldList(t.fields));
      QSet<QString> columns;
      for (const FieldDef& f : fields) {
        EXPECT_FALSE(columns.contains(f.name)) << f.name.toStdString();
        EXPECT_NE(f.kind, ColumnKind::Untyped) << f.name.toStdString();
        columns.insert(f.name);
      }
      const QStringList key = ParseColumnList(t.primaryKey);
      EXPECT_FALSE(key.isEmpty());
      for (const QString& k : key) EXPECT_TRUE(columns.contains(k)) << k.toStdString();
      for (const IndexDef& ix : t.indexes)
        for (const QString& c : ParseColumnList(ix.columns)) EXPECT_TRUE(columns.contains(c));
      EXPECT_TRUE(BuildCreateTableSql(t.name, ParseFieldList(t.fields), key));
    }
  }
}

// The "1.0" templates leave out what the update steps add: the global step
// to 1.1 is a plain ALTER that fails when its column exists, and the step to
// 1.3 copies NOCLOSEIVA.
TEST(SchemaBaseDefinitions, TemplatesStopAtVersionOne) {
  auto fieldsOf = [](const SchemaDef& schema, const QString& table) {
    for (const TableDef& t : schema)
      if (t.name == table) return t.fields;
    return QString();
  };
  const QString user = fieldsOf(GlobalBaseSchema(), "USER");
  EXPECT_FALSE(user.contains("NOMENUFISC"));
  EXPECT_TRUE(user.contains("NOCLOSEIVA"));
  EXPECT_TRUE(fieldsOf(CompanyBaseSchema(), "PARCFAT").contains("PROFORMA,%"));
  EXPECT_TRUE(fieldsOf(CompanyBaseSchema(), "BILFISC").isEmpty());
  EXPECT_FALSE(fieldsOf(CompanyBaseSchema(), "SOTTOC").contains("CODFISC"));
  EXPECT_EQ(RegistryBaseSchema().size(), 1u);
}
