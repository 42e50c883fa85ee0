// Removing a company with its files, and the group memberships of
// companies and operators in the global database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/run_values.h"
#include "data/ado_connection.h"
#include "registry/engine/companies_archive.h"
#include "registry/engine/group_membership.h"
#include "support/installation_fixture.h"

namespace crv::test {
namespace {

// Runs RemoveCompany on real files in a temporary folder, with the row deletion passed in as a
// callback, so no database engine is involved. The file called a database holds plain text.
class CompanyRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    // Only the paths are set here. The folder does not exist until Install() makes it, which
    // leaves room for the cases of a company never installed.
    files.folder = root.filePath("QV-0002");
    files.database = QDir(files.folder).filePath("KV-0002.MDB");
  }
  void Install() {
    ASSERT_TRUE(QDir().mkpath(files.folder));
    Write(files.database, "company data");
  }
  // The file is closed by the destructor of QFile, so the bytes are on disk when the call returns.
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir root;
  CompanyFiles files;
};

// folderAfter is what is found on disk, folderLeft what the result reports. They differ when the
// row is refused: the folder is still there, but nothing was removed, so it is not reported as
// left behind.
struct RemovalCase {
  const char* name;
  bool installed;
  bool historyCopy;  // another file left in the folder
  bool rowDeleted;   // what the row deletion answers
  bool removed;      // the outcome
  bool databaseAfter, folderAfter, folderLeft;
};

TEST_F(CompanyRemovalTest, FilesGoOnlyOnceTheRowIsGone) {
  const RemovalCase cases[] = {
      {"installed", true, false, true, true, false, false, false},
      {"history copies stay", true, true, true, true, false, true, true},
      {"row refused", true, true, false, false, true, true, false},
      {"row refused, plain folder", true, false, false, false, true, true, false},
      {"never installed", false, false, true, true, false, false, false},
      {"never installed, row refused", false, false, false, false, false, false, false},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one path, so what the previous one left has to go first.
    QDir(files.folder).removeRecursively();
    if (c.installed) Install();
    const QString history = QDir(files.folder).filePath("STORICO2010.MDB");
    if (c.historyCopy) Write(history, "old year");
    // Starts as true so that the check below also fails if the callback never runs.
    bool databaseSeenDuringRowDeletion = true;
    int calls = 0;
    // The database is first renamed aside, then the callback deletes the row; its answer decides
    // whether the renamed file is deleted or gets its name back.
    const CompanyRemoval r = RemoveCompany(files, [&] {
      ++calls;
      databaseSeenDuringRowDeletion = QFileInfo::exists(files.database);
      return c.rowDeleted ? Outcome::Success() : Outcome::Failure("row kept");
    });
    // The row deletion is tried once even when there are no files, so a company never installed
    // can still be removed from the list.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.outcome.Ok(), c.removed) << r.outcome.Message().toStdString();
    if (!c.removed) EXPECT_EQ(r.outcome.Message(), "row kept");
    EXPECT_EQ(r.databaseFound, c.installed);
    // While the row is being deleted no opening can find the database.
    EXPECT_FALSE(databaseSeenDuringRowDeletion);
    EXPECT_EQ(QFileInfo::exists(files.database), c.databaseAfter);
    EXPECT_EQ(QFileInfo::exists(files.folder), c.folderAfter);
    EXPECT_EQ(r.folderLeft, c.folderLeft);
    if (c.historyCopy) EXPECT_TRUE(QFileInfo::exists(history));
    if (c.databaseAfter) {
      QFile back(files.database);
      ASSERT_TRUE(back.open(QIODevice::ReadOnly));
      // The content is compared, not just the name, to show that the original file came back and
      // not an empty one.
      EXPECT_EQ(back.readAll(), "company data");
      // Nothing but the database and the history copy.
      EXPECT_EQ(QDir(files.folder).entryList(QDir::Files).size(), c.historyCopy ? 2 : 1);
    } else if (c.folderAfter) {
      EXPECT_EQ(QDir(files.folder).entryList(QDir::Files), QStringList{"STORICO2010.MDB"});
    }
  }
}

