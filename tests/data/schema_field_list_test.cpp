/*
 * Checks the compact text notation that describes table columns, and the SQL made from it.
 * Semicolons separate the items of a list and commas the parts of an item: name, type, size. The
 * parsed fields feed the statement builders, which give a statement or, for a malformed
 * description, an empty result. Everything is compared as plain values and text, with no database
 * opened.
 */
#include "data/schema/column_types.h"
#include "data/schema/ddl.h"
#include "data/schema/field_list.h"

#include <gtest/gtest.h>

using namespace crv;

TEST(SchemaFieldList, SplittingCountsSeparatorsAndTrims) {
  EXPECT_EQ(SplitFieldListParts("A", ';'), QStringList{"A"});
  // The number of parts is the number of separators plus one, so a trailing separator leaves an
  // empty last part instead of vanishing.
  EXPECT_EQ(SplitFieldListParts("A;", ';'), (QStringList{"A", ""}));
  EXPECT_EQ(SplitFieldListParts(" X ,\tA ,  4\r\n", ','), (QStringList{"X", "A", "4"}));
  const auto f = ParseFieldItem("COD");
  EXPECT_EQ(f.name, "COD");
  EXPECT_TRUE(f.typePart.isEmpty());
  EXPECT_EQ(f.kind, ColumnKind::Untyped);
}

TEST(SchemaFieldList, TypeCodesAndWords) {
  // A code and its word give the same kind but can differ in zero-length registration: A and M
  // register, CHAR and MEMO do not. Codes are case-sensitive, so "a" is Untyped, and INTEGER means
  // Short, not Long.
  struct Case { const char* item; ColumnKind kind; bool zeroLength; } cases[] = {
      {"N,A,4", ColumnKind::Text, true},      {"N,CHAR,4", ColumnKind::Text, false},
      {"N,%", ColumnKind::Short, false},      {"N,INTEGER", ColumnKind::Short, false},
      {"N,!", ColumnKind::Long, false},       {"N,LONG", ColumnKind::Long, false},
      {"N,#", ColumnKind::Double, false},     {"N,DOUBLE", ColumnKind::Double, false},
      {"N,D", ColumnKind::Date, false},       {"N,DATE", ColumnKind::Date, false},
      {"N,@", ColumnKind::AutoInc, false},    {"N,AUTOINC", ColumnKind::AutoInc, false},
      {"N,M", ColumnKind::Memo, true},        {"N,MEMO", ColumnKind::Memo, false},
      {"N,a,4", ColumnKind::Untyped, false},  {"N,", ColumnKind::Untyped, false},
  };
  for (const auto& c : cases) {
    const FieldDef f = ParseFieldItem(c.item);
    EXPECT_EQ(f.kind, c.kind) << c.item;
    EXPECT_EQ(f.registersZeroLength(), c.zeroLength) << c.item;
  }
}

TEST(SchemaFieldList, HeaderRegistersItsThreeTextColumns) {
  const auto fields = ParseFieldList("HEADER;COD,A,2;DES,CHAR,30;NOTE,M;N,%");
  // HEADER contributes its three names even before it is expanded. DES is text too, but declared
  // with CHAR, so it is left out.
  EXPECT_EQ(ZeroLengthNames(fields), (QStringList{"NEWOP", "VAROP", "STATOP", "COD", "NOTE"}));
  const auto all = ExpandHeader(fields);
  // HEADER stands for 8 columns, indexes 0 to 7; with the 4 listed ones that makes 12, and COD
  // comes at 8.
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all[0].name, "NEWOP");
  EXPECT_EQ(all[7].name, "FLAGTRASF");
  EXPECT_EQ(all[7].kind, ColumnKind::Short);
  EXPECT_EQ(all[8].name, "COD");
}

