// The company import: the Part's refusals and damaged files as a table,
// the installed company, a failure at each step, damaged copies.
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>

#include <csignal>
#include <cstdlib>

#include "exchange/engine/company_export.h"
#include "exchange/engine/company_import.h"
#include "exchange/exchange_fixture.h"
#include "support/mutations.h"

namespace crv::test {
namespace {

// Exports company 0001, alters the exported file with SQL or raw bytes, and imports it as another
// company. Import runs the three stages of CompanyImport in order: Read examines the file, Check
// decides whether it may be installed here, and Install puts the database in place and registers
// it in DITTE. A fault callback, asked at each ImportStep, can fail a step, kill the process or
// start a second import in the middle of the first. After a refusal the tests compare the data
// folder with its state before, as an import must succeed whole or leave nothing.
class CompanyImportTest : public ExchangeTest {
 protected:
  // An export of company 0001 outside the installation, its INFODITTA then
  // changed by the statements given.
  QString MakeExport(const QStringList& changes, const QString& name = "KV-0001.MDB") {
    CompanyRow row;
    EXPECT_TRUE(ReadCompanyRow(global_, "0001", &row));
    const QString file = Outside(name);
    // Several tests reuse one name, so the file of the previous case goes first and each export
    // starts from the unaltered company.
    QFile::remove(file);
    const Outcome r = WriteCompanyExport(Source(), file, ExportInfoFor(row, "SYS", "CRVWIN", QDateTime::currentDateTime(), Source()));
    EXPECT_TRUE(r) << r.Message().toStdString();
    TMAdoConnection db;
    EXPECT_TRUE(db.Open(file));
    // The statements run on the exported file and not on company 0001, which stays intact for the
    // next export.
    for (const QString& sql : changes) EXPECT_TRUE(db.Execute(sql)) << sql.toStdString() << db.LastError().toStdString();
    return file;
  }
  // Used to show that a file was not written to: equal digests before and after mean equal
  // contents.
  static QByteArray Digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
  }
  // Each stage runs only if the one before succeeded, so the outcome returned is that of the first
  // failure. The fault reaches Read and Install; Check has no steps to interrupt.
  Outcome Import(const QString& file, const QString& kind = "CRVWIN", const ImportStepFault& fault = {}) {
    CompanyImport import(kind);
    Outcome r = import.Read(file, fault);
    if (r) r = import.Check();
    if (r) r = import.Install(global_, fault);
    return r;
  }
};

TEST_F(CompanyImportTest, InstallsTheCompanyWithoutItsInfoTable) {
  // The file is still called KV-0001.MDB: the code in INFODITTA, not the file name, decides which
  // company is installed.
  const QString file = MakeExport({"UPDATE INFODITTA SET COD = '0002', DES = 'SECONDA SRL', TIPOCONT = 3, GRUPPO = 'G1'"});
  const Outcome r = Import(file);
  ASSERT_TRUE(r) << r.Message().toStdString();
  const QString installed = GetCompanyDatabasePath("0002");
  ASSERT_TRUE(QFile::exists(installed));
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(installed));
  EXPECT_EQ(db.SelectValue("SELECT count(*) FROM sqlite_master WHERE name = 'INFODITTA'").toInt(), 0);
  EXPECT_EQ(db.SelectValue("PRAGMA integrity_check").toString(), "ok");
  QList<QVariantList> rows;
  ASSERT_TRUE(global_.Select("SELECT DES, TIPOCONT, OKARCSTD, GRUPPO, VAROP, NEWOP FROM DITTE WHERE COD = '0002'", {},
                             &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), "SECONDA SRL");
  EXPECT_EQ(rows[0][1].toInt(), 3);
  EXPECT_EQ(rows[0][3].toString(), "G1");
  EXPECT_EQ(rows[0][4].toString(), "SYS");  // stamped as a change, as the Part says
  EXPECT_TRUE(rows[0][5].isNull());
  // Only the installed database is left: no working copies.
  EXPECT_EQ(QDir(GetCompanyFolder("0002")).entryList(QDir::Files | QDir::Hidden), QStringList{"KV-0002.MDB"});
  // The filter is a wildcard pattern: it matches names that begin with a dot and end in "part",
  // hence the Hidden flag.
  EXPECT_TRUE(QDir(DataFolder).entryList({".*part"}, QDir::Files | QDir::Hidden).isEmpty());
}

