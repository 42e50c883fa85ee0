/*
 * Runs the session's routines that create, extend, rebuild and index tables, against a real SQLite
 * file made for each test. Targets are written as a table name, with an alias and a colon before
 * it when the table is on another connection, and columns as a list of "name,type,width" items
 * parted by semicolons. The routines return success or failure, and also leave texts and pending
 * zero-length fields in the session, which the tests read back. Since update steps can be run
 * again on a database already changed, much of what is checked is that repeating a call does no
 * harm.
 */
#include "data/ado_connection.h"
#include "data/schema/structure_routines.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>


using namespace crv;

namespace {

class SchemaStructure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("T.MDB"), true));
    // The empty alias is the connection used by targets written without a prefix.
    session.SetConnection("", &db);
  }
  QVariant Value(const QString& sql) { return db.SelectValue(sql); }
  QString TypeOf(const QString& table, const QString& column) {
    for (const auto& c : session.Columns(table))
      if (c.name == column) return c.declaredType;
    return QString();
  }
  // Declared first so that it is destroyed last, once the connection has closed the file in it.
  QTemporaryDir dir;
  TMAdoConnection db;
  SchemaSession session;
};

}  // namespace

TEST_F(SchemaStructure, CreateTableKeepsAnExistingOneUntouched) {
  ASSERT_TRUE(session.CreateTableFromFieldList("BILFISC", "ANNO,A,4;COD,A,10;SALDO,#;SALDOPREC,#",
                                          "ANNO,COD"));
  // One entry for each table, its columns joined by semicolons. ANNO and COD are letters and are
  // registered; the # columns are not.
  EXPECT_EQ(session.PendingZeroLengthFields(), QStringList{"ANNO;COD"});
  ASSERT_TRUE(db.Execute("INSERT INTO BILFISC (ANNO, COD, SALDO) VALUES ('2011','X',1.5)"));
  // Success here means that the table exists, not that it has the columns asked for: OTHER is not
  // added.
  EXPECT_TRUE(session.CreateTableFromFieldList("BILFISC", "ANNO,A,4;OTHER,#", "ANNO"));
  EXPECT_FALSE(session.FieldExists("BILFISC", "OTHER"));
  EXPECT_EQ(Value("SELECT count(*) FROM BILFISC").toInt(), 1);
  EXPECT_EQ(session.PendingZeroLengthTables().size(), 1);  // nothing registered the second time
  EXPECT_TRUE(session.IndexExists("BILFISC", "PrimaryKey"));
  EXPECT_EQ(TypeOf("BILFISC", "COD"), "TEXT(10)");
  // Text compares without case, keys included.
  EXPECT_FALSE(db.Execute("INSERT INTO BILFISC (ANNO, COD) VALUES ('2011','x')"));
}

TEST_F(SchemaStructure, AddFieldsSkipsExistingAndRegistersOnlyLetters) {
  ASSERT_TRUE(session.CreateTableFromFieldList("T", "COD,CHAR,2", "COD"));
  EXPECT_TRUE(session.PendingZeroLengthTables().isEmpty());  // CHAR is not registered
  // Four items, four outcomes: COD exists and is skipped, NOTE is added and registered, N and F
  // are added without being registered.
  ASSERT_TRUE(session.AddFieldsFromFieldList("T", "COD,A,2;NOTE,M;N,%;F,CHAR,1"));
  EXPECT_EQ(session.PendingZeroLengthFields(), QStringList{"NOTE"});
  EXPECT_EQ(TypeOf("T", "N"), "SMALLINT");
  EXPECT_EQ(TypeOf("T", "NOTE"), "LONGTEXT");
  EXPECT_TRUE(session.ApplyPendingZeroLength());
  EXPECT_TRUE(session.PendingZeroLengthTables().isEmpty());
  // A missing table is reported and the update goes on.
  EXPECT_TRUE(session.AddFieldsFromFieldList("NOPE", "X,%", true));
  // The call returns true, so this text is the one sign that the fields were not added.
  EXPECT_EQ(session.TakeFailures(),
            QStringList{"Non è possibile aggiungere campi alla tabella NOPE perchè non esiste"});
}