TEST_F(CompanyRemovalTest, ADatabaseThatCannotBeSetAsideIsNotRemoved) {
  Install();
  // The database cannot be renamed aside (in use, or a read-only folder),
  // whoever runs the program.
  bool rowTouched = false;
  QStringList tried;
  const CompanyRemoval r = RemoveCompany(
      files,
      [&] {
        rowTouched = true;
        return Outcome::Success();
      },
      [&](const QString& from, const QString&) {
        // Answering false without touching the disk makes the failure the same on every system and
        // for every user, which real file permissions would not.
        tried << from;
        return false;
      });
  EXPECT_FALSE(r.outcome.Ok());
  EXPECT_EQ(r.outcome.Message(), QString::fromUtf8(kCompanyRemovalFailed));
  // One attempt, on the database itself: there is no second try and no other file is renamed.
  EXPECT_EQ(tried, QStringList{files.database});
  // The row is still in place because setting the file aside comes first; the other order could
  // lose the row and keep the files.
  EXPECT_FALSE(rowTouched);
  EXPECT_TRUE(QFileInfo::exists(files.database));
}

// The row cannot be deleted and the database cannot get its name back: the
// failure says where it was left.
TEST_F(CompanyRemovalTest, ADatabaseLeftAsideIsNamed) {
  Install();
  int renames = 0;
  // The first rename, which sets the file aside, is really done. The second, which should give the
  // name back, stops at the counter and answers false, so the file stays under its temporary name.
  const CompanyRemoval r = RemoveCompany(
      files, [] { return Outcome::Failure("riga bloccata"); },
      [&](const QString& from, const QString& to) { return ++renames == 1 && QFile::rename(from, to); });
  EXPECT_FALSE(r.outcome.Ok());
  EXPECT_TRUE(r.outcome.Message().startsWith(QString::fromUtf8(kCompanyRemovalFailed)));
  EXPECT_TRUE(r.outcome.Message().contains(files.database + ".ELIMINATO")) << r.outcome.Message().toStdString();
  EXPECT_TRUE(QFileInfo::exists(files.database + ".ELIMINATO"));
}

// Runs the membership functions on the global database of a test installation. OperatorCode is
// global and is restored after each test.
class GlobalTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    ASSERT_TRUE(global.Open(inst.GlobalDatabase()));
    savedOperator = OperatorCode;
    OperatorCode = "SYS";
    // The three companies cover no group, another group, and a group made of blanks.
    Exec("INSERT INTO DITTE (COD, DES, GRUPPO) VALUES ('0001', 'ROSSI', NULL), ('0002', 'BIANCHI', 'B'), "
         "('0003', 'VERDI', '  ')");
    // USER is a reserved word in SQL, so the table name is quoted here and wherever it is passed
    // to Group().
    Exec("INSERT INTO \"USER\" (COD, USERNAME, GRUPPO) VALUES ('001', 'MARIO', NULL), ('002', 'ANNA', 'B')");
  }
  void TearDown() override { OperatorCode = savedOperator; }
  void Exec(const QString& sql) { ASSERT_TRUE(global.Execute(sql)) << global.LastError().toStdString(); }
  // NULL comes back as an empty string, so a test that must tell the two apart asks the database
  // directly. The table name is joined into the text because SQL cannot bind it as a parameter.
  QString Group(const QString& table, const QString& code) {
    return global.SelectValue("SELECT GRUPPO FROM " + table + " WHERE COD = ?", {code}).toString();
  }
  InstallationFixture inst;
  TMAdoConnection global;
  QString savedOperator;
};

