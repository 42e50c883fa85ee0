// The company export and import as the operator meets them: the save
// dialog's loop with its messages, the starting folder and the preset
// name; cancelling; an empty company; the import through the dialog; the
// dialogs' filters.
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "framework/operator_boxes.h"
#include "exchange/exchange_fixture.h"
#include "exchange/windows/data_export.h"

namespace crv::test {
namespace {

// The file dialogs, scripted: each call takes the next answer (none left:
// cancelled) and is recorded.
class ScriptedChooser : public CompanyFileChooser {
 public:
  struct Call {
    QString startFolder, preset, filter;
  };
  // Filled by a test before it calls the module. Answers are consumed from the front, so a list
  // shorter than the number of dialogs ends in a null name, which stands for a cancelled dialog.
  QStringList answers;
  QList<Call> calls;

  QString ChooseExportFile(const QString& startFolder, const QString& preset, const QString& filter) override {
    calls << Call{startFolder, preset, filter};
    return answers.isEmpty() ? QString() : answers.takeFirst();
  }
  QString ChooseImportFile(const QString& filter) override {
    // The import dialog is given no folder or preset, so both are recorded as null strings to keep
    // one call list for both dialogs.
    calls << Call{QString(), QString(), filter};
    return answers.isEmpty() ? QString() : answers.takeFirst();
  }
};

// Runs the export module against a scripted file chooser, scripted message boxes and a temporary
// HOME, so that no real dialog opens and the export folder is created under a directory that goes
// away with the test.
class DataExportTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    // qgetenv returns an empty array both for an unset variable and for an empty one; this flag
    // tells TearDown which of the two to restore.
    hadHome_ = qEnvironmentVariableIsSet("HOME");
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home_.path()));  // drive C of the export folder
    auto chooser = std::make_unique<ScriptedChooser>();
    // The raw pointer is taken before the move: the module then owns the chooser, and chooser_
    // stays usable only as long as module_ lives.
    chooser_ = chooser.get();
    module_ = std::make_unique<TDataExport>(global_, std::move(chooser));
  }
  void TearDown() override {
    if (hadHome_)
      qputenv("HOME", oldHome_);
    else
      qunsetenv("HOME");
  }
  QString ExportFolder() const { return home_.filePath("EXPORTCORVELA"); }

  QTemporaryDir home_;
  bool hadHome_ = false;
  QByteArray oldHome_;
  ScriptedChooser* chooser_ = nullptr;
  std::unique_ptr<TDataExport> module_;
  ScriptedBoxes boxes_;
};

const QString kName = "Non è possibile cambiare il nome al file destinazione";
const QString kInside = "Non è possibile esportare nelle cartelle dati della procedura";

TEST_F(DataExportTest, TheSaveDialogAsksAgainUntilADestinationPasses) {
  // The first choice fails twice, on its name and then on its folder; the second fails on its name
  // alone; the third passes. That makes three dialogs and four messages.
  chooser_->answers = {DataFolder + "/COPIA.MDB", Outside("COPIA.MDB"), Outside("KV-0001.MDB")};
  EXPECT_TRUE(module_->ExportDitta("0001"));
  // The success text shows up in errors as well as in informations, so errors gives the whole
  // sequence of messages in order.
  EXPECT_EQ(boxes_.errors, (QStringList{kName, kInside, kName, "Copia effettuata con successo"}));
  EXPECT_EQ(boxes_.informations, QStringList{"Copia effettuata con successo"});
  ASSERT_EQ(chooser_->calls.size(), 3);
  // The export folder at first and again after the data-folder refusal;
  // cleared after any other choice.
  EXPECT_EQ(chooser_->calls[0].startFolder, ExportFolder());
  EXPECT_EQ(chooser_->calls[1].startFolder, ExportFolder());
  EXPECT_EQ(chooser_->calls[2].startFolder, QString());
  for (const ScriptedChooser::Call& call : chooser_->calls) {
    EXPECT_EQ(call.preset, "KV-0001.MDB");
    EXPECT_EQ(call.filter, "Data CorvelaQv|KV-*.mdb");
  }
  EXPECT_TRUE(QFileInfo(ExportFolder()).isDir());  // created when missing
  TMAdoConnection file;
  ASSERT_TRUE(file.Open(Outside("KV-0001.MDB")));
  EXPECT_EQ(file.SelectValue("SELECT OKCORVELA FROM INFODITTA WHERE COD = '0001'").toInt(), -1);
}

TEST_F(DataExportTest, CancellingAfterARefusalDeletesNothing) {
  QFile earlier(Outside("KV-0001.MDB"));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("an earlier export");
  earlier.close();
  // One answer for two dialogs: COPIA.MDB is refused for its name, then the empty list cancels the
  // second dialog.
  chooser_->answers = {Outside("COPIA.MDB")};
  EXPECT_FALSE(module_->ExportDitta("0001"));
  EXPECT_EQ(boxes_.errors, (QStringList{kName, "Copia non riuscita"}));
  // 17 is the length of "an earlier export", so the file already at the destination was neither
  // removed nor rewritten.
  EXPECT_EQ(QFileInfo(Outside("KV-0001.MDB")).size(), 17);
  EXPECT_FALSE(QFile::exists(Outside("COPIA.MDB")));
}

