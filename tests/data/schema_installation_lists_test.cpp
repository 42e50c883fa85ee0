// A new installation carries the standard list definitions, and an
// operator's own file replaces the standard one whole for that operator.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/folders.h"
#include "data/lists/list_context.h"
#include "data/lists/list_files.h"
#include "data/schema/installation.h"
#include "support/installation_fixture.h"

namespace crv {
namespace {

// An unopened file and an empty one both give an empty array, so equal contents don't show that a
// file exists; the comparison of the two folder listings does that before the contents are read.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SchemaInstallationLists, NewInstallationHoldsTheStandardLists) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  const QString source = StandardListsSource();
  ASSERT_FALSE(source.isEmpty());
  const QStringList files = QDir(source).entryList({"*.LST"}, QDir::Files);
  // Keeps the loop below from passing on an empty folder.
  ASSERT_TRUE(files.contains("USER.LST"));
  const QString toolkit = QDir(InstallationProgramFolder(inst.Root())).filePath("config/toolkit");
  // Both listings use the same filter and default order, so a file lacking or added in the toolkit
  // folder fails here.
  EXPECT_EQ(QDir(toolkit).entryList({"*.LST"}, QDir::Files), files);
  for (const QString& name : files)
    EXPECT_EQ(ReadAll(toolkit + "/" + name), ReadAll(source + "/" + name)) << name.toStdString();
}

TEST(SchemaInstallationLists, OperatorFileReplacesTheStandardOneWhole) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  SetListFolders({});  // the folders of the installation's program folder
  // The folder's name ends in the operator code, which is how the AAA set below leads to this
  // file.
  const QString own = QDir(ProgramFolder).filePath("config/userAAA");
  ASSERT_TRUE(QDir().mkpath(own));
  QFile f(own + "/USER.LST");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[MIA]\nTITOLO=I miei operatori\nMASTER=USER\nFLD1=USER,COD,6,Codice\n");
  f.close();

  // The list values are shared beyond this test, so the operator code is put back at the end.
  const QString saved = CurrentListCompanyValues().operatorCode;
  TObjRec rec;
  CurrentListCompanyValues().operatorCode = "AAA";
  ASSERT_TRUE(LoadListDefinition(&rec, "USER", "MIA"));
  EXPECT_EQ(rec.Title, "I miei operatori");
  EXPECT_TRUE(ListSectionExists("USER", "MIA"));
  // The standard file's section is gone for this operator, for every reader.
  EXPECT_FALSE(ListSectionExists("USER", "DEFAULT"));
  // With DEFAULT absent, the search falls back on the section the operator's file does have.
  EXPECT_EQ(FindListSection("USER", "DEFAULT"), "MIA");
  ASSERT_TRUE(LoadListDefinition(&rec, "USER", "DEFAULT"));
  // The load succeeds even without the section, and clears the title left in rec by the load of
  // MIA.
  EXPECT_EQ(rec.Title, "");

  CurrentListCompanyValues().operatorCode = "BBB";  // another operator keeps the standard list
  ASSERT_TRUE(LoadListDefinition(&rec, "USER", "DEFAULT"));
  EXPECT_EQ(rec.Title, "Elenco operatori");
  EXPECT_TRUE(ListSectionExists("USER", "DEFAULT"));
  CurrentListCompanyValues().operatorCode = saved;
}

TEST(SchemaInstallationLists, CopyingNeedsListsToCopy) {
  QTemporaryDir dir;
  QString error;
  EXPECT_FALSE(CopyStandardLists(dir.filePath("nessuna"), dir.filePath("toolkit"), &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace crv
