/*
 * Runs the connections, version records, update hooks and lending pools of TDataControl against
 * small SQLite files written afresh for each test. The fixture makes the files and points the
 * global path variables at them; DataControlCreate then opens the connections from those paths, so
 * a test that reads through them calls it first. Version records are read from a row into a global
 * copy, changed there and written back. The hooks are globals too and outlive a test, so the
 * fixture clears them on both sides. Pool messages are collected in a list instead of being shown.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "data/ado_query.h"
#include "data/ado_table.h"
#include "data/data_control.h"
#include "data/versione.h"

namespace crv {
namespace {

// The %1 leaves room for further columns before the closing parenthesis. MODTERM is not among the
// columns named here, and the company part of VersionCopiesRoundTrip relies on that.
const char* kVersioneDdl =
    "CREATE TABLE VERSIONE (COD TEXT(2) COLLATE NOCASE PRIMARY KEY, REL TEXT(5), OKMAG SMALLINT,"
    " OKPROD SMALLINT, OKCASSA SMALLINT, OKBANCA SMALLINT, OKAUX1 SMALLINT, OKAUX2 SMALLINT,"
    " OKAUX3 SMALLINT, OKAUX4 SMALLINT, OKAUX5 SMALLINT, OKAUX6 SMALLINT, OKAUX7 SMALLINT,"
    " OKAUX8 SMALLINT, OKAUX9 SMALLINT%1)";

class DataControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    GlobalDatabasePath = Make("global.sqlite", QString(kVersioneDdl).arg(""), "1.5");
    TablesDatabasePath = Make("tabelle.sqlite", "CREATE TABLE CODATT (COD TEXT PRIMARY KEY)", "");
    RegistryDatabasePath = Make("anacom.sqlite", QString(kVersioneDdl).arg(""), "3.8");
    // No file is made under this name, so DataControlCreate meets one absent database in each test
    // that calls it.
    AgendaDatabasePath = dir.filePath("no-agenda.sqlite");
    GlobalUpdateHook = nullptr;
    RegistryUpdateHook = nullptr;
    dc.PoolExhausted = [this](const QString& text) { told << text; };
  }
  void TearDown() override {
    // Hooks set by a test capture its locals by reference; left in place, a later call would write
    // to variables that no longer exist.
    GlobalUpdateHook = nullptr;
    RegistryUpdateHook = nullptr;
  }
  // Makes a database file with one table and returns its path. A non-empty rel also adds the row
  // '01', so it suits only a ddl that creates VERSIONE. The checks are EXPECT because gtest's
  // ASSERT macros need a function that returns void.
  QString Make(const QString& name, const QString& ddl, const QString& rel) {
    QString path = dir.filePath(name);
    TMAdoConnection c;
    EXPECT_TRUE(c.Open(path, true));
    EXPECT_TRUE(c.Execute(ddl)) << c.LastError().toStdString();
    if (!rel.isEmpty()) {
      // OKMAG gets -1 and OKAUX3 gets 1 on purpose: the version tests expect both stored forms to
      // read as true.
      EXPECT_TRUE(c.Execute("INSERT INTO VERSIONE (COD, REL, OKMAG, OKAUX3) VALUES ('01', ?, -1, 1)",
                            {rel}));
    }
    return path;
  }

  // Members are destroyed in reverse order: dc goes first, then the list its callback writes to,
  // and last the folder that holds its files.
  QTemporaryDir dir;
  QStringList told;
  TDataControl dc;
};

// The text before the colon picks the connection and is matched by case. A bare table name means
// the company connection, while an unknown alias gives a null connection but still hands back the
// table name.
TEST_F(DataControlTest, AliasesNameConnectionsExactly) {
  struct Case {
    const char* name;
    TMAdoConnection* expected;
    const char* table;
  } cases[] = {
      {"DATI_GLOBAL:DITTE", &dc.DBGlobal, "DITTE"},
      {"DATI_GLOBAL_FISC:USER", &dc.DBGlobal, "USER"},
      {"DATI_DITTA:PARACON", &dc.DBDitta, "PARACON"},
      {"PARACON", &dc.DBDitta, "PARACON"},
      {"DATI_TABELLE:CESPCAT", &dc.DBTabelle, "CESPCAT"},
      {"DATI_SCAN:X", &dc.DBScan, "X"},
      {"DATI_PENNARK:ANADITTE", &dc.DBPennark, "ANADITTE"},
      {"DATI_FISCALI:DITTE", &dc.DBFiscali, "DITTE"},
      {"dati_ditta:PARACON", nullptr, "PARACON"},
      {"OTHER:T", nullptr, "T"},
  };
  for (const Case& c : cases) {
    QString table;
    EXPECT_EQ(dc.ConnectionOfTable(c.name, &table), c.expected) << c.name;
    EXPECT_EQ(table, c.table) << c.name;
  }
}

TEST_F(DataControlTest, CreateOpensWhatExists) {
  const QStringList messages = dc.DataControlCreate();
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  EXPECT_TRUE(dc.DBGlobal.Connected());
  EXPECT_TRUE(dc.DBTabelle.Connected());
  EXPECT_TRUE(dc.DBPennark.Connected());
  EXPECT_TRUE(RegistryDatabaseOpen);
  // The absent agenda leaves its flag and connection off without adding a message: a missing file
  // is not treated as an error.
  EXPECT_FALSE(AgendaDatabaseOpen);
  EXPECT_FALSE(dc.DBAGENDA.Connected());
  EXPECT_EQ(dc.GetConnectionFile(dc.DBGlobal), GlobalDatabasePath);
  EXPECT_EQ(dc.GetConnectionFile(dc.DBDitta), "");
  EXPECT_TRUE(told.isEmpty()) << told.join("|").toStdString();
}

// The same result r goes through all the calls, so each call has to reset it; otherwise the
// message of one case would show up in the next.
TEST_F(DataControlTest, OpenDatabaseFileReportsEachOutcome) {
  OpenDatabaseResult r;
  TMAdoConnection c;
  OpenDatabaseFile(c, dir.filePath("missing.sqlite"), true, false, r);
  EXPECT_FALSE(r.Exists || r.Connected || r.Failed);
  EXPECT_TRUE(r.messages.isEmpty());

  // A table without primary key is reported, the database still opens;
  // TABBOLLI is exempt.
  QString noKey = Make("nokey.sqlite", "CREATE TABLE TABBOLLI (X INTEGER)", "");
  OpenDatabaseFile(c, noKey, true, false, r);
  EXPECT_TRUE(r.Exists && r.Connected && !r.Failed);
  EXPECT_TRUE(r.messages.isEmpty());
  // c is still open on this file from the call above, so the second table without a key joins
  // TABBOLLI in the same database.
  ASSERT_TRUE(c.Execute("CREATE TABLE LOOSE (X INTEGER)"));
  const QStringList noKeyMessage{"Il data base: " + noKey + "\rcontiene tabelle senza indici"};
  OpenDatabaseFile(c, noKey, true, false, r);
  EXPECT_EQ(r.messages, noKeyMessage);
  EXPECT_TRUE(r.Connected);
  OpenDatabaseFile(c, noKey, false, false, r);  // only checked: reported too
  EXPECT_TRUE(r.Exists);
  // The call above passes false as third argument, which checks the file and leaves c closed,
  // although the call before it had c connected.
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(r.messages, noKeyMessage);
  OpenDatabaseFile(c, noKey, true, true, r);  // no check: no message
  EXPECT_TRUE(r.messages.isEmpty());

  // 4096 letters x carry no SQLite header, so the file exists but cannot be opened as a database.
  // That gives one message even with the table check skipped.
  QString junk = dir.filePath("junk.sqlite");
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
  f.close();
  OpenDatabaseFile(c, junk, true, true, r);
  EXPECT_TRUE(r.Exists && r.Failed && !r.Connected);
  EXPECT_EQ(r.messages.size(), 1);
  EXPECT_TRUE(told.isEmpty()) << "the caller shows the messages";
}

TEST_F(DataControlTest, VersionCopiesRoundTrip) {
  dc.DataControlCreate();
  ASSERT_TRUE(ReadGlobalVersion("01"));
  EXPECT_TRUE(RecVersioneGlobal.loaded);
  EXPECT_EQ(RecVersioneGlobal.REL, "1.5");
  EXPECT_TRUE(RecVersioneGlobal.OKAUX[2]);
  EXPECT_FALSE(RecVersioneGlobal.OKAUX[0]);
  RecVersioneGlobal.OKAUX[0] = true;
  RecVersioneGlobal.REL = "1.6";
  ASSERT_TRUE(WriteGlobalVersion("01"));
  // A true flag is written back as -1.
  EXPECT_EQ(dc.DBGlobal.SelectValue("SELECT OKAUX1 FROM VERSIONE").toInt(), -1);
  // There is no row '02'. The failed read empties the copy instead of keeping the values of '01',
  // which a later write could otherwise put in the wrong row.
  EXPECT_FALSE(ReadGlobalVersion("02"));
  EXPECT_FALSE(RecVersioneGlobal.loaded);
  EXPECT_TRUE(RecVersioneGlobal.REL.isEmpty());
  // An unloaded copy writes nothing.
  ASSERT_TRUE(WriteGlobalVersion("01"));
  EXPECT_EQ(dc.DBGlobal.SelectValue("SELECT REL FROM VERSIONE").toString(), "1.6");

  // A company database without MODTERM loads and writes back.
  QString co = Make("ditta.sqlite", QString(kVersioneDdl).arg(""), "6.7");
  ASSERT_TRUE(dc.DBDitta.Open(co));
  ASSERT_TRUE(ReadCompanyVersion("01"));
  EXPECT_TRUE(RecVersioneDitta.OKMAG);
  EXPECT_TRUE(RecVersioneDitta.MODTERM.isEmpty());
  RecVersioneDitta.REL = "6.8";
  RecVersioneDitta.MODTERM = "X";
  // The copy holds a MODTERM that the table has no column for; the write must still succeed and
  // carry REL to the row.
  EXPECT_TRUE(WriteCompanyVersion("01"));
  EXPECT_EQ(dc.DBDitta.SelectValue("SELECT REL FROM VERSIONE").toString(), "6.8");
}

// The hook gets the stored release and may replace it, but only the changed flag causes a write:
// 1.5 becomes 1.6 in the global database, while the registry keeps 3.8 although its hook set 9.9.
// The second call must not reach either hook.
TEST_F(DataControlTest, GlobalUpdatesRunOncePerRun) {
  dc.DataControlCreate();
  int globalCalls = 0, registryCalls = 0;
  GlobalUpdateHook = [&](bool& changed, QString& version) {
    ++globalCalls;
    EXPECT_EQ(version, "1.5");
    changed = true;
    version = "1.6";
  };
  RegistryUpdateHook = [&](bool& changed, QString& version) {
    ++registryCalls;
    EXPECT_EQ(version, "3.8");
    version = "9.9";  // not changed: nothing written
  };
  dc.UpdateGlobalDatabases();
  dc.UpdateGlobalDatabases();
  EXPECT_EQ(globalCalls, 1);
  EXPECT_EQ(registryCalls, 1);
  EXPECT_EQ(dc.DBGlobal.SelectValue("SELECT REL FROM VERSIONE").toString(), "1.6");
  EXPECT_EQ(dc.DBPennark.SelectValue("SELECT REL FROM VERSIONE").toString(), "3.8");
}

TEST_F(DataControlTest, CloseConnectionRollsBack) {
  dc.DataControlCreate();
  ASSERT_TRUE(dc.DBGlobal.BeginNested());
  ASSERT_TRUE(dc.DBGlobal.Execute("UPDATE VERSIONE SET REL = 'X'"));
  EXPECT_TRUE(CloseConnection(dc.DBGlobal));
  // A fresh connection reads what the file really holds: the update to X was still inside the open
  // transaction, so 1.5 must be back.
  TMAdoConnection check;
  ASSERT_TRUE(check.Open(GlobalDatabasePath));
  EXPECT_EQ(check.SelectValue("SELECT REL FROM VERSIONE").toString(), "1.5");
}

TEST_F(DataControlTest, QueryPoolLendsTenAndRestoresWhatBorrowersChange) {
  std::vector<TMAdoQuery*> lent;
  for (int i = 0; i < TDataControl::kPoolSize; ++i) {
    lent.push_back(dc.AcquireQuery());
    ASSERT_NE(lent.back(), nullptr);
    // Tag marks a lent query with its place in the pool counted from 1; 0 means free.
    EXPECT_EQ(lent.back()->Tag, i + 1);
  }
  EXPECT_EQ(dc.AcquireQuery(), nullptr);
  EXPECT_EQ(told, QStringList{"Troppi oggetti query ..."});

  dc.DataControlCreate();
  TMAdoQuery* q = lent[3];
  q->SetConnection(&dc.DBGlobal);
  q->LockType = ltOptimistic;
  q->SetSql("SELECT * FROM VERSIONE WHERE COD = ?", {"01"});
  q->Open();
  // Release must undo each setting the borrower changed, or the next one would start with a
  // foreign connection, lock type or statement.
  dc.ReleaseQuery(q);
  EXPECT_FALSE(q->Active());
  EXPECT_TRUE(q->SQL.isEmpty());
  EXPECT_TRUE(q->Params.isEmpty());
  EXPECT_EQ(q->Connection(), &dc.DBDitta);
  EXPECT_EQ(q->LockType, ltReadOnly);
  EXPECT_EQ(q->Tag, 0);
  EXPECT_EQ(dc.AcquireQuery(true), q);  // the first free one, optimistic on request
  EXPECT_EQ(q->LockType, ltOptimistic);
  for (TMAdoQuery* each : lent) dc.ReleaseQuery(each);
  {
    PooledQuery scoped;
    // All queries were released just above, so the scoped loan gets the first in the pool.
    EXPECT_EQ(scoped.get(), dc.Query(0));
  }
  EXPECT_EQ(dc.Query(0)->Tag, 0);  // given back when the scope ends
}

// A table already lent is not lent again, even under the same name.
TEST_F(DataControlTest, TablePoolNeverLendsALentTable) {
  TMAdoTable* a = dc.AcquireTable("DITTE", "PrimaryKey");
  TMAdoTable* b = dc.AcquireTable("DITTE", "RAGSOC");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->IndexName(), "PrimaryKey");
  // Starts at 2 because a and b are already out; the loop lends the rest, and the next request
  // must fail.
  for (int i = 2; i < TDataControl::kPoolSize; ++i) ASSERT_NE(dc.AcquireTable("X", ""), nullptr);
  EXPECT_EQ(dc.AcquireTable("DITTE", "PrimaryKey"), nullptr);
  EXPECT_EQ(told, QStringList{"Troppi oggetti table ..."});
  a->SetConnection(&dc.DBGlobal);
  dc.ReleaseTable(a);
  EXPECT_EQ(a->Tag, 0);
  EXPECT_TRUE(a->TableName().isEmpty());
  EXPECT_EQ(a->Connection(), &dc.DBDitta);
  // The only free table is a, so it is lent again, now under another table name.
  EXPECT_EQ(dc.AcquireTable("VERSIONE", "PrimaryKey"), a);
}

}  // namespace
}  // namespace crv