TEST_F(GlobalTablesTest, AMemberJoinsOnlyWhenItHasNoGroup) {
  struct Case {
    GroupMember kind;
    const char *table, *code, *held, *after;
  } cases[] = {
      {GroupMember::Company, "DITTE", "0001", "", "A"},
      {GroupMember::Company, "DITTE", "0002", "B", "B"},
      {GroupMember::Company, "DITTE", "0003", "", "A"},  // blanks are no group
      {GroupMember::Operator, "\"USER\"", "001", "", "A"},
      {GroupMember::Operator, "\"USER\"", "002", "B", "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A value no group has, so an empty result proves that JoinGroup wrote to it.
    QString held = "?";
    const Outcome r = JoinGroup(global, "SYS", c.kind, c.code, "A", &held);
    // A member already in group B is not an error: the outcome is Ok and the group stays B. The
    // caller learns from held whether the join took place.
    EXPECT_TRUE(r.Ok()) << r.Message().toStdString();
    EXPECT_EQ(held, c.held);
    EXPECT_EQ(Group(c.table, c.code), c.after);
  }
  EXPECT_EQ(global.SelectValue("SELECT VAROP FROM DITTE WHERE COD = '0001'").toString(), "SYS");
  QString held;
  EXPECT_FALSE(JoinGroup(global, "SYS", GroupMember::Company, "9999", "A", &held).Ok());
  // The unknown code fails after a transaction may have begun; it must not stay open for the next
  // caller.
  EXPECT_FALSE(global.InTransaction());
}

// An operator limited to a group moves no company and no operator in or out
// of any group, his own included, whichever window asks.
TEST_F(GlobalTablesTest, AnOperatorLimitedToAGroupMovesNoMember) {
  const QString refused = "Opzione non consentita all'operatore corrente";
  // Puts a company inside the operator's own group, so that taking it out is tried as well as
  // bringing one in.
  Exec("UPDATE DITTE SET GRUPPO = 'A' WHERE COD = '0003'");
  QString held;
  // The last argument is the group the operator is limited to. Left out, as in the other tests, it
  // sets no limit.
  EXPECT_EQ(JoinGroup(global, "001", GroupMember::Operator, "001", "A", &held, "A").Message(), refused);
  EXPECT_EQ(LeaveGroup(global, "001", GroupMember::Operator, "002", "B").Message(), refused);
  EXPECT_EQ(JoinGroup(global, "001", GroupMember::Company, "0001", "A", &held, "A").Message(), refused);
  EXPECT_EQ(LeaveGroup(global, "001", GroupMember::Company, "0003", "A").Message(), refused);
  EXPECT_EQ(LeaveGroup(global, "001", GroupMember::Company, "0002", "A").Message(), refused);
  EXPECT_EQ(Group("\"USER\"", "001"), "");
  EXPECT_EQ(Group("\"USER\"", "002"), "B");
  EXPECT_EQ(Group("DITTE", "0001"), "");
  EXPECT_EQ(Group("DITTE", "0002"), "B");
  EXPECT_EQ(Group("DITTE", "0003"), "A");
  EXPECT_FALSE(global.InTransaction());
  EXPECT_TRUE(GroupsChangeable("").Ok());
  // Blanks around the name do not lift the limit.
  EXPECT_EQ(GroupsChangeable(" A ").Message(), refused);
}

TEST_F(GlobalTablesTest, LeavingClearsTheGroupAndAFailedWriteSaysSo) {
  ASSERT_TRUE(LeaveGroup(global, "SYS", GroupMember::Company, "0002").Ok());
  // Checked as NULL on purpose: Group() would also accept an empty text.
  EXPECT_TRUE(global.SelectValue("SELECT GRUPPO FROM DITTE WHERE COD = '0002'").isNull());
  ASSERT_TRUE(LeaveGroup(global, "SYS", GroupMember::Operator, "002").Ok());
  EXPECT_TRUE(global.SelectValue("SELECT GRUPPO FROM \"USER\" WHERE COD = '002'").isNull());
  // An UPDATE that matches no row is no SQL error, so a missing member has to be detected and
  // reported separately.
  EXPECT_FALSE(LeaveGroup(global, "SYS", GroupMember::Company, "9999").Ok());

  // Makes every later UPDATE on DITTE fail inside the database, which gives a write error without
  // damaging the file.
  Exec("CREATE TRIGGER refuse BEFORE UPDATE ON DITTE BEGIN SELECT RAISE(ABORT, 'refused'); END");
  QString held;
  const Outcome join = JoinGroup(global, "SYS", GroupMember::Company, "0001", "A", &held);
  EXPECT_FALSE(join.Ok());
  // The database's own text reaches the message, so the reason is not lost.
  EXPECT_TRUE(join.Message().contains("refused")) << join.Message().toStdString();
  EXPECT_FALSE(LeaveGroup(global, "SYS", GroupMember::Company, "0001").Ok());
  EXPECT_TRUE(global.SelectValue("SELECT GRUPPO FROM DITTE WHERE COD = '0001'").isNull());
  // Both failed writes have closed their transaction, and the group is still NULL.
  EXPECT_FALSE(global.InTransaction());
}

}  // namespace
}  // namespace crv::test
