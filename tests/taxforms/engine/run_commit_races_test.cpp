#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

#include "platform/sleeper.h"
#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/commit_leftovers.h"
#include "taxforms/support/run_stations.h"
#include "taxforms/support/silent_fifo.h"
#include "support/stuck_bound.h"

namespace crv {
namespace {

const char kChangedElsewhere[] = "Un altro posto di lavoro ha modificato il record ";

// A routine that adds 1 to the amount of a record of QS, as read in the run.
QString AddOne(int record) {
  return QStringLiteral("CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / CHAINGET %1 / CHAINGETFIELD I, \"IMPORTO\" / "
                        "CHAINPUTFIELD \"IMPORTO\", N(I + 1) / CHAINSAVE / CHAINCLOSE")
      .arg(record);
}

class RunCommitRaces : public test::StationsFixture {
 protected:
  RunCommitRaces() { station_ = QStringLiteral(CRV_QUADRO_STATION_PATH); }
  double AmountOfQD(int record) {
    auto table = TableOf("QD");
    return table->ReadRecord(record) ? table->GetNum("IMPORTO") : -1;
  }
  QString NameOfQS(int record) {
    auto table = TableOf("QS");
    return table->ReadRecord(record) ? table->GetText("NOME") : QString();
  }
  // The answers of two stations released together, round after round: the
  // rounds each finished ("terminato"), the refusals of the rest.
  struct Rounds {
    int finished[2] = {0, 0};
    QStringList refusals[2];
  };
  Rounds RunTogether(QProcess& first, QProcess& second, int rounds,
                     const std::function<void(int round, int station, const QByteArray&)>& each = {}) {
    Rounds r;
    for (int round = 1; round <= rounds; ++round) {
      test::GoStation(second);
      test::GoStation(first);
      QProcess* stations[] = {&first, &second};
      for (int s = 0; s < 2; ++s) {
        const QByteArray answer = test::StationAnswer(*stations[s]);
        if (answer.startsWith("terminato ")) ++r.finished[s];
        else r.refusals[s] << QString::fromUtf8(answer);
        if (each) each(round, s, answer);
      }
    }
    for (QProcess* station : {&first, &second})
      EXPECT_TRUE(test::EndStation(*station)) << station->readAllStandardError().toStdString();
    return r;
  }
};

// A commit that cannot have another station's guard within the bound (the
// station stopped holding it) is refused as busy, naming the file, and
// writes nothing; the station killed, the file is read again as it was.
// The waits are counted, not slept.
TEST_F(RunCommitRaces, ACommitWaitingPastTheGuardIsRefusedBusy) {
  PutQS({"UNO"});
  const QByteArray before = test::FileBytes(Dati() + "/QS.DAT");
  QProcess holding;
  ASSERT_TRUE(StartRunning(holding, AddOne(1), "A", 1, 0, test::RunnerText(), "guardie"));
  LoadMain("CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / CHAINGET 1 / CONFMESS \"Avanti?\" / "
           "CHAINPUTFIELD \"IMPORTO\", 7 / CHAINSAVE / CHAINCLOSE");
  operator_.meanwhile = [&] {
    test::GoStation(holding);
    EXPECT_EQ(test::StationAnswer(holding), "fermo guardie");
  };
  const RecordingSleeper sleeper;  // the waits for the guard pass at once, counted
  const Outcome run = Run();
  operator_.meanwhile = nullptr;
  EXPECT_GE(sleeper.totalMs, kGuardWaitMs);
  ASSERT_FALSE(run.Ok());
  EXPECT_EQ(run.kind(), FailureKind::Busy);
  EXPECT_TRUE(run.Message().contains("QS.DAT è in uso da un altro posto di lavoro")) << run.Message().toStdString();
  EXPECT_EQ(test::FileBytes(Dati() + "/QS.DAT"), before);
  holding.kill();
  ASSERT_TRUE(holding.waitForFinished(test::kStuckMs));
  EXPECT_EQ(AmountOfQS(1), 0);
  EXPECT_FALSE(QFileInfo::exists(CommitGuard::PathFor(Dati() + "/QS.DAT")));
  quadro_.CloseQuadro();
}

// The operator in front of a wait for another station's guard: the waits he
// was shown (cause and file), and whether he gives up; whileShown runs
// while the wait is on screen.
class WaitingOnAStation : public test::AnotherStationMeanwhile {
 public:
  QStringList shown;
  bool givesUp = true;
  std::function<void()> whileShown;
  bool WaitForFile(const QString& path, const std::function<bool(int)>& finished, FileWaitCause cause) override {
    shown << (cause == FileWaitCause::HeldElsewhere ? "altrove " : "non risponde ") + QFileInfo(path).fileName();
    if (whileShown) whileShown();
    if (givesUp) return false;
    while (!finished(1000)) {
    }
    return true;
  }
};

// A run waits for another station holding a guard of QS: its commit, when
// the station reads QS (and writes QB) under its guards; its read, when the
// station's commit writes QS. After a moment the wait is shown, naming the
// file; the operator who gives up stops the run, and nothing of it is
// written; when the station lets go (killed) while it is shown, the run
// goes on and is kept.
TEST_F(RunCommitRaces, AWaitForAnotherStationsGuardIsShownAndCanBeStopped) {
  const struct {
    const char* name;
    QString station;   // its run, stopped holding its guards
    QString program;   // the run that meets them, after its question
    bool givesUp;
    const char* told;  // the run's failure begins so
    double r;          // R as the run leaves it: the read stops it before
  } cases[] = {
      {"commit, stopped", test::ReadsQSWritesQB(),
       "CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / CHAINGET 1 / CONFMESS \"Avanti?\" / "
       "CHAINPUTFIELD \"IMPORTO\", 7 / CHAINSAVE / CHAINCLOSE / CALC R, 1",
       true, "Le modifiche del programma del quadro QM non sono state salvate: il file ", 1},
      {"commit, let go", test::ReadsQSWritesQB(),
       "CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / CHAINGET 1 / CONFMESS \"Avanti?\" / "
       "CHAINPUTFIELD \"IMPORTO\", 7 / CHAINSAVE / CHAINCLOSE / CALC R, 1",
       false, nullptr, 1},
      {"read, stopped", AddOne(1),
       "CALC SB, 9 / TABLEPUT \"QB\", 1 / CONFMESS \"Avanti?\" / CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / "
       "CHAINGET 1 / CHAINPUTFIELD \"IMPORTO\", 7 / CHAINSAVE / CHAINCLOSE / CALC R, 1",
       true, "Programma del quadro QS interrotto: il file ", 0},
      {"read, let go", AddOne(1),
       "CALC SB, 9 / TABLEPUT \"QB\", 1 / CONFMESS \"Avanti?\" / CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / "
       "CHAINGET 1 / CHAINPUTFIELD \"IMPORTO\", 7 / CHAINSAVE / CHAINCLOSE / CALC R, 1",
       false, nullptr, 1},
  };
  const QString qs = Dati() + "/QS.DAT", qb = Dati() + "/QB.DAT";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutQS({"UNO"});
    const QByteArray qsBefore = test::FileBytes(qs), qbBefore = test::FileBytes(qb);
    QProcess holding;
    ASSERT_TRUE(StartRunning(holding, c.station, "A", 1, 0, test::RunnerText(), "guardie"));
    WaitingOnAStation waiting;
    waiting.givesUp = c.givesUp;
    waiting.meanwhile = [&] {
      test::GoStation(holding);
      EXPECT_EQ(test::StationAnswer(holding), "fermo guardie");
    };
    const auto letGo = [&] {
      holding.kill();
      ASSERT_TRUE(holding.waitForFinished(test::kStuckMs));
    };
    if (!c.givesUp) waiting.whileShown = letGo;
    quadro_.SetHost(&waiting);
    LoadMain(c.program);
    const Outcome run = Run();
    quadro_.SetHost(&operator_);
    EXPECT_EQ(waiting.shown, QStringList{"altrove QS.DAT"});
    if (c.givesUp) {
      EXPECT_EQ(run.kind(), FailureKind::Stopped) << run.Message().toStdString();
      EXPECT_TRUE(run.Message().startsWith(c.told)) << run.Message().toStdString();
      EXPECT_TRUE(run.Message().endsWith("QS.DAT è in uso da un altro posto di lavoro")) << run.Message().toStdString();
      letGo();
      EXPECT_EQ(test::FileBytes(qs), qsBefore);
      EXPECT_EQ(test::FileBytes(qb), qbBefore);
      EXPECT_EQ(AmountOfQS(1), 0);
    } else {
      EXPECT_TRUE(run.Ok()) << run.Message().toStdString();
      EXPECT_EQ(AmountOfQS(1), 7);
    }
    EXPECT_EQ(Num("R"), c.r);
    EXPECT_FALSE(QFileInfo::exists(CommitGuard::PathFor(qs)));
    quadro_.CloseQuadro();
    WriteSecond(QString());  // QB as it was
  }
}

// The operator saves a record of QS while another station's run reads QS
// under its guard: the save waits, shown; the operator gives up, and the
// save is refused naming the file, nothing written.
TEST_F(RunCommitRaces, ASaveWaitingForAnotherStationCanBeStopped) {
  PutQS({"UNO"});
  const QString qs = Dati() + "/QS.DAT";
  const QByteArray before = test::FileBytes(qs);
  QProcess holding;
  ASSERT_TRUE(StartRunning(holding, test::ReadsQSWritesQB(), "A", 1, 0, test::RunnerText(), "guardie"));
  test::GoStation(holding);
  ASSERT_EQ(test::StationAnswer(holding), "fermo guardie");
  WaitingOnAStation waiting;
  TPCodeQuadro saving(env_, false);
  saving.SetConfPCode(&conf_);
  saving.SetHost(&waiting);
  saving.SetCurrentQuadro("QS");
  saving.SuspendRecordEvents(true);
  ASSERT_TRUE(saving.OpenModelFiles(0).Ok());
  saving.SetCurrentRecTable(1);
  saving.PutFieldValue(saving.FindField("NOME"), "DUE", 0);
  EXPECT_FALSE(saving.SaveCurrentRecord(true));
  EXPECT_EQ(waiting.shown, QStringList{"altrove QS.DAT"});
  ASSERT_EQ(waiting.errors.size(), 1);
  EXPECT_EQ(waiting.errors.first(),
            "Errore durante il salvataggio del quadro QS: il file " + qs + " è in uso da un altro posto di lavoro");
  saving.CloseQuadro();
  holding.kill();
  ASSERT_TRUE(holding.waitForFinished(test::kStuckMs));
  EXPECT_EQ(test::FileBytes(qs), before);
  EXPECT_EQ(NameOfQS(1), "UNO");
}

// Two stations add 1 to an amount at the same moment, round after round:
// to one record, each round either both are kept or one is refused (the
// record named), so the amount grows by the rounds that finished; to a
// record each, every round of both is kept.
TEST_F(RunCommitRaces, TwoStationsAddingOneLoseNoUpdate) {
  constexpr int kRounds = 100;
  for (bool oneRecord : {true, false}) {
    SCOPED_TRACE(oneRecord ? "one record" : "a record each");
    PutQS({"UNO", "DUE"});
    QProcess first, second;
    ASSERT_TRUE(StartRunning(first, AddOne(1), "A", kRounds, 0));
    ASSERT_TRUE(StartRunning(second, AddOne(oneRecord ? 1 : 2), "C", kRounds, 30, test::RunnerText("QU")));
    const Rounds r = RunTogether(first, second, kRounds);
    SCOPED_TRACE((r.refusals[0] + r.refusals[1]).join('|').toStdString());
    for (const QStringList& refusals : r.refusals)
      for (const QString& refusal : refusals) {
        EXPECT_TRUE(refusal.contains(QString(kChangedElsewhere) + "1 del file ")) << refusal.toStdString();
      }
    if (oneRecord) {
      EXPECT_EQ(AmountOfQS(1), r.finished[0] + r.finished[1]);
      EXPECT_GE(r.finished[0] + r.finished[1], kRounds);  // each round one at least
    } else {
      EXPECT_EQ(r.finished[0], kRounds);
      EXPECT_EQ(r.finished[1], kRounds);
      EXPECT_EQ(AmountOfQS(1), kRounds);
      EXPECT_EQ(AmountOfQS(2), kRounds);
    }
  }
}

// Two stations insert the same key into QS at the same moment, round after
// round: each key is there once, the other insertion refused (the number it
// was handed out stays empty: nobody else was told it).
TEST_F(RunCommitRaces, TheSameKeyInsertedAtOnceIsKeptOnce) {
  constexpr int kRounds = 60;
  PutQS({});
  const QString insert = "EXTERNAL \"QS\" / TABLEINSERT R, \"QS\", \"NOME\", T / CALC SN, T / CALC SB, 1 / "
                         "SETRECTABLE R / TABLEPUT \"QS\"";
  QProcess first, second;
  ASSERT_TRUE(StartRunning(first, insert, "K", kRounds, 0));
  ASSERT_TRUE(StartRunning(second, insert, "K", kRounds, 40, test::RunnerText("QU")));
  const Rounds r = RunTogether(first, second, kRounds);
  QStringList keys;
  for (int round = 1; round <= kRounds; ++round) keys << QStringLiteral("K%1").arg(round);
  EXPECT_EQ(NotOnce(NamesOfQS(), keys), QStringList());
  EXPECT_EQ(NamesOfQS().size(), kRounds);
  EXPECT_GE(r.finished[0] + r.finished[1], kRounds);
  for (const QStringList& refusals : r.refusals)
    for (const QString& refusal : refusals) EXPECT_TRUE(refusal.contains(kChangedElsewhere)) << refusal.toStdString();
}

// Four tables of 2000 records of 10 each; a station moves 1 of every
// record of QT1 to the same record of QT3, round after round, while another
// totals the four tables and saves the total in QS: every total saved is
// the whole, 80000 (or the saving run was refused), never one computed from
// a table half rewritten or from the tables on both sides of a commit.
TEST_F(RunCommitRaces, AReaderTotallingDuringAnotherCommitIsRightOrRefused) {
  constexpr int kRecords = 2000, kRounds = 30;
  QString records;
  for (int n = 1; n <= kRecords; ++n) records += QStringLiteral("[RECORD %1]\nNOME=R%1\nIMPORTO=10\n").arg(n);
  for (int k = 1; k <= 4; ++k)
    ASSERT_TRUE(WriteQuadroFiles(test::ParsedSource(test::SecondQuadroText(QStringLiteral("QT%1").arg(k)) + "\n" +
                                                    records),
                                 Bin(), Dati())
                    .Ok());
  PutQS({"TOTALE"});
  const QString move = QStringLiteral(
      "CHAINDISABLEDEFAULT / CHAINOPEN \"QT1\" / FOR I, 1, %1 / CHAINGET I / CHAINGETFIELD R, \"IMPORTO\" / "
      "CHAINPUTFIELD \"IMPORTO\", N(R - 1) / CHAINSAVE / NEXT / "
      "CHAINDISABLEDEFAULT / CHAINOPEN \"QT3\" / FOR I, 1, %1 / CHAINGET I / CHAINGETFIELD R, \"IMPORTO\" / "
      "CHAINPUTFIELD \"IMPORTO\", N(R + 1) / CHAINSAVE / NEXT / CHAINCLOSE")
                           .arg(kRecords);
  const QString total =
      "TABLECSUM R, \"QT1\", A1 / TABLECSUM R, \"QT2/INC\", A2 / TABLECSUM R, \"QT3/INC\", A3 / "
      "TABLECSUM R, \"QT4/INC\", A4 / CHAINDISABLEDEFAULT / CHAINOPEN \"QS\" / CHAINGET 1 / "
      "CHAINPUTFIELD \"NOME\", T / CHAINPUTFIELD \"IMPORTO\", R / CHAINSAVE / CHAINCLOSE";
  const QString totaller = test::RunnerText(
      "QV", "table1=QT1\ntable2=QT2\ntable3=QT3\ntable4=QT4\n",
      "5 A1 type=# col=1 row=6 width=12 dec=2 pos=11 store=11\n6 A2 type=# col=1 row=7 width=12 dec=2 pos=11 store=12\n"
      "7 A3 type=# col=1 row=8 width=12 dec=2 pos=11 store=13\n8 A4 type=# col=1 row=9 width=12 dec=2 pos=11 store=14\n");
  QProcess moving, totalling;
  ASSERT_TRUE(StartRunning(moving, move, "M", kRounds, 0));
  ASSERT_TRUE(StartRunning(totalling, total, "V", kRounds, 12000, totaller));
  QStringList wrong;
  const Rounds r = RunTogether(moving, totalling, kRounds, [&](int round, int station, const QByteArray& answer) {
    if (station != 1 || !answer.startsWith("terminato ")) return;
    const QString name = NameOfQS(1);
    const double amount = AmountOfQS(1);
    if (name != QStringLiteral("V%1").arg(round) || amount != 4 * kRecords * 10)
      wrong << QStringLiteral("%1: %2 %3").arg(round).arg(name).arg(amount);
  });
  EXPECT_EQ(wrong, QStringList());
  EXPECT_EQ(r.finished[0], kRounds) << r.refusals[0].join('|').toStdString();
  for (const QString& refusal : r.refusals[1]) EXPECT_TRUE(refusal.contains(kChangedElsewhere)) << refusal.toStdString();
  auto first = TableOf("QT1"), third = TableOf("QT3");
  ASSERT_TRUE(first->ReadRecord(kRecords) && third->ReadRecord(kRecords));
  EXPECT_EQ(first->GetNum("IMPORTO"), 10 - kRounds);
  EXPECT_EQ(third->GetNum("IMPORTO"), 10 + kRounds);
}

// Four stations total QD (80,000 records) over and over, each run holding
// QD's guard while it reads, their runs overlapping so that QD is never
// free of them; meanwhile this station saves a record of QD. The save
// waits for the runs already reading, new runs wait behind it, and it is
// written well inside its bound; the readers' runs go on and end.
TEST_F(RunCommitRaces, AWriterAmongFourReadersTakesItsTurn) {
  constexpr int kRecords = 80000, kReaders = 4, kRuns = 400;
  ASSERT_TRUE(WriteQuadroFiles(test::ParsedSource(test::SecondQuadroText("QD")), Bin(), Dati()).Ok());
  {
    auto table = TableOf("QD");
    table->Quadro().ClearTableBuffer(1);
    table->PutText("NOME", "UNO");
    table->Quadro().SetNumByName("IMPORTO", 1);
    ASSERT_TRUE(table->WriteRecord(1));
  }
  const QByteArray one = RecordOf("QD", 1);
  test::PutFileBytes(Dati() + "/QD.DAT", one.repeated(kRecords));
  std::vector<std::unique_ptr<QProcess>> readers;
  QByteArray lines;
  for (int r = 0; r < kRuns; ++r) lines += "via\n";
  for (int k = 0; k < kReaders; ++k) {
    readers.push_back(std::make_unique<QProcess>());
    ASSERT_TRUE(StartRunning(*readers.back(), "TABLECSUM R, \"QD\", SB", QStringLiteral("L%1").arg(k), kRuns, 0,
                             test::RunnerText(QStringLiteral("QL%1").arg(k), "table1=QD\n")));
    readers.back()->write(lines);
    readers.back()->waitForBytesWritten(test::kStuckMs);
    ASSERT_TRUE(readers.back()->waitForReadyRead(test::kStuckMs));  // its first run is under way
  }
  auto table = TableOf("QD");
  ASSERT_TRUE(table->ReadRecord(kRecords / 2));
  table->Quadro().SetNumByName("IMPORTO", 2);
  EXPECT_TRUE(table->WriteRecord(kRecords / 2)) << recording_.errors.join('|').toStdString();
  EXPECT_EQ(AmountOfQD(kRecords / 2), 2);
  // Each reader's runs after the save are let run a few more.
  for (auto& reader : readers) {
    for (int answers = 0; answers < 3; ++answers) {
      const QByteArray answer = test::StationAnswer(*reader);
      EXPECT_TRUE(answer.startsWith("terminato ")) << answer.toStdString();
    }
    reader->kill();
    reader->waitForFinished(test::kStuckMs);
  }
}

// Another station's run holds QD shared (it read QD and writes QC, stopped
// at its guards) when this station saves a record of QD: the save waits,
// shown after a moment; meanwhile a third station's run starts totalling
// QD into QB. Once the first lets go, the save is written before the new
// run reads QD: its total is of QD as saved.
TEST_F(RunCommitRaces, ANewReaderWaitsBehindAWriterWaitingForTheReadersIn) {
  constexpr int kRecords = 2000;
  ASSERT_TRUE(WriteQuadroFiles(test::ParsedSource(test::SecondQuadroText("QD")), Bin(), Dati()).Ok());
  {
    auto table = TableOf("QD");
    table->Quadro().ClearTableBuffer(1);
    table->Quadro().SetNumByName("IMPORTO", 1);
    ASSERT_TRUE(table->WriteRecord(1));
  }
  test::PutFileBytes(Dati() + "/QD.DAT", RecordOf("QD", 1).repeated(kRecords));
  QProcess holding, totalling;
  ASSERT_TRUE(StartRunning(holding,
                           "CHAINDISABLEDEFAULT / CHAINOPEN \"QD\" / CHAINGET 1 / CHAINGETFIELD I, \"IMPORTO\" / "
                           "CHAINOPEN \"QC\" / CHAINGET 1 / CHAINPUTFIELD \"IMPORTO\", I / CHAINSAVE / CHAINCLOSE",
                           "H", 1, 0, test::RunnerText(), "guardie"));
  test::GoStation(holding);
  ASSERT_EQ(test::StationAnswer(holding), "fermo guardie");
  ASSERT_TRUE(StartRunning(totalling,
                           "TABLECSUM R, \"QD\", SB / CHAINDISABLEDEFAULT / CHAINOPEN \"QB\" / CHAINGET 1 / "
                           "CHAINPUTFIELD \"IMPORTO\", R / CHAINSAVE / CHAINCLOSE",
                           "T", 1, 0, test::RunnerText("QT", "table1=QD\n")));
  WaitingOnAStation waiting;
  waiting.givesUp = false;
  waiting.whileShown = [&] {
    test::GoStation(totalling);
    // Time for the new run to reach QD, where nothing but the save keeps
    // it: had it not to wait behind the save, it would read QD now.
    QThread::msleep(300);
    holding.kill();
    holding.waitForFinished(test::kStuckMs);
  };
  auto table = TableOf("QD");
  table->Quadro().SetHost(&waiting);
  ASSERT_TRUE(table->ReadRecord(kRecords));
  table->Quadro().SetNumByName("IMPORTO", 5);
  EXPECT_TRUE(table->WriteRecord(kRecords)) << waiting.errors.join('|').toStdString();
  EXPECT_EQ(waiting.shown, QStringList{"altrove QD.DAT"});
  EXPECT_EQ(test::StationAnswer(totalling), "terminato 1");
  EXPECT_TRUE(test::EndStation(totalling));
  auto qb = TableOf("QB");
  ASSERT_TRUE(qb->ReadRecord(1));
  EXPECT_EQ(qb->GetNum("IMPORTO"), kRecords + 4);
}

// A commit waiting for the readers of QB marks it. A reader starting
// meanwhile sweeps the folder for what killed commits left, QB free for
// that instant: the mark of the commit under way is no leftover, and the
// readers coming after it still wait behind the commit.
TEST_F(RunCommitRaces, AWaitingCommitsMarkOutlivesASweepOfTheFolder) {
  const QString qb = Dati() + "/QB.DAT";
  CommitGuard reader;
  ASSERT_TRUE(reader.Take(qb, 0, GuardMode::Shared).Ok());
  bool behind = false;
  const FileWait wait = [&](const QString&, const std::function<bool(int)>& finished, FileWaitCause) {
    reader.Release();
    RemoveLeftovers(Dati());
    CommitGuard newcomer;
    behind = newcomer.Take(qb, 0, GuardMode::SharedBehindWriters).IsBusy();
    newcomer.Release();
    while (!finished(1000)) {
    }
    return true;
  };
  std::vector<CommitGuard> guards;
  ASSERT_TRUE(TakeGuards({{qb, GuardMode::Exclusive}}, kGuardWaitMs, &guards, &wait).Ok());
  EXPECT_TRUE(behind);
}

// A run makes QB anew; while its commit stands at its journal, the new
// file written beside QB is swept for as a killed commit's copy (as the
// settling of another journal naming QB does): the copy a commit under way
// holds stays, and the commit is kept whole.
TEST_F(RunCommitRaces, TheCopyACommitWritesBesideAFileIsNoLeftover) {
  const QString qb = Dati() + "/QB.DAT";
  quadro_.Session().commitPoint = [&](const QString& point) {
    if (point == "giornale") RemoveLeftBeside(qb);
  };
  LoadMain("TABLEERASE \"QB\" / CALC SB, 5 / TABLEPUT \"QB\", 1");
  EXPECT_TRUE(Run().Ok());
  quadro_.Session().commitPoint = {};
  ASSERT_EQ(RecordsOf("QB"), 1);
  auto table = TableOf("QB");
  ASSERT_TRUE(table->ReadRecord(1));
  EXPECT_EQ(table->GetNum("IMPORTO"), 5);
}

// The operator gives up waiting for a file.
class GivingUpAfterTheBox : public test::AnotherStationMeanwhile {
 public:
  QStringList waitedFor;
  bool WaitForFile(const QString& path, const std::function<bool(int)>&, FileWaitCause) override {
    waitedFor << path;
    return false;
  }
};

// A run changes a record of QB, then asks a question; meanwhile QB.DAT
// stops answering (a pipe in its place, as a share that is down). Its
// commit waits for the file through the host, the operator gives up: the
// run is stopped, naming the file, and nothing of it is written; once the
// file answers again the commit lets go of its guard and leaves nothing.
TEST_F(RunCommitRaces, ACommitOnAFileThatStopsAnsweringCanBeStopped) {
  const QString path = Dati() + "/QB.DAT";
  const QString aside = Dati() + "/QB.ASIDE";
  const QByteArray before = test::FileBytes(path);
  GivingUpAfterTheBox giving;
  quadro_.SetHost(&giving);
  std::optional<test::SilentFifo> fifo;
  giving.meanwhile = [&] {
    ASSERT_TRUE(QFile::rename(path, aside));
    fifo.emplace(path);
    ASSERT_TRUE(fifo->Made());
  };
  LoadMain("CHAINDISABLEDEFAULT / CHAINOPEN \"QB\" / CHAINGET 2 / CHAINPUTFIELD \"IMPORTO\", 222 / CHAINSAVE / "
           "CONFMESS \"Avanti?\" / CHAINCLOSE");
  const Outcome run = Run();
  ASSERT_FALSE(run.Ok());
  EXPECT_EQ(run.kind(), FailureKind::Stopped);
  EXPECT_TRUE(run.Message().endsWith("il file " + path + " non risponde")) << run.Message().toStdString();
  ASSERT_EQ(giving.waitedFor.size(), 1);
  EXPECT_TRUE(QFileInfo(giving.waitedFor.first()) == QFileInfo(path));
  fifo.reset();  // the file answers again: the commit given up ends
  QDeadlineTimer patience(60000);
  while (QFileInfo::exists(CommitGuard::PathFor(path)) && !patience.hasExpired()) QThread::msleep(10);
  EXPECT_FALSE(QFileInfo::exists(CommitGuard::PathFor(path)));
  EXPECT_EQ(test::CommitFilesIn(Dati()), QStringList());
  QFile::remove(path);
  ASSERT_TRUE(QFile::rename(aside, path));
  EXPECT_EQ(test::FileBytes(path), before);
  quadro_.SetHost(&operator_);
  quadro_.CloseQuadro();
}

}  // namespace
}  // namespace crv
