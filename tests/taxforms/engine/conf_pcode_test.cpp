/*
 * Checks how a configuration turns its year, model and company into folder paths under one engine
 * root, and when it creates those folders on disk. The keys are only stored when assigned; the
 * tree is made at the first folder request or by an explicit EnsureFolders, and a changed key
 * makes it due again. The fixture gives a test its own temporary root, so folders found there come
 * from that test alone. The last two tests cover where the root itself comes from and the words
 * that name folder kinds.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "taxforms/engine/conf_pcode.h"
#include "taxforms/support/quadro_fixture.h"

namespace crv {
namespace {

// A configuration on an engine root R = <temp>/FISCALI that exists.
class ConfFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root has to exist beforehand, because EnsureFolders makes folders below it but fails
    // when the root itself is absent.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("FISCALI")));
    root_ = dir_.path() + QStringLiteral("/FISCALI");
  }
  // An empty string stands for a key that is not set. Building the configuration touches no
  // folder, so a test can still look at the disk before its first request.
  TConfPCode Conf(const QString& year, const QString& model, const QString& company) {
    TConfPCode conf(test::EnvironmentIn(dir_.path()));
    conf.SetAnnoFisc(year);
    conf.SetModName(model);
    conf.SetCodDitta(company);
    return conf;
  }
  QTemporaryDir dir_;
  QString root_;
};

// An empty model or year in a case means the configuration's own, F24 and 2010. A year passed in
// replaces both places where it appears: 760 with 2009 gives FISC2009/760-2009. The word DEFAULT
// also stands for the configured model, and the RTF kind shares the PDF folder.
TEST_F(ConfFolders, EveryFolderKindOfAWorkspace) {
  TConfPCode conf = Conf(QStringLiteral("2010"), QStringLiteral("F24"), QStringLiteral("0007"));
  const QString r = root_;
  const struct {
    TVirtualPath kind;
    QString model, year, expected;
  } cases[] = {
      {vPathProgram, {}, {}, r},
      {vPathAnacom, {}, {}, r + "/ANACOM"},
      {vPathAnaDitta, {}, {}, r + "/ANACOM/DATI0007"},
      {vPathFisc, {}, {}, r + "/FISC2010"},
      {vPathFisc, {}, "2009", r + "/FISC2009"},
      {vPathBaseFisc, {}, {}, r + "/FISC2010/BASEFISC"},
      {vPathMod, {}, {}, r + "/FISC2010/F24-2010"},
      {vPathMod, "760", "2009", r + "/FISC2009/760-2009"},
      {vPathMod, "DEFAULT", "2009", r + "/FISC2009/F24-2009"},
      {vPathBinAna, {}, {}, r + "/BIN"},
      {vPathBinFisc, {}, {}, r + "/FISC2010/BIN"},
      {vPathBinMod, {}, {}, r + "/FISC2010/F24-2010/BIN"},
      {vPathDatiCom, {}, {}, r + "/FISC2010/F24-2010/DATICOM"},
      {vPathDati, {}, {}, r + "/FISC2010/F24-2010/DATI0007"},
      {vPathModelli, {}, {}, r + "/ANACOM/DATI0007/MOD2010"},
      {vPathModelliPDF, {}, {}, r + "/ANACOM/DATI0007/MOD2010/PDF"},
      {vPathModelliRTF, {}, {}, r + "/ANACOM/DATI0007/MOD2010/PDF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(conf.GetVirtualPath(c.kind, c.model, c.year), c.expected) << int(c.kind) << " " << c.model.toStdString();
  // ANACOM passed as a model leads out of the year folders: its programs are in the root's BIN and
  // its common data in ANACOM itself, with no year needed.
  EXPECT_EQ(conf.GetModelBinPath(QStringLiteral("ANACOM"), {}), r + "/BIN");
  EXPECT_EQ(conf.GetModelDatiPath(QStringLiteral("760"), QStringLiteral("2009")), r + "/FISC2009/760-2009/DATI0007");
  EXPECT_EQ(conf.GetModelDatiComPath(QStringLiteral("ANACOM"), {}), r + "/ANACOM");
}

// A missing key does not have one uniform result: some kinds give an empty path, others a shorter
// path or another folder. A caller therefore cannot take a non-empty answer as proof that the keys
// were set.
TEST_F(ConfFolders, MissingKeysGiveEmptyFolders) {
  TConfPCode noYear = Conf({}, QStringLiteral("F24"), QStringLiteral("0007"));
  // GetBinModPath stays empty without a configured year even though 2010 is passed, while
  // GetModelBinPath on the next line builds the path from its arguments.
  EXPECT_TRUE(noYear.GetBinModPath(QStringLiteral("F24"), QStringLiteral("2010")).isEmpty());
  EXPECT_EQ(noYear.GetModelBinPath(QStringLiteral("F24"), QStringLiteral("2010")), root_ + "/FISC2010/F24-2010/BIN");
  EXPECT_TRUE(noYear.GetVirtualPath(vPathBinFisc).isEmpty());
  EXPECT_TRUE(noYear.GetVirtualPath(vPathModelli).isEmpty());
  // The year is simply appended here, so no year leaves the bare name FISC.
  EXPECT_EQ(noYear.GetVirtualPath(vPathFisc), root_ + "/FISC");
  TConfPCode noModel = Conf(QStringLiteral("2010"), {}, QStringLiteral("0007"));
  // Without a model there is no model data folder, and the company's registry folder is given
  // instead.
  EXPECT_EQ(noModel.GetVirtualPath(vPathDati), root_ + "/ANACOM/DATI0007");
  TConfPCode noCompany = Conf(QStringLiteral("2010"), QStringLiteral("F24"), {});
  EXPECT_EQ(noCompany.GetVirtualPath(vPathDati), root_ + "/FISC2010/F24-2010/DATI");
  EXPECT_TRUE(noCompany.GetVirtualPath(vPathAnaDitta).isEmpty());
}

// Asking for one path makes the tree for the current keys, not just the folder returned. The BIN
// folders of the root and of the year stay out of it while a model is set; the model has a BIN of
// its own.
TEST_F(ConfFolders, TheFirstFolderAskedForCreatesTheTreeOfTheKeys) {
  TConfPCode conf = Conf(QStringLiteral("2011"), QStringLiteral("F24"), QStringLiteral("0001"));
  EXPECT_FALSE(conf.FoldersChecked());
  conf.GetDatiPath();
  EXPECT_TRUE(conf.FoldersChecked());
  for (const char* folder : {"ANACOM", "ANACOM/DATI0001", "ANACOM/DATI0001/MOD2011", "ANACOM/DATI0001/MOD2011/PDF",
                             "FISC2011", "FISC2011/BASEFISC", "FISC2011/F24-2011", "FISC2011/F24-2011/BIN",
                             "FISC2011/F24-2011/DATICOM", "FISC2011/F24-2011/DATI0001"})
    EXPECT_TRUE(QDir(root_ + '/' + folder).exists()) << folder;
  EXPECT_FALSE(QDir(root_ + "/BIN").exists());
  EXPECT_FALSE(QDir(root_ + "/FISC2011/BIN").exists());

  // The same value changes nothing; another one checks again at the next
  // folder request, not at the assignment.
  conf.SetAnnoFisc(QStringLiteral("2011"));
  EXPECT_TRUE(conf.FoldersChecked());
  conf.SetAnnoFisc(QStringLiteral("2012"));
  EXPECT_FALSE(conf.FoldersChecked());
  EXPECT_FALSE(QDir(root_ + "/FISC2012").exists());
  // The request is for the year's folder, yet the company's data folder two levels below it
  // appears too, since the check covers the whole tree again.
  conf.GetFiscPath();
  EXPECT_TRUE(QDir(root_ + "/FISC2012/F24-2012/DATI0001").exists());
}

// The keys decide which BIN is made: a year without a model makes the one under FISC2011, and
// neither year nor model makes the one directly under the root.
TEST_F(ConfFolders, TreesWithoutAModelOrAYear) {
  TConfPCode noModel = Conf(QStringLiteral("2011"), {}, QStringLiteral("0001"));
  EXPECT_TRUE(noModel.EnsureFolders());
  EXPECT_TRUE(QDir(root_ + "/FISC2011/BIN").exists());
  TConfPCode registry = Conf({}, {}, QStringLiteral("0002"));
  EXPECT_TRUE(registry.EnsureFolders());
  EXPECT_TRUE(QDir(root_ + "/BIN").exists());
  EXPECT_TRUE(QDir(root_ + "/ANACOM/DATI0002").exists());
}

TEST_F(ConfFolders, TheFirstFailureEndsTheRun) {
  // A year without a company: the models folder needs one, so nothing under
  // FISC<year> is made.
  TConfPCode noCompany = Conf(QStringLiteral("2011"), QStringLiteral("F24"), {});
  EXPECT_FALSE(noCompany.EnsureFolders());
  // Folders made before the failure are left in place; nothing is rolled back.
  EXPECT_TRUE(QDir(root_ + "/ANACOM").exists());
  EXPECT_FALSE(QDir(root_ + "/FISC2011").exists());
  // The root is never created.
  TConfPCode elsewhere(test::EnvironmentIn(dir_.path() + QStringLiteral("/nowhere")));
  elsewhere.SetAnnoFisc(QStringLiteral("2011"));
  EXPECT_FALSE(elsewhere.EnsureFolders());
  EXPECT_FALSE(QDir(dir_.path() + QStringLiteral("/nowhere")).exists());
}

// Only a program of kind FISCALI takes its root from pcode.dir. The first line counts, without its
// carriage return, and the second is ignored.
TEST_F(ConfFolders, TheRootOfTheOwnBuildComesFromPcodeDir) {
  TaxFormEnvironment env = test::EnvironmentIn(dir_.path());
  QDir().mkpath(env.programFolder);
  test::PutFileBytes(env.programFolder + QStringLiteral("/pcode.dir"), "/srv/fiscali\r\nignorata\r\n");
  TConfPCode accounting(env);
  EXPECT_EQ(accounting.GetProgramPath(), root_);  // this program ignores the file
  env.programKind = QStringLiteral("FISCALI");
  TConfPCode fiscali(env);
  EXPECT_EQ(fiscali.GetProgramPath(), QStringLiteral("/srv/fiscali"));
  QFile::remove(env.programFolder + QStringLiteral("/pcode.dir"));
  // The same object now answers differently, so the file is looked up at the request and not kept
  // from construction. Without it the program's own folder is the root.
  EXPECT_EQ(fiscali.GetProgramPath(), env.programFolder);
}

// A word that is not recognised gives vPathDati and no error. BASEFISC falls there because the
// known word is BASEFIS, and so do lower case and the empty word.
TEST(VirtualPathFromName, WordsAreExactAndUpperCase) {
  const struct {
    const char* word;
    TVirtualPath kind;
  } cases[] = {{"PROGRAM", vPathProgram}, {"ANACOM", vPathAnacom},   {"ANADITT", vPathAnaDitta},
               {"BINANA", vPathBinAna},   {"FISC", vPathFisc},       {"BASEFIS", vPathBaseFisc},
               {"BINFISC", vPathBinFisc}, {"MOD", vPathMod},         {"BINMOD", vPathBinMod},
               {"DATICOM", vPathDatiCom}, {"DATI", vPathDati},       {"BASEFISC", vPathDati},
               {"anacom", vPathDati},     {"", vPathDati}};
  for (const auto& c : cases) EXPECT_EQ(VirtualPathFromName(QString::fromLatin1(c.word)), c.kind) << c.word;
}

}  // namespace
}  // namespace crv