TEST(SchemaFieldList, TargetsAndTypeChanges) {
  auto t = ParseTableTarget("DATI_GLOBAL:[USER]");
  EXPECT_EQ(t.alias, "DATI_GLOBAL");
  EXPECT_EQ(t.table, "USER");
  t = ParseTableTarget("BILFISC");
  EXPECT_TRUE(t.alias.isEmpty());
  EXPECT_EQ(t.table, "BILFISC");
  // The first part is the source column and the rest an ordinary field item: in
  // "CODFISC,CODFISC,A,7" the target is CODFISC, type A, size 7. Both names may be equal.
  const auto changes = ParseTypeChangeList("CODFISC,CODFISC,A,7;X,Y,%");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].source, "CODFISC");
  EXPECT_EQ(changes[0].target.name, "CODFISC");
  EXPECT_EQ(changes[0].target.sizePart, "7");
  EXPECT_EQ(changes[1].target.kind, ColumnKind::Short);
  EXPECT_EQ(ParseColumnList("ANNO, CODDITTA, PERIODO"),
            (QStringList{"ANNO", "CODDITTA", "PERIODO"}));
  // Empty text means no columns, not one column with an empty name.
  EXPECT_TRUE(ParseColumnList("").isEmpty());
}

TEST(SchemaDdl, BilfiscCreateStatement) {
  const auto sql = BuildCreateTableSql("BILFISC", ParseFieldList("ANNO,A,4;COD,A,10;SALDO,#;SALDOPREC,#"),
                                       ParseColumnList("ANNO,COD"));
  ASSERT_TRUE(sql);
  // The text is compared exactly, line breaks included. NOCASE also governs the key, so codes
  // differing only in ASCII case collide.
  EXPECT_EQ(*sql,
            "CREATE TABLE \"BILFISC\" (\n"
            "\"ANNO\" TEXT(4) COLLATE NOCASE,\n"
            "\"COD\" TEXT(10) COLLATE NOCASE,\n"
            "\"SALDO\" DOUBLE,\n"
            "\"SALDOPREC\" DOUBLE,\n"
            "CONSTRAINT \"PrimaryKey\" PRIMARY KEY (\"ANNO\",\"COD\")\n"
            ")");
}

TEST(SchemaDdl, AutoincrementKeyIsTheRowid) {
  const auto sql = BuildCreateTableSql("IDRIF", ParseFieldList("ID,@"), {"ID"});
  ASSERT_TRUE(sql);
  // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY column, so the key is declared
  // there and no separate constraint follows; a second primary key would be an error.
  EXPECT_EQ(*sql, "CREATE TABLE \"IDRIF\" (\n\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT\n)");
}

TEST(SchemaDdl, MalformedListsBuildNothing) {
  EXPECT_FALSE(BuildCreateTableSql("T", ParseFieldList("A,A,4;"), {"A"}));  // trailing ";"
  // This splits into three items, the first with size "4)"; the whole list is refused, not just
  // the bad items.
  EXPECT_FALSE(BuildCreateTableSql("T", ParseFieldList("A,A,4);DROP TABLE X;--"), {}));
  // Type A needs a size, and here it is missing.
  EXPECT_FALSE(BuildAddColumnSql("T", ParseFieldItem("A,A")));
  EXPECT_TRUE(BuildAddColumnSql("T", ParseFieldItem("A,CHAR,1")));
}

TEST(SchemaDdl, IndexesAreNamedAfterTheirTable) {
  // SQLite index names are unique per database, not per table, so the prefix lets two tables use
  // the same short name. Dropping must build the name the same way.
  EXPECT_EQ(BuildCreateIndexSql("MOVCON", "KEYCONTO2", {"KEYCONTO"}),
            "CREATE INDEX \"MOVCON_KEYCONTO2\" ON \"MOVCON\" (\"KEYCONTO\")");
  EXPECT_EQ(BuildDropIndexSql("MOVCON", "DATREG"), "DROP INDEX \"MOVCON_DATREG\"");
}

TEST(SchemaDdl, DeclaredTypesReadBack) {
  for (auto kind : {ColumnKind::Text, ColumnKind::Short, ColumnKind::Long, ColumnKind::Double,
                    ColumnKind::Date, ColumnKind::Memo})
    EXPECT_EQ(ColumnKindFromDeclaredType(DeclaredTypeOf(kind, "12")), kind);
  EXPECT_EQ(TextWidthFromDeclaredType("TEXT(12)"), 12);
  // A type without a width in parentheses reads as 0, even though it contains "TEXT".
  EXPECT_EQ(TextWidthFromDeclaredType("LONGTEXT"), 0);
}
