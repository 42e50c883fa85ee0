// A received transfer: opened from its package, and checked against the
// company and the direction of exchange before anything is written.
#include <QDir>
#include <QFile>

#include "exchange/engine/working_files.h"
#include "exchange/engine/transfer_check.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/exchange_fixture.h"

namespace crv::test {
namespace {

// Tests receiving a transfer in two stages: opening its package into a database file, and checking
// that database against the company. SetUp writes a transfer database from a template and fills in
// one company row and one information row that agree with the receiver, so each refusal comes from
// a deliberate change. The table test alters that open database through SQL. The package tests
// close it first, zip the file, and follow the unpacked copy until it is removed.
class TransferCheckTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    // The same VAT number goes into the transfer below; without this match the unchanged transfer
    // would be refused.
    ASSERT_TRUE(company_.Db().Execute("UPDATE ANADITTA SET PIVA = '01234567890' WHERE COD = '01'"));
    transferPath_ = Outside("T-ABC-00001.mdb");
    ASSERT_TRUE(WriteTransferTemplate(Source(), transferPath_));
    ASSERT_TRUE(transfer_.Open(transferPath_));
    ASSERT_TRUE(transfer_.Execute("INSERT INTO ANADITTA (COD, RAGSOC, PIVA) VALUES ('01', 'ROSSI SRL', '01234567890')"));
    ASSERT_TRUE(transfer_.Execute("INSERT INTO INFO (COD, MONETABASE, VERSIONE, SEDE, MOV_DAL) "
                                  "VALUES ('01', 'Euro', '12.6', '00', '2011-01-01')"));
  }
  // Only the kind varies between cases. The site XX is what the own-site case copies into SEDE,
  // and the date gives the 01/01/2011 limit quoted in the last case.
  ReceiverState Receiver(int kind = 1) const { return {kind, "XX", "Euro", QDate(2011, 1, 1)}; }

  QString transferPath_;
  TMAdoConnection transfer_;
};

TEST_F(TransferCheckTest, TheChecksAsATable) {
  // Closes the message list of every refused case, after the specific reasons.
  const QString refused = "Non è possibile eseguire l'importazione";
  struct Case {
    const char* title;
    const char* change;  // on the transfer
    int kind;
    // The exact messages in order; an empty list means the transfer is accepted. Version 6.8
    // passes because text comparison looks at the first character, and '6' sorts after the '1' of
    // 12.6, whereas 12.5 sorts before it.
    QStringList messages;
  } cases[] = {
      {"a transfer of this company from its head office", "", 1, {}},
      {"another VAT number", "UPDATE ANADITTA SET PIVA = '99999999999'", 1,
       {"Ditta da importare ->ROSSI SRL\rcon partita IVA diversa da quella corrente", refused}},
      {"an old version in another currency", "UPDATE INFO SET VERSIONE = '12.5', MONETABASE = 'Lire'", 1,
       {"Valuta ditta da importare -> Lire\rdiversa da corrente Euro", "Versione archivi -> 12.5 trasmittente \r non aggiornata",
        refused}},
      {"a version compared as text", "UPDATE INFO SET VERSIONE = '6.8'", 1, {}},
      {"the receiver's own site", "UPDATE INFO SET SEDE = 'XX'", 3,
       {"Sede -> XX trasmittente \r uguale a ricevente XX", refused}},
      {"kind 1 from a branch", "UPDATE INFO SET SEDE = 'S1'", 1,
       {"I dati non sono stati trasmessi dalla sede principale", refused}},
      {"kind 2 from the head office", "", 2, {"I dati si riferiscono alla sede principale", refused}},
      {"kind 2 from a branch", "UPDATE INFO SET SEDE = 'S1'", 2, {}},
      {"kind 4 from a branch", "UPDATE INFO SET SEDE = 'S1'", 4,
       {"I dati non si riferiscono a rettifiche effettuate dalla sede principale", refused}},
      {"a day before the year", "UPDATE INFO SET MOV_DAL = '2010-12-31'", 1,
       {"Non è possibile importare movimenti antecedenti il 01/01/2011", refused}},
  };
  for (const Case& c : cases) {
    // All cases share one database, so both tables go back to the accepted values first; otherwise
    // the 'Lire' of one case would add a message to the next.
    ASSERT_TRUE(transfer_.Execute("UPDATE INFO SET VERSIONE = '12.6', MONETABASE = 'Euro', SEDE = '00', "
                                  "MOV_DAL = '2011-01-01'"));
    ASSERT_TRUE(transfer_.Execute("UPDATE ANADITTA SET PIVA = '01234567890'"));
    if (*c.change) ASSERT_TRUE(transfer_.Execute(c.change)) << c.title;
    // A leftover entry shows that the check replaces the caller's list, even when it accepts and
    // has nothing to report.
    QStringList messages{"stale"};
    const Outcome r = CheckTransfer(company_.Db(), transfer_, Receiver(c.kind), &messages);
    EXPECT_EQ(bool(r), c.messages.isEmpty()) << c.title;
    EXPECT_EQ(messages, c.messages) << c.title;
  }
}

