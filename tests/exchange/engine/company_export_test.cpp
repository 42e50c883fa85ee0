// The company export: the file written, each destination check, a failure
// at each step, and a copy taken while another workstation posts.
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "common/dates.h"
#include "data/stepped_snapshot.h"
#include "exchange/engine/company_export.h"
#include "exchange/exchange_fixture.h"
#include "support/stuck_bound.h"

namespace crv::test {
namespace {

// Exports a company database to a file outside the installation and opens the result to check it.
// The tests call WriteCompanyExport with the company row turned into export info, then compare the
// copy with the live company, or look at what an aborted export left on disk. Two tests commit to
// the source during the copying, one from a second process and one from a second connection
// between copy steps. Destination rules and writer flags are checked by themselves, without
// writing an export.
class CompanyExportTest : public ExchangeTest {
 protected:
  // Reads the DITTE row at each call, so a test that changes the row must do so before calling it.
  // The export time is fixed, which lets DATEXP be compared exactly.
  CompanyExportInfo Info() {
    CompanyRow row;
    EXPECT_TRUE(ReadCompanyRow(global_, "0001", &row));
    return ExportInfoFor(row, "SYS", "CRVWIN", QDateTime(QDate(2011, 6, 15), QTime(10, 30)), Source());
  }
  // Hidden files are listed too, so a leftover working file with a dotted name would show.
  // Subfolders are not entered.
  QStringList OutsideFiles() { return QDir(outside_.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(CompanyExportTest, WritesTheCompanyWithOneInfoRow) {
  ASSERT_TRUE(global_.Execute("UPDATE DITTE SET TIPOCONT = 1, OKARCSTD = 0, GRUPPO = 'G1' WHERE COD = '0001'"));
  const QString destination = Outside("KV-0001.MDB");
  const Outcome r = WriteCompanyExport(Source(), destination, Info());
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(OutsideFiles(), QStringList{"KV-0001.MDB"});  // no temporary file left

  TMAdoConnection file;
  ASSERT_TRUE(file.Open(destination));
  QList<QVariantList> rows;
  ASSERT_TRUE(file.Select("SELECT COD, DES, TIPOCONT, OKARCSTD, GRUPPO, CODOP, OKSULVARO, OKCORVELA, OKFISC, "
                          "DATEXP, DATORIG FROM INFODITTA",
                          {}, &rows));
  ASSERT_EQ(rows.size(), 1);
  const QVariantList& info = rows[0];
  EXPECT_EQ(info[0].toString(), "0001");
  EXPECT_EQ(info[1].toString(), "DITTA DI PROVA SRL");
  EXPECT_EQ(info[2].toInt(), 1);
  EXPECT_EQ(info[3].toInt(), 0);
  EXPECT_EQ(info[4].toString(), "G1");
  EXPECT_EQ(info[5].toString(), "SYS");
  // Flags are stored as 0 and -1, and the kind CRVWIN given in Info() sets OKCORVELA alone.
  EXPECT_EQ(info[6].toInt(), 0);
  EXPECT_EQ(info[7].toInt(), -1);
  EXPECT_EQ(info[8].toInt(), 0);
  EXPECT_EQ(DateTimeFromSql(info[9]), QDateTime(QDate(2011, 6, 15), QTime(10, 30)));
  // DATORIG is the modification time of the source file. Both sides are cut to whole seconds, as a
  // file time can be finer than the stored one.
  EXPECT_EQ(DateTimeFromSql(info[10]).toSecsSinceEpoch(), QFileInfo(Source()).lastModified().toSecsSinceEpoch());
  // Every company table came along with its rows.
  EXPECT_EQ(file.SelectValue("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'INFODITTA'").toInt(),
            company_.Db().SelectValue("SELECT count(*) FROM sqlite_master WHERE type = 'table'").toInt());
  // INFODITTA is left out of the table count above because only the exported file has it.
  EXPECT_EQ(file.SelectValue("SELECT count(*) FROM CODATT").toInt(),
            company_.Db().SelectValue("SELECT count(*) FROM CODATT").toInt());
}

// Each known kind sets one flag to -1 and leaves the other two at 0; a kind that is not recognised
// leaves all three at 0.
TEST_F(CompanyExportTest, WriterFlagsFollowTheProgramKind) {
  struct Case {
    const char* kind;
    int sulvaro, corvela, fiscal;
  } cases[] = {{"CRVWIN", 0, -1, 0}, {"VIVURA", -1, 0, 0}, {"FISCALI", 0, 0, -1}, {"ALTRO", 0, 0, 0}};
  for (const Case& c : cases) {
    CompanyExportInfo info;
    SetWriterKind(&info, c.kind);
    EXPECT_EQ(info.OKSULVARO, c.sulvaro) << c.kind;
    EXPECT_EQ(info.OKCORVELA, c.corvela) << c.kind;
    EXPECT_EQ(info.OKFISC, c.fiscal) << c.kind;
  }
}

TEST_F(CompanyExportTest, AnUnknownCodeIsRefused) {
  CompanyRow row;
  const Outcome r = ReadCompanyRow(global_, "0099", &row);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Message(), "Codice ditta 0099 inesistente");
}

TEST_F(CompanyExportTest, DestinationChecksAsATable) {
  const QString data = DataFolder;
  // The folder has to exist, because the file system cannot follow a path through sub/.. without
  // it.
  ASSERT_TRUE(QDir().mkpath(Outside("sub")));
  // A link outside that leads into the data folder.
  ASSERT_TRUE(QFile::link(data, Outside("link-to-data")));
  const QString name = "Non è possibile cambiare il nome al file destinazione";
  const QString inside = "Non è possibile esportare nelle cartelle dati della procedura";
  const QString same = "Selezionare una destinazione diversa da quella della ditta scelta";
  // The refusals are compared as an ordered list, name before inside before same, and one failed
  // check does not stop the next: COPIA.MDB in the data folder gets both name and inside. Paths
  // are judged by where they lead, so the link into QV-0001 ends at the source itself and gets
  // inside and same. The data folder in capitals still counts as inside.
  struct Case {
    QString chosen;
    QStringList refusals;
  } cases[] = {
      {Outside("KV-0001.MDB"), {}},
      {Outside("kv-0001.mdb"), {}},  // letter case is not a change of name
      {Outside("sub/../KV-0001.MDB"), {}},
      {Outside("COPIA.MDB"), {name}},
      {Outside("KV-0001.MDB.bak"), {name}},
      {data + "/KV-0001.MDB", {inside}},
      {data + "/QV-0009/KV-0001.MDB", {inside}},
      {data.toUpper() + "/KV-0001.MDB", {inside}},
      {data + "/COPIA.MDB", {name, inside}},
      {Outside("link-to-data/KV-0001.MDB"), {inside}},
      {Outside("sub/../link-to-data/QV-0001/KV-0001.MDB"), {inside, same}},
      {Source(), {inside, same}},
  };
  for (const Case& c : cases) {
    const DestinationCheck check = CheckExportDestination(c.chosen, Source(), data);
    EXPECT_EQ(check.refusals, c.refusals) << c.chosen.toStdString();
    // The user is sent back to the export folder exactly when the chosen place was inside the data
    // folder, whatever other refusals there are.
    EXPECT_EQ(check.backToExportFolder, c.refusals.contains(inside)) << c.chosen.toStdString();
  }
}

TEST_F(CompanyExportTest, AFailedStepKeepsTheEarlierExport) {
  const QString destination = Outside("KV-0001.MDB");
  // A few plain bytes are enough as the earlier export, since it only has to come through
  // unchanged.
  QFile earlier(destination);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("an earlier export");
  earlier.close();
  for (ExportStep failing : {ExportStep::Snapshot, ExportStep::Info, ExportStep::Check, ExportStep::Replace}) {
    // The callback is asked at each step and fails the one for which it returns true. All four
    // rounds use the same destination, so each also depends on the previous one having left the
    // file alone.
    const Outcome r = WriteCompanyExport(Source(), destination, Info(), [&](ExportStep s) { return s == failing; });
    EXPECT_FALSE(r) << int(failing);
    EXPECT_EQ(OutsideFiles(), QStringList{"KV-0001.MDB"}) << int(failing);
    QFile kept(destination);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an earlier export")) << int(failing);
  }
}

TEST_F(CompanyExportTest, ACopyTakenWhileAnotherStationPostsIsWhole) {
  BookAccounts accounts;
  ASSERT_TRUE(SeedBookAccounts(company_.Db(), 20, 20, &accounts));
  // A separate process posts to the same database file, so the copy meets real locks and commits
  // from outside this program.
  QProcess station;
  station.start(CRV_EXCHANGE_STATION_PATH, {"post", Source(), "7"});
  ASSERT_TRUE(station.waitForStarted(test::kStuckMs));
  // Counts the lines the station prints. Lines beyond the number asked for stay in the buffer for
  // the next call. An ASSERT in here leaves only the lambda, not the test.
  auto waitSaved = [&](int lines) {
    for (int read = 0; read < lines;) {
      ASSERT_TRUE(station.waitForReadyRead(test::kStuckMs)) << station.readAllStandardError().toStdString();
      while (station.canReadLine() && read < lines) {
        station.readLine();
        ++read;
      }
    }
  };
  // Waits for some output first, so the copies have postings to hold and GIOCON is not empty.
  waitSaved(3);
  for (int copy = 0; copy < 5; ++copy) {
    const QString destination = Outside(QString("c%1/KV-0001.MDB").arg(copy));
    const Outcome r = WriteCompanyExport(Source(), destination, Info());
    ASSERT_TRUE(r) << r.Message().toStdString();
    TMAdoConnection file;
    ASSERT_TRUE(file.Open(destination));
    EXPECT_EQ(file.SelectValue("PRAGMA integrity_check").toString(), "ok");
    EXPECT_GT(file.SelectValue("SELECT count(*) FROM GIOCON").toInt(), 0);
    // Every entry in the copy balances and has its header.
    EXPECT_EQ(file.SelectValue("SELECT count(*) FROM (SELECT IDDOC FROM MOVCON GROUP BY IDDOC "
                               "HAVING round(sum(DARE) - sum(AVERE), 4) <> 0)")
                  .toInt(),
              0);
    // The two queries look for halves of an entry: lines without a header, then a header without
    // lines. A copy that mixed two moments of the company could show either.
    EXPECT_EQ(file.SelectValue("SELECT count(*) FROM MOVCON WHERE IDDOC NOT IN (SELECT IDDOC FROM GIOCON)").toInt(), 0);
    EXPECT_EQ(file.SelectValue("SELECT count(*) FROM GIOCON WHERE IDDOC NOT IN (SELECT IDDOC FROM MOVCON)").toInt(), 0);
    // The stored balances are compared with the journal of the same copy, as a posting changes
    // both.
    const QStringList differences = CompareBalancesWithJournal(file, company_.Context().YearStart());
    EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 3).join("\n").toStdString();
    file.Close();
    // Lets the station get further before the next copy, so the five are taken at different points
    // of its work.
    waitSaved(2);
  }
  station.kill();
  // The process must be gone before the fixture clears away the files it had open.
  station.waitForFinished(test::kStuckMs);
}

// The snapshot of an export leaves the company to the other workstations
// between its steps: one commits there without waiting, and the copy that
// comes out is still one moment of the company (a commit starts it again;
// after a few the rest goes in one step).
TEST_F(CompanyExportTest, TheSnapshotLetsAnotherStationCommitBetweenItsSteps) {
  BookAccounts accounts;
  ASSERT_TRUE(SeedBookAccounts(company_.Db(), 20, 20, &accounts));
  ASSERT_TRUE(company_.Db().Execute("CREATE TABLE ZAVORRA (N INTEGER PRIMARY KEY, T TEXT)"));
  // 400 rows of 2000 characters make about 800,000 bytes, enough to spread the copy over several
  // steps.
  ASSERT_TRUE(company_.Db().Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                    "INSERT INTO ZAVORRA SELECT i, printf('%.2000c', 'x') FROM n"));
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(Source()));
  // With no waiting time, a lock held by the copy makes the insert fail at once and land in
  // refused, instead of being hidden by a short wait.
  other.SetBusyTimeout(0);
  TMAdoConnection source;
  ASSERT_TRUE(source.Open(Source()));
  int commits = 0;
  QStringList refused;
  const auto station = [&] {
    // The limit lets the copy come to an end even if it starts again after each commit.
    if (commits >= 10) return;
    if (other.Execute("INSERT INTO ZAVORRA (T) VALUES ('nuova')"))
      ++commits;
    else
      refused << other.LastError();
  };
  const QString copy = Outside("passi.mdb");
  const Outcome r = CopyDatabaseInSteps(source, copy, 16, 3, station);
  ASSERT_TRUE(r) << r.Message().toStdString();
  // An empty list means that no insert met a lock, so the copy held none when it called station.
  EXPECT_EQ(refused, QStringList());
  EXPECT_GE(commits, 3);
  TMAdoConnection file;
  ASSERT_TRUE(file.Open(copy));
  EXPECT_EQ(file.SelectValue("PRAGMA integrity_check").toString(), "ok");
  // Each commit started the copy again: it holds them all.
  EXPECT_EQ(file.SelectValue("SELECT count(*) FROM ZAVORRA").toInt(), 400 + commits);
}

}  // namespace
}  // namespace crv::test