// An export of an earlier release of the same schema version lacks the
// tables a later release added without a new version: installed, the
// company gets them when it is opened.
TEST_F(CompanyImportTest, AnExportWithoutTheTablesALaterReleaseAddedIsInstalled) {
  // MOVCANC may be missing at the current release, unlike MOVCON or MOVIVA, whose absence is
  // refused in the table of cases below.
  const QString file = MakeExport({"UPDATE INFODITTA SET COD = '0002', DES = 'SECONDA SRL'", "DROP TABLE MOVCANC"});
  const Outcome r = Import(file);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_TRUE(QFile::exists(GetCompanyDatabasePath("0002")));
}

TEST_F(CompanyImportTest, RefusalsAndDamagedFilesAsATable) {
  // Company 0003 has a row in DITTE but no database. One case installs a file with this code, and
  // the last check expects the row to keep this name and not take ALTRO NOME from the file.
  ASSERT_TRUE(global_.Execute("INSERT INTO DITTE (COD, DES) VALUES ('0003', 'SOLO IN ARCHIVIO')"));
  // Read's refusals name the file after the heading; those of Check, such as a company that
  // already exists, come without this prefix.
  const QString failed = "Importazione non riuscita\nKV-0001.MDB: ";
  // Each case is an export changed by SQL, the kind of program that reads it, and the exact
  // message. Flags that are null count as not set, and the tax-return flag is looked at before the
  // sibling one. For a missing table or column, the release in VERSIONE decides: FLAGVALUE dropped
  // at 5.4 is accepted because the update from 5.4 creates it, while at 6.7 the update no longer
  // does and the file is refused.
  struct Case {
    const char* title;
    QStringList changes;
    QString kind;
    QString message;  // empty: installed
  } cases[] = {
      {"this program's file", {"UPDATE INFODITTA SET COD = '0002'"}, "CRVWIN", ""},
      {"flags all null", {"UPDATE INFODITTA SET COD = '0002', OKSULVARO = NULL, OKCORVELA = NULL, OKFISC = NULL"},
       "VIVURA", ""},
      {"tax-return file in its own kind", {"UPDATE INFODITTA SET COD = '0002', OKCORVELA = 0, OKFISC = -1"},
       "FISCALI", ""},
      {"tax-return file", {"UPDATE INFODITTA SET COD = '0002', OKFISC = -1"}, "CRVWIN", "Formato dati non compatibile"},
      {"sibling file", {"UPDATE INFODITTA SET COD = '0002', OKCORVELA = 0, OKSULVARO = -1"}, "CRVWIN",
       "Formato dati origine Sulvaro"},
      {"both: the first check speaks", {"UPDATE INFODITTA SET COD = '0002', OKSULVARO = -1, OKFISC = -1"}, "CRVWIN",
       "Formato dati non compatibile"},
      {"this kind in a sibling build", {"UPDATE INFODITTA SET COD = '0002'"}, "VIVURA", "Formato dati origine CorvelaQv"},
      {"database already there", {}, "CRVWIN", "La ditta [0001] esiste già"},
      {"only the DITTE row there", {"UPDATE INFODITTA SET COD = '0003', DES = 'ALTRO NOME'"}, "CRVWIN", ""},
      {"code that leaves the folder", {"UPDATE INFODITTA SET COD = '../x'"}, "CRVWIN",
       failed + "tabella INFODITTA, riga 1: codice ditta non valido \"../x\""},
      {"code too long", {"UPDATE INFODITTA SET COD = '00001'"}, "CRVWIN",
       failed + "tabella INFODITTA, riga 1: codice ditta non valido \"00001\""},
      {"no row", {"DELETE FROM INFODITTA"}, "CRVWIN", failed + "la tabella INFODITTA ha 0 righe invece di una"},
      {"two rows", {"INSERT INTO INFODITTA (COD) VALUES ('0004')"}, "CRVWIN",
       failed + "la tabella INFODITTA ha 2 righe invece di una"},
      {"a plain company database", {"DROP TABLE INFODITTA"}, "CRVWIN",
       failed + "tabella INFODITTA non leggibile: no such table: INFODITTA"},
      // The tables themselves, measured against an up-to-date company.
      {"text where a journal line keeps its amount",
       {"UPDATE INFODITTA SET COD = '0002'", "INSERT INTO MOVCON (IDDOC, IDRIG, DARE) VALUES (7, 1, 'abc')"}, "CRVWIN",
       failed + "tabella MOVCON, colonna DARE, riga IDDOC=7 IDRIG=1: valore non numerico \"abc\""},
      {"an empty text where a number is kept, as the program's writers leave it",
       {"UPDATE INFODITTA SET COD = '0002'", "INSERT INTO MOVCON (IDDOC, IDRIG, DARE) VALUES (7, 1, '')"}, "CRVWIN", ""},
      {"a document twice, its table rebuilt without its key",
       {"UPDATE INFODITTA SET COD = '0002'", "CREATE TABLE copia AS SELECT * FROM MOVIVA",
        "INSERT INTO copia (IDDOC) VALUES (5)", "INSERT INTO copia (IDDOC) VALUES (5)", "DROP TABLE MOVIVA",
        "ALTER TABLE copia RENAME TO MOVIVA"},
       "CRVWIN", failed + "tabella MOVIVA, colonna IDDOC, riga IDDOC=5: chiave ripetuta in 2 righe"},
      {"a date that is not one",
       {"UPDATE INFODITTA SET COD = '0002'", "INSERT INTO GIOCON (IDDOC, DATREG) VALUES (9, '2011-02-30')"}, "CRVWIN",
       failed + "tabella GIOCON, colonna DATREG, riga IDDOC=9: data non valida \"2011-02-30\""},
      {"a column missing at this release",
       {"UPDATE INFODITTA SET COD = '0002'", "ALTER TABLE MOVCON DROP COLUMN DARE"}, "CRVWIN",
       failed + "tabella MOVCON, colonna DARE, riga (nessuna riga): colonna mancante"},
      // What an up-to-date company has, missing: refused unless the schema
      // update of the file's release adds it.
      {"a table missing at this release: every journal line gone",
       {"UPDATE INFODITTA SET COD = '0002'", "DROP TABLE MOVCON"}, "CRVWIN", failed + "tabella MOVCON mancante"},
      {"the VAT documents missing at this release", {"UPDATE INFODITTA SET COD = '0002'", "DROP TABLE MOVIVA"},
       "CRVWIN", failed + "tabella MOVIVA mancante"},
      {"a column the update of an earlier release does not add",
       {"UPDATE INFODITTA SET COD = '0002'", "UPDATE VERSIONE SET REL = '6.7'", "ALTER TABLE MOVCON DROP COLUMN DARE"},
       "CRVWIN",
       failed + "tabella MOVCON, colonna DARE, riga (nessuna riga): colonna mancante (versione archivi 6.7, neppure "
                "dopo l'aggiornamento)"},
      {"the same column missing in a file of the first release",
       {"UPDATE INFODITTA SET COD = '0002'", "UPDATE VERSIONE SET REL = '1.0'", "ALTER TABLE MOVCON DROP COLUMN DARE"},
       "CRVWIN",
       failed + "tabella MOVCON, colonna DARE, riga (nessuna riga): colonna mancante (versione archivi 1.0, neppure "
                "dopo l'aggiornamento)"},
      {"a table the update of an earlier release does not create",
       {"UPDATE INFODITTA SET COD = '0002'", "UPDATE VERSIONE SET REL = '6.7'", "DROP TABLE FLAGVALUE"}, "CRVWIN",
       failed + "tabella FLAGVALUE mancante (versione archivi 6.7, neppure dopo l'aggiornamento)"},
      {"a column the update of its release adds",
       {"UPDATE INFODITTA SET COD = '0002'", "UPDATE VERSIONE SET REL = '6.7'",
        "ALTER TABLE CESPITINEW DROP COLUMN TOTNOSOGG"},
       "CRVWIN", ""},
      {"a table the update of its release creates",
       {"UPDATE INFODITTA SET COD = '0002'", "UPDATE VERSIONE SET REL = '5.4'", "DROP TABLE FLAGVALUE"}, "CRVWIN", ""},
      {"a release the program does not know",
       {"UPDATE INFODITTA SET COD = '0002'", "UPDATE VERSIONE SET REL = 'zzz'", "ALTER TABLE MOVCON DROP COLUMN DARE"},
       "CRVWIN", failed + "versione archivi \"zzz\" non aggiornabile da questo programma (Archivio ditta fermo alla "
                          "versione zzz)"},
      {"a release after this program's", {"UPDATE INFODITTA SET COD = '0002'", "UPDATE VERSIONE SET REL = '6.9'"},
       "CRVWIN", failed + "versione archivi \"6.9\" non aggiornabile da questo programma (Archivio ditta fermo alla "
                          "versione 6.9)"},
  };
  for (const Case& c : cases) {
    const QString file = MakeExport(c.changes);
    // Taken after the changes have been made, so any difference found later comes from the import.
    const QByteArray digest = Digest(file);
    // Read anew for each case, since an earlier one may have installed a company and been cleared
    // away again.
    const QStringList before = DataFolderState();
    const Outcome r = Import(file, c.kind);
    EXPECT_EQ(r.Ok(), c.message.isEmpty()) << c.title;
    EXPECT_EQ(r.Message(), c.message) << c.title << ": " << r.Message().toStdString();
    EXPECT_EQ(Digest(file), digest) << c.title;  // the chosen file is only read
    // A refusal must leave no file in the data folder and no row in DITTE, at whichever stage it
    // came.
    if (!r) {
      EXPECT_EQ(DataFolderState(), before) << c.title;
      EXPECT_FALSE(QFile::exists(GetCompanyDatabasePath("0002"))) << c.title;
      EXPECT_EQ(global_.SelectValue("SELECT count(*) FROM DITTE WHERE COD = '0002'").toInt(), 0) << c.title;
    }
    if (r) {
      // The installed cases use 0002 except the one on the existing row, which uses 0003. If 0002
      // is not there, the next line demands 0003.
      const QString code = QFile::exists(GetCompanyDatabasePath("0002")) ? "0002" : "0003";
      EXPECT_TRUE(QFile::exists(GetCompanyDatabasePath(code))) << c.title;
      // The count is exactly one for both codes: 0002 gets a new row, and 0003 keeps using the row
      // it had.
      EXPECT_EQ(global_.SelectValue("SELECT count(*) FROM DITTE WHERE COD = ?", {code}).toInt(), 1) << c.title;
      // Clears the way for the next case, which would otherwise be told that 0002 already exists.
      // The DITTE row of 0003 is kept on purpose, because the check after the loop reads it.
      global_.Execute("DELETE FROM DITTE WHERE COD = '0002'");
      QDir(GetCompanyFolder("0002")).removeRecursively();
      QDir(GetCompanyFolder("0003")).removeRecursively();
    }
  }
  // The company registered before keeps its row as it was.
  EXPECT_EQ(global_.SelectValue("SELECT DES FROM DITTE WHERE COD = '0003'").toString(), "SOLO IN ARCHIVIO");
}