TEST_F(DataExportTest, ACompanyWithoutItsDatabaseIsEmpty) {
  ASSERT_TRUE(global_.Execute("INSERT INTO DITTE (COD, DES) VALUES ('0005', 'SENZA ARCHIVI')"));
  EXPECT_FALSE(module_->ExportDitta("0005"));
  EXPECT_EQ(boxes_.errors, (QStringList{"La ditta scelta è vuota", "Copia non riuscita"}));
  // The missing database is found before a dialog is opened.
  EXPECT_TRUE(chooser_->calls.isEmpty());
  boxes_.errors.clear();
  // No DITTE row has this code, and here the single message is not followed by "Copia non
  // riuscita", unlike for 0005.
  EXPECT_FALSE(module_->ExportDitta("0099"));
  EXPECT_EQ(boxes_.errors, QStringList{"Codice ditta 0099 inesistente"});
}

TEST_F(DataExportTest, TheImportInstallsTheChosenFile) {
  chooser_->answers = {Outside("KV-0001.MDB")};
  ASSERT_TRUE(module_->ExportDitta("0001"));
  {
    TMAdoConnection file;
    ASSERT_TRUE(file.Open(Outside("KV-0001.MDB")));
    // The file keeps its name KV-0001 but now holds company 0002. The import goes by the code
    // inside, and 0001 would already be taken.
    ASSERT_TRUE(file.Execute("UPDATE INFODITTA SET COD = '0002', DES = 'COPIA DI PROVA'"));
  }
  boxes_.errors.clear();
  boxes_.informations.clear();
  chooser_->calls.clear();
  // The export used up the one answer, so this dialog returns a null name.
  EXPECT_FALSE(module_->ImportDitta());  // cancelled: no message
  EXPECT_TRUE(boxes_.errors.isEmpty());
  chooser_->answers = {Outside("KV-0001.MDB")};
  EXPECT_TRUE(module_->ImportDitta());
  EXPECT_EQ(boxes_.errors, QStringList{"Importazione effettuata con successo"});
  EXPECT_EQ(boxes_.informations, QStringList{"Importazione effettuata con successo"});
  // Index 0 is the cancelled dialog, 1 the one answered. value() gives an empty Call instead of
  // failing when the entry is missing.
  EXPECT_EQ(chooser_->calls.value(1).filter, "file dati CorvelaQv|KV-*.mdb|file dati Sulvaro|RW-*.mdb|cartella");
  EXPECT_TRUE(QFile::exists(GetCompanyDatabasePath("0002")));
  EXPECT_EQ(global_.SelectValue("SELECT DES FROM DITTE WHERE COD = '0002'").toString(), "COPIA DI PROVA");
  // A second time the company is there.
  boxes_.errors.clear();
  chooser_->answers = {Outside("KV-0001.MDB")};
  EXPECT_FALSE(module_->ImportDitta());
  EXPECT_EQ(boxes_.errors, QStringList{"La ditta [0002] esiste già"});
}

TEST_F(DataExportTest, TheDialogFiltersMatchWithoutLetterCase) {
  const QStringList filters = DialogNameFilters(module_->SelImportFilter);
  ASSERT_EQ(filters.size(), 3);
  auto matches = [](const QString& filter, const QString& name) {
    // Takes what follows the last bracket and drops the closing one, leaving masks separated by
    // spaces.
    const QString masks = filter.section('(', -1).chopped(1);
    // The regular expression made from a mask is case sensitive, so a name in mixed case passes
    // only if the filter's own masks provide for it.
    for (const QString& mask : masks.split(' '))
      if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask)).match(name).hasMatch()) return true;
    return false;
  };
  // The save dialog gives a typed name the first mask's suffix.
  EXPECT_TRUE(filters[0].startsWith("file dati CorvelaQv (KV-*.MDB ")) << filters[0].toStdString();
  for (const char* name : {"KV-0001.MDB", "kv-0001.mdb", "Kv-A1.Mdb"}) EXPECT_TRUE(matches(filters[0], name)) << name;
  for (const char* name : {"RW-0001.MDB", "KV-0001.ZIP"}) EXPECT_FALSE(matches(filters[0], name)) << name;
  EXPECT_TRUE(matches(filters[1], "RW-0001.MDB"));
  // The last entry has no mask in SelImportFilter and becomes one that accepts every file.
  EXPECT_EQ(filters[2], "cartella (*)");

  TDataExport sibling(global_, std::make_unique<ScriptedChooser>(), "VIVURA");
  int steps = 0;
  sibling.DataModuleCreate([&] { ++steps; });
  EXPECT_EQ(steps, 1);
  // With this program kind the Sulvaro pair comes first, and the export filter equals the import
  // one.
  EXPECT_EQ(sibling.SelImportFilter, "file dati Sulvaro|RW-*.mdb|file dati CorvelaQv|KV-*.mdb|cartella");
  EXPECT_EQ(sibling.SelExportFilter, sibling.SelImportFilter);
}

}  // namespace
}  // namespace crv::test
