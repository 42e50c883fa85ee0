/*
 * Checks two ways of finding the version kept in the VERSIONE table of a database file: a walk
 * over the file's pages, which may leave the answer undecided, and a full read, which must give
 * the version even then. The fixture sets up an installation with one company. The tests read its
 * databases, altered copies of the company's one, and files built or damaged by hand.
 */
#include "data/file_version.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/schema/update_protocol.h"
#include "support/installation_fixture.h"

using namespace crv;

namespace {

QByteArray FileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Stops at the first statement that fails. Opening with true creates a file that is not there yet,
// as the large database needs, and the list may carry its own BEGIN and COMMIT.
bool RunStatements(const QString& path, const QStringList& statements) {
  TMAdoConnection db;
  if (!db.Open(path, true)) return false;
  for (const QString& sql : statements)
    if (!db.Execute(sql)) return false;
  return true;
}

class FileVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    company = inst.AddCompany("0001", "ROSSI SRL");
    ASSERT_FALSE(company.isEmpty());
  }
  // A copy of the company database, changed by the statements.
  QString CompanyCopy(const QString& name, const QStringList& statements = {}) {
    const QString path = dir.filePath(name);
    // QFile::copy does not overwrite, so each copy within a test needs a name of its own.
    EXPECT_TRUE(QFile::copy(company, path));
    EXPECT_TRUE(RunStatements(path, statements));
    return path;
  }
  test::InstallationFixture inst;
  QTemporaryDir dir;
  QString company;
};

// The page walk reads what a query reads, on the program's own databases
// and on layouts they do not have (the row deep in a large table, columns
// in another order, a schema row longer than a page before the table).
TEST_F(FileVersionTest, ThePageWalkReadsTheVersionRowAsAQueryWould) {
  // The 700 columns make a CREATE TABLE text of over 7500 characters, more than a page of 4096
  // bytes, so the schema row before that of VERSIONE spills onto further pages.
  QString filler;
  for (int i = 0; i < 700; ++i) filler += QStringLiteral(", C%1 TEXT").arg(i);
  // Both readers must give the same rel. Only the row with COD 01 counts, so a file holding just
  // 02 has no version, and the blank at the end of "5.1 " must be kept.
  struct Case {
    QString path;
    VersionPeek peek;
    QString rel;
  } cases[] = {
      {company, VersionPeek::Found, CompanySchemaVersion},
      {inst.GlobalDatabase(), VersionPeek::Found, GlobalSchemaVersion},
      {CompanyCopy("older.mdb", {"UPDATE VERSIONE SET REL = '5.1 ' WHERE COD = '01'"}), VersionPeek::Found, "5.1 "},
      {CompanyCopy("null.mdb", {"UPDATE VERSIONE SET REL = NULL"}), VersionPeek::NotFound, ""},
      {CompanyCopy("norow.mdb", {"DELETE FROM VERSIONE"}), VersionPeek::NotFound, ""},
      {CompanyCopy("other.mdb", {"DELETE FROM VERSIONE WHERE COD = '01'",
                                 "INSERT INTO VERSIONE (COD, REL) VALUES ('02', '9.9')"}),
       VersionPeek::NotFound, ""},
  };
  const QString large = dir.filePath("large.db");
  QStringList build{"CREATE TABLE WIDE (ID INTEGER" + filler + ")",
                    "CREATE TABLE VERSIONE (REL TEXT, PAD TEXT, \"COD\" TEXT COLLATE NOCASE PRIMARY KEY)",
                    "BEGIN"};
  // With 300 characters of padding each, 3000 rows fill some 900000 bytes, so the walk has to
  // cross many pages to reach row 1777, the only one with COD 01.
  for (int i = 0; i < 3000; ++i)
    build << QStringLiteral("INSERT INTO VERSIONE (REL, PAD, COD) VALUES ('r%1', '%2', '%3')")
                 .arg(i)
                 .arg(QString(300, QChar('x')))
                 .arg(i == 1777 ? QStringLiteral("01") : QStringLiteral("K%1").arg(i));
  build << "COMMIT";
  ASSERT_TRUE(RunStatements(large, build));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    QString rel;
    EXPECT_EQ(PeekDatabaseFileVersion(c.path, rel), c.peek);
    EXPECT_EQ(rel, c.rel);
    QString read;
    // The full read answers only yes or no: a null REL and a missing row both give false and an
    // empty text.
    EXPECT_EQ(ReadDatabaseFileVersion(c.path, read), c.peek == VersionPeek::Found);
    EXPECT_EQ(read, c.rel);
  }
  QString rel;
  EXPECT_EQ(PeekDatabaseFileVersion(large, rel), VersionPeek::Found);
  EXPECT_EQ(rel, "r1777");
}

// What the walk does not read is read by a query; nothing is written.
TEST_F(FileVersionTest, OtherFilesAreReadByAQueryAndLeftUntouched) {
  // SQLite records the WAL mode in the file itself, so it outlasts this connection. In that mode
  // the newest rows may lie in a separate log, which the pages of the main file do not show.
  const QString wal = CompanyCopy("wal.mdb", {"PRAGMA journal_mode=WAL", "UPDATE VERSIONE SET REL = '6.1'"});
  const QByteArray before = FileHash(wal);
  QString rel;
  EXPECT_EQ(PeekDatabaseFileVersion(wal, rel), VersionPeek::Undecided);
  EXPECT_TRUE(ReadDatabaseFileVersion(wal, rel));
  EXPECT_EQ(rel, "6.1");
  EXPECT_EQ(FileHash(wal), before);

  const QByteArray companyBefore = FileHash(company);
  EXPECT_TRUE(ReadDatabaseFileVersion(company, rel));
  EXPECT_EQ(FileHash(company), companyBefore);

  QFile junk(dir.filePath("junk.mdb"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(8192, 'x'));
  junk.close();
  for (const QString& path : {junk.fileName(), dir.filePath("missing.mdb")}) {
    // rel still holds the version read before; unless cleared, it would fail the check that a
    // failed read leaves it empty.
    rel.clear();
    EXPECT_FALSE(ReadDatabaseFileVersion(path, rel)) << path.toStdString();
    EXPECT_TRUE(rel.isEmpty());
  }
}

// Damaged pages never crash the walk: it reads a version, finds none, or
// leaves the file to the query.
TEST_F(FileVersionTest, DamagedPagesAreSurvived) {
  QFile source(company);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  // A fixed seed repeats the same damage at every run, so a failing round can be found again.
  QRandomGenerator random(48);
  const QString path = dir.filePath("damaged.mdb");
  int found = 0;
  for (int round = 0; round < 200; ++round) {
    QByteArray damaged = bytes;
    const int pageSize = 4096;
    const int limit = qMin<int>(damaged.size(), 64 * pageSize);
    for (int k = 0; k < 8; ++k) {
      // Offsets run from 100 to limit - 1: the 100-byte header of a SQLite file stays whole, so
      // the walk gets past it and meets the damage in the pages.
      const int at = 100 + random.bounded(limit - 100);
      damaged[at] = char(random.bounded(256));
    }
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(damaged);
    out.close();
    QString rel;
    const VersionPeek peek = PeekDatabaseFileVersion(path, rel);
    // The version itself is not compared, since the damage may have fallen on its own text.
    if (peek == VersionPeek::Found) ++found;
  }
  EXPECT_GT(found, 0);  // most damage falls on pages the walk does not read
}

}  // namespace
