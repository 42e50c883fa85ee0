/*
 * Checks the path helpers and how SetupFolders turns a program folder into the global paths the
 * program uses. Those globals outlive a test, so each test that reads them calls SetupFolders on
 * its own temporary folder first. By default the paths are derived from the program folder and its
 * parent; a redirection file in the program folder can replace some of them. Link folders for a
 * user come in only when an operator code is given, and they move when the model year changes.
 */
#include "common/folders.h"
#include "common/model_year.h"
#include "common/run_values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace crv;

namespace {
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

bool IsDir(const QString& path) { return QFileInfo(path).isDir(); }
}  // namespace

TEST(Folders, ParentFolder) {
  // A trailing separator does not count as a level, so "/A/B/" gives "/A". Paths with nothing
  // above them, such as "/" and "DATI/", come back as given, while "/A" gives an empty text.
  // Backslashes come back as slashes.
  struct Case { const char* path; const char* parent; } cases[] = {
      {"/A/B", "/A"}, {"/A/B/", "/A"}, {"/A", ""}, {"/", "/"}, {"DATI", "DATI"}, {"DATI/", "DATI/"},
      {"C:\\A\\B", "C:/A"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ParentFolder(c.path), QString(c.parent)) << c.path;
}

TEST(Folders, AddBackslash) {
  EXPECT_EQ(AddBackslash("/a/b"), "/a/b/");
  EXPECT_EQ(AddBackslash("/a/b/"), "/a/b/");
  // An empty path becomes "/", which is the root and no longer a relative path.
  EXPECT_EQ(AddBackslash(""), "/");
}

TEST(Folders, EnsureFolderCreatesOneLevel) {
  QTemporaryDir dir;
  EXPECT_FALSE(EnsureFolder(""));
  // A folder that already exists counts as success.
  EXPECT_TRUE(EnsureFolder(dir.path()));
  EXPECT_TRUE(EnsureFolder(dir.filePath("one")));
  EXPECT_TRUE(IsDir(dir.filePath("one")));
  // The parent "two" is missing, so the call fails, and it must not leave the parent behind.
  EXPECT_FALSE(EnsureFolder(dir.filePath("two/three")));
  EXPECT_FALSE(IsDir(dir.filePath("two")));
}

TEST(Folders, DerivedFromProgramFolder) {
  QTemporaryDir dir;
  const QString root = dir.path();
  const QString program = root + "/QV-CORVELA";
  ASSERT_TRUE(QDir().mkdir(program));
  // The trailing slash is deliberate: the expected paths below have no doubled slash and
  // ProgramFolder has none at its end.
  SetupFolders(program + "/");
  // Each var is a reference to the global itself. DataRoot is the parent of the program folder;
  // the common and sibling folders hang from it, while DataFolder stays inside the program folder.
  struct Case { const QString& var; QString expected; } cases[] = {
      {ProgramFolder, program},
      {DataRoot, root},
      {CommonDataFolder, root + "/QV-ZEMBDATI"},
      {DataFolder, program + "/QV-DATI"},
      {SiblingFolder, root + "/QV-PENNARK"},
      {GlobalDatabasePath, program + "/QV-DATI/QV-GlobalCorvela.MDB"},
      {TablesDatabasePath, root + "/QV-ZEMBDATI/QV-Tabelle.MDB"},
      {DeadlinesDatabasePath, root + "/QV-ZEMBDATI/ZEMBScaden.MDB"},
      {AgendaDatabasePath, root + "/QV-PENNARK/ZEMBAgenda.MDB"},
      {RegistryDatabasePath, root + "/QV-PENNARK/ZEMBAnacom.MDB"},
      {UpdateFolder, root + "/ControlCenter/UpDate/2011"},
      {ConfigToolkitFolder, program + "/config/toolkit"},
      {ManualFolder, program + "/manuale"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.var, c.expected);
  // The test made only the program folder, so these come from SetupFolders itself.
  for (const char* made : {"config/default", "config/toolkit", "config/Import", "config/modelli",
                           "config/bilcee", "LogAccess"})
    EXPECT_TRUE(IsDir(program + "/" + made)) << made;
  EXPECT_TRUE(IsDir(root + "/ControlCenter/UpDate/2011"));
  EXPECT_FALSE(IsDir(program + "/QV-DATI"));  // data folders are not made here
  EXPECT_EQ(JetConnectionString(GlobalDatabasePath), GlobalDatabasePath);
}

TEST(Folders, RedirectionFileWithTwoLines) {
  QTemporaryDir dir;
  const QString program = dir.filePath("install");
  const QString elsewhere = dir.filePath("other");
  ASSERT_TRUE(QDir().mkdir(program));
  ASSERT_TRUE(QDir().mkdir(elsewhere));
  ASSERT_TRUE(QDir().mkdir(elsewhere + "/prog"));
  // Line one gives the program folder and line two the data root; the other paths are derived from
  // those two. The lower-case file name, the CRLF line ends and the closing backslash must make no
  // difference.
  WriteFile(program + "/datiqv.dir", (elsewhere + "/prog\r\n" + elsewhere + "/root\\\r\n").toUtf8());
  SetupFolders(program);
  EXPECT_EQ(ProgramFolder, elsewhere + "/prog");
  EXPECT_EQ(DataRoot, elsewhere + "/root");
  EXPECT_EQ(CommonDataFolder, elsewhere + "/root/QV-ZEMBDATI");
  EXPECT_EQ(DataFolder, elsewhere + "/prog/QV-DATI");
  EXPECT_EQ(SiblingFolder, elsewhere + "/root/QV-PENNARK");
}

TEST(Folders, RedirectionFileWithFourLinesAndBackslashes) {
  QTemporaryDir dir;
  const QString d = dir.path();
  QString windows = d;
  windows.replace('/', '\\');
  // The lines are read in order: program folder, data root, common data folder, data folder. The
  // third is written with backslashes, the fourth is blank, and the fifth must not show up in the
  // paths.
  WriteFile(dir.filePath("DATIQV.DIR"),
            (d + "/p\n" + d + "/r\n" + windows + "\\c\\d\n\n" + "/ignored\n").toUtf8());
  SetupFolders(d);
  EXPECT_EQ(ProgramFolder, d + "/p");
  EXPECT_EQ(DataRoot, d + "/r");
  EXPECT_EQ(CommonDataFolder, d + "/c/d");
  // A blank line keeps the derived value.
  EXPECT_EQ(DataFolder, d + "/p/QV-DATI");
  // Derived from the redirected program folder, d/p, and not from the folder that holds the file.
  EXPECT_EQ(GlobalDatabasePath, d + "/p/QV-DATI/QV-GlobalCorvela.MDB");
}

TEST(Folders, UnreadableRedirectionFileIsAnError) {
  QTemporaryDir dir;
  // A directory with the file's name exists but cannot be read as a file. SetupFolders must throw,
  // whereas with no such entry it would simply use the derived paths.
  ASSERT_TRUE(QDir().mkdir(dir.filePath("DATIQV.DIR")));
  EXPECT_THROW(SetupFolders(dir.path()), std::runtime_error);
}

TEST(Folders, LinkFoldersOnlyAfterLogIn) {
  QTemporaryDir dir;
  const QString program = dir.filePath("prog");
  ASSERT_TRUE(QDir().mkdir(program));
  // Only smart and geri are made, so the last checks show that link folders appear just inside
  // module folders that exist: geriAS is not created and its link path stays empty.
  ASSERT_TRUE(QDir().mkdir(program + "/smart"));
  ASSERT_TRUE(QDir().mkdir(program + "/geri"));
  SetupFolders(program);
  EXPECT_FALSE(IsDir(program + "/smart/link"));
  EXPECT_TRUE(SmartLinkFolder.isEmpty());
  SetupFolders(program, "001");
  EXPECT_TRUE(IsDir(program + "/smart/link/user001"));
  EXPECT_TRUE(IsDir(program + "/geri/link/user001"));
  EXPECT_FALSE(IsDir(program + "/geriAS"));
  EXPECT_EQ(SmartLinkFolder, program + "/smart/link/user001");
  EXPECT_EQ(GeriLinkFolder, program + "/geri/link/user001");
  EXPECT_TRUE(GeriAsLinkFolder.isEmpty());
}

// The sector-study folders follow the model year, the fiscal year of the
// company the program has open.
TEST(Folders, LinkFoldersFollowTheModelYear) {
  QTemporaryDir dir;
  const QString program = dir.filePath("prog");
  ASSERT_TRUE(QDir().mkdir(program));
  ASSERT_TRUE(QDir().mkdir(program + "/geri2011"));
  // SetModelYear takes no operator argument, so the global code has to be set for it. The checks
  // that follow are EXPECTs, which do not return on failure, so the restore at the end is still
  // reached.
  const QString savedOperator = OperatorCode;
  OperatorCode = "001";
  SetupFolders(program, "001");
  EXPECT_EQ(GeriFolder, program + "/geri");
  // Empty despite the operator code, because only geri2011 exists and plain geri does not.
  EXPECT_TRUE(GeriLinkFolder.isEmpty());
  // Changing the year is enough to move the folders; SetupFolders is not called again.
  // GeriAsFolder gets its new name although nothing exists there.
  SetModelYear("2011");
  EXPECT_EQ(GeriFolder, program + "/geri2011");
  EXPECT_EQ(GeriAsFolder, program + "/geriAS2011");
  EXPECT_EQ(GeriLinkFolder, program + "/geri2011/link/user001");
  EXPECT_TRUE(IsDir(GeriLinkFolder));
  // Back to no year: the suffix goes, the link path is cleared, and later tests do not inherit
  // 2011.
  SetModelYear("");
  EXPECT_EQ(GeriFolder, program + "/geri");
  EXPECT_TRUE(GeriLinkFolder.isEmpty());
  OperatorCode = savedOperator;
}