TEST_F(SchemaStructure, ChangeFieldTypesRebuildsInPlaceKeepingRowsAndIndexes) {
  ASSERT_TRUE(session.CreateTableFromFieldList("SOTTOC", "HEADER;COD,A,8;CODFISC,A,6;DES,A,30", "COD"));
  ASSERT_TRUE(session.CreateIndexIfMissing("SOTTOC", "FindKey", "DES"));
  ASSERT_TRUE(db.Execute("INSERT INTO SOTTOC (COD, CODFISC, DES) VALUES ('01-01-01','K283','Cassa')"));
  // An item of this list names the column twice before its type and width.
  ASSERT_TRUE(session.ChangeFieldTypes("SOTTOC", "CODFISC,CODFISC,A,7"));
  EXPECT_EQ(TypeOf("SOTTOC", "CODFISC"), "TEXT(7)");
  const auto cols = session.Columns("SOTTOC");
  // HEADER puts eight audit columns at 0 to 7 and COD follows at 8, so the changed column must
  // still be at 9. Statements that insert without naming columns depend on that order.
  EXPECT_EQ(cols[9].name, "CODFISC");  // same place after the eight audit columns and COD
  EXPECT_EQ(Value("SELECT CODFISC FROM SOTTOC").toString(), "K283");
  EXPECT_TRUE(session.IndexExists("SOTTOC", "FindKey"));
  EXPECT_TRUE(session.IndexExists("SOTTOC", "PrimaryKey"));
}

TEST_F(SchemaStructure, FailedTypeChangeLeavesTheTableAsItWas) {
  ASSERT_TRUE(session.CreateTableFromFieldList("T", "COD,A,2;A1,%;A2,%", "COD"));
  ASSERT_TRUE(db.Execute("INSERT INTO T VALUES ('01', 1, 2)"));
  // The second item names a missing column: nothing changes, not even A1.
  EXPECT_FALSE(session.ChangeFieldTypes("T", "A1,A1,A,3;MISSING,MISSING,A,3"));
  // The text names the first item of the list, A1, though the column at fault is MISSING.
  EXPECT_EQ(session.TakeFailures(), QStringList{"Non è possibile variare il campo A1 della tabella T"});
  EXPECT_EQ(TypeOf("T", "A1"), "SMALLINT");
  EXPECT_EQ(Value("SELECT A2 FROM T").toInt(), 2);
  EXPECT_EQ(session.Columns("T").size(), 3u);
  // A rerun with a correct list starts clean.
  EXPECT_TRUE(session.ChangeFieldTypes("T", "A1,A1,A,3"));
  // The stored value is converted along with the declared type: the number 1 is now the text '1'.
  EXPECT_EQ(Value("SELECT typeof(A1) FROM T").toString(), "text");
}

// The rebuild's work table never takes the place of a table that happens to
// have its name, and a table without a name is refused.
TEST_F(SchemaStructure, RebuildLeavesAnyOtherTableAloneAndEmptyNamesFail) {
  ASSERT_TRUE(session.CreateTableFromFieldList("T", "COD,A,2;A1,%", "COD"));
  ASSERT_TRUE(db.Execute("INSERT INTO T VALUES ('01', 1)"));
  ASSERT_TRUE(db.Execute("CREATE TABLE T__REBUILD (KEEP TEXT)"));
  ASSERT_TRUE(db.Execute("INSERT INTO T__REBUILD VALUES ('mine')"));
  // The name T__REBUILD is taken, so the rebuild has to work without it, neither failing nor
  // dropping the table that has it.
  EXPECT_TRUE(session.ChangeFieldTypes("T", "A1,A1,A,3"));
  EXPECT_EQ(Value("SELECT KEEP FROM T__REBUILD").toString(), "mine");
  EXPECT_EQ(Value("SELECT A1 FROM T").toString(), "1");

  // Counting the tables before and after also catches one created under a blank or odd name.
  const int before = Value("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").toInt();
  EXPECT_FALSE(session.CreateTableFromFieldList("", "COD,A,2", "COD", true));
  EXPECT_FALSE(session.CreateTableFromFieldList("  ", "COD,A,2", "COD", true));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").toInt(), before);
}