TEST_F(CompanyImportTest, FilesThatAreNotWholeDatabasesAreNamed) {
  const QString text = Outside("KV-0002.MDB");
  QFile plain(text);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  // The text has no database header, so the file is refused as unreadable before its tables come
  // into question.
  plain.write(QByteArray(5000, 'x'));
  plain.close();
  const QStringList before = DataFolderState();
  Outcome r = Import(text);
  EXPECT_TRUE(r.Message().startsWith("Importazione non riuscita\nKV-0002.MDB: il file non è un archivio leggibile"))
      << r.Message().toStdString();

  // A damaged page of a table: the integrity check names it.
  const QString damaged = MakeExport({"UPDATE INFODITTA SET COD = '0002'"}, "KV-0003.MDB");
  int page = 0, size = 0;
  {
    // The connection lives only in this block, so it is gone before the file is overwritten by
    // hand.
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(damaged));
    page = db.SelectValue("SELECT rootpage FROM sqlite_master WHERE name = 'CODIVA'").toInt();
    size = db.SelectValue("PRAGMA page_size").toInt();
  }
  QFile f(damaged);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // SQLite numbers pages from 1, so page n begins at (n - 1) times the page size: with pages of
  // 4096 bytes, page 3 begins at byte 8192.
  f.seek(qint64(page - 1) * size);
  // The first bytes of a table's root page say what kind of page it is, and 0xEE is none of the
  // kinds SQLite knows.
  f.write(QByteArray(12, char(0xEE)));
  f.close();
  r = Import(damaged);
  EXPECT_TRUE(r.Message().startsWith("Importazione non riuscita\nKV-0003.MDB: ")) << r.Message().toStdString();
  // Either wording is accepted, since the damage may stop a read of the file or be found by the
  // integrity check.
  EXPECT_TRUE(r.Message().contains("integrità") || r.Message().contains("leggibile")) << r.Message().toStdString();
  // One comparison covers both files, as neither import may leave a trace.
  EXPECT_EQ(DataFolderState(), before);
}