TEST_F(TransferCheckTest, ReceivedPackagesAreOpenedOrRefused) {
  transfer_.Close();
  const QString package = Outside("T-ABC-00001.zip");
  ASSERT_TRUE(ZipTransferFile(transferPath_, package));
  // With the source file gone, the database opened below can only have come from the package.
  QFile::remove(transferPath_);
  const QString operatorFolder = Outside("user001");
  ASSERT_TRUE(QDir().mkpath(operatorFolder));
  QString database;
  ASSERT_TRUE(OpenTrasfFile(package, operatorFolder, ExchangeRun(), &database));
  // Unpacked into a folder of its own below the operator's folder.
  EXPECT_EQ(QFileInfo(database).fileName(), "T-ABC-00001.mdb");
  // The first path() gives the folder holding the database, the second its parent, which must be
  // the operator's folder.
  EXPECT_EQ(QFileInfo(QFileInfo(database).path()).path(), operatorFolder);
  TMAdoConnection opened;
  ASSERT_TRUE(opened.Open(database));
  EXPECT_EQ(opened.SelectValue("SELECT SEDE FROM INFO").toString(), "00");
  // Closed before removal, since an open database file can keep its folder from being deleted.
  opened.Close();

  RemoveReceivedTransfer(database);
  EXPECT_TRUE(QDir(operatorFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

  // A warehouse transfer, by any letter case of its name; a folder
  // holding the letters does not count.
  ASSERT_TRUE(QDir().mkpath(Outside("Immagini")));
  // "Immagini" contains the letters "mag", so this opens only if the file name alone is examined.
  ASSERT_TRUE(QFile::copy(package, Outside("Immagini/T-ABC-00001.zip")));
  ASSERT_TRUE(OpenTrasfFile(Outside("Immagini/T-ABC-00001.zip"), operatorFolder, ExchangeRun(), &database));
  RemoveReceivedTransfer(database);
  // The content is the package accepted above, so the refusal rests on the name.
  ASSERT_TRUE(QFile::copy(package, Outside("T-Mag-00001.zip")));
  EXPECT_EQ(OpenTrasfFile(Outside("T-Mag-00001.zip"), operatorFolder, ExchangeRun(), &database).Message(),
            "File specificato non valido !");
  // A package whose database bears another name.
  ASSERT_TRUE(QFile::copy(package, Outside("T-XYZ-00002.zip")));
  // The zip still holds T-ABC-00001.mdb, while the name looked for follows the package:
  // T-XYZ-00002.mdb.
  const Outcome other = OpenTrasfFile(Outside("T-XYZ-00002.zip"), operatorFolder, ExchangeRun(), &database);
  EXPECT_EQ(other.Message(),
            "File specificato non valido !\nFile: " + QDir(operatorFolder).filePath("T-XYZ-00002.mdb") + " non trovato.");
  // Refused openings must clean up too: no caller has a database path to remove.
  EXPECT_TRUE(QDir(operatorFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Without an operator folder a package is unpacked below the installation,
// else below the temporary folder: never into the working folder, and
// nothing is left once the transfer is closed.
TEST_F(TransferCheckTest, APackageIsUnpackedBelowAProperFolderAndRemovedAfterUse) {
  transfer_.Close();
  const QString package = Outside("T-ABC-00001.zip");
  ASSERT_TRUE(ZipTransferFile(transferPath_, package));
  // The program folder and current directory are process-wide. Their values are captured on
  // construction, before the changes below, and the destructor puts them back even when an ASSERT
  // leaves the test early.
  struct Restore {
    QString program = ProgramFolder, working = QDir::currentPath();
    ~Restore() {
      ProgramFolder = program;
      QDir::setCurrent(working);
    }
  } restore;
  const QString working = Outside("working"), installation = Outside("installation");
  ASSERT_TRUE(QDir().mkpath(working));
  // An empty current directory exposes stray output: a relative "config/user001" used as it stands
  // would appear here.
  ASSERT_TRUE(QDir::setCurrent(working));
  struct Case {
    const char* title;
    QString operatorFolder, programFolder, expected;
  } cases[] = {
      {"the operator's folder", Outside("user001"), installation, Outside("user001")},
      {"no operator folder", "", installation, installation},
      {"a relative operator folder", "config/user001", installation, installation},
      {"neither folder", "", "", QDir::tempPath()},
  };
  for (const Case& c : cases) {
    ProgramFolder = c.programFolder;
    EXPECT_EQ(ReceivingFolder(c.operatorFolder), QDir::cleanPath(c.expected)) << c.title;
    QString database;
    const Outcome r = OpenTrasfFile(package, c.operatorFolder, ExchangeRun(), &database);
    EXPECT_TRUE(r) << c.title << ": " << r.Message().toStdString();
    EXPECT_EQ(QFileInfo(QFileInfo(database).path()).path(), QDir::cleanPath(c.expected)) << c.title;
    RemoveReceivedTransfer(database);
    // The unpacking folder itself must go, not just the database in it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(database).path())) << c.title;
    EXPECT_TRUE(QDir(working).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << c.title;
  }
}

}  // namespace
}  // namespace crv::test