TEST_F(SchemaStructure, PrimaryKeyIsDroppedAndRecreatedByRebuild) {
  ASSERT_TRUE(session.CreateTableFromFieldList("PARCFAT", "PROFORMA,%;IDDOC,!", "IDDOC"));
  // Both rows have IDDOC 10, which is the whole key here. SQLite undoes the entire statement,
  // first row included; otherwise the next insert would clash on 10.
  ASSERT_TRUE(db.Execute("INSERT INTO PARCFAT VALUES (1, 10), (2, 10)") == false);
  ASSERT_TRUE(db.Execute("INSERT INTO PARCFAT VALUES (1, 10), (2, 11)"));
  EXPECT_TRUE(session.DropIndexIfPresent("PARCFAT", "PrimaryKey"));
  EXPECT_FALSE(session.IndexExists("PARCFAT", "PrimaryKey"));
  EXPECT_TRUE(session.DropIndexIfPresent("PARCFAT", "PrimaryKey"));  // absent: fine
  EXPECT_TRUE(session.CreateIndexWithOptions("PARCFAT", "PrimaryKey", "PROFORMA,IDDOC", true, false));
  // With PROFORMA in the key, document 10 may appear once for each flag: (2, 10) stands beside (1,
  // 10), and its repeat below is refused.
  EXPECT_TRUE(db.Execute("INSERT INTO PARCFAT VALUES (2, 10)"));
  EXPECT_FALSE(db.Execute("INSERT INTO PARCFAT VALUES (2, 10)"));
}

TEST_F(SchemaStructure, IndexesAreProbedByTheirOwnName) {
  // SQLite wants index names unique in the whole database, not within a table. Two tables with an
  // index called KEYCONTO2 therefore work only if the routines turn the name into one of the
  // table's own.
  ASSERT_TRUE(session.CreateTableFromFieldList("MOVCON", "IDDOC,!;IDRIG,%;KEYCONTO,A,8", "IDDOC,IDRIG"));
  ASSERT_TRUE(session.CreateTableFromFieldList("MOVIVA", "IDDOC,!;KEYCONTO,A,8", "IDDOC"));
  EXPECT_TRUE(session.CreateIndexIfMissing("MOVCON", "KEYCONTO2", "KEYCONTO"));
  EXPECT_TRUE(session.CreateIndexIfMissing("MOVCON", "KEYCONTO2", "KEYCONTO"));
  // Same index name on another table: no clash.
  EXPECT_TRUE(session.CreateIndexIfMissing("MOVIVA", "KEYCONTO2", "KEYCONTO"));
  EXPECT_TRUE(session.DropIndexIfPresent("MOVCON", "KEYCONTO2"));
  EXPECT_FALSE(session.IndexExists("MOVCON", "KEYCONTO2"));
  EXPECT_TRUE(session.IndexExists("MOVIVA", "KEYCONTO2"));
  // The last argument keeps the failure out of the session's list. The return value still tells of
  // it, and the next line checks that no text was left.
  EXPECT_FALSE(session.CreateIndexIfMissing("MOVCON", "BAD", "NOCOLUMN", true));
  EXPECT_TRUE(session.TakeFailures().isEmpty());
}

TEST_F(SchemaStructure, AliasedTargetsRunOnTheirOwnDatabase) {
  TMAdoConnection global;
  ASSERT_TRUE(global.Open(dir.filePath("G.MDB"), true));
  session.SetConnection("DATI_GLOBAL", &global);
  // The alias chooses the connection and the brackets may surround the name; the lookup below
  // finds the same table without them.
  ASSERT_TRUE(session.CreateTableFromFieldList("DATI_GLOBAL:[USER]", "COD,A,3", "COD"));
  EXPECT_TRUE(session.TableExists("DATI_GLOBAL:USER"));
  EXPECT_FALSE(session.TableExists("USER"));
  // The target is kept as it was written, alias and brackets included, so that the pending work
  // can later reach the right database.
  EXPECT_EQ(session.PendingZeroLengthTables(), QStringList{"DATI_GLOBAL:[USER]"});
}