TEST_F(CompanyImportTest, AFailureAtEachStepLeavesEverythingAsBefore) {
  const QString file = MakeExport({"UPDATE INFODITTA SET COD = '0002'"});
  for (ImportStep failing : {ImportStep::Copy, ImportStep::Stage, ImportStep::DropInfo, ImportStep::Rename, ImportStep::Register}) {
    const QStringList before = DataFolderState();
    // Returning true makes that step report a failure. The program goes on running, so the import
    // itself has to undo what it did up to there.
    const Outcome r = Import(file, "CRVWIN", [&](ImportStep s) { return s == failing; });
    EXPECT_FALSE(r) << int(failing);
    EXPECT_TRUE(r.Message().startsWith("Importazione non riuscita\n")) << r.Message().toStdString();
    EXPECT_EQ(DataFolderState(), before) << int(failing);
    // Not even an empty folder may remain for company 0002.
    EXPECT_FALSE(QFileInfo::exists(GetCompanyFolder("0002"))) << int(failing);
  }
  // And the next run installs it.
  EXPECT_TRUE(Import(file));
}

// A workstation killed in the middle of an import: whatever step it died
// at, the company is not there at all or the same import completes it, and
// that import leaves no copy, journal or super-journal of the dead one.
TEST_F(CompanyImportTest, AnImportKilledAtAnyStepIsCompletedByTheSameImport) {
  const QString file = MakeExport({"UPDATE INFODITTA SET COD = '0002', DES = 'SECONDA SRL'"});
  // What a deleted company 0002 left: a journal and the super-journal of a
  // commit of two databases killed halfway. Played back into the new
  // database, the journal would damage it.
  const QString folder = GetCompanyFolder("0002");
  // Run before each round, because the import that completes the round clears these files away.
  const auto plantDeadJournals = [&] {
    // The folder is missing in the first round, as company 0002 has never been installed.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile journal(folder + "/KV-0002.MDB-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(4088, '\x5a'));
    journal.close();
    QFile super(folder + "/KV-0002.MDB-mj3A1B2C4D");
    ASSERT_TRUE(super.open(QIODevice::WriteOnly));
    // The super-journal lists the journals of both databases, the company's and the global one,
    // each name ended by a zero byte.
    super.write(QFile::encodeName(folder + "/KV-0002.MDB-journal") + '\0' +
                QFile::encodeName(GlobalDatabasePath + "-journal") + '\0');
  };
  // Searches the whole data folder, hidden entries included, and returns paths relative to it, so
  // a failure shows what was left and where.
  const auto workingFiles = [&] {
    QStringList left;
    QDirIterator it(DataFolder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString name = QFileInfo(it.next()).fileName();
      // Covers working copies, which start with a dot or end in .part, as well as journals and
      // super-journals by the middle of their names.
      if (name.startsWith(".") || name.contains("-journal") || name.contains("-mj") || name.endsWith(".part"))
        left << it.filePath().mid(DataFolder.size());
    }
    return left;
  };
  for (ImportStep dying :
       {ImportStep::Copy, ImportStep::Stage, ImportStep::DropInfo, ImportStep::Register, ImportStep::Rename}) {
    plantDeadJournals();
    // The statement runs in a child process, and SIGKILL ends it with no destructor or error path
    // run. What this process then finds on disk is what a dead workstation leaves.
    EXPECT_EXIT(
        {
          // The child dies at the step: it never sees the outcome.
          (void)Import(file, "CRVWIN", [&](ImportStep s) {
            // Nothing after the signal runs in the child. If the step were never reached, the
            // import would end normally, the child would exit with 0, and the check for the signal
            // would fail.
            if (s == dying) raise(SIGKILL);
            return false;
          });
          std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "")
        << int(dying);
    // Run without a fault on top of the remains: a half-made import must not pass for an installed
    // company, or the message would be that 0002 already exists.
    const Outcome again = Import(file);
    ASSERT_TRUE(again) << int(dying) << " " << again.Message().toStdString();
    EXPECT_EQ(workingFiles(), QStringList()) << int(dying);
    EXPECT_EQ(global_.SelectValue("SELECT DES FROM DITTE WHERE COD = '0002'").toString(), "SECONDA SRL");
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(GetCompanyDatabasePath("0002")));
    // If the planted journal had been played back into the new database, its pages would be
    // damaged and this check would report them.
    EXPECT_EQ(db.SelectValue("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(db.SelectValue("SELECT count(*) FROM sqlite_master WHERE name = 'INFODITTA'").toInt(), 0);
    db.Close();
    // Away again for the next step.
    RemoveDatabaseFile(GetCompanyDatabasePath("0002"));
    // A database left here would make the next round's import refuse the code, and that round
    // would test nothing.
    ASSERT_FALSE(QFile::exists(GetCompanyDatabasePath("0002")));
    ASSERT_TRUE(global_.Execute("DELETE FROM DITTE WHERE COD = '0002'"));
  }
}

// Two workstations import the same company at once: the second waits for
// the first to install it, then finds it installed; neither takes away
// what the other wrote.
TEST_F(CompanyImportTest, TwoWorkstationsImportingOneCompanyInstallItOnce) {
  const QString file = MakeExport({"UPDATE INFODITTA SET COD = '0002', DES = 'SECONDA SRL'"});
  // Starts as a failure with its own text, so if the callback never reaches the Rename step, the
  // comparison below fails and shows "not run".
  Outcome other = Outcome::Failure("not run");
  const Outcome first = Import(file, "CRVWIN", [&](ImportStep s) {
    // The second import runs inside the first one's callback, so the first is held halfway until
    // it returns. The second therefore cannot see the company installed: it is told that another
    // workstation is importing it. The callback then returns false and the first goes on to the
    // end.
    if (s == ImportStep::Rename) other = Import(file);  // the other workstation, start to end
    return false;
  });
  ASSERT_TRUE(first) << first.Message().toStdString();
  EXPECT_EQ(other.Message(),
            QString::fromUtf8("Importazione non riuscita\nimportazione della ditta 0002 in corso su un'altra postazione"));
  // A third import, started when the first has finished, gets the other answer: the company
  // exists.
  EXPECT_EQ(Import(file).Message(), QString::fromUtf8("La ditta [0002] esiste già"));
  // The refused imports have not touched the row or the database of the one that succeeded.
  EXPECT_EQ(global_.SelectValue("SELECT DES FROM DITTE WHERE COD = '0002'").toString(), "SECONDA SRL");
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(GetCompanyDatabasePath("0002")));
  EXPECT_EQ(db.SelectValue("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(CompanyImportTest, DamagedCopiesOfAnExportAreRefusedCleanly) {
  const QString file = MakeExport({"UPDATE INFODITTA SET COD = '0002', DES = 'SECONDA'"});
  QFile intactFile(file);
  ASSERT_TRUE(intactFile.open(QIODevice::ReadOnly));
  // The intact file is held in memory, and each round damages these bytes afresh, so damage does
  // not add up from one round to the next.
  const QByteArray intact = intactFile.readAll();
  intactFile.close();
  const QStringList before = DataFolderState();
  Mutator mutator(20110615);
  int refused = 0;
  for (int i = 0; i < 120; ++i) {
    // Each copy has a folder of its own but the same file name, because the refusal is expected to
    // name KV-0002.MDB.
    const QString damaged = Outside(QString("m%1/KV-0002.MDB").arg(i));
    QDir().mkpath(QFileInfo(damaged).path());
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(mutator.Next(intact));
    out.close();
    {
      // The block ends the life of the import object before the data folder is compared, so a
      // working copy it may hold has to be gone by then. Only Read is called, so nothing is ever
      // installed.
      CompanyImport import;
      const Outcome r = import.Read(damaged);
      if (r) {
        // A damage the checks cannot see (a letter of the name) still
        // never gives a code that would build a path elsewhere.
        EXPECT_TRUE(IsValidCompanyCode(import.Info().COD)) << i;
      } else {
        ++refused;
        EXPECT_TRUE(r.Message().startsWith("Importazione non riuscita\nKV-0002.MDB: ")) << r.Message().toStdString();
      }
    }
    // Checked in each round, for copies that were accepted as well as for those refused.
    EXPECT_EQ(DataFolderState(), before) << i;
  }
  // Guards the test itself: if no damage were noticed in 120 rounds, the message check above would
  // never have run.
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace crv::test
